/*
 * Checks the form of ids and amounts and computes coin moves, sign-in waits and grades as pure
 * functions over their arguments. An amount passes through parse_decimal first, so the arithmetic
 * further on starts from a value between 0 and kMaxCoins. The move functions hand back the old
 * balances together with a refusal, or the new ones with none, and leave storing them to the
 * caller.
 */
#include "rules.h"

#include <algorithm>

namespace tovix_service {

namespace {

bool is_lower_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool valid_local_part(std::string_view local)
{
    if (local.empty() || local.front() == '.' || local.back() == '.')
        return false;
    constexpr std::string_view kSigns = ".!#$%&'*+/=?^_`{|}~-";
    char previous = 0;
    for (char c : local) {
        if (!is_lower_alnum(c) && kSigns.find(c) == std::string_view::npos)
            return false;
        // A quoted local part is not accepted, and two dots in a row are refused like a dot at
        // either end.
        if (c == '.' && previous == '.')
            return false;
        previous = c;
    }
    return true;
}

bool valid_domain(std::string_view domain)
{
    std::size_t start = 0;
    // The bound is inclusive so that an empty domain or a trailing dot yields one more, empty
    // label, which is refused: "a.com." ends with start at 6, its size.
    while (start <= domain.size()) {
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!is_lower_alnum(c) && c != '-')
                return false;
        start = dot + 1;
    }
    return true;
}

std::optional<std::int64_t> parse_decimal(std::string_view text, bool allowZero)
{
    // Ten digits are as many as kMaxCoins has, and the largest such text, 9999999999, still fits
    // 64 bits.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    // "0" alone passes here, "007" does not.
    if (text.size() > 1 && text.front() == '0')
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxCoins || (value == 0 && !allowZero))
        return std::nullopt;
    return value;
}

}  // namespace

bool valid_member_id(std::string_view id)
{
    if (id.empty() || id.size() > kMaxIdBytes)
        return false;
    const std::size_t at = id.find('@');
    if (at == std::string_view::npos || id.find('@', at + 1) != std::string_view::npos)
        return false;
    return valid_local_part(id.substr(0, at)) && valid_domain(id.substr(at + 1));
}

std::string lower_ascii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

std::optional<std::int64_t> parse_amount(std::string_view text)
{
    return parse_decimal(text, false);
}

std::optional<std::int64_t> parse_coins(std::string_view text)
{
    return parse_decimal(text, true);
}

MoveResult move_coins(const Balances& before, MoveKind kind, std::int64_t amount)
{
    MoveResult result{Refusal::none, before};
    std::int64_t* from = nullptr;
    std::int64_t* to = nullptr;
    switch (kind) {
    case MoveKind::wallet_to_game:
        from = &result.after.wallet;
        to = &result.after.game;
        break;
    case MoveKind::game_to_wallet:
        from = &result.after.game;
        to = &result.after.wallet;
        break;
    case MoveKind::grant_wallet: to = &result.after.wallet; break;
    }
    // A grant has no paying balance, so from stays null and only the range of the amount is
    // checked.
    if (amount < 1 || amount > kMaxCoins || (from && *from < amount))
        return {Refusal::short_of_coins, before};
    // With 2147483000 coins held, a move of 1000 is refused, since 2147483000 is above 2147482647.
    if (*to > kMaxCoins - amount)
        return {Refusal::over_limit, before};
    if (from)
        *from -= amount;
    *to += amount;
    return result;
}

TransferResult transfer_coins(std::int64_t senderWallet, std::int64_t receiverWallet, std::int64_t amount)
{
    if (amount < 1 || senderWallet < amount)
        return {Refusal::short_of_coins, senderWallet, receiverWallet};
    if (receiverWallet > kMaxCoins - amount)
        return {Refusal::over_limit, senderWallet, receiverWallet};
    return {Refusal::none, senderWallet - amount, receiverWallet + amount};
}

std::int64_t sign_in_delay(std::int64_t failures, const SignInPolicy& policy)
{
    const std::int64_t beyond = failures - policy.free;
    if (beyond <= 0)
        return 0;
    // With 5 free failures the 6th waits 1 second, the 7th 2, the 17th 2048 and the 18th the
    // longest delay of 3600. The cut at 40 keeps the shift inside 64 bits.
    const std::int64_t doubled = beyond > 40 ? policy.longestDelay : std::int64_t{1} << (beyond - 1);
    return std::min(doubled, policy.longestDelay);
}

std::int64_t grade(std::int64_t staked)
{
    return std::min(std::max(staked, std::int64_t{0}) / 1000, kMaxCoins);
}

}  // namespace tovix_service
