#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The fairness check of a shoe the service dealt: the service commits to the shoe's order
// before the cut and reveals it when the shoe is over. Plain C++, no Qt.
namespace shoe_check {

inline constexpr int kShoeCards = 416;
inline constexpr int kCutPositions = 501;  // the slider's positions 0..500

// The place of the order the cut shoe deals from: position × 416 / 501.
int deal_start(int cutPosition);

// The text whose SHA-256 is the commitment: the salt's hex, a line feed, the codes joined by
// single spaces, a line feed.
std::string commitment_text(const std::string& saltHex, const std::vector<int>& order);

enum class Verdict { fair, bad_commitment, bad_order, bad_cut, bad_card };

struct Result {
    Verdict verdict = Verdict::fair;
    // With bad_card: the index in `shown` of the first card that did not come from the order.
    std::size_t at = 0;
};

// Whether the revealed shoe keeps its word: `commitmentHex` (given before the cut) must be
// `textHashHex`, the lower-case SHA-256 hex of commitment_text of the revealed salt and order;
// `order` a whole eight-deck shoe; the revealed cut the position the table sent (`sentCut`, -1
// for a shoe never cut, which showed nothing); and `shown` (the first card, the burnt cards and
// every coup's cards in dealing order) the order read from deal_start(cut) in turn, wrapping at
// its end.
Result check(const std::string& commitmentHex, const std::string& textHashHex, const std::vector<int>& order,
             int sentCut, int revealedCut, const std::vector<int>& shown);

}  // namespace shoe_check
