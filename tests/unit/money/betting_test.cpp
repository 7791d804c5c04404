#include "base/number_text.h"
#include "game/payout.h"
#include "table_fixture.h"

#include <limits>
#include <vector>

namespace {

class Betting : public TableFixture {
protected:
    Betting()
    {
        s.mycash = 100000000;
        s.Panel2 = true;
    }
    // Clicks a box with the given chip and tells whether the bet was taken.
    bool bet(TForm1::Handler chip, TForm1::Handler box)
    {
        const qint32 before = s.mycash;
        (form.*chip)();
        (form.*box)();
        return s.mycash != before;
    }
};

// One click on a bet box: by its own handler or by its amount box.
struct Box {
    const char* name;
    TForm1::Handler click;
    qint32 TableState::*field;
    QString TableState::*amountBox;
};

// Every box of the table, clicked both ways.
std::vector<Box> every_box_click()
{
    std::vector<Box> clicks;
    for (const TForm1::BetBox& box : TForm1::kBetBoxes.all())
        for (TForm1::Handler click : {box.click, box.amountClick})
            clicks.push_back({box.name, click, box.stake, box.amountText});
    return clicks;
}

TEST_F(Betting, ChipsSelectTheirValue)
{
    const struct {
        TForm1::Handler click;
        qint32 value;
        const char* text;
    } chips[] = {{&TForm1::SpeedButton4Click, 1000, "1,000"},
                 {&TForm1::SpeedButton5Click, 10000, "10,000"},
                 {&TForm1::SpeedButton6Click, 100000, "100,000"},
                 {&TForm1::SpeedButton7Click, 1000000, "1,000,000"},
                 {&TForm1::SpeedButton8Click, 10000000, "10,000,000"}};
    for (const auto& chip : chips) {
        (form.*chip.click)();
        EXPECT_EQ(s.mybet, chip.value);
        EXPECT_EQ(s.cash2, QString::fromLatin1(chip.text));
        EXPECT_EQ(s.mycash, 100000000) << "choosing a chip stakes nothing";
    }
}

TEST_F(Betting, EveryBoxTakesAChipFromTheBankroll)
{
    for (const Box& box : every_box_click()) {
        s.*box.field = 0;
        const qint32 before = s.mycash;
        EXPECT_TRUE(bet(&TForm1::SpeedButton5Click, box.click)) << box.name;
        EXPECT_EQ(s.*box.field, 10000) << box.name;
        EXPECT_EQ(s.*box.amountBox, QStringLiteral("10,000")) << box.name;
        EXPECT_EQ(s.mycash, before - 10000) << box.name;
        EXPECT_EQ(s.cash1, format_money(s.mycash)) << box.name;
    }
}

TEST_F(Betting, DefaultLimitsRefuseTheLargestChipAndFitOneMillionOnce)
{
    for (const Box& box : every_box_click()) {
        s.*box.field = 0;
        EXPECT_FALSE(bet(&TForm1::SpeedButton8Click, box.click)) << box.name;
        EXPECT_TRUE(bet(&TForm1::SpeedButton7Click, box.click)) << box.name;
        EXPECT_FALSE(bet(&TForm1::SpeedButton7Click, box.click)) << box.name;
        EXPECT_EQ(s.*box.field, 1000000) << box.name << ": the limit is reached exactly";
    }
}

// The service may set limits that are no whole number of chips: a box total reaching the
// limit exactly is taken, one coin over is refused and changes nothing.
TEST_F(Betting, LimitsThatAreNoWholeNumberOfChipsHoldToTheCoin)
{
    const struct {
        qint32 limit;
        qint32 before;  // on the box
        bool taken;     // with a chip of 1,000
    } rows[] = {
        {9999, 8999, true}, {9999, 9000, false}, {9999, 9999, false},    {10001, 9001, true},     {10001, 9002, false},
        {1500, 0, true},    {1500, 501, false},  {999999, 998999, true}, {999999, 999000, false},
    };
    for (const Box& box : every_box_click()) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(box.name) + " limit " + std::to_string(row.limit) + " on " +
                         std::to_string(row.before));
            s.maxbet = s.maxbet2 = row.limit;
            s.*box.field = row.before;
            s.*box.amountBox = format_limit(row.before);
            s.mycash = 100000000;
            EXPECT_EQ(bet(&TForm1::SpeedButton4Click, box.click), row.taken);
            const qint32 after = row.taken ? row.before + 1000 : row.before;
            EXPECT_EQ(s.*box.field, after);
            EXPECT_EQ(s.*box.amountBox, format_limit(after));
            EXPECT_EQ(s.mycash, row.taken ? 100000000 - 1000 : 100000000);
        }
        s.*box.field = 0;
    }
}

