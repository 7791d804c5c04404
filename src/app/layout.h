#pragma once

#include <QRect>
#include <QSize>

// The designed geometry of the main window (client area 1483 x 958, laid out for a
// 1920 x 1080 screen). The view places its regions by it; handlers centre panels by it.
namespace layout {

inline constexpr int kHeaderHeight = 50;    // Panel41
inline constexpr int kMainRoadHeight = 278; // Panel3
inline constexpr int kTableHeight = 248;    // Panel20
inline constexpr int kChipBarHeight = 42;   // Panel49
inline constexpr int kBottomHeight = 300;   // Panel5
inline constexpr int kPlayerSideWidth = 449;  // Panel23
inline constexpr int kBettingWidth = 302;     // Panel51
inline constexpr int kBankerSideWidth = 448;  // Panel26
inline constexpr int kFullLayoutWidth = 1920; // narrower screens hide Panel5

inline constexpr QSize kSixRowGrid{549, 120};  // DrawGrid2
inline constexpr QSize kDerivedGrid{904, 90};  // DrawGrid3..5
inline constexpr QSize kCutPanel{520, 250};    // Panel44
inline constexpr int kCutPanelTop = 14;
inline constexpr QSize kBurnPanel{560, 520};   // Panel45
inline constexpr QSize kBurnSlot{84, 111};
inline constexpr QSize kLastGamePanel{360, 150};
inline constexpr int kDeveloperBarHeight = 40;  // Panel1, never shown
inline constexpr QSize kLegendIndicator{50, 33};  // Image24..Image29

// The main road fills the window's width and the height of its region.
inline QSize mainRoadGrid(int windowWidth) { return {windowWidth, kMainRoadHeight}; }

}  // namespace layout
