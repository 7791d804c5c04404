#pragma once

// Every wait of the table in one place, so a fast mode or a test changes one number.
namespace durations {
inline constexpr int kTickMs = 1000;        // Timer1 and Timer2
inline constexpr int kStepPauseMs = 300;    // one step of the burn, deal and reveal animations
inline constexpr int kServiceWaitMs = 100;  // after a balance request
}  // namespace durations