TEST_F(Betting, ChecksRunInOrderAndRefuseSilently)
{
    // No chip chosen: an empty box is below the minimum; a box with a bet stays as it is.
    EXPECT_FALSE(bet(&TForm1::SpeedButton15Click, &TForm1::Panel29Click));
    s.mybet = 0;
    form.Panel29Click();
    EXPECT_EQ(s.b1cash, 0);

    // A chip equal to the whole bankroll is taken; one coin more is not.
    s.mycash = 10000;
    EXPECT_TRUE(bet(&TForm1::SpeedButton5Click, &TForm1::Panel30Click));
    EXPECT_EQ(s.mycash, 0);
    s.mycash = 9999;
    EXPECT_FALSE(bet(&TForm1::SpeedButton5Click, &TForm1::Panel29Click));

    // Betting closed.
    s.mycash = 100000;
    s.Panel2 = false;
    EXPECT_FALSE(bet(&TForm1::SpeedButton5Click, &TForm1::Panel29Click));
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Betting, MinimumAppliesToTheBoxTotal)
{
    s.minbet = 5000;
    EXPECT_FALSE(bet(&TForm1::SpeedButton4Click, &TForm1::Panel29Click));
    s.mybet = 5000;
    form.Panel29Click();
    EXPECT_EQ(s.b1cash, 5000);
    EXPECT_TRUE(bet(&TForm1::SpeedButton4Click, &TForm1::Panel29Click));
    EXPECT_EQ(s.b1cash, 6000);
}

TEST_F(Betting, SideBetsFollowTheSideLimit)
{
    s.maxbet = 2000000;
    s.maxbet2 = 10000;
    EXPECT_TRUE(bet(&TForm1::SpeedButton6Click, &TForm1::Panel29Click));
    EXPECT_FALSE(bet(&TForm1::SpeedButton6Click, &TForm1::Panel34Click));
    EXPECT_TRUE(bet(&TForm1::SpeedButton5Click, &TForm1::Panel34Click));
}

TEST_F(Betting, CancelReturnsEveryBoxAtOnce)
{
    s.mycash = 5000000;
    for (const Box& box : every_box_click())
        bet(&TForm1::SpeedButton6Click, box.click);
    ASSERT_LT(s.mycash, 5000000);
    form.zero_bettingClick();
    EXPECT_EQ(s.mycash, 5000000);
    EXPECT_EQ(s.cash1, QStringLiteral("5,000,000"));
    for (const Box& box : every_box_click()) {
        EXPECT_EQ(s.*box.field, 0) << box.name;
        EXPECT_EQ(s.*box.amountBox, QStringLiteral("0")) << box.name;
    }
}

TEST_F(Betting, RefusesABetWhoseLargestReturnCouldNotBeCredited)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    s.maxbet2 = kMax;
    s.mycash = kMax - 1000;
    // A tie pays nine times the stake: 9,000 more than the bankroll could hold.
    EXPECT_FALSE(bet(&TForm1::SpeedButton4Click, &TForm1::Panel34Click));
    EXPECT_EQ(s.p2cash, 0);
    // A bet whose best case still fits is taken.
    s.mycash = kMax - 20000;
    EXPECT_TRUE(bet(&TForm1::SpeedButton4Click, &TForm1::Panel34Click));

    // The bound itself: a best case of exactly 2,147,483,647 is taken, one coin more is refused.
    Bets tie;
    tie.tie = 1000;
    const qint64 exactly = kMax - largest_return(tie) + 1000;
    for (const qint64 cash : {exactly, exactly + 1}) {
        s.p2cash = 0;
        s.mycash = static_cast<qint32>(cash);
        EXPECT_EQ(bet(&TForm1::SpeedButton4Click, &TForm1::Panel34Click), cash == exactly) << cash;
    }
}

TEST_F(Betting, ApplyLimitsButtonShowsTheHeaderOverTheWindow)
{
    s.Panel41 = false;
    form.Button21Click();
    EXPECT_TRUE(s.Panel41);
    EXPECT_TRUE(s.Panel41Fill);
}

}  // namespace
