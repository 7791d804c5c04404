// The whole table on the screens players have: from 1280 x 720 (a laptop, or 1920 x 1080 at
// 150 %) to 2560 x 1440. Each size runs in a child process on an X server of its own, since
// the test run's screen is 1920 x 1080; the child lays the table out, checks every region
// through the widgets and saves a screenshot of the table and of each training tab.
#include "gui_harness.h"

#include "app/layout.h"
#include "app/training_panel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

const char* const kChildSwitch = "TOVIX_SCREEN_SIZE_CHILD";

// A virtual X server with a screen of the given size on a free display.
class ScreenServer {
public:
    explicit ScreenServer(const QString& screen)
    {
        // -displayfd makes the server choose a free display and print its number when ready.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.contains('\n'))
            display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~ScreenServer()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }

    // ":N", or empty when the server did not start.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

class ScreenSizes : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenSizes, EveryRegionOnScreen)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the parent's half";
    ensure_gui_app();
    ScreenServer server(QLatin1String(GetParam()) + QStringLiteral("x24"));
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QLatin1String(kChildSwitch), QLatin1String(GetParam()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenSizeChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizes, ::testing::Values("1280x720", "1366x768", "1920x1080", "2560x1440"),
                         [](const auto& info) { return std::string(info.param); });

class ScreenSizeChild : public ProgramFixture {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "runs in a child process on a screen of its own";
    }
    QString screenName() const { return qEnvironmentVariable(kChildSwitch); }

    // Every widget of `names` lies inside the window, and none overlaps another.
    void expectApart(const QStringList& names) const
    {
        for (int i = 0; i < names.size(); ++i) {
            const QRect place = placeOf(names[i]);
            EXPECT_TRUE(find(names[i]) && find(names[i])->isVisible()) << names[i].toStdString() << " is hidden";
            EXPECT_FALSE(place.isEmpty()) << names[i].toStdString();
            EXPECT_TRUE(program->window.rect().contains(place)) << names[i].toStdString() << " runs off the screen";
            for (int j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(place.intersects(placeOf(names[j])))
                    << names[i].toStdString() << " overlaps " << names[j].toStdString();
        }
    }

    // No text on the screen is smaller than 9 pixels, and no button cuts its caption.
    void expectReadableTexts() const
    {
        for (const QWidget* widget : program->window.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&program->window))
                continue;
            const auto* label = qobject_cast<const QLabel*>(widget);
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())) {
                EXPECT_GE(QFontInfo(widget->font()).pixelSize(), 9) << widget->objectName().toStdString();
            }
            if (button && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << widget->objectName().toStdString() << " cuts \"" << button->text().toStdString() << "\"";
            }
        }
    }

    // The training centre's tables are wide enough to show their figures whole (a cell keeps
    // its grid line and a margin of two pixels each side).
    void expectWholeFigures(const QTableWidget* table) const
    {
        EXPECT_GE(table->width(), 300) << table->objectName().toStdString();
        const QFontMetrics metrics(table->font());
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem* item = table->item(row, column)) {
                    EXPECT_LE(metrics.horizontalAdvance(item->text()) + 5, table->columnWidth(column))
                        << table->objectName().toStdString() << " cuts \"" << item->text().toStdString() << "\"";
                }
    }
};

TEST_F(ScreenSizeChild, TheWholeTableFits)
{
    play_coups_in(folder.path(), 30);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), screenName());
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_TRUE(wait_until([&] { return program->window.size() == screen; }));
    holdRoundCycle();
    MainWindow& window = program->window;

    expectApart({QStringLiteral("Panel41"), QStringLiteral("Panel3"), QStringLiteral("Panel20"),
                 QStringLiteral("Panel49"), QStringLiteral("Panel5")});
    expectApart({QStringLiteral("proname"), QStringLiteral("limits"), QStringLiteral("trainingButton"),
                 QStringLiteral("SpeedButton3")});
    expectApart(
        {QStringLiteral("Panel23"), QStringLiteral("Panel51"), QStringLiteral("Panel26"), QStringLiteral("Panel39")});
    expectApart({QStringLiteral("DrawGrid2"), QStringLiteral("DrawGrid3"), QStringLiteral("DrawGrid4"),
                 QStringLiteral("DrawGrid5"), QStringLiteral("Panel17"), QStringLiteral("Panel18"),
                 QStringLiteral("Panel5Settings")});
    expectApart({QStringLiteral("Panel50"), QStringLiteral("cash1"), QStringLiteral("cash2"),
                 QStringLiteral("zero_betting"), QStringLiteral("SpeedButton4"), QStringLiteral("SpeedButton5"),
                 QStringLiteral("SpeedButton6"), QStringLiteral("SpeedButton7"), QStringLiteral("SpeedButton8")});
    expectApart({QStringLiteral("SpinEdit6"), QStringLiteral("TrackBar2"), QStringLiteral("id_panel")});
    for (const char* list : {"winListbox", "mycashListBox", "ListBox5"})
        EXPECT_GE(find(QLatin1String(list))->width(), 150) << list;
    EXPECT_GE(find(QStringLiteral("gameListBox"))->width(), 100) << "the game record holds single letters";
    for (int i = 31; i <= 36; ++i)
        EXPECT_EQ(find(QStringLiteral("Image%1").arg(i))->size(), QSize(84, 112));
    // The recharge button, hidden until the service allows a recharge, has its place too.
    EXPECT_TRUE(window.rect().contains(placeOf(QStringLiteral("SpeedButton16"))));
    // The roads keep their cells: the surfaces are the designed ones, drawn at one scale.
    EXPECT_EQ(state().DrawGrid2.gridSize, layout::kSixRowGrid);
    EXPECT_EQ(state().DrawGrid3.gridSize, layout::kDerivedGrid);
    EXPECT_EQ(state().DrawGrid1.gridSize.height(), layout::kMainRoadHeight);
    expectReadableTexts();
    saveScreenshot(QStringLiteral("table_%1.png").arg(screenName()));

    click(QStringLiteral("trainingButton"));
    auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_GE(tabs->width(), 300);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        window.sync();
        QTest::qWait(30);
        for (const QTableWidget* table : tabs->currentWidget()->findChildren<QTableWidget*>())
            if (table->isVisible() && table->objectName() != QLatin1String("coupTable"))
                expectWholeFigures(table);
        saveScreenshot(QStringLiteral("training_%1_%2.png")
                           .arg(screenName(), QLatin1String(training_tabs()[std::size_t(i)].objectName)));
    }
}

}  // namespace
