#pragma once

#include <QtGlobal>

// The round cycle's step markers: `timer_i_num` holds the marker of the last step the cycle
// carried out, so a tick arriving inside a step's pauses never runs that step again. The
// steps themselves, in the order of play, are the table `TForm1::kRoundSteps`
// (game/round_cycle_handlers.cpp).
namespace round_cycle {

enum Marker : qint32 {
    kTableCleared = 222,
    kBettingClosed = 111,
    kDealingCountdown = 999,
    kCoupDealt = 14,
    kFourRevealed = 11,
    kPlayerThirdDown = 10,
    kPlayerThirdRevealed = 8,
    kBankerThirdDown = 6,
    kBankerThirdRevealed = 5,
    kAnnounced = 4,
    kBettingOpened = 1,
    // Calls during play, switched on in the training centre.
    kPlayerCallAsked = 910,
    kBankerCallAsked = 906,
    kCallMissed = 900,
};

// The part of the round a step belongs to: betting while `Panel2` is on; else calling while a
// call during play waits for the player's answer; else dealing.
enum class Phase { Betting, Calling, Dealing };

// When a step is due, on the count of its phase.
enum class Due {
    FirstTick,       // the phase's first tick (the count one below the betting wait)
    AtCount,         // the count equals the step's count
    AtCountOrBelow,  // the count is the step's count or lower: a late tick still runs it
};

// The dealing countdown starts here; the deal follows on the next tick.
inline constexpr qint32 kDealingCountdownStart = 15;
// With calls during play, the counts the calls are asked at, before the third card of each
// side is put down; a call ended, the count goes on from there.
inline constexpr qint32 kPlayerCallCount = 10;
inline constexpr qint32 kBankerCallCount = 6;
// Super speed: a whole coup every this many ticks.
inline constexpr qint32 kSuperSpeedTicks = 7;

}  // namespace round_cycle
