// The member's shoe as the service holds it: built and shuffled with the system's cryptographic
// generator, cut, burnt and dealt by the table's own rules (the engine's), coup by coup. Pure
// decisions on rows a store has read; the store writes what they decide.
#pragma once

#include "rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovix_service {

// The slider's positions: 0..kCutPositions - 1.
inline constexpr int kCutPositions = 501;
// A member's newest shoes kept for their reveal; older ones go, so a member making shoes in a
// loop holds no more than these (each about 2 KB), whatever coup_days says.
inline constexpr int kShoesKept = 200;

struct ShoeRecord {
    std::int64_t number = 0;  // per member, from 1, increasing
    std::vector<int> order;   // the committed order, before the cut
    std::string salt;         // 64 lowercase hex digits
    std::string commitment;   // SHA-256 of salt and order, 64 lowercase hex digits
    int cut = -1;             // the slider position of the cut; -1 before it
    int usable = 0;           // cards of the dealing sequence left after the trim of its back
    int next = 0;             // place in the dealing sequence of the next card
    int coups = 0;            // coups dealt
    std::int64_t createdAt = 0;

    bool isCut() const { return cut >= 0; }
    // Cards the shoe still deals.
    int left() const { return isCut() ? usable - next : int(order.size()); }
    // The card at `place` of the dealing sequence: the order from the cut's place on, around.
    int card(int place) const;
};

// Uniform indices drawn as randombytes_uniform draws them (a number below the bias threshold
// is drawn again), from the system's generator read a block at a time: 32 system calls a shoe
// (some 50 µs) instead of one for each of the shuffle's 1,663 draws (some 900 µs).
class SystemIndices {
public:
    SystemIndices() = default;
    ~SystemIndices();
    SystemIndices(const SystemIndices&) = delete;
    SystemIndices& operator=(const SystemIndices&) = delete;

    // Precondition: n >= 1.
    std::uint32_t below(std::uint32_t n);

private:
    std::uint32_t next();

    std::array<std::uint32_t, 2048> block_{};  // a whole shoe's draws
    std::size_t at_ = block_.size();
};

// A new shoe of eight decks, every index of the shuffle drawn by SystemIndices.
ShoeRecord build_shoe(std::int64_t number, std::int64_t now);
// SHA-256 (lowercase hex) of the salt's hex text, a line feed, the codes joined by blanks and a
// line feed.
std::string shoe_commitment(const std::string& saltHex, const std::vector<int>& order);
// Codes joined by single blanks, and back; nullopt for text that is not such a list.
std::string codes_text(const std::vector<int>& codes);
std::optional<std::vector<int>> parse_codes(std::string_view text);

// Cuts an uncut shoe at slider position `cut` (0..500): opens the first card, burns as many as
// its rank says and trims 1..9 cards (randombytes_uniform) from the back.
void cut_shoe(ShoeRecord& shoe, int cut);
// What the player is shown of a cut shoe: the first card and the burnt ones.
struct CutCards {
    int first = 0;
    std::vector<int> burnt;
};
CutCards cut_cards(const ShoeRecord& shoe);

// The seven boxes of a coup in the table's order: p1cash, b1cash, p2cash, b2cash, p3cash,
// b3cash, picture_cash (Player, Banker, Tie, Super 6, Player Pair, Banker Pair, Picture).
using CoupBets = std::array<std::int64_t, 7>;
std::optional<CoupBets> parse_bets(const std::array<std::string, 7>& texts);

// One coup on the record, and the answer it was given.
struct CoupRecord {
    std::int64_t shoe = 0;
    int coup = 0;
    std::array<int, 6> cards{};  // card1..card6, 0 for no third card
    CoupBets bets{};
    CoupBets returns{};         // the return of each box, the stake included
    std::int64_t bankroll = 0;  // game coins after the coup
    int left = 0;               // cards the shoe deals after it
    std::int64_t at = 0;
};

// A coup's cards, bets and returns as a store keeps them: numbers joined by blanks.
struct CoupTexts {
    std::string cards;
    std::string bets;
    std::string returns;
};
CoupTexts coup_texts(const CoupRecord& coup);
// False when a text does not hold its count of numbers.
bool read_coup_texts(CoupRecord& coup, const CoupTexts& texts);

// What a coup request does. `stored` is the member's record of coup `coup` of shoe `shoe`, if
// any; `current` the member's newest shoe. With `repeat` the stored answer is answered again
// and nothing is written.
struct CoupPlan {
    Refusal refusal = Refusal::none;
    bool repeat = false;
    CoupRecord record;
    ShoeRecord shoeAfter;
    Balances after;
};
CoupPlan plan_coup(const Balances& before, const std::optional<ShoeRecord>& current,
                   const std::optional<CoupRecord>& stored, std::int64_t shoe, std::int64_t coup, const CoupBets& bets,
                   const TableLimits& limits, std::int64_t now);

// A recharge: to `limits.recharge` when the game coins are below it, the wallet is empty and
// the last one was at least `intervalSeconds` ago.
struct RechargePlan {
    Refusal refusal = Refusal::none;
    Balances after;
};
RechargePlan plan_recharge(const Balances& before, std::int64_t lastRecharge, const TableLimits& limits,
                           std::int64_t intervalSeconds, std::int64_t now);

// The answers' texts: "ok" and then key=value lines.
std::string new_shoe_answer(const ShoeRecord& shoe);
std::string cut_answer(const ShoeRecord& shoe);
std::string coup_answer(const CoupRecord& coup);
std::string state_answer(const std::optional<ShoeRecord>& shoe, std::int64_t bankroll);
std::string reveal_answer(const ShoeRecord& shoe);
// One line of `member coups`.
std::string coup_line(const CoupRecord& coup);

// Whether a shoe's order may be shown: no longer the member's newest, or dealt to its end.
bool may_reveal(const ShoeRecord& shoe, std::int64_t newestNumber);

}  // namespace tovix_service
