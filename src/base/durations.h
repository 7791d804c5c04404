#pragma once

// Every wait of the table in one place, so a fast mode or a test changes one number.
namespace durations {
inline constexpr int kTickMs = 1000;               // Timer1 and Timer2
inline constexpr int kStepPauseMs = 300;           // one step of the burn, deal and reveal animations
inline constexpr int kServiceWaitMs = 100;         // after a balance request
inline constexpr int kRecheckWaitMs = 300;         // after the balances are read again before a move
inline constexpr int kPasswordChangeWaitMs = 300;  // after a password change is sent
inline constexpr int kInstallRetryWaitMs = 100;    // before a second try of an install step
inline constexpr int kUninstallStepWaitMs = 50;    // around the removal of the game copy
}  // namespace durations
