/*
 * Checks a revealed shoe against its commitment and the cards shown. The tests run from commitment
 * to order to cut to cards, and the first failure decides the verdict. The card walk relies on the
 * earlier tests for a full order and a cut in range.
 */
#include "game/shoe_check.h"

#include "game/cards.h"

namespace shoe_check {

int deal_start(int cutPosition)
{
    // Integer division rounds down, so cut 500 gives 208000 / 501 = 415, the last place.
    return cutPosition * kShoeCards / kCutPositions;
}

std::string commitment_text(const std::string& saltHex, const std::vector<int>& order)
{
    std::string text = saltHex + '\n';
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += std::to_string(order[i]);
    }
    text += '\n';
    return text;
}

namespace {
// A whole eight-deck shoe: 416 card codes, each card of the master deck eight times.
bool whole_shoe(const std::vector<int>& order)
{
    if (order.size() != static_cast<std::size_t>(kShoeCards))
        return false;
    for (int code : order)
        if (!is_card_code(code))
            return false;
    for (int code : master_deck()) {
        int copies = 0;
        for (int card : order)
            copies += card == code ? 1 : 0;
        if (copies != kShoeCards / kDeckSize)
            return false;
    }
    return true;
}
}  // namespace

Result check(const std::string& commitmentHex, const std::string& textHashHex, const std::vector<int>& order,
             int sentCut, int revealedCut, const std::vector<int>& shown)
{
    // Two empty texts would compare equal, so an empty commitment is refused first.
    if (commitmentHex.empty() || commitmentHex != textHashHex)
        return {Verdict::bad_commitment, 0};
    if (!whole_shoe(order))
        return {Verdict::bad_order, 0};
    // For a shoe never cut, revealedCut is ignored and any shown card fails at index 0.
    if (sentCut < 0)
        return shown.empty() ? Result{} : Result{Verdict::bad_card, 0};
    if (revealedCut != sentCut || sentCut >= kCutPositions)
        return {Verdict::bad_cut, 0};
    const std::size_t start = static_cast<std::size_t>(deal_start(sentCut));
    // The service trims 1 to 9 cards from the back, so no shoe deals all of its cards.
    if (shown.size() >= order.size())
        return {Verdict::bad_card, order.size() - 1};
    // From start 415, card 0 is order[415] and card 1 wraps to order[0].
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != order[(start + i) % order.size()])
            return {Verdict::bad_card, i};
    return {};
}

}  // namespace shoe_check
