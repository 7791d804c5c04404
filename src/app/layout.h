#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The designed geometry of the main window (client area 1483 x 958, laid out for a
// 1920 x 1080 screen). The view places its regions by it; handlers centre panels by it.
namespace layout {

inline constexpr int kHeaderHeight = 50;       // Panel41
inline constexpr int kMainRoadHeight = 278;    // Panel3
inline constexpr int kTableHeight = 248;       // Panel20
inline constexpr int kChipBarHeight = 42;      // Panel49
inline constexpr int kBottomHeight = 300;      // Panel5
inline constexpr int kPlayerSideWidth = 449;   // Panel23
inline constexpr int kBettingWidth = 302;      // Panel51
inline constexpr int kBankerSideWidth = 448;   // Panel26
inline constexpr int kFullLayoutWidth = 1920;  // narrower screens hide Panel5

inline constexpr QSize kSixRowGrid{549, 120};  // DrawGrid2
inline constexpr QSize kDerivedGrid{904, 90};  // DrawGrid3..5
inline constexpr QSize kCutPanel{520, 250};    // Panel44
inline constexpr int kCutPanelTop = 14;
inline constexpr QSize kBurnPanel{560, 520};  // Panel45
inline constexpr QSize kBurnSlot{84, 111};
inline constexpr QSize kLastGamePanel{360, 150};
inline constexpr int kDeveloperBarHeight = 40;    // Panel1, never shown
inline constexpr QSize kLegendIndicator{50, 33};  // Image24..Image29

// The header (Panel41): the program name, then the three limits, each a caption and a value.
inline constexpr QRect kProgramName{18, 4, 330, 42};  // proname
inline constexpr int kLimitsLeft = 360;
inline constexpr int kLimitTop = 12;
inline constexpr int kLimitHeight = 26;
inline constexpr int kMinBetCaptionWidth = 88;    // asdgasdgasg
inline constexpr int kMaxBetCaptionWidth = 88;    // Panel43
inline constexpr int kSideBetCaptionWidth = 232;  // Panel46
inline constexpr int kLimitCaptionGap = 6;
inline constexpr int kLimitValueWidth = 104;  // cash3, cash4, cash6
inline constexpr int kLimitGap = 22;

// The chip bar (Panel49): run and pause with the countdown and the grade, then Panel2.
inline constexpr QRect kGradeIcon{4, 3, 38, 34};       // SpeedButton18, never shown
inline constexpr QRect kRunPausePanel{4, 2, 188, 38};  // Panel50
inline constexpr QRect kRunPauseButton{0, 3, 58, 32};  // autogame1, autogame11
inline constexpr QRect kCountdown{64, 3, 58, 32};      // cash5
inline constexpr QPoint kGradePicture{130, 0};         // level_img
inline constexpr QRect kBankrollCaption{0, 5, 66, 30};
inline constexpr QRect kBankroll{70, 4, 160, 32};  // cash1
inline constexpr QRect kChipAmountCaption{236, 5, 80, 30};
inline constexpr QRect kChipAmount{320, 4, 110, 32};  // cash2
inline constexpr QRect kCancelBets{436, 4, 56, 32};   // zero_betting
inline constexpr int kChipsLeft = 500;                // SpeedButton4..SpeedButton8, side by side
inline constexpr int kChipTop = 3;
inline constexpr QSize kChip{134, 34};
inline constexpr int kChipGap = 6;
inline constexpr int kRechargeTop = 4;  // SpeedButton16, after the chips
inline constexpr QSize kRecharge{76, 32};

// The main road fills the window's width and the height of its region.
inline QSize mainRoadGrid(int windowWidth)
{
    return {windowWidth, kMainRoadHeight};
}

}  // namespace layout
