// Rules of members and coins: pure checks, no files, no network, no clock.
#pragma once

#include "contract.h"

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

// The password rule is the game's own, shared with it.
using tovix_contract::password_problem;
using tovix_contract::PasswordProblem;

// An amount of a move: decimal digits only, no sign, no leading zero, 1..kMaxCoins.
std::optional<std::int64_t> parse_amount(std::string_view text);
// A bankroll or a change: as an amount, but 0 is allowed.
std::optional<std::int64_t> parse_coins(std::string_view text);

enum class Refusal {
    none,
    short_of_coins,     // the paying balance is smaller than the amount
    over_limit,         // the receiving balance would pass kMaxCoins
    impossible_report,  // a reported bankroll that is not the one the service holds
    same_wallet,        // sender and receiver address are the same
    unknown_receiver,   // no member holds the receiving address
    not_owner,          // the sending address is not the member's own
    unknown_member,
    table_running,      // the member's table dealt a coup a moment ago
    bet_limits,         // a box below the minimum bet or above its limit
    bankroll_full,      // the coup could take the game coins beyond kMaxCoins
    shoe_state,         // not the member's current shoe, not cut yet, or at its end
    coup_number,        // not the next coup of the shoe
    coup_changed,       // a coup already dealt, asked again with other bets
    not_revealed,       // a shoe still being dealt
    recharge_refused,   // game coins at the recharge amount or above, or coins in the wallet
    recharge_too_soon,  // a recharge within the last recharge_hours
};

struct Balances {
    std::int64_t game = 0;
    std::int64_t wallet = 0;
    std::int64_t staked = 0;  // coins staked in all coups dealt, for the grade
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

// Failed password checks from one address: the first `free` go unhindered, then each doubles
// the wait before the next check, up to `longestDelay` seconds. Failures are forgotten a day after
// the last.
struct SignInPolicy {
    int free = 5;
    std::int64_t longestDelay = 3600;
};
inline constexpr std::int64_t kForgetFailuresSeconds = 86400;
// Seconds to wait after the `failures`-th failure in a row.
std::int64_t sign_in_delay(std::int64_t failures, const SignInPolicy& policy);

// The grade value: thousands of coins staked, at most kMaxCoins.
std::int64_t grade(std::int64_t staked);

}  // namespace tovix_service
