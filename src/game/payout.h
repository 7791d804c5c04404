#pragma once

#include <QtGlobal>

// The seven bet boxes of one coup, whole game coins.
struct Bets {
    qint32 p1cash = 0;        // Player
    qint32 b1cash = 0;        // Banker
    qint32 p2cash = 0;        // Tie
    qint32 b2cash = 0;        // Super 6
    qint32 p3cash = 0;        // Player Pair
    qint32 b3cash = 0;        // Banker Pair
    qint32 picture_cash = 0;  // Picture
    qint64 total() const { return qint64{p1cash} + b1cash + p2cash + b2cash + p3cash + b3cash + picture_cash; }

    // The same stake on all seven boxes.
    static constexpr Bets on_every_box(qint32 stake) { return {stake, stake, stake, stake, stake, stake, stake}; }
};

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
};

// The cards and totals that settle a coup.
struct CoupCards {
    int ptotal = 0;
    int btotal = 0;
    int card1 = 0, card2 = 0;  // Player's first two cards
    int card4 = 0, card5 = 0;  // Banker's first two cards
    int card6 = 0;             // Banker's third card, 0 when the Banker stood
};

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

// The payout rule: result, pairs, picture and the return of every box.
CoupReturns coup_returns(const CoupCards& cards, const Bets& bets);

// Whether two card codes pair by the rule of their decimal texts: the third characters
// of two three-character texts, the second characters of two two-character texts, the
// whole texts otherwise.
bool codes_pair(int first, int second);

// The largest amount one coup could return for these bets: a bound for the bankroll check.
qint64 largest_return(const Bets& bets);
