#include "game/coup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Hands out `codes` in order; throws when they run out.
struct ScriptedShoe {
    std::vector<int> codes;
    std::size_t next = 0;
    int operator()()
    {
        if (next >= codes.size())
            throw std::runtime_error("no card");
        return codes[next++];
    }
};

}  // namespace

// Every deal of a coup: cards in shoe order card1, card4, card2, card5, then the third cards.
// The drawing decisions themselves are tabled in third_card_test.cpp.
struct DealCase {
    const char* name;
    std::vector<int> shoe;
    std::array<int, 6> cards;  // Player 1..3, Banker 1..3; 0 where no third card was dealt
    int ptotal;
    int btotal;
};

class DealCoupTable : public ::testing::TestWithParam<DealCase> {};

TEST_P(DealCoupTable, TakesTheCardsTheRulesSayInTableOrder)
{
    const DealCase& c = GetParam();
    ScriptedShoe shoe{c.shoe};
    Coup coup;
    coup.cards = {1, 2, 3, 4, 5, 6};  // a previous coup's cards are cleared
    deal_coup(shoe, coup);
    EXPECT_EQ(coup.cards, c.cards);
    EXPECT_EQ(coup.ptotal, c.ptotal);
    EXPECT_EQ(coup.btotal, c.btotal);
    const auto dealt = std::count_if(c.cards.begin(), c.cards.end(), [](int code) { return code != 0; });
    EXPECT_EQ(shoe.next, std::size_t(dealt));

    // The simulator's deal from the same cards (six at least) takes the same ones.
    std::vector<int> cards = c.shoe;
    cards.resize(std::max<std::size_t>(cards.size(), 6), 0);
    std::vector<std::uint8_t> values;
    for (int code : cards)
        values.push_back(static_cast<std::uint8_t>(card_value(code)));
    Coup fromCards;
    fromCards.cards = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(deal_coup_from(cards.data(), values.data(), fromCards), dealt);
    EXPECT_EQ(fromCards.cards, c.cards);
    EXPECT_EQ(fromCards.ptotal, c.ptotal);
    EXPECT_EQ(fromCards.btotal, c.btotal);
}

INSTANTIATE_TEST_SUITE_P(
    DealCoup, DealCoupTable,
    ::testing::Values(
        // P: 14 + 12 = 6 stands; B: 101 + 15 = 5 draws 49.
        DealCase{"deals_in_table_order", {14, 101, 12, 15, 49, 33}, {14, 12, 0, 101, 15, 49}, 6, 4},
        // P: 10 + 20 = 0 draws 17; B: 12 + 11 = 3 draws on P3 = 7: 46.
        DealCase{"both_third_cards_player_first", {10, 12, 20, 11, 17, 46}, {10, 20, 17, 12, 11, 46}, 7, 9},
        // P: 9 + 8 = 7 stands; B: king + queen = 0 draws 19.
        DealCase{"totals_are_modulo_ten", {19, 403, 28, 302, 19}, {19, 28, 0, 403, 302, 19}, 7, 9},
        // P: 4 + 3 = 7 stands; B: 8 + 1 = 9 natural.
        DealCase{"no_third_cards_takes_four", {14, 18, 13, 11, 22}, {14, 13, 0, 18, 11, 0}, 7, 9},
        // P: 2+3 = 5 draws a nine; B: 3+4 = 7 stands.
        DealCase{"p5_b7_player_only", {12, 13, 23, 24, 39, 45}, {12, 23, 39, 13, 24, 0}, 4, 7},
        // P: 2+4 = 6 stands; B: 10+5 = 5 draws a nine.
        DealCase{"p6_b5_banker_only", {12, 10, 24, 15, 39, 45}, {12, 24, 0, 10, 15, 39}, 6, 4},
        // P: 3+4 = 7, B: 2+4 = 6.
        DealCase{"p7_b6_both_stand", {13, 12, 14, 24, 39, 45}, {13, 14, 0, 12, 24, 0}, 7, 6},
        // P: 2+2 = 4, B: 4+4 = 8.
        DealCase{"p4_b8_banker_natural", {12, 14, 22, 44, 39, 45}, {12, 22, 0, 14, 44, 0}, 4, 8},
        // P: 4+5 = 9, B: 10+K = 0.
        DealCase{"p9_b0_player_natural", {14, 10, 15, 403, 39, 45}, {14, 15, 0, 10, 403, 0}, 9, 0},
        // P: 2+3 = 5 draws an ace; B: 2+2 = 4 stands on P3 = 1.
        DealCase{"p3_ace_b4_stands", {12, 12, 13, 22, 11, 45}, {12, 13, 11, 12, 22, 0}, 6, 4},
        // P: 1+2 = 3 draws a three; B: 2+3 = 5 stands on P3 = 3.
        DealCase{"p3_three_b5_stands", {11, 12, 12, 13, 23, 45}, {11, 12, 23, 12, 13, 0}, 6, 5},
        // P: 1+1 = 2 draws an eight; B: 1+2 = 3 stands on P3 = 8.
        DealCase{"p3_eight_b3_stands", {11, 11, 21, 12, 18, 45}, {11, 21, 18, 11, 12, 0}, 0, 3},
        // The same with a nine: the Banker draws.
        DealCase{"p3_nine_b3_draws", {11, 11, 21, 12, 19, 45}, {11, 21, 19, 11, 12, 45}, 1, 8},
        // P: 10+J = 0 draws a king (P3 = 0); B: 2+2 = 4 stands.
        DealCase{"p3_king_b4_stands", {10, 12, 101, 22, 403, 45}, {10, 101, 403, 12, 22, 0}, 0, 4}),
    [](const ::testing::TestParamInfo<DealCase>& info) { return std::string(info.param.name); });

TEST(DealCoup, AFailingCardKeepsTheCardsDealtSoFar)
{
    struct Case {
        std::vector<int> codes;
        std::array<int, 6> kept;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{14, 101, 12}, {14, 12, 0, 101, 0, 0}},
        {{10, 12, 20, 11}, {10, 20, 0, 12, 11, 0}},       // fails on the Player's third card
        {{10, 12, 20, 11, 17}, {10, 20, 17, 12, 11, 0}},  // fails on the Banker's third card
    };
    for (const Case& c : cases) {
        ScriptedShoe shoe{c.codes};
        Coup coup;
        coup.cards = {1, 2, 3, 4, 5, 6};
        EXPECT_THROW(deal_coup(shoe, coup), std::runtime_error);
        EXPECT_EQ(coup.cards, c.kept);
    }
}
