#pragma once

#include "training/coup_log.h"

#include <QList>

#include <array>
#include <optional>

// The training centre's state beside the table: the coup log, what the player has seen of the
// shoe, the odds shown for the next coup, and the panel.
struct TrainingState {
    CoupLog log;
    bool loaded = false;  // the log and this state were read from the game folder
    qint64 revision = 0;  // counts the log's changes, so views redraw only after one

    // ---- The shoe as the player sees it ---------------------------------------------------
    qint32 shoe = 0;  // the shoe on the table, numbered since the log began
    // The cards of this shoe shown face up: the first card, the burnt cards, the dealt cards.
    QList<int> seen;
    // False when the shown cards of this shoe are not known (a game saved before the log
    // existed): there are no odds until the next shoe.
    bool seenKnown = true;
    // The coup's card slots (card1..card6) already counted in `seen`.
    std::array<bool, 6> counted{};

    // ---- The odds of the next coup ---------------------------------------------------------
    std::optional<CoupOdds> odds;  // as shown; none when the seen cards are not known
    RankCounts oddsCounts{};       // the unseen cards they were computed from
    // Taken at the deal for the coup's record.
    std::optional<RankCounts> dealUnseen;
    std::optional<CoupOdds> dealOdds;

    // ---- Statistics and the panel ----------------------------------------------------------
    // The session's statistics count the coups after this one (0, 0: the whole log).
    qint32 statsFromShoe = 0;
    qint32 statsFromCoup = 0;
    bool panelOpen = false;
    int tab = 0;
};
