#pragma once

#include "game/coup.h"
#include "game/mt19937_block.h"
#include "game/simulation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// The third-card drill: starting hands dealt from shoes of its own, the questions "does the
// Player draw?" and, where the Banker has a choice to make, "does the Banker draw?", and the
// cells of the tableau the player gets wrong brought back until right three times in a row.

enum class DrillQuestion { PlayerDraws, BankerDraws };

// One cell of the tableau. Player questions: `total` is the Player's two-card total and
// `third` is 1 when the Banker holds a natural, else 0. Banker questions: `total` is the
// Banker's two-card total and `third` the value of the Player's third card, -1 when the
// Player stood.
struct DrillCell {
    DrillQuestion question = DrillQuestion::PlayerDraws;
    int total = 0;
    int third = 0;
    auto operator<=>(const DrillCell&) const = default;
};

// A starting hand and the questions it asks, in order.
struct DrillHand {
    Coup coup;  // as the rules deal it; the view shows cards[2] only for the Banker question
    std::vector<DrillCell> cells;
};

// The questions of a dealt coup: the Player's, then the Banker's unless a natural ends it.
DrillHand drill_hand(const Coup& coup);
// Whether some coup asks this cell.
bool drill_cell_exists(const DrillCell& cell);
// The right answer of a cell, by the drawing rules.
bool drill_answer(const DrillCell& cell);
// The rule that decides a cell, in one Korean sentence.
QString drill_rule_text(const DrillCell& cell);

struct CellRecord {
    int asked = 0;
    int right = 0;
    int rightInARow = 0;
    bool review = false;  // answered wrong and not yet right three times in a row since
    qint64 millis = 0;    // answer time, in all
};

struct DrillProgress {
    std::map<DrillCell, CellRecord> cells;
    int asked() const;
    int right() const;
    qint64 millis() const;
};

// Progress as text, one line a cell, and back; nullopt for text this did not write.
QByteArray drill_progress_text(const DrillProgress& progress);
std::optional<DrillProgress> read_drill_progress(QByteArrayView text);

// Right this many times in a row, a cell answered wrong leaves the review.
inline constexpr int kRightInARowToLeaveReview = 3;

struct DrillFeedback {
    bool right = false;
    bool answer = false;  // the right answer
    DrillCell cell;
};

class Drill {
public:
    explicit Drill(quint32 seed, DrillProgress progress = {});
    Drill(const Drill&) = delete;
    Drill& operator=(const Drill&) = delete;

    const DrillHand& hand() const { return hand_; }
    // The cell asked now (hand().cells[step]).
    const DrillCell& cell() const { return hand_.cells[step_]; }
    std::size_t step() const { return step_; }
    const DrillProgress& progress() const { return progress_; }

    // Scores the answer to the current question and moves on: to the hand's next question,
    // or to a new hand.
    DrillFeedback answer(bool draws, qint64 millis);
    // Scores an answer to `cell` asked elsewhere (a call during play); the question on show
    // stays.
    DrillFeedback score(const DrillCell& cell, bool draws, qint64 millis);
    void reset_progress()
    {
        progress_ = {};
        reviewOrder_.clear();
    }

private:
    void deal_next_hand();
    // A coup that asks `cell`, or an empty one when none came in many deals.
    Coup coup_for(const DrillCell& cell);

    Mt19937Block rng_;
    SimulatedShoe shoe_;
    DrillProgress progress_;
    std::vector<DrillCell> reviewOrder_;  // cells in the order they entered the review
    DrillHand hand_;
    std::size_t step_ = 0;
    int handsDealt_ = 0;
};
