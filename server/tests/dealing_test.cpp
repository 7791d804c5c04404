// The service's shoe: built, committed, cut and dealt by the engine's rules, and each coup's
// refusals, without a store.
#include "dealing.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <map>

namespace tovix_service {
namespace {

// A cut shoe whose dealing sequence starts with `front` (cut 0: no rotation), the rest clubs.
ShoeRecord shoe_with_front(std::vector<int> front)
{
    ShoeRecord shoe;
    shoe.number = 3;
    shoe.order = std::move(front);
    // Padding to 416, eight decks of 52, lets a test name only the cards it cares about. The
    // result is not a real deck mix, so it suits dealing tests and not counts of each card.
    shoe.order.resize(416, 12);
    shoe.cut = 0;
    // The next coup starts at index 2, so every front passed in needs two spent cards ahead of the
    // first one dealt.
    shoe.next = 2;  // an ace opened, one card burnt
    shoe.usable = 410;
    shoe.coups = 0;
    return shoe;
}

CoupBets bets(std::int64_t player, std::int64_t banker, std::int64_t picture = 0)
{
    // The seven boxes are filled by position: player first, banker second and picture last, with
    // the four between them left empty.
    return {player, banker, 0, 0, 0, 0, picture};
}

TEST(ServiceShoe, EightDecksShuffledAndCommittedToTheirOrder)
{
    // sodium_init gives 0 the first time and 1 when the library is already set up, as when another
    // test ran before in this process; only a negative value is a failure.
    ASSERT_GE(sodium_init(), 0);
    const ShoeRecord shoe = build_shoe(1, 100);
    ASSERT_EQ(shoe.order.size(), 416u);
    std::map<int, int> counts;
    for (int code : shoe.order)
        ++counts[code];
    // Exactly 52 distinct codes with eight of each account for all 416 cards; the loop alone would
    // not notice a missing code, since it visits only codes that were found.
    EXPECT_EQ(counts.size(), 52u);
    for (const auto& [code, count] : counts)
        EXPECT_EQ(count, 8) << code;
    EXPECT_EQ(shoe.salt.size(), 64u);
    // The commitment must follow from the stored salt and order alone, or a player could not
    // recompute it once both are known.
    EXPECT_EQ(shoe.commitment, shoe_commitment(shoe.salt, shoe.order));
    EXPECT_NE(build_shoe(2, 100).order, shoe.order);
    // The commitment a player recomputes with sha256sum.
    EXPECT_EQ(shoe_commitment("ab", {11, 12, 403}), "6c21039094cf0b27c7e72aa9d7304644c72c461b91dc1a65e386d53e04c156f4");
}

// The shuffle's indices: every one below its bound, each value as likely as the others (the
// chi-square bounds fail a fair source about once in a million runs), over several blocks.
TEST(ServiceShoe, IndicesFromTheSystemGeneratorAreUniformBelowTheirBound)
{
    ASSERT_GE(sodium_init(), 0);
    SystemIndices indices;
    const struct {
        std::uint32_t bound;
        double chiSquareBelow;  // for bound - 1 degrees of freedom
    } cases[] = {{1, 1e-9}, {2, 24.0}, {3, 27.7}, {9, 43.0}, {52, 114.0}};
    constexpr int kDraws = 5200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        std::vector<int> counts(c.bound);
        for (int draw = 0; draw < kDraws; ++draw) {
            const std::uint32_t index = indices.below(c.bound);
            // The check comes before the count because an index at or past the bound would write
            // outside the vector.
            ASSERT_LT(index, c.bound);
            ++counts[index];
        }
        // For bound 52 each value is expected 5200 / 52 = 100 times. For bound 1 the single count
        // equals its expectation, so the sum is 0 and passes the tiny limit.
        const double expected = double(kDraws) / c.bound;
        double chiSquare = 0;
        for (int count : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chiSquare, c.chiSquareBelow);
    }
    // A bound just above 2^31 fits only once into the 32-bit range, so an even draw from 32-bit
    // values has to discard nearly half of them. It also catches a bound treated as signed.
    for (int draw = 0; draw < 1000; ++draw)
        ASSERT_LT(indices.below(0x80000001u), 0x80000001u);
}

TEST(ServiceShoe, TheCutTurnsTheOrderAndTheFirstCardBurnsByItsRank)
{
    ShoeRecord shoe;
    for (int i = 0; i < 416; ++i)
        shoe.order.push_back(i == 207 ? 17 : i == 415 ? 402 : 11);
    // The slider at 250 deals from place 250 * 416 / 501 = 207: a seven burns seven.
    cut_shoe(shoe, 250);
    EXPECT_EQ(shoe.card(0), 17);
    // One card opened plus seven burnt leaves the sequence at 1 + 7 = 8.
    EXPECT_EQ(shoe.next, 8);
    EXPECT_GE(shoe.usable, 416 - 9);
    EXPECT_LE(shoe.usable, 416 - 1);
    EXPECT_EQ(cut_cards(shoe).burnt.size(), 7u);
    EXPECT_EQ(shoe.left(), shoe.usable - 8);
    // At 500 the sequence starts at the last place and goes on from the first.
    ShoeRecord last;
    // The order is copied after the first cut, and 402 is still expected at place 415. This holds
    // only because cutting leaves the order itself alone and card() applies the turn.
    last.order = shoe.order;
    cut_shoe(last, 500);
    EXPECT_EQ(last.card(0), 402);
    EXPECT_EQ(last.card(1), 11);
    // The opened 402 burns ten, so dealing goes on from 1 + 10 = 11.
    EXPECT_EQ(last.next, 11);
}

TEST(ServiceShoe, ACoupIsDealtBySequenceAndSettledByTheOnePayoutRule)
{
    // card1 19, card4 402, card2 18, card5 302: Player 7 stands, Banker 0 draws the king 103.
    const ShoeRecord shoe = shoe_with_front({11, 30, 19, 402, 18, 302, 103});
    const Balances before{100000, 0, 500};
    const CoupPlan plan = plan_coup(before, shoe, std::nullopt, 3, 1, bets(10000, 0, 1000), {}, 77);
    ASSERT_EQ(plan.refusal, Refusal::none);
    EXPECT_FALSE(plan.repeat);
    // Cards are dealt in turn but recorded by side: three places for Player, then three for
    // Banker. The 0 marks the third card Player did not draw.
    EXPECT_EQ(plan.record.cards, (std::array<int, 6>{19, 18, 0, 402, 302, 103}));
    // Returns include the stake: 10000 on Player comes back as 20000, and 1000 on the picture box
    // as 9000.
    EXPECT_EQ(plan.record.returns, (CoupBets{20000, 0, 0, 0, 0, 0, 9000}));
    EXPECT_EQ(plan.record.bankroll, 100000 - 11000 + 29000);
    EXPECT_EQ(plan.after.game, plan.record.bankroll);
    EXPECT_EQ(plan.after.staked, 500 + 11000);
    // Five cards were dealt from index 2, so the next is 7.
    EXPECT_EQ(plan.shoeAfter.next, 7);
    EXPECT_EQ(plan.shoeAfter.coups, 1);
    EXPECT_EQ(plan.record.left, 410 - 7);
    EXPECT_EQ(coup_answer(plan.record), "ok\nshoe=3\ncoup=1\ncards=19 18 0 402 302 103\nbankroll=118000\nleft=403\n");

    // A coup without bets is dealt from the same sequence and changes no coin.
    const CoupPlan empty = plan_coup(before, shoe, std::nullopt, 3, 1, bets(0, 0), {}, 77);
    EXPECT_EQ(empty.record.cards, plan.record.cards);
    EXPECT_EQ(empty.after.game, 100000);
}

TEST(ServiceShoe, CoupRequestsRefusedAndRepeated)
{
    const ShoeRecord shoe = shoe_with_front({11, 30, 19, 402, 18, 302, 103});
    ShoeRecord uncut = shoe;
    uncut.cut = -1;
    ShoeRecord ending = shoe;
    // Exactly six cards are left here, and the coup is refused although no coup takes more than
    // six.
    ending.next = ending.usable - 6;
    CoupRecord stored;
    stored.bets = bets(0, 5000);
    // A bankroll that no case's coins and bets would produce, so finding it in an answer proves
    // the stored record was used.
    stored.bankroll = 4242;
    TableLimits limits;  // 1,000 to 1,000,000 a box
    // The limits hold for each box, the coins for the sum: 3000 + 3000 is refused with 5999 coins
    // and accepted with 6000. The bankroll check looks at what a bet could win: kMaxCoins - 1000,
    // less the 1000 stake, plus a 9000 return, would pass the maximum.
    const struct {
        const char* name;
        std::optional<ShoeRecord> current;
        std::optional<CoupRecord> stored;
        std::int64_t shoe, coup;
        CoupBets bets;
        std::int64_t game;
        Refusal refusal;
    } cases[] = {
        {"no shoe", std::nullopt, std::nullopt, 3, 1, bets(0, 1000), 5000, Refusal::shoe_state},
        {"another shoe", shoe, std::nullopt, 2, 1, bets(0, 1000), 5000, Refusal::shoe_state},
        {"not cut", uncut, std::nullopt, 3, 1, bets(0, 1000), 5000, Refusal::shoe_state},
        {"six cards left", ending, std::nullopt, 3, 1, bets(0, 1000), 5000, Refusal::shoe_state},
        {"a coup ahead", shoe, std::nullopt, 3, 2, bets(0, 1000), 5000, Refusal::coup_number},
        {"below the minimum bet", shoe, std::nullopt, 3, 1, bets(0, 999), 5000, Refusal::bet_limits},
        {"above the box limit", shoe, std::nullopt, 3, 1, bets(1000001, 0), 2000000, Refusal::bet_limits},
        {"above the game coins", shoe, std::nullopt, 3, 1, bets(3000, 3000), 5999, Refusal::short_of_coins},
        {"could pass the largest bankroll", shoe, std::nullopt, 3, 1, bets(0, 0, 1000), kMaxCoins - 1000,
         Refusal::bankroll_full},
        {"all the game coins", shoe, std::nullopt, 3, 1, bets(3000, 3000), 6000, Refusal::none},
        {"dealt before, other bets", shoe, stored, 3, 1, bets(0, 6000), 9000, Refusal::coup_changed},
        {"dealt before, same bets", shoe, stored, 3, 1, bets(0, 5000), 9000, Refusal::none},
    };
    for (const auto& c : cases) {
        const CoupPlan plan = plan_coup({c.game, 0, 0}, c.current, c.stored, c.shoe, c.coup, c.bets, limits, 1);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
    }
    const CoupPlan repeat = plan_coup({9000, 0, 0}, shoe, stored, 3, 1, bets(0, 5000), limits, 1);
    // A repeated request gets the first answer again instead of a second deal, so a client that
    // lost the reply can ask once more without staking twice.
    EXPECT_TRUE(repeat.repeat);
    EXPECT_EQ(repeat.record.bankroll, 4242);
}

TEST(ServiceShoe, RechargeOnlyWhenOutOfCoinsAndNotTooSoon)
{
    const TableLimits limits;  // recharge 1,000,000
    // A last time of 0 means no recharge yet: the first case passes at time 5 despite the long
    // interval. Otherwise now - last must reach the interval, so 86399 is too soon and 86400 is
    // enough.
    const struct {
        const char* name;
        Balances before;
        std::int64_t last, interval, now;
        Refusal refusal;
    } cases[] = {
        {"first", {0, 0, 0}, 0, 86400, 5, Refusal::none},
        {"at the amount", {1000000, 0, 0}, 0, 86400, 5, Refusal::recharge_refused},
        {"coins in the wallet", {0, 1, 0}, 0, 86400, 5, Refusal::recharge_refused},
        {"within the interval", {0, 0, 0}, 1000, 86400, 1000 + 86399, Refusal::recharge_too_soon},
        {"after the interval", {999999, 0, 0}, 1000, 86400, 1000 + 86400, Refusal::none},
        {"no interval", {0, 0, 0}, 1000, 0, 1000, Refusal::none},
    };
    for (const auto& c : cases) {
        const RechargePlan plan = plan_recharge(c.before, c.last, limits, c.interval, c.now);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        // A recharge sets the game coins to the amount and does not add to them: 999999 becomes
        // 1000000. A refusal leaves them as they were.
        EXPECT_EQ(plan.after.game, c.refusal == Refusal::none ? 1000000 : c.before.game) << c.name;
    }
    TableLimits none;
    // An amount of zero turns recharging off, even for a member with no coins at all.
    none.recharge = 0;
    EXPECT_EQ(plan_recharge({0, 0, 0}, 0, none, 0, 5).refusal, Refusal::recharge_refused);
}

TEST(ServiceShoe, StoredTextsReadBackOrAreRefused)
{
    EXPECT_EQ(parse_codes("11 403 20"), (std::vector<int>{11, 403, 20}));
    // Codes must be separated by exactly one space, with nothing before or after, and a number
    // that is no card, such as 99, refuses the whole text.
    for (const char* bad : {"11  12", "11 12 ", "11,12", "11 99", "x", " 11", "-1 12", "11 40300", "11 4034"})
        EXPECT_FALSE(parse_codes(bad)) << bad;
    CoupRecord coup;
    coup.cards = {1, 2, 0, 4, 5, 6};
    coup.bets = {1, 2, 3, 4, 5, 6, 7};
    coup.returns = {0, 0, 0, 0, 0, 0, 70};
    CoupRecord back;
    ASSERT_TRUE(read_coup_texts(back, coup_texts(coup)));
    EXPECT_EQ(back.cards, coup.cards);
    EXPECT_EQ(back.returns, coup.returns);
    // The texts are cards, bets and returns, in that order, and need six, seven and seven numbers;
    // three or seven cards are both refused.
    EXPECT_FALSE(read_coup_texts(back, {"1 2 3", "1 2 3 4 5 6 7", "1 2 3 4 5 6 7"}));
    EXPECT_FALSE(read_coup_texts(back, {"1 2 3 4 5 6 7", "1 2 3 4 5 6 7", "1 2 3 4 5 6 7"}));
}

}  // namespace
}  // namespace tovix_service
