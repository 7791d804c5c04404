#pragma once

// The punto banco drawing rules. P2 and B2 are the two-card totals (0..9).

// The Player draws on 0 to 5 unless the Banker has a natural.
constexpr bool player_draws(int p2, int b2)
{
    return p2 <= 5 && b2 < 8;
}

// The Banker's decision; `p3` is the value of the Player's third card, or -1 when the
// Player stood.
constexpr bool banker_draws(int p2, int b2, int p3)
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
