#include "game/coup.h"

#include <gtest/gtest.h>

#include <stdexcept>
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

TEST(DealCoup, DealsInTableOrder)
{
    // P: 14 + 12 = 6 stands; B: 101 + 15 = 5 draws 49.
    ScriptedShoe shoe{{14, 101, 12, 15, 49, 33}};
    Coup coup;
    deal_coup(shoe, coup);
    EXPECT_EQ(coup.cards, (std::array<int, 6>{14, 12, 0, 101, 15, 49}));
    EXPECT_EQ(coup.ptotal, 6);
    EXPECT_EQ(coup.btotal, 4);
    EXPECT_EQ(shoe.next, 5u);
}

TEST(DealCoup, BothThirdCardsPlayerFirst)
{
    // P: 10 + 20 = 0 draws 17; B: 12 + 11 = 3 draws on P3 = 7: 46.
    ScriptedShoe shoe{{10, 12, 20, 11, 17, 46}};
    Coup coup;
    deal_coup(shoe, coup);
    EXPECT_EQ(coup.cards, (std::array<int, 6>{10, 20, 17, 12, 11, 46}));
    EXPECT_EQ(coup.ptotal, 7);
    EXPECT_EQ(coup.btotal, 9);
    EXPECT_EQ(shoe.next, 6u);
}

TEST(DealCoup, TotalsAreModuloTen)
{
    // P: 9 + 8 = 7 stands; B: king + queen = 0 draws 19.
    ScriptedShoe shoe{{19, 403, 28, 302, 19}};
    Coup coup;
    deal_coup(shoe, coup);
    EXPECT_EQ(coup.ptotal, 7);
    EXPECT_EQ(coup.btotal, 9);
    EXPECT_EQ(coup.cards[3], 403);
    EXPECT_EQ(coup.cards[4], 302);
}

TEST(DealCoup, NoThirdCardsTakesFour)
{
    ScriptedShoe shoe{{14, 18, 13, 11, 22}};  // P 7 stands, B 9 natural
    Coup coup;
    coup.cards = {1, 2, 3, 4, 5, 6};  // a previous coup's cards are cleared
    deal_coup(shoe, coup);
    EXPECT_EQ(coup.cards, (std::array<int, 6>{14, 13, 0, 18, 11, 0}));
    EXPECT_EQ(shoe.next, 4u);
}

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
