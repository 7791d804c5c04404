#pragma once

#include <array>

// The punto banco drawing rules. P2 and B2 are the two-card totals (0..9).

// The Player draws on 0 to 5 unless the Banker has a natural.
constexpr bool player_draws(int p2, int b2)
{
    return p2 <= 5 && b2 < 8;
}

// The Banker's decision; `p3` is the value of the Player's third card, or -1 when the
// Player stood.
constexpr bool banker_draws_by_rule(int p2, int b2, int p3)
{
    if (p2 >= 8 || b2 >= 7)
        return false;
    if (p3 < 0)
        return b2 <= 5;
    switch (b2) {
    case 0:
    case 1:
    case 2: return true;
    case 3: return p3 != 8;
    case 4: return p3 >= 2 && p3 <= 7;
    case 5: return p3 >= 4 && p3 <= 7;
    case 6: return p3 == 6 || p3 == 7;
    default: return false;
    }
}

// banker_draws_by_rule for every Player natural or not, B2 and P3 (-1..9), looked up: dealing
// asks it of random totals, where the rule's branches are mispredicted.
inline constexpr auto kBankerDraws = [] {
    std::array<std::array<std::array<bool, 11>, 10>, 2> draws{};
    for (int natural = 0; natural < 2; ++natural)
        for (int b2 = 0; b2 < 10; ++b2)
            for (int p3 = -1; p3 <= 9; ++p3)
                draws[natural][b2][p3 + 1] = banker_draws_by_rule(natural ? 8 : 0, b2, p3);
    return draws;
}();

constexpr bool banker_draws(int p2, int b2, int p3)
{
    if (p2 >= 0 && p2 <= 9 && b2 >= 0 && b2 <= 9 && p3 >= -1 && p3 <= 9) [[likely]]
        return kBankerDraws[p2 >= 8][b2][p3 + 1];
    return banker_draws_by_rule(p2, b2, p3);
}
