// Rules of members and coins: pure checks, no files, no network, no clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovix_service {

// The most coins one balance can hold: the client keeps every amount in 32 bits.
inline constexpr std::int64_t kMaxCoins = 2147483647;
inline constexpr std::size_t kMaxIdBytes = 50;

// A member id: a lower-case e-mail address of at most 50 bytes, in a form safe for a mail header.
bool valid_member_id(std::string_view id);
// Letters A-Z lowered, every other byte kept, as the client lowers ids.
std::string lower_ascii(std::string_view text);

enum class PasswordProblem { none, too_long, too_short, forbidden_character };
// The password rule of registration and password change, checked in the client's order.
PasswordProblem password_problem(std::string_view password);

// An amount of a move: decimal digits only, no sign, no leading zero, 1..kMaxCoins.
std::optional<std::int64_t> parse_amount(std::string_view text);
// A bankroll or a change: as an amount, but 0 is allowed.
std::optional<std::int64_t> parse_coins(std::string_view text);

enum class Refusal {
    none,
    short_of_coins,     // the paying balance is smaller than the amount
    over_limit,         // the receiving balance would pass kMaxCoins
    impossible_report,  // no coup within the table limits gives this bankroll
    same_wallet,        // sender and receiver address are the same
    unknown_receiver,   // no member holds the receiving address
    not_owner,          // the sending address is not the member's own
    unknown_member,
};

struct Balances {
    std::int64_t game = 0;
    std::int64_t wallet = 0;
    std::int64_t staked = 0;  // coins staked in all reported coups, for the grade
};

enum class MoveKind { wallet_to_game, game_to_wallet, grant_wallet };

struct MoveResult {
    Refusal refusal = Refusal::none;
    Balances after;
};
// Moves `amount` (already parsed as an amount) between the member's two balances, or grants it.
MoveResult move_coins(const Balances& before, MoveKind kind, std::int64_t amount);

struct TransferResult {
    Refusal refusal = Refusal::none;
    std::int64_t senderWallet = 0;
    std::int64_t receiverWallet = 0;
};
TransferResult transfer_coins(std::int64_t senderWallet, std::int64_t receiverWallet, std::int64_t amount);

// The table limits and the recharge amount of the configuration text.
struct TableLimits {
    std::int64_t minbet = 1000;
    std::int64_t maxbet = 1000000;
    std::int64_t maxbet2 = 1000000;
    std::int64_t recharge = 1000000;
};
// The most one coup can pay back (stakes included) when every box holds its limit.
std::int64_t largest_coup_return(const TableLimits& limits);

struct ReportResult {
    Refusal refusal = Refusal::none;
    Balances after;
    bool recharge = false;
};
// A bankroll report: `bankroll` after a coup that credited `change`, or a recharge.
ReportResult bankroll_report(const Balances& before, std::int64_t bankroll, std::int64_t change,
                             const TableLimits& limits);

// The grade value: thousands of coins staked, at most kMaxCoins.
std::int64_t grade(std::int64_t staked);

}  // namespace tovix_service
