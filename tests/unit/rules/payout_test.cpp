/*
 * Checks what a settled coup returns to the bettor and the upper bound computed for a set of bets.
 * The table feeds hand-made totals, cards and stakes to coup_returns and compares the result
 * letter, the pair and picture flags and the seven returns. The later tests cover the pair rule on
 * bare card codes, then hold largest_return against coups dealt from random shoes and against two
 * coups that reach it. Amounts returned include the stake, so a winning even-money bet of 1000
 * comes back as 2000.
 */
#include "game/payout.h"

#include "game/coup.h"
#include "game/shoe.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// Takes the stakes in the same box order as the expected returns, so a stake and its return share
// a position in a table row. All arguments have one type, so a swapped pair would compile and
// quietly test the wrong box.
Bets bets_of(qint32 player, qint32 banker, qint32 tie, qint32 super6, qint32 ppair, qint32 bpair, qint32 picture)
{
    Bets b;
    b.player = player;
    b.banker = banker;
    b.tie = tie;
    b.super6 = super6;
    b.player_pair = ppair;
    b.banker_pair = bpair;
    b.picture = picture;
    return b;
}

// The default first cards have four different ranks and 0 stands for no third Banker card, so a
// row that gives just totals triggers neither pair nor picture. The totals are not worked out from
// the cards: cards_of(7, 5) keeps 12 and 13, which add up to 5, for a Player total of 7. Rows can
// therefore vary the result and the side bets independently.
CoupCards cards_of(int ptotal, int btotal, int card1 = 12, int card2 = 13, int card4 = 14, int card5 = 15,
                   int card6 = 0)
{
    return CoupCards{ptotal, btotal, card1, card2, card4, card5, card6};
}

struct ReturnsCase {
    const char* name;
    CoupCards cards;
    Bets bets;
    // P is a Player win, T a tie, B a Banker win on a total other than 6, and S a Banker win with
    // 6.
    char letter;
    bool playerPair, bankerPair, picture;
    // Held in 64 bits because a return can exceed the 32-bit range of the stake.
    std::array<qint64, 7> returns;  // player, banker, tie, super6, player pair, banker pair, picture
};

// Puts the named fields into table order so one comparison covers all seven boxes. The order must
// match that of ReturnsCase::returns.
std::array<qint64, 7> box_returns(const CoupReturns& r)
{
    return {r.player, r.banker, r.tie, r.super6, r.playerPairReturn, r.bankerPairReturn, r.pictureReturn};
}

// A stake of 1000 everywhere makes the multiple readable in the result: 13000 is thirteen times
// the stake, and a losing box shows 0 instead of being mistaken for one without a bet.
const Bets kEveryBox = bets_of(1000, 1000, 1000, 1000, 1000, 1000, 1000);

}  // namespace

class CoupReturnsTable : public ::testing::TestWithParam<ReturnsCase> {};

TEST_P(CoupReturnsTable, ResultFlagsAndReturns)
{
    const ReturnsCase& c = GetParam();
    const CoupReturns r = coup_returns(c.cards, c.bets);
    EXPECT_EQ(r.letter, c.letter);
    EXPECT_EQ(r.playerPair, c.playerPair);
    EXPECT_EQ(r.bankerPair, c.bankerPair);
    EXPECT_EQ(r.picture, c.picture);
    EXPECT_EQ(box_returns(r), c.returns);
    // The sum comes from the expected values, not from r, so total() is checked independently of
    // the fields it adds up. It needs 64 bits: the largest_bets row adds up to 31138512881.
    qint64 sum = 0;
    for (qint64 v : c.returns)
        sum += v;
    EXPECT_EQ(r.total(), sum);
}

