#include "table_fixture.h"

#include "assets/artwork.h"
#include "game/cards.h"
#include "game/mt19937_block.h"
#include "game/shoe.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

using ShoeBuild = TableFixture;

QMap<QString, int> count_codes(const QStringList& shoe)
{
    QMap<QString, int> counts;
    for (const QString& line : shoe)
        ++counts[line];
    return counts;
}

void expect_full_shoe(const TableState& s)
{
    ASSERT_EQ(s.ListBox3.size(), kShoeSize);
    const QMap<QString, int> counts = count_codes(s.ListBox3);
    EXPECT_EQ(counts.size(), kDeckSize);
    for (int code : master_deck())
        EXPECT_EQ(counts.value(QString::number(code)), kDecksPerShoe) << code;
    EXPECT_TRUE(s.ListBox2.isEmpty());
    EXPECT_EQ(s.Label4, QStringLiteral("416"));
    EXPECT_EQ(s.cardall_count, QStringLiteral("416"));
}

}  // namespace

TEST_F(ShoeBuild, HoldsEveryCodeEightTimesAndShuffles)
{
    set_shoe(s, {11, 12});
    s.ListBox2 = {QStringLiteral("leftover")};
    form.SpeedButton1Click();

    expect_full_shoe(s);
    QStringList unshuffled;
    for (int deck = 0; deck < kDecksPerShoe; ++deck)
        unshuffled += master_deck_lines();
    EXPECT_NE(s.ListBox3, unshuffled);
    // Every move of every pass lets the window repaint.
    EXPECT_GE(desktop.messageLoops, 4 * kShoeSize);
}

TEST_F(ShoeBuild, EverySeedGivesAFullShoe)
{
    QStringList previous;
    for (std::uint32_t seed : {1u, 2u, 99u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        form.seedSource = [seed] { return seed; };
        form.SpeedButton1Click();
        expect_full_shoe(s);
        EXPECT_NE(s.ListBox3, previous);
        previous = s.ListBox3;
    }
}

// The simulator's shoes are the table's: card for card, for the same seed.
TEST_F(ShoeBuild, SimulatorShuffleGivesTheTablesShoe)
{
    for (std::uint32_t seed : {0u, 7u, 123456789u, 0xFFFFFFFFu, 2024u}) {
        SCOPED_TRACE(seed);
        form.seedSource = [seed] { return seed; };
        form.SpeedButton1Click();
        Mt19937Block rng(seed);
        QStringList shoe;
        for (int code : new_shoe(rng, kDecksPerShoe))
            shoe.append(QString::number(code));
        EXPECT_EQ(shoe, s.ListBox3);
    }
    // The front of the table's shoe for seed 2024, as the list shuffle that moved one card at a
    // time laid it out.
    EXPECT_EQ(s.ListBox3.mid(0, 8),
              (QStringList{QStringLiteral("27"), QStringLiteral("403"), QStringLiteral("32"), QStringLiteral("14"),
                           QStringLiteral("41"), QStringLiteral("20"), QStringLiteral("203"), QStringLiteral("27")}));
}

TEST_F(ShoeBuild, SameSeedSameShoe)
{
    form.SpeedButton1Click();
    const QStringList first = s.ListBox3;
    form.SpeedButton1Click();
    EXPECT_EQ(s.ListBox3, first);
}

TEST_F(ShoeBuild, SkipsMasterEntriesTooShortToBeCodes)
{
    s.ListBox1.insert(3, QString());
    s.ListBox1.append(QStringLiteral("7"));
    form.SpeedButton1Click();
    expect_full_shoe(s);
}

TEST_F(ShoeBuild, ClearsTheTableAndShowsThePreparation)
{
    s.guide1 = true;
    s.Pwin.visible = true;
    s.Bwin.visible = true;
    for (PictureSlot& slot : s.Image31_36)
        slot.image = artwork::card_face(11);
    form.SpeedButton1Click();

    EXPECT_FALSE(s.guide1);
    EXPECT_EQ(s.guide2, QStringLiteral("8덱준비과정입니다."));
    EXPECT_FALSE(s.Pwin.visible);
    EXPECT_FALSE(s.Bwin.visible);
    for (const PictureSlot& slot : s.Image31_36)
        EXPECT_TRUE(slot.image.isNull());
}

namespace {
// Empties the shoe and its work list, as the screen reset (Ctrl+F8) does, when the message
// loop turns for the `at`-th time.
class ResettingDesktop : public FakeDesktop {
public:
    TableState* state = nullptr;
    int at = 0;
    void processMessages() override
    {
        FakeDesktop::processMessages();
        if (messageLoops == at) {
            state->ListBox3.clear();
            state->ListBox2.clear();
        }
    }
};
}  // namespace

TEST(ShoeBuildReentry, ResetDuringTheShuffleStopsIt)
{
    ensure_qt_app();
    for (int at : {2, 500, 1300, 1600}) {  // in the first, second and third pass and the return pass
        SCOPED_TRACE(at);
        ResettingDesktop desktop;
        TForm1 form(desktop, QString());
        form.seedSource = [] { return 7u; };
        desktop.state = &form.state;
        desktop.at = at;
        form.run(&TForm1::SpeedButton1Click);

        EXPECT_EQ(desktop.errors().size(), 1);
        EXPECT_EQ(form.state.Label4, QStringLiteral("Label4"));
        EXPECT_LE(form.state.ListBox3.size() + form.state.ListBox2.size(), 1);
    }
}

namespace {
// Leaves the table with 종료 (its save) once the shuffle has run `at` message loops.
class LeavingDesktop : public FakeDesktop {
public:
    TForm1* form = nullptr;
    int at = 0;
    void processMessages() override
    {
        FakeDesktop::processMessages();
        if (messageLoops == at)
            form->savefClick();
    }
};
}  // namespace

TEST(ShoeBuildReentry, ASaveDuringTheShuffleKeepsNoShoeAndTheShuffleEndsWhole)
{
    ensure_qt_app();
    for (int at : {2, 900, 1600}) {  // in the first and third pass and the return pass
        SCOPED_TRACE(at);
        QTemporaryDir folder;
        LeavingDesktop desktop;
        TForm1 form(desktop, folder.path());
        form.seedSource = [] { return 7u; };
        desktop.form = &form;
        desktop.at = at;
        form.run(&TForm1::SpeedButton1Click);
        ASSERT_TRUE(desktop.errors().isEmpty()) << desktop.errors().join(u'\n').toStdString();
        // The saved game holds no shoe in the master order: the next deal builds one.
        QFile saved(QDir(folder.path()).filePath(QStringLiteral("3tx.vx")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().trimmed().isEmpty());
        // The table's own shoe is the whole shuffled one, saved as such by the next save.
        expect_full_shoe(form.state);
        form.savefClick();
        saved.close();
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().count('\n'), kShoeSize);
    }
}
