#pragma once

#include "game/cards.h"
#include "game/third_card.h"

#include <array>
#include <cstdint>

// A shoe with fewer cards than this is replaced instead of dealt (a coup takes at most 6).
inline constexpr int kEndOfShoe = 7;
// A shoe with fewer cards than this is in its last coup.
inline constexpr int kLastGame = 12;

// The cards and totals of one coup. cards[0..5] are card1..card6: the Player's first,
// second and third card, then the Banker's; 0 means no card.
struct Coup {
    std::array<int, 6> cards{};
    int ptotal = 0;
    int btotal = 0;
};

// Deals one coup from `nextCard` (which returns the shoe's front card and removes it; it may
// throw): card1, card4, card2, card5, then the third cards by the drawing rules, then the
// totals. `coup` is filled as the cards come, so a throw leaves the cards dealt so far.
template <class NextCard>
void deal_coup(NextCard&& nextCard, Coup& coup)
{
    coup = Coup{};
    auto& c = coup.cards;
    c[0] = nextCard();
    c[3] = nextCard();
    c[1] = nextCard();
    c[4] = nextCard();
    const int p2 = (card_value(c[0]) + card_value(c[1])) % 10;
    const int b2 = (card_value(c[3]) + card_value(c[4])) % 10;
    int p3 = -1;
    if (player_draws(p2, b2)) {
        c[2] = nextCard();
        p3 = card_value(c[2]);
    }
    if (banker_draws(p2, b2, p3))
        c[5] = nextCard();
    coup.ptotal = (card_value(c[0]) + card_value(c[1]) + card_value(c[2])) % 10;
    coup.btotal = (card_value(c[3]) + card_value(c[4]) + card_value(c[5])) % 10;
}

// The last digit of the sum of two totals or of a total and a card's value (0 to 18).
constexpr int last_digit_of_sum(int sum)
{
    return sum >= 10 ? sum - 10 : sum;
}

// deal_coup from the cards at `cards` (six at least, of which the coup takes four to six) and
// their values at `values`, without a branch on the random totals, which the simulator would
// mispredict half the time. Returns how many cards the coup took.
inline int deal_coup_from(const int* cards, const std::uint8_t* values, Coup& coup)
{
    auto& c = coup.cards;
    c[0] = cards[0];
    c[3] = cards[1];
    c[1] = cards[2];
    c[4] = cards[3];
    const int p2 = last_digit_of_sum(values[0] + values[2]);
    const int b2 = last_digit_of_sum(values[1] + values[3]);
    const int playerDraws = player_draws(p2, b2) ? 1 : 0;
    c[2] = cards[4] & -playerDraws;
    const int p3 = playerDraws ? values[4] : -1;
    const int bankerDraws = banker_draws(p2, b2, p3) ? 1 : 0;
    c[5] = cards[4 + playerDraws] & -bankerDraws;
    coup.ptotal = last_digit_of_sum(p2 + (values[4] & -playerDraws));
    coup.btotal = last_digit_of_sum(b2 + (values[4 + playerDraws] & -bankerDraws));
    return 4 + playerDraws + bankerDraws;
}
