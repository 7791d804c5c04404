#pragma once

#include "app/training_panel.h"
#include "training/drill.h"

#include <QFrame>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>

// The third-card tableau with the player's accuracy in every cell: the Player's decision by
// his two-card total (and a Banker natural), the Banker's by hers and the Player's third card.
// The cell just answered is lit and shows its answer, D (draws) or S (stands).
class QLabel;
class QPushButton;

class DrillTableau : public QWidget {
public:
    explicit DrillTableau(QWidget* parent);
    void setCells(const std::map<DrillCell, CellRecord>& cells, std::optional<DrillCell> lit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<DrillCell, CellRecord> cells_;
    std::optional<DrillCell> lit_;
};

// Two hands dealt face up, the cards drawn as the table draws them.
class DrillHands : public QWidget {
public:
    explicit DrillHands(QWidget* parent);
    // Player cards, then Banker cards (0 = none); `totals` under each hand when shown.
    void setHands(const std::array<int, 3>& player, const std::array<int, 3>& banker, bool totals);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, 3> player_{};
    std::array<int, 3> banker_{};
    bool totals_ = false;
};

// A cell as a player names it ("플레이어 5", "뱅커 4 · P3 7").
QString drill_cell_text(const DrillCell& cell);
// The answer to an asked cell as rich text: right or wrong, the right answer, the rule.
QString drill_feedback_html(const DrillFeedback& feedback, qint64 millis);

// A call during play over the betting column: the question and its answer buttons while the
// round waits, then the verdict and the rule; shown from the coup's first call until betting
// opens.
class CallBar : public QFrame {
public:
    CallBar(TForm1& form, const RunHandler& run, QWidget* parent);
    void sync(const TForm1& form);

private:
    QLabel* question = nullptr;
    QPushButton* draw = nullptr;
    QPushButton* stand = nullptr;
    QLabel* feedback = nullptr;
    QLabel* score = nullptr;
    std::pair<qint64, QString> shown{-1, QString()};
};

// The 연습 tab of the training centre.
TrainingTab* make_drill_tab(TForm1& form, const RunHandler& run);