// A Banker win with 6 returns one and a half times the stake, with the half unit dropped: 1001
// gives 1501 and 999 gives 1498. Super 6 returns thirteen times its stake on that result alone, so
// it loses on a 6-6 tie and on a Player win with 6. Pairs return twelve times and a picture nine
// times their stakes, whichever side wins. In the last row 2147483647 times 13 is 27917287411,
// which holds only if the product is formed in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Settlement, CoupReturnsTable,
    ::testing::Values(
        // Every result letter with a stake on every box and no pair or picture.
        ReturnsCase{"player_wins", cards_of(7, 5), kEveryBox, 'P', false, false, false, {2000, 0, 0, 0, 0, 0, 0}},
        ReturnsCase{
            "player_wins_with_6", cards_of(6, 5), kEveryBox, 'P', false, false, false, {2000, 0, 0, 0, 0, 0, 0}},
        ReturnsCase{"banker_wins", cards_of(5, 7), kEveryBox, 'B', false, false, false, {0, 2000, 0, 0, 0, 0, 0}},
        ReturnsCase{
            "banker_wins_with_6", cards_of(4, 6), kEveryBox, 'S', false, false, false, {0, 1500, 0, 13000, 0, 0, 0}},
        ReturnsCase{"banker_6_on_three_cards",
                    cards_of(4, 6, 12, 13, 14, 15, 17),
                    kEveryBox,
                    'S',
                    false,
                    false,
                    false,
                    {0, 1500, 0, 13000, 0, 0, 0}},
        ReturnsCase{"tie", cards_of(5, 5), kEveryBox, 'T', false, false, false, {1000, 1000, 9000, 0, 0, 0, 0}},
        ReturnsCase{"tie_0_0", cards_of(0, 0), kEveryBox, 'T', false, false, false, {1000, 1000, 9000, 0, 0, 0, 0}},
        // The settlement examples.
        ReturnsCase{"tie_3_3_returns_both_stakes",
                    cards_of(3, 3),
                    bets_of(10000, 5000, 0, 0, 0, 0, 0),
                    'T',
                    false,
                    false,
                    false,
                    {10000, 5000, 0, 0, 0, 0, 0}},
        ReturnsCase{"banker_6_vs_4_pays_half",
                    cards_of(4, 6, 12, 13, 14, 15, 17),
                    bets_of(0, 10000, 0, 0, 0, 0, 0),
                    'S',
                    false,
                    false,
                    false,
                    {0, 15000, 0, 0, 0, 0, 0}},
        ReturnsCase{"banker_1000_on_6",
                    cards_of(2, 6),
                    bets_of(0, 1000, 0, 0, 0, 0, 0),
                    'S',
                    false,
                    false,
                    false,
                    {0, 1500, 0, 0, 0, 0, 0}},
        ReturnsCase{"odd_banker_bet_on_6_rounds_down",
                    cards_of(2, 6),
                    bets_of(0, 1001, 0, 0, 0, 0, 0),
                    'S',
                    false,
                    false,
                    false,
                    {0, 1501, 0, 0, 0, 0, 0}},
        ReturnsCase{"odd_banker_bet_999_on_6",
                    cards_of(2, 6),
                    bets_of(0, 999, 0, 0, 0, 0, 0),
                    'S',
                    false,
                    false,
                    false,
                    {0, 1498, 0, 0, 0, 0, 0}},
        ReturnsCase{"tie_6_6_super6_loses",
                    cards_of(6, 6),
                    bets_of(0, 0, 0, 5000, 0, 0, 0),
                    'T',
                    false,
                    false,
                    false,
                    {0, 0, 0, 0, 0, 0, 0}},
        ReturnsCase{"super6_loses_on_banker_7",
                    cards_of(6, 7),
                    bets_of(0, 0, 0, 5000, 0, 0, 0),
                    'B',
                    false,
                    false,
                    false,
                    {0, 0, 0, 0, 0, 0, 0}},
        // Pairs: two tens of any suits, a king with a king, never a ten with a court card.
        ReturnsCase{"ten_and_ten_pair",
                    cards_of(0, 7, 10, 30, 14, 15),
                    kEveryBox,
                    'B',
                    true,
                    false,
                    false,
                    {0, 2000, 0, 0, 12000, 0, 0}},
        ReturnsCase{"ten_and_king_no_pair",
                    cards_of(0, 7, 10, 103, 14, 15),
                    kEveryBox,
                    'B',
                    false,
                    false,
                    false,
                    {0, 2000, 0, 0, 0, 0, 0}},
        ReturnsCase{"kings_of_two_suits_pair",
                    cards_of(7, 0, 12, 13, 103, 203),
                    kEveryBox,
                    'P',
                    false,
                    true,
                    false,
                    {2000, 0, 0, 0, 0, 12000, 0}},
        ReturnsCase{"jack_and_queen_no_pair",
                    cards_of(7, 0, 12, 13, 101, 102),
                    kEveryBox,
                    'P',
                    false,
                    false,
                    false,
                    {2000, 0, 0, 0, 0, 0, 0}},
        // An ace and a jack (codes x1 and x01) end in the same digit and are no pair.
        ReturnsCase{"ace_and_jack_no_pair",
                    cards_of(1, 9, 11, 101, 301, 21),
                    kEveryBox,
                    'B',
                    false,
                    false,
                    false,
                    {0, 2000, 0, 0, 0, 0, 0}},
        ReturnsCase{"pairs_win_whatever_the_result",
                    cards_of(4, 4, 12, 42, 33, 23),
                    bets_of(0, 0, 0, 0, 700, 300, 0),
                    'T',
                    true,
                    true,
                    false,
                    {0, 0, 0, 0, 8400, 3600, 0}},
        // Picture: only a jack, queen or king as the Banker's third card.
        ReturnsCase{"picture_jack",
                    cards_of(5, 3, 12, 13, 14, 19, 101),
                    kEveryBox,
                    'P',
                    false,
                    false,
                    true,
                    {2000, 0, 0, 0, 0, 0, 9000}},
        ReturnsCase{"picture_king_of_spades",
                    cards_of(3, 5, 12, 13, 11, 41, 403),
                    kEveryBox,
                    'B',
                    false,
                    true,
                    true,
                    {0, 2000, 0, 0, 0, 12000, 9000}},
        ReturnsCase{"ten_is_no_picture",
                    cards_of(5, 3, 12, 13, 14, 19, 40),
                    kEveryBox,
                    'P',
                    false,
                    false,
                    false,
                    {2000, 0, 0, 0, 0, 0, 0}},
        ReturnsCase{"banker_stood_no_picture",
                    cards_of(5, 3),
                    bets_of(0, 0, 0, 0, 0, 0, 1000),
                    'P',
                    false,
                    false,
                    false,
                    {0, 0, 0, 0, 0, 0, 0}},
        ReturnsCase{"everything_at_once",
                    cards_of(2, 6, 11, 21, 403, 303, 202),
                    kEveryBox,
                    'S',
                    true,
                    true,
                    true,
                    {0, 1500, 0, 13000, 12000, 12000, 9000}},
        // Bets near the 32-bit limit do not overflow.
        ReturnsCase{"largest_bets",
                    cards_of(4, 6, 11, 21, 403, 303, 202),
                    bets_of(0, 2147483647, 0, 2147483647, 0, 0, 0),
                    'S',
                    true,
                    true,
                    true,
                    {0, 3221225470, 0, 27917287411, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ReturnsCase>& info) { return std::string(info.param.name); });

TEST(CodesPair, ByTheCharactersOfTheirTexts)
{
    // The listed results fit one rule: the texts must have equal length and the same last digit.
    // So 103 and 203 pair, while 10 and 103 differ in length and 101 and 102 in the last digit.
    // The rows 20 with 201 and 0 with 10 guard against comparing just a part of the text.
    const struct {
        int a, b;
        bool pair;
    } cases[] = {{10, 30, true}, {10, 103, false}, {103, 203, true}, {101, 102, false}, {11, 41, true}, {11, 12, false},
                 {19, 49, true}, {401, 101, true}, {402, 202, true}, {20, 201, false},  {0, 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(codes_pair(c.a, c.b), c.pair) << c.a << " " << c.b;
        // The swapped call checks that the order of the two cards makes no difference.
        EXPECT_EQ(codes_pair(c.b, c.a), c.pair) << c.b << " " << c.a;
    }
}

TEST(LargestReturn, NeverBelowWhatACoupReturns)
{
    // The fixed seed makes a failing coup reproducible.
    Mt19937Block rng(31);
    std::uniform_int_distribution<int> amount(0, 1'000'000);
    std::bernoulli_distribution placed(0.5);
    // Leaves a box empty about half the time, so the bound is tried on sparse mixes of bets as
    // well as on full ones.
    const auto bet = [&] { return placed(rng) ? amount(rng) : 0; };
    for (int shoeNo = 0; shoeNo < 40; ++shoeNo) {
        const std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
        std::size_t next = 0;
        // The dealing lambda reads shoe[next++] without a bounds check and a coup can take six
        // cards, so this test before each coup keeps the index inside the shoe. It relies on
        // kEndOfShoe being at least six. The unsigned subtraction also needs next never to pass
        // the shoe's size.
        while (shoe.size() - next >= std::size_t{kEndOfShoe}) {
            Coup coup;
            deal_coup([&] { return shoe[next++]; }, coup);
            const Bets bets = bets_of(bet(), bet(), bet(), bet(), bet(), bet(), bet());
            // Coup holds the Player's cards at 0 to 2 and the Banker's at 3 to 5. Index 2 is left
            // out because the settlement takes no third Player card; that card counts only through
            // ptotal.
            const CoupCards cards{coup.ptotal,   coup.btotal,   coup.cards[0], coup.cards[1],
                                  coup.cards[3], coup.cards[4], coup.cards[5]};
            // The bound may be higher than this coup's return but never lower. The assert ends the
            // test at the first coup that breaks it.
            ASSERT_GE(largest_return(bets), coup_returns(cards, bets).total());
        }
    }
}

TEST(LargestReturn, ReachedByTheBestCoup)
{
    // Banker wins with 6 while both hands pair and the Banker's third card is a king.
    const CoupCards best{4, 6, 11, 21, 403, 303, 202};
    // The return is 1500 + 13000 + 6000 + 6000 + 4500 = 31000. A Banker win on another total would
    // bring 2000 on the main bet but lose the 13000, so the bound has to weigh the two boxes
    // together instead of taking the best of each.
    const Bets superSix = bets_of(0, 1000, 0, 1000, 500, 500, 500);
    EXPECT_EQ(largest_return(superSix), coup_returns(best, superSix).total());
    // A tie returns both main stakes on top of the tie.
    const CoupCards tie{6, 6, 11, 21, 403, 303, 202};
    // The tie gives 1000 + 1000 + 9000 = 11000, against 2000 for a win by either side. Both hands
    // pair in this coup too, but with no stake on those boxes they add nothing.
    const Bets mains = bets_of(1000, 1000, 1000, 0, 0, 0, 0);
    EXPECT_EQ(largest_return(mains), coup_returns(tie, mains).total());
}
