/*
 * Runs the burn that opens a new shoe: the first card is turned up, its rank sets how many cards
 * follow it out, and a few more leave the back. The tests put a shoe into the form's state, call
 * the click handlers and compare the shoe before and after. Hooks inside the fake desktop's pauses
 * look at the state or alter it halfway through. A handler called directly lets its exception out;
 * through form.run the failure becomes a message on the desktop.
 */
#include "table_fixture.h"

#include "assets/artwork.h"
#include "base/errors.h"
#include "game/burn.h"
#include "game/cards.h"

namespace {

using CutAndBurn = TableFixture;

// A shoe whose first card is `first`, followed by the master deck twice.
QStringList shoe_after(int first)
{
    QStringList shoe{QString::number(first)};
    shoe += master_deck_lines();
    shoe += master_deck_lines();
    return shoe;
}

// Slot 0 holds the first card itself, so counting starts at slot 1.
int shown_burnt_slots(const TableState& s)
{
    int shown = 0;
    for (std::size_t j = 1; j < s.burn1_11.size(); ++j)
        shown += s.burn1_11[j].visible ? 1 : 0;
    return shown;
}

// The burn took `burnt` + 1 cards from the front and 1 to 9 from the back of `before`.
void expect_burnt(const QStringList& before, const QStringList& after, int burnt)
{
    // Of the 105 cards of shoe_after(17) eight leave the front, so 88 to 96 must remain. Comparing
    // with one unbroken slice also shows that their order did not change.
    const qsizetype trimmed = before.size() - (burnt + 1) - after.size();
    EXPECT_GE(trimmed, 1);
    EXPECT_LE(trimmed, 9);
    EXPECT_EQ(after, before.mid(burnt + 1, after.size()));
}

}  // namespace

TEST_F(CutAndBurn, FirstCardRankSetsTheBurn)
{
    struct Case {
        int first;
        int burnt;
    };
    // The last digit of a two-digit code is the rank, with 0 burning ten; the three-digit codes
    // burn ten as well.
    const Case cases[] = {
        {11, 1},   {41, 1},               // aces
        {32, 2},   {17, 7},   {49, 9},    // pips
        {10, 10},  {40, 10},              // tens
        {101, 10}, {202, 10}, {403, 10},  // jack, queen, king
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        s.ListBox3 = shoe_after(c.first);
        const QStringList before = s.ListBox3;
        desktop.pauses = 0;
        form.BitBtn1Click();

        expect_burnt(before, s.ListBox3, c.burnt);
        // The count is the same for one burnt card as for ten: slots that stay hidden still take
        // their pause.
        EXPECT_EQ(desktop.pauses, 28);
        EXPECT_TRUE(s.SpeedButton2);
        EXPECT_EQ(s.SpinEdit4, -1);
        EXPECT_EQ(s.guide2, QStringLiteral("첫카드오픈& 버릴카드빼기"));
        ASSERT_TRUE(s.burn1_11[0].visible);
        EXPECT_EQ(s.burn1_11[0].image, artwork::card_face(c.first));
        for (int j = 1; j <= 10; ++j) {
            SCOPED_TRACE(j + 1);
            const bool burnt = j <= c.burnt;
            EXPECT_EQ(s.burn1_11[j].visible, burnt);
            // Slot j shows the card at index j of the old shoe; an unused slot must hold the card
            // back, not a face left by an earlier case.
            EXPECT_EQ(s.burn1_11[j].image, burnt ? artwork::card_face(before[j].toInt()) : artwork::card_back());
        }
    }
}

TEST_F(CutAndBurn, BurntCardsComeOutFaceDownThenFaceUp)
{
    s.ListBox3 = shoe_after(17);  // a seven burns burn2..burn8
    struct Seen {
        int shown;
        int faceUp;
        bool startButton;
    };
    std::vector<Seen> seen;
    desktop.duringEveryPause = [&] {
        Seen now{shown_burnt_slots(s), 0, s.SpeedButton2};
        for (std::size_t j = 1; j < s.burn1_11.size(); ++j)
            if (s.burn1_11[j].visible && s.burn1_11[j].image != artwork::card_back())
                ++now.faceUp;
        seen.push_back(now);
    };
    form.BitBtn1Click();

    ASSERT_EQ(seen.size(), 28u);
    for (int p = 0; p < 28; ++p) {
        SCOPED_TRACE(p + 1);
        // p counts from 0: at p = 4 one card lies down, at p = 10 all seven, and the remaining
        // laying pauses change nothing. Turning goes the same way from p = 18 to p = 24.
        const int laid = p < 4 ? 0 : std::min(p - 3, 7);      // pauses 5..14 lay them face down
        const int turned = p < 18 ? 0 : std::min(p - 17, 7);  // pauses 19..28 turn them up
        EXPECT_EQ(seen[p].shown, laid);
        EXPECT_EQ(seen[p].faceUp, turned);
        EXPECT_FALSE(seen[p].startButton);
    }
    EXPECT_FALSE(s.burn1_11[8].visible);  // burn9..burn11 stay hidden
    EXPECT_FALSE(s.burn1_11[10].visible);
}

