#pragma once

#include <QtGlobal>

#include <array>

// The values of the five chips, in their order on the chip bar (SpeedButton4..SpeedButton8).
inline constexpr std::array<qint32, 5> kChipValues{1000, 10000, 100000, 1000000, 10000000};

// The table limits until the service's configuration gives its own: the minimum bet, the
// maximum bet on Player and Banker, and the maximum bet on each of the other boxes.
inline constexpr qint32 kDefaultMinBet = 1000;
inline constexpr qint32 kDefaultMaxBet = 1000000;
inline constexpr qint32 kDefaultMaxSideBet = 1000000;
