#pragma once

// The widgets of the main window, shared by its layout and its binding to the table state.

#include "app/layout.h"
#include "app/main_window.h"
#include "app/table_state.h"
#include "app/table_widgets.h"
#include "game/chips.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <array>

// A text that shows one text field of the state.
struct TextBinding {
    QLabel* label;
    const QString TableState::*field;
};

// A widget shown while one flag of the state is on.
struct VisibilityBinding {
    QWidget* widget;
    const bool TableState::*field;
};

// A bet box on the table: caption, chip icon and amount box.
struct BetBoxWidgets {
    QLabel* caption = nullptr;
    QPushButton* icon = nullptr;
    ClickLabel* amount = nullptr;
    TForm1::Handler amountClick = nullptr;
    TForm1::Handler iconClick = nullptr;
    QKeySequence key;  // places the chip from the keyboard
};

// A result banner and the look it shows now.
struct BannerWidget {
    QLabel* label = nullptr;
    QColor color;
};

// A record list and the lines it shows now.
struct RecordList {
    QLabel* caption = nullptr;
    QListWidget* view = nullptr;
    const QStringList TableState::*lines;
    const int TableState::*selected;
    QStringList shownLines;
    int shownSelected = -2;
};

class CallBar;
class TableAids;
class TrainingPanel;

struct MainWindow::Widgets {
    // Regions, top to bottom.
    QWidget* Panel1 = nullptr;
    ClickLabel* Panel41 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel20 = nullptr;
    QWidget* Panel49 = nullptr;
    QWidget* Panel5 = nullptr;

    // Header.
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* trainingButton = nullptr;  // opens and closes the training centre (also F9)
    QLabel* proname = nullptr;
    QWidget* limits = nullptr;  // the three limits, each a caption and a value
    QLabel* cash3 = nullptr;
    QLabel* cash4 = nullptr;
    QLabel* cash6 = nullptr;

    // Main road area with its floating panels.
    RoadGrid* DrawGrid1 = nullptr;
    QWidget* last_game = nullptr;
    QWidget* Panel44 = nullptr;
    PictureBox* Image37 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Panel57 = nullptr;

    // The table.
    FeltPanel* Panel23 = nullptr;
    QWidget* Panel51 = nullptr;
    FeltPanel* Panel26 = nullptr;
    QWidget* Panel39 = nullptr;
    std::array<PictureBox*, 6> cards{};   // Image31..Image36
    std::array<PictureBox*, 6> covers{};  // cover1..cover6
    BannerWidget Pwin;
    BannerWidget Bwin;
    QWidget* guide1 = nullptr;
    QLabel* guide2 = nullptr;
    std::array<BetBoxWidgets, 7> betBoxes;
    std::array<RecordList, 4> records;

    // Chip bar.
    QPushButton* SpeedButton18 = nullptr;
    QWidget* Panel50 = nullptr;
    QPushButton* autogame1 = nullptr;
    QPushButton* autogame11 = nullptr;
    QLabel* cash5 = nullptr;
    PictureBox* level_img = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* cash1 = nullptr;
    QColor cash1Color;
    QLabel* cash2 = nullptr;
    QPushButton* zero_betting = nullptr;
    std::array<QPushButton*, 5> chips{};  // SpeedButton4..SpeedButton8
    QPushButton* SpeedButton16 = nullptr;
    int chipIconValue = -1;  // the chip shown on the bet boxes' icons

    // Bottom region.
    std::array<RoadGrid*, 4> roads{};  // DrawGrid2..DrawGrid5
    QWidget* Panel17 = nullptr;
    QWidget* Panel18 = nullptr;
    std::array<PictureBox*, 6> indicators{};  // Image24..Image29
    QWidget* settings = nullptr;              // member strip, wait, deck position, links
    QWidget* id_panel = nullptr;
    QLabel* myid1 = nullptr;
    QLabel* my_wall_cash2 = nullptr;
    QSpinBox* SpinEdit6 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QPushButton* SpeedButton17 = nullptr;
    QPushButton* Button28 = nullptr;
    QLabel* mail_txt = nullptr;
    QLabel* version_text = nullptr;
    QLabel* version_text2 = nullptr;

    // Burn panel, floating over the window.
    FeltPanel* Panel45 = nullptr;
    std::array<PictureBox*, 11> burns{};  // burn1..burn11
    QPushButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    std::vector<TextBinding> texts;
    std::vector<VisibilityBinding> visibility;
    // The regions' placement as last laid out: header shown, header filling, bottom shown.
    std::array<bool, 3> regionsShown{};
    layout::TableFit fit;  // how the table fits the window as last laid out
    // The training centre, over the record lists.
    TrainingPanel* training = nullptr;
    // A call during play, over the bet boxes while it is made.
    CallBar* callBar = nullptr;
    // Rebet, undo, chips on the felt, the settings and the sounds.
    TableAids* aids = nullptr;
};
