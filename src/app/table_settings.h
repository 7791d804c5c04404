#pragma once

#include "base/durations.h"

#include <QtGlobal>

#include <array>

// The player's settings of the table's pace and sound, kept in the game folder's `table.ini`.
// The defaults are the table's own pace: a one-second deal tick and three seconds between the
// announcement and the opening of betting. The betting wait is `SpinEdit6` of the table state.
struct TableSettings {
    // The deal's tick: the table's one second, or faster for practice.
    static constexpr std::array<qint32, 3> kDealTicks{durations::kTickMs, 500, 250};
    // Seconds from the announcement to the opening of betting; the announcement needs the
    // first three to finish its saves.
    static constexpr qint32 kResultSecondsDefault = 3;
    static constexpr qint32 kResultSecondsMost = 15;
    static constexpr qint32 kVolumeDefault = 70;

    qint32 dealTickMs = durations::kTickMs;
    qint32 resultSeconds = kResultSecondsDefault;
    bool sound = true;
    qint32 volume = kVolumeDefault;  // 0..100

    // The same settings, each brought into its range (an unknown tick is the table's own).
    TableSettings checked() const;
    bool operator==(const TableSettings&) const = default;
};
