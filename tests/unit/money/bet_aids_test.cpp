#include "base/number_text.h"
#include "game/coup_fields.h"
#include "game/round_cycle.h"
#include "table_fixture.h"

namespace {

// Betting open with a bankroll; the coup's bets are closed in by the round's own step.
class BetAids : public TableFixture {
protected:
    BetAids()
    {
        s.mycash = 5'000'000;
        s.cash1 = format_money(s.mycash);
        s.Panel2 = true;
    }
    std::array<qint32, 7> placed() const { return bets_of(s).all(); }
    qint64 staked() const { return bets_of(s).total(); }
    // The round closes betting on these bets and, later, the table opens betting again empty.
    void playCoupWith(const Bets& coup)
    {
        form.zero_bettingClick();
        TForm1::kBetBoxes.with(coup, [&](const TForm1::BetBox& box, qint32 amount) { return s.*box.stake = amount; });
        s.cash5 = QStringLiteral("1");
        s.autogame1 = true;
        s.timer_i_num = 0;
        form.Timer1Timer();  // closes betting
        ASSERT_FALSE(s.Panel2);
        s.mycash -= static_cast<qint32>(coup.total());  // the coup lost everything
        for (const TForm1::BetBox& box : TForm1::kBetBoxes.all())
            s.*box.stake = 0;
        form.zero_bettingClick();
        s.Panel2 = true;
    }
};

TEST_F(BetAids, RebetPlacesTheLastCoupsBetsWhenTheyFit)
{
    const Bets coup{.player = 20'000, .tie = 3'000, .picture = 1'000};
    playCoupWith(coup);
    const qint32 bankroll = s.mycash;

    form.rebetClick();
    EXPECT_EQ(placed(), coup.all());
    EXPECT_EQ(s.mycash, bankroll - 24'000);
    EXPECT_EQ(s.Panel30, QStringLiteral("20,000"));
    EXPECT_EQ(s.cash1, format_money(s.mycash));

    // Refused silently, whole, as a bet beyond a limit: a second rebet would take the tie past
    // its limit, a bankroll too small for all of it, betting closed.
    s.maxbet2 = 5'000;
    form.rebetClick();
    EXPECT_EQ(placed(), coup.all());
    s.maxbet2 = kDefaultMaxSideBet;
    form.zero_bettingClick();
    s.mycash = 23'999;
    form.rebetClick();
    EXPECT_EQ(staked(), 0);
    EXPECT_EQ(s.mycash, 23'999);
    s.mycash = 24'000;
    s.Panel2 = false;
    form.rebetClick();
    EXPECT_EQ(staked(), 0);
    s.Panel2 = true;
    form.rebetClick();
    EXPECT_EQ(placed(), coup.all()) << "the whole bankroll is enough";

    // A coup without bets leaves the last bets to place again.
    playCoupWith({});
    form.rebetClick();
    EXPECT_EQ(placed(), coup.all());
}

TEST_F(BetAids, UndoTakesBackTheLastChipAndARightClickAWholeBox)
{
    form.SpeedButton5Click();  // 10,000
    form.Panel30Click();
    form.Panel30Click();
    form.SpeedButton4Click();  // 1,000
    form.Panel34Click();
    form.Panel29Click();
    const qint32 bankroll = s.mycash;

    form.undoChipClick();
    EXPECT_EQ(placed(), (Bets{.player = 20'000, .tie = 1'000}.all()));
    EXPECT_EQ(s.Panel29, QStringLiteral("0"));
    EXPECT_EQ(s.mycash, bankroll + 1'000);

    form.takeBackClick(TForm1::kBetBoxes.player);
    EXPECT_EQ(placed(), (Bets{.tie = 1'000}.all()));
    EXPECT_EQ(s.Panel30, QStringLiteral("0"));
    form.undoChipClick();  // the Player's chips left with the box: the tie's chip is the last
    EXPECT_EQ(staked(), 0);
    EXPECT_EQ(s.mycash, 5'000'000);
    form.undoChipClick();
    EXPECT_EQ(s.mycash, 5'000'000) << "nothing left to take back";

    form.Panel38Click();
    s.Panel2 = false;
    form.undoChipClick();
    form.takeBackClick(TForm1::kBetBoxes.player_pair);
    EXPECT_EQ(s.p3cash, 1'000) << "the bets stay once betting closed";
}

TEST_F(BetAids, ARebetIsTakenBackAsOnePlacement)
{
    playCoupWith({.banker = 50'000, .super6 = 2'000});
    form.SpeedButton4Click();
    form.Panel36Click();
    form.rebetClick();
    form.undoChipClick();
    EXPECT_EQ(placed(), (Bets{.banker_pair = 1'000}.all()));
    form.zero_bettingClick();
    form.undoChipClick();
    EXPECT_EQ(s.mycash, 5'000'000 - 52'000) << "취소 returned them all; undo has nothing left";
}

}  // namespace
