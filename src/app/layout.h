#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

// The designed geometry of the main window (client area 1483 x 958, laid out for a
// 1920 x 1080 screen). The view places its regions by it; handlers centre panels by it.
namespace layout {

inline constexpr int kHeaderHeight = 50;      // Panel41
inline constexpr int kMainRoadHeight = 278;   // Panel3
inline constexpr int kTableHeight = 248;      // Panel20
inline constexpr int kChipBarHeight = 42;     // Panel49
inline constexpr int kBottomHeight = 300;     // Panel5
inline constexpr int kPlayerSideWidth = 449;  // Panel23
inline constexpr int kBettingWidth = 302;     // Panel51
inline constexpr int kBankerSideWidth = 448;  // Panel26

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
// 재배팅 and 한 칩 취소, after the recharge button's place.
inline constexpr QSize kRebetButton{66, 32};
inline constexpr QSize kUndoChipButton{80, 32};
inline constexpr int kBetAidGap = 6;
inline constexpr int kBetAidsWidth = kBetAidGap + kRebetButton.width() + kBetAidGap + kUndoChipButton.width();

// How the table fits a window smaller than the design's screen. On 1920 x 1080 and up every
// size is the designed one. Below, every region stays on screen: the five roads are drawn at a
// smaller scale (their surfaces, cells and pictures keep their geometry), the Player and Banker
// sides narrow down to the cards' width so the record lists and the training centre over them
// keep a usable width, and the header's limits and the chips close up. Controls added to a
// region take their place from it, so they follow without a fit of their own.
struct TableFit {
    double roadScale = 1.0;  // the roads' drawing: 1 is their cells' own size
    int mainRoadHeight = kMainRoadHeight;
    int bottomHeight = kBottomHeight;
    int playerSideWidth = kPlayerSideWidth;
    int bankerSideWidth = kBankerSideWidth;
    int limitsLeft = kLimitsLeft;
    int chipWidth = kChip.width();
    bool narrowChipBar = false;      // the bankroll and chip boxes close up, the chips' pictures shrink
    bool shortChipCaptions = false;  // too narrow for "10,000,000": the chips read 1천 .. 1천만
};

inline constexpr int kNarrowSideWidth = 300;      // three cards and their gaps, with a margin
inline constexpr int kRecordListsWidth = 560;     // the record lists in one row
inline constexpr int kBottomSettingsWidth = 280;  // the settings box beside the roads
inline constexpr int kBottomGaps = 8 + 12 + 14 + 8;
inline constexpr int kLegendWidth = 246;                                      // Panel17, Panel18
inline constexpr int kHeaderRightButtons = 96 + 12 + 150 + 12 + 64 + 8 + 24;  // exit, training, settings, a margin
inline constexpr int kLimitsWidth = 3 * (kLimitCaptionGap + kLimitValueWidth) + 2 * kLimitGap + kMinBetCaptionWidth +
                                    kMaxBetCaptionWidth + kSideBetCaptionWidth;
inline constexpr int kTitleWidth = 90;  // the header's "tovix"
inline constexpr int kChipBarLeft = 200;
inline constexpr int kFullChipCaptionWidth = 96;  // a chip's picture and "10,000,000"
inline constexpr int kNarrowChipBarSaving = 34;   // the bankroll 24 px and the chip amount 10 px narrower
inline constexpr int kNarrowChipGap = 2;          // Panel2's left edge and right margin in the chip bar

inline TableFit table_fit(QSize window)
{
    TableFit fit;
    const int fixedHeight = kHeaderHeight + kTableHeight + kChipBarHeight;
    const double byHeight = double(window.height() - fixedHeight) / (kMainRoadHeight + kBottomHeight);
    // At the roads' own size the settings fit beside the legend, under the six-row road; drawn
    // smaller, they stand beside the six-row road.
    const bool besideLegend = window.width() >=
                              kDerivedGrid.width() + kLegendWidth + kBottomSettingsWidth + kBottomGaps;
    const double byWidth = besideLegend ? 1.0
                                        : double(window.width() - kBottomGaps - kBottomSettingsWidth) /
                                              (kDerivedGrid.width() + kSixRowGrid.width());
    fit.roadScale = std::clamp(std::min(byHeight, byWidth), 0.4, 1.0);
    if (fit.roadScale < 1.0) {
        fit.mainRoadHeight = int(std::lround(kMainRoadHeight * fit.roadScale));
        fit.bottomHeight = int(std::lround(kBottomHeight * fit.roadScale));
    }
    const int sides = std::clamp((window.width() - kBettingWidth - kRecordListsWidth) / 2, kNarrowSideWidth,
                                 kPlayerSideWidth);
    fit.playerSideWidth = std::min(kPlayerSideWidth, sides);
    fit.bankerSideWidth = std::min(kBankerSideWidth, sides);
    fit.limitsLeft = std::clamp(window.width() - kHeaderRightButtons - kLimitsWidth, kTitleWidth, kLimitsLeft);
    const int chipsRoom = window.width() - kChipBarLeft - kChipsLeft - kRecharge.width() - kBetAidsWidth - 4;
    fit.narrowChipBar = chipsRoom / 5 - kChipGap < kChip.width();
    const int chipsNarrowRoom = chipsRoom + kNarrowChipBarSaving;
    fit.chipWidth = fit.narrowChipBar ? std::clamp(chipsNarrowRoom / 5 - kNarrowChipGap, 70, int(kChip.width()))
                                      : int(kChip.width());
    fit.shortChipCaptions = fit.chipWidth < kFullChipCaptionWidth;
    return fit;
}

// The main road fills the window's width and the height of its region; on a small window its
// drawing is scaled, so the grid holds as many columns as the scaled drawing shows.
inline QSize mainRoadGrid(QSize window)
{
    const double scale = table_fit(window).roadScale;
    return {int(std::ceil(window.width() / scale)), kMainRoadHeight};
}

}  // namespace layout
