#pragma once

#include <QtGlobal>

#include <array>

// The values of the five chips, in their order on the chip bar (SpeedButton4..SpeedButton8).
inline constexpr std::array<qint32, 5> kChipValues{1000, 10000, 100000, 1000000, 10000000};
