#include "contract.h"

#include <algorithm>
#include <array>

namespace tovix_contract {

PasswordProblem password_problem(std::string_view utf8Password)
{
    if (utf8Password.size() > kLongestPassword)
        return PasswordProblem::too_long;
    if (utf8Password.size() < kShortestPassword)
        return PasswordProblem::too_short;
    for (unsigned char c : utf8Password) {
        // Control characters cannot be typed into the password field; refusing them keeps them out of hashes.
        if (c < 0x20 || c == 0x7f || std::string_view("=&,?/+ ").find(char(c)) != std::string_view::npos)
            return PasswordProblem::forbidden_character;
    }
    return PasswordProblem::none;
}

std::int64_t largest_return(const BoxStakes& s)
{
    // Player, Banker and Tie exclude one another except that a tie returns both main stakes;
    // Super 6 pays only with the Banker's 6. The pairs and the picture can come with any.
    const std::int64_t outcome = std::max({kMainReturn * s.player, kMainReturn * s.banker,
                                           s.player + s.banker + kTieReturn * s.tie,
                                           s.banker + s.banker / 2 + kSuper6Return * s.super6});
    return outcome + kPairReturn * s.playerPair + kPairReturn * s.bankerPair + kPictureReturn * s.picture;
}

namespace {

using Box = std::int64_t BoxStakes::*;
using Order = std::array<Box, 7>;

// Lays `stake` on the boxes in the order given, each up to its limit; false when it does not fit.
bool lay(BoxStakes& stakes, std::int64_t stake, std::int64_t mainLimit, std::int64_t sideLimit, const Order& order)
{
    for (Box box : order) {
        const bool main = box == &BoxStakes::player || box == &BoxStakes::banker;
        const std::int64_t put = std::min(stake, std::max<std::int64_t>(main ? mainLimit : sideLimit, 0));
        stakes.*box = put;
        stake -= put;
    }
    return stake == 0;
}

}  // namespace

std::optional<std::int64_t> largest_return_for_stake(std::int64_t stake, std::int64_t mainLimit, std::int64_t sideLimit)
{
    if (stake < 0)
        return std::nullopt;
    constexpr Box P = &BoxStakes::player, B = &BoxStakes::banker, T = &BoxStakes::tie, S = &BoxStakes::super6,
                  PP = &BoxStakes::playerPair, BP = &BoxStakes::bankerPair, Pic = &BoxStakes::picture;
    // For each outcome, the stake goes to the boxes that outcome pays most on first, the rest on
    // boxes it loses; the best of these layouts is the best of all layouts.
    const std::array<Order, 4> orders = {{
        {S, PP, BP, Pic, B, T, P},  // Banker wins with 6
        {PP, BP, Pic, P, B, T, S},  // Player wins
        {PP, BP, Pic, B, P, T, S},  // Banker wins
        {PP, BP, T, Pic, P, B, S},  // tie
    }};
    std::optional<std::int64_t> best;
    for (const auto& order : orders) {
        BoxStakes stakes;
        if (!lay(stakes, stake, mainLimit, sideLimit, order))
            return std::nullopt;
        best = std::max(best.value_or(0), largest_return(stakes));
    }
    return best;
}

}  // namespace tovix_contract
