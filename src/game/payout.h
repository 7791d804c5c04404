#pragma once

#include "game/coup.h"

#include <QtGlobal>

#include <array>
#include <type_traits>

// One figure per bet box, named as the boxes.
template <class T>
struct PerBox {
    T player{};
    T banker{};
    T tie{};
    T super6{};
    T player_pair{};
    T banker_pair{};
    T picture{};

    // The same figure on all seven boxes.
    static constexpr PerBox on_every_box(T value) { return {value, value, value, value, value, value, value}; }

    // The seven figures, in the order above.
    constexpr std::array<T, 7> all() const { return {player, banker, tie, super6, player_pair, banker_pair, picture}; }

    // Another figure per box, made from each of these.
    template <class F>
    constexpr auto map(F f) const -> PerBox<decltype(f(player))>
    {
        return {f(player), f(banker), f(tie), f(super6), f(player_pair), f(banker_pair), f(picture)};
    }

    // Each box's figure combined with the same box's figure of `other`.
    template <class U, class F>
    constexpr auto with(const PerBox<U>& other, F f) const -> PerBox<decltype(f(player, other.player))>
    {
        return {f(player, other.player),  f(banker, other.banker),           f(tie, other.tie),
                f(super6, other.super6),  f(player_pair, other.player_pair), f(banker_pair, other.banker_pair),
                f(picture, other.picture)};
    }

    // The sum of the seven; whole numbers add up in 64 bits, so no seven 32-bit figures overflow.
    auto total() const
    {
        std::conditional_t<std::is_integral_v<T>, qint64, T> sum{};
        for (const T& value : all())
            sum += value;
        return sum;
    }
};

// The seven bet boxes of one coup, whole game coins.
using Bets = PerBox<qint32>;

// What one coup pays back. Returns include the stake; a losing box returns 0. They are
// 64-bit so that no product of a 32-bit bet can overflow.
struct CoupReturns {
    char letter = 'T';  // 'P' Player, 'B' Banker, 'S' Banker with 6 (super 6), 'T' tie
    bool playerPair = false;
    bool bankerPair = false;
    bool picture = false;  // the Banker's third card is a jack, queen or king
    qint64 player = 0;
    qint64 banker = 0;
    qint64 tie = 0;
    qint64 super6 = 0;
    qint64 playerPairReturn = 0;
    qint64 bankerPairReturn = 0;
    qint64 pictureReturn = 0;
    qint64 total() const
    {
        return player + banker + tie + super6 + playerPairReturn + bankerPairReturn + pictureReturn;
    }
    // The same returns box by box.
    PerBox<qint64> boxes() const
    {
        return {player, banker, tie, super6, playerPairReturn, bankerPairReturn, pictureReturn};
    }
};

// The cards and totals that settle a coup.
struct CoupCards {
    int ptotal = 0;
    int btotal = 0;
    int card1 = 0, card2 = 0;  // Player's first two cards
    int card4 = 0, card5 = 0;  // Banker's first two cards
    int card6 = 0;             // Banker's third card, 0 when the Banker stood
};

// One figure per outcome of a coup: `banker` counts every Banker win, 6 included.
template <class T>
struct PerOutcome {
    T player{};
    T banker{};
    T banker6{};
    T tie{};
    T player_pair{};
    T banker_pair{};
    T picture{};
};

// The cards and totals of a coup that settle it.
CoupCards coup_cards(const Coup& coup);

// The payout rule: result, pairs, picture and the return of every box.
CoupReturns coup_returns(const CoupCards& cards, const Bets& bets);

// Whether two card codes pair by the rule of their decimal texts: the third characters
// of two three-character texts, the second characters of two two-character texts, the
// whole texts otherwise.
bool codes_pair(int first, int second);

// The largest amount one coup could return for these bets: a bound for the bankroll check.
qint64 largest_return(const Bets& bets);
