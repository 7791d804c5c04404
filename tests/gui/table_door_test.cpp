// A second start of the game on the same game folder brings the running table to the front.
#include "gui_harness.h"

#include "platform/table_door.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <thread>

namespace {

class SecondStart : public ProgramFixture {};

// Knocks from another thread while this one runs the message loop, as a second process would.
bool knock_while_running(const QString& folder, int waitMs = 2000)
{
    bool answered = false;
    std::thread knocker([&] { answered = TableDoor::knock(folder, waitMs); });
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < waitMs + 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (answered)
            break;
    }
    knocker.join();
    return answered;
}

TEST(TableDoor, AKnockReachesOnlyTheDoorOfItsOwnFolder)
{
    ensure_gui_app();
    QTemporaryDir folder;
    QTemporaryDir other;
    int knocks = 0;
    {
        const TableDoor door(folder.path(), [&] { ++knocks; });
        ASSERT_TRUE(door.open());
        EXPECT_TRUE(knock_while_running(folder.path()));
        EXPECT_TRUE(wait_until([&] { return knocks == 1; }, 1000));
        EXPECT_FALSE(knock_while_running(other.path(), 200));
        EXPECT_EQ(knocks, 1);
        // A door opened again on the same folder (after a crash left the socket) takes it over.
        const TableDoor again(folder.path(), [&] { knocks += 10; });
        EXPECT_TRUE(again.open());
        EXPECT_TRUE(knock_while_running(folder.path()));
        EXPECT_TRUE(wait_until([&] { return knocks == 11; }, 1000));
    }
    // With the table gone, nobody answers.
    EXPECT_FALSE(knock_while_running(folder.path(), 200));
}

TEST_F(SecondStart, TheRunningTableComesToTheFront)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    const TableDoor door(folder.path(), [this] { program->bringToFront(); });
    ASSERT_TRUE(door.open());

    // Another window takes the front, as another program would.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(wait_until([&] { return QApplication::activeWindow() == &other; }));

    EXPECT_TRUE(knock_while_running(folder.path()));
    EXPECT_TRUE(wait_until([&] { return QApplication::activeWindow() == &program->window; }))
        << "the table stayed behind";
}

}  // namespace
