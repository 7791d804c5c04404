#pragma once

#include "training/coup_log.h"
#include "training/drill.h"
#include "training/strategy_job.h"

#include <QList>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// The third-card drill of the training centre, beside its questions' schedule.
struct DrillState {
    // Made when the training state is read, with the saved progress.
    std::unique_ptr<Drill> questions;
    qint64 askedAt = 0;  // the desktop clock when the question on show was put
    // A hand answered through, shown whole until the player asks for the next.
    std::optional<DrillHand> finished;
    std::optional<DrillFeedback> feedback;  // the last answer
    qint64 millis = 0;                      // its answer time
    int sessionAsked = 0;                   // since the program started
    int sessionRight = 0;
};

// Calls during play: with the switch on, the round cycle waits after the first four cards for
// the player's call on each third card.
struct CallState {
    bool on = false;                   // remembered
    bool answerable = true;            // false where no player sits (a scripted run); not saved
    std::optional<DrillCell> pending;  // the call the round cycle waits for
    qint64 askedAt = 0;
    // This coup's calls, asked already.
    bool playerAsked = false;
    bool bankerAsked = false;
    // This coup's last call, shown until the table is cleared.
    std::optional<DrillFeedback> last;
    bool lastMissed = false;
    qint64 lastMillis = 0;
    // Every call since the drill's progress began.
    qint32 right = 0;
    qint32 wrong = 0;
    qint32 missed = 0;
};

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
    // The fairness checks of the service's last shoes, newest first, in Korean.
    QStringList shoeChecks;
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

    // ---- The drill and calls during play ---------------------------------------------------
    DrillState drill;
    CallState calls;
    qint64 drillRevision = 0;  // counts their changes, so views redraw only after one

    // ---- The strategy tester ---------------------------------------------------------------
    StrategyJob strategy;     // the run going on, or the last one
    QString strategyProblem;  // why the settings last asked for cannot run, in Korean
    // The settings of the last run started, remembered and shown again at the next start.
    std::optional<StrategySettings> strategyLastSettings;
    qint32 strategySettingsLoaded = 0;  // changes when they are read from the game folder
};
