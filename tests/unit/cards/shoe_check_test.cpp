// The fairness check of a revealed shoe: its commitment, its order, the cut and the cards
// shown from it in turn.
#include "game/shoe_check.h"
#include "game/cards.h"
#include "game/shoe.h"

#include <QCryptographicHash>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
using shoe_check::Verdict;

std::string sha256_hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

// A fair shoe with its salt and commitment, from which the tests derive the altered ones. The
// fixed seed gives the same order on each run, and `commit` must be computed after `order` because
// it hashes it.
struct RevealedShoe {
    std::vector<int> order;
    std::string salt = std::string(64, 'a');
    std::string commit;
    int cut = 250;

    RevealedShoe()
    {
        Mt19937Block rng(11);
        order = new_shoe(rng, kDecksPerShoe);
        commit = sha256_hex(shoe_check::commitment_text(salt, order));
    }
    // The first `count` cards the cut shoe deals.
    std::vector<int> dealt(std::size_t count) const
    {
        std::vector<int> cards;
        // With cut 250 the deal starts at index 207, so i = 208 reaches the last card, index 415,
        // and i = 209 wraps to index 0.
        for (std::size_t i = 0; i < count; ++i)
            cards.push_back(order[(std::size_t(shoe_check::deal_start(cut)) + i) % order.size()]);
        return cards;
    }
    // `revealed` checked against this shoe's commitment, or (`committedToIt`) against one made
    // to `revealed` itself, as a service that committed to a bad shoe would.
    shoe_check::Result check(const std::vector<int>& revealed, const std::vector<int>& shown, int sentCut,
                             int revealedCut, bool committedToIt = false) const
    {
        // The hash belongs to `revealed`. If that differs from `order`, the hash misses `commit`,
        // and `committedToIt` avoids this by passing the same hash twice.
        const std::string hash = sha256_hex(shoe_check::commitment_text(salt, revealed));
        return shoe_check::check(committedToIt ? hash : commit, hash, revealed, sentCut, revealedCut, shown);
    }
};
}  // namespace

TEST(ShoeCheck, TheCommitmentIsTheHashOfTheSaltTheOrderAndTwoLineFeeds)
{
    // Codes are joined by single spaces and both lines end in a line feed, the last one too; one
    // byte more or less gives another hash.
    EXPECT_EQ(shoe_check::commitment_text("ab", {12, 103, 40}), "ab\n12 103 40\n");
    // As `printf '%s\n%s\n' ab '12 103 40' | sha256sum` prints it.
    EXPECT_EQ(sha256_hex("ab\n12 103 40\n"), sha256_hex(shoe_check::commitment_text("ab", {12, 103, 40})));
    // The cut places 0 to 500 are spread over the indexes 0 to 415: place 250 gives half of 415,
    // rounded down to 207.
    EXPECT_EQ(shoe_check::deal_start(0), 0);
    EXPECT_EQ(shoe_check::deal_start(250), 207);
    EXPECT_EQ(shoe_check::deal_start(500), 415);
}

TEST(ShoeCheck, AShoeKeepsItsWordOnlyWhenEveryCardShownCameFromItsOrderInTurn)
{
    const RevealedShoe shoe;
    std::vector<int> swapped = shoe.order;
    const std::size_t at = std::size_t(shoe_check::deal_start(shoe.cut)) + 3;
    // A shoe holds each code eight times, so swapping two neighbours might change nothing; the
    // search finds the next card with another code.
    const auto differs = std::find_if(swapped.begin() + long(at), swapped.end(),
                                      [&](int code) { return code != swapped[at]; });
    std::iter_swap(swapped.begin() + long(at), differs);
    std::vector<int> offOrder = shoe.dealt(30);
    std::swap(offOrder[5], offOrder[6]);
    if (offOrder[5] == offOrder[6])
        offOrder[6] = offOrder[6] == 12 ? 13 : 12;
    std::vector<int> shortShoe = shoe.order;
    shortShoe.pop_back();
    // Still 416 cards, but one code now occurs nine times and another seven, which the size alone
    // would not show.
    std::vector<int> twiceOneCard = shoe.order;
    twiceOneCard[0] = twiceOneCard[0] == 12 ? 13 : 12;

    const struct {
        const char* name;
        std::vector<int> revealed;
        std::vector<int> shown;
        // A sent cut of -1 stands for a shoe never cut: with nothing shown, the differing revealed
        // cut is accepted, but a single card shown is already wrong.
        int sentCut, revealedCut;
        // Set for the two bad orders, so their commitment matches and the fault lies in the cards
        // alone.
        bool committedToIt;
        Verdict verdict;
        // For a bad card, the index into `shown`, not into the order.
        std::size_t at;
    } cases[] = {
        {"a fair shoe", shoe.order, shoe.dealt(60), 250, 250, false, Verdict::fair, 0},
        {"nothing shown yet", shoe.order, {}, 250, 250, false, Verdict::fair, 0},
        {"a shoe never cut", shoe.order, {}, -1, 250, false, Verdict::fair, 0},
        {"another order revealed than committed", swapped, shoe.dealt(60), 250, 250, false, Verdict::bad_commitment, 0},
        {"a card shown off the order", shoe.order, offOrder, 250, 250, false, Verdict::bad_card, 5},
        {"a shoe of 415 cards", shortShoe, shoe.dealt(10), 250, 250, true, Verdict::bad_order, 0},
        {"one card nine times", twiceOneCard, shoe.dealt(10), 250, 250, true, Verdict::bad_order, 0},
        {"revealed at another cut", shoe.order, shoe.dealt(10), 250, 251, false, Verdict::bad_cut, 0},
        {"cards shown from a shoe never cut", shoe.order, shoe.dealt(1), -1, 250, false, Verdict::bad_card, 0},
    };
    for (const auto& c : cases) {
        const shoe_check::Result result = shoe.check(c.revealed, c.shown, c.sentCut, c.revealedCut, c.committedToIt);
        EXPECT_EQ(result.verdict, c.verdict) << c.name;
        EXPECT_EQ(result.at, c.at) << c.name;
    }
}

TEST(ShoeCheck, TheDealWrapsFromTheOrdersEndToItsStart)
{
    RevealedShoe shoe;
    shoe.cut = 500;  // place 415: the last card opens the shoe, the first ones follow
    const std::vector<int> shown = shoe.dealt(12);
    // Confirms that the helper itself wraps before its cards are used to judge the check.
    ASSERT_EQ(shown[0], shoe.order[415]);
    ASSERT_EQ(shown[1], shoe.order[0]);
    EXPECT_EQ(shoe.check(shoe.order, shown, 500, 500).verdict, Verdict::fair);
}
