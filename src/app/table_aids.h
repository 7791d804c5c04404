#pragma once

#include "app/table_sounds.h"
#include "app/tform1.h"

#include <QObject>

#include <array>
#include <functional>

struct BetBoxWidgets;
class ChipSpot;
class PictureBox;
class QLabel;
class QPushButton;
class SoundPlayer;

// The widgets of the table the aids join.
struct TableAidsWidgets {
    QWidget* header = nullptr;          // Panel41: the settings button
    QWidget* trainingButton = nullptr;  // the settings button sits to its left
    QWidget* chipBar = nullptr;         // Panel2: 재배팅 and 한 칩 취소
    QWidget* recharge = nullptr;        // SpeedButton16: the aids follow its place
    QLabel* cash1 = nullptr;            // the bankroll figure
    std::array<QWidget*, 2> felts{};    // Panel23 (Player), Panel26 (Banker)
    std::array<PictureBox*, 6>* cards = nullptr;
    std::array<BetBoxWidgets, 7>* boxes = nullptr;
    QWidget* overBoxes = nullptr;  // the call bar, which lies over the boxes and their chips
};

// The table's aids beside its controls: 재배팅 and 한 칩 취소 with their keys, bets placed and
// taken back (right click) on the felts and the bet boxes, the chips drawn on them with each
// box's result, the bankroll before the deal beside its hidden figure, the settings dialog
// and the sounds. It keeps no game state: what it shows and plays follows the table state.
class TableAids : public QObject {
public:
    using Change = std::function<void(const std::function<void()>&)>;
    TableAids(QWidget* window, TForm1& form, const TableAidsWidgets& widgets, Change change);
    ~TableAids() override;

    void sync();
    // After the table's widgets were placed.
    void place();
    // Opens the settings dialog (the header's 설정, F10).
    void openSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TForm1::BetBox& boxOf(int index) const;
    void syncSpots();
    void playSounds();

    QWidget* window_;
    TForm1& form_;
    TableAidsWidgets w_;
    Change change_;
    QPushButton* settingsButton_ = nullptr;
    QPushButton* rebet_ = nullptr;
    QPushButton* undoChip_ = nullptr;
    QLabel* beforeDeal_ = nullptr;
    std::array<ChipSpot*, 2> feltSpots_{};
    std::array<ChipSpot*, 7> boxSpots_{};
    SoundPlayer* sounds_ = nullptr;
    SoundMarks heard_;
};