TEST_F(CutAndBurn, DamagedFirstCardStopsTheBurnAndLeavesTheShoe)
{
    // The number 5 must be refused like the others: it parses, but it is no card code.
    for (const QString& first : {QStringLiteral("x"), QString(), QStringLiteral("5"), QStringLiteral("1 1")}) {
        SCOPED_TRACE(first.toStdString());
        s.ListBox3 = shoe_after(11);
        s.ListBox3[0] = first;
        const QStringList before = s.ListBox3;
        EXPECT_THROW(form.BitBtn1Click(), ConversionError);
        EXPECT_EQ(s.ListBox3, before);
        EXPECT_TRUE(s.SpeedButton2);
        EXPECT_EQ(shown_burnt_slots(s), 0);
    }
}

TEST_F(CutAndBurn, EmptyShoeIsReportedAndTheStartButtonShown)
{
    s.ListBox3.clear();
    form.run(&TForm1::BitBtn1Click);
    EXPECT_EQ(desktop.errors().size(), 1);
    EXPECT_TRUE(s.SpeedButton2);
    EXPECT_TRUE(s.ListBox3.isEmpty());
}

TEST_F(CutAndBurn, FreshShoeKeeps396To413Cards)
{
    s.Width = 1920;
    s.Height = 1080;
    for (std::uint32_t seed : {1u, 7u, 12345u, 2024u, 31337u, 4000000000u}) {
        SCOPED_TRACE(seed);
        form.seedSource = [seed] { return seed; };
        form.SpeedButton1Click();
        const QStringList before = s.ListBox3;
        const int burnt = burn_count(before[0].toInt());
        s.TrackBar2 = 37;
        s.Panel44 = true;
        s.ListBox5.clear();
        bool loggedDuringBurn = false;
        // Gathers over all pauses whether a line was logged early; both log lines are due only
        // after the burn.
        desktop.duringEveryPause = [&] { loggedDuringBurn |= !s.ListBox5.isEmpty(); };
        form.BitBtn2Click();

        // 416 cards less 2 to 11 from the front and 1 to 9 from the back leave at least 396 and at
        // most 413.
        EXPECT_GE(s.ListBox3.size(), 396);
        EXPECT_LE(s.ListBox3.size(), 413);
        expect_burnt(before, s.ListBox3, burnt);
        EXPECT_EQ(shown_burnt_slots(s), burnt);
        EXPECT_EQ(s.TrackBar2, 0);
        EXPECT_FALSE(s.Panel44);
        EXPECT_TRUE(s.Panel45);
        EXPECT_EQ(s.Panel45Left, 1920 / 2 - 560 / 2);
        EXPECT_EQ(s.Panel45Top, 1080 / 2 - 520 / 2);
        EXPECT_FALSE(loggedDuringBurn);
        EXPECT_EQ(s.ListBox5, (QStringList{QStringLiteral("카드커팅이 완료되었습니다."),
                                           QStringLiteral("첫카드 뽑고 제거 작업시작...")}));
    }
}

TEST_F(CutAndBurn, StartButtonOpensBetting)
{
    // These three start opposite to what is expected below, so a handler that leaves one alone
    // fails the test.
    s.Panel45 = true;
    s.Panel2 = false;
    s.autogame11 = true;
    s.ListBox5.clear();
    form.SpeedButton2Click();

    EXPECT_FALSE(s.Panel45);
    EXPECT_TRUE(s.guide1);
    EXPECT_EQ(s.guide2, QStringLiteral("배팅타임- 배팅하세요!"));
    EXPECT_TRUE(s.autogame1);
    EXPECT_FALSE(s.autogame11);
    EXPECT_TRUE(s.Panel2);
    EXPECT_EQ(s.ListBox5, (QStringList{QStringLiteral("첫카드 수만큼 카드제거 작업 완료."),
                                       QStringLiteral("배팅타임 - 배팅이가능한 상태입니다.")}));
}

TEST_F(CutAndBurn, ResetDuringTheBurnIsReported)
{
    for (int pause : {3, 16, 22}) {  // before the first card leaves, and while cards are burnt
        SCOPED_TRACE(pause);
        s.ListBox3 = shoe_after(40);
        int pauses = 0;
        desktop.duringEveryPause = [&] {
            // Pauses count from 1 here. The shoe must still be empty at the end, so the burn may
            // not write back cards it read before the reset.
            if (++pauses == pause)
                s.ListBox3.clear();
        };
        desktop.messages.clear();
        form.run(&TForm1::BitBtn1Click);

        EXPECT_EQ(desktop.errors().size(), 1);
        EXPECT_TRUE(s.ListBox3.isEmpty());
        EXPECT_TRUE(s.SpeedButton2);
    }
}
