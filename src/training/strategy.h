#pragma once

#include "game/chips.h"
#include "game/payout.h"
#include "game/shoe_shuffle.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The staking plans a player can test against the shoe. Counter is the perfect card counter:
// it stakes one unit on every box whose exact expectation is positive.
enum class StakingSystem { Flat, Martingale, Paroli, DAlembert, Fibonacci, OneThreeTwoSix, Counter };

// What a staking system is called: its name on the command line, and its Korean title and rule
// (UTF-8) in the strategy tab.
struct StakingSystemEntry {
    StakingSystem system;
    std::string_view name;
    std::string_view title;
    std::string_view rule;
};
// Every staking system, in the order the strategy tab offers them.
inline constexpr std::array<StakingSystemEntry, 7> kStakingSystems{{
    {StakingSystem::Flat, "flat", "정액", "항상 1단위"},
    {StakingSystem::Martingale, "martingale", "마틴게일", "지면 두 배"},
    {StakingSystem::Paroli, "paroli", "파롤리", "이기면 두 배, 3연승까지"},
    {StakingSystem::DAlembert, "dalembert", "달랑베르", "지면 +1, 이기면 −1"},
    {StakingSystem::Fibonacci, "fibonacci", "피보나치", "지면 다음 수, 이기면 두 수 뒤로"},
    {StakingSystem::OneThreeTwoSix, "1326", "1-3-2-6", "이길 때마다 다음 단계"},
    {StakingSystem::Counter, "counter", "완벽한 카드 카운터", "유리한 박스에만 1단위"},
}};

enum class BetSide { Banker, Player };

// What a coup did to a bet on one side: a Banker win with 6 (paid one half) is a win, a tie
// returns the stake.
enum class BetOutcome { Win, Loss, Tie };

// The command-line names of kStakingSystems.
std::string_view staking_system_name(StakingSystem system);
std::optional<StakingSystem> staking_system_named(std::string_view name);
std::string_view bet_side_name(BetSide side);
std::optional<BetSide> bet_side_named(std::string_view name);
// The command-line names of all systems, joined by `separator` (and `last` before the last one).
std::string staking_system_names(std::string_view separator, std::string_view last);

// How many units a system stakes on the next coup, from what its bets did so far. A tie
// never changes the next stake. The units saturate far above any table's maximum.
class StakePlan {
public:
    explicit StakePlan(StakingSystem system) : system_(system) {}

    qint64 units() const { return units_; }
    // Inline: flat staking and the counter, which never change, then cost a test per coup.
    void record(BetOutcome outcome)
    {
        if (system_ != StakingSystem::Flat && system_ != StakingSystem::Counter && outcome != BetOutcome::Tie)
            change(outcome == BetOutcome::Win);
    }

private:
    void change(bool won);

    StakingSystem system_;
    qint64 units_ = 1;
    int step_ = 0;  // wins in a row (paroli, 1-3-2-6) or the place in the Fibonacci numbers
};

// The stake of `units` units of `unit` coins, placed at the table maximum when above it.
inline qint64 placed_stake(qint64 units, qint32 unit, qint32 maxBet)
{
    // units <= 2^40 and unit < 2^31, so the product fits.
    return std::min(units * unit, qint64{maxBet});
}

// A run of sessions. Every session starts from a new shoe and plays `coups` coups, opening
// new shoes as needed, unless it is ruined first: the bankroll cannot cover the next stake.
struct StrategySettings {
    StakingSystem system = StakingSystem::Flat;
    BetSide side = BetSide::Banker;  // ignored by the counter
    qint32 sessions = 1000;
    qint32 coups = 1000;
    qint64 bankroll = 1000000;
    qint32 unit = 10000;
    quint32 seed = 1;
    qint32 minBet = kDefaultMinBet;
    qint32 maxBet = kDefaultMaxBet;          // Player and Banker
    qint32 maxSideBet = kDefaultMaxSideBet;  // the other boxes (the counter's side bets)
    // Bankroll samples per session for the percentile bands (0: none): after coup 0 and
    // after every coups/bandPoints coups.
    int bandPoints = 0;
    // The shuffle's instructions (the same shoes with any; for measuring each).
    ShoeShuffle::Instructions shuffle = ShoeShuffle::Instructions::Fastest;
};

// Why settings cannot be run, in Korean (UTF-8), or an empty text when they can.
std::string strategy_settings_problem(const StrategySettings& settings);

struct SessionResult {
    qint64 coups = 0;
    qint64 staked = 0;
    qint64 result = 0;  // net, in coins
    qint64 finalBankroll = 0;
    qint64 lowestBankroll = 0;
    bool ruined = false;
};

// Five percentiles of a set of bankrolls.
struct Percentiles {
    double p5 = 0, p25 = 0, p50 = 0, p75 = 0, p95 = 0;
};
// Percentiles by linear interpolation between the nearest ranks. Precondition: not empty.
Percentiles percentiles_of(std::vector<qint64> values);

struct StrategyReport {
    StrategySettings settings;
    std::vector<SessionResult> sessions;  // the sessions played, in order
    bool cancelled = false;
    qint64 coups = 0;
    qint64 shoes = 0;
    qint64 staked = 0;
    qint64 result = 0;
    qint64 ruined = 0;
    // The house edge of the bets placed: the fresh shoe's exact edge of the chosen side, or
    // for the counter the exact edges of its bets when placed, weighted by their stakes.
    double edgeExact = 0;
    double edgeObserved() const { return staked > 0 ? -static_cast<double>(result) / static_cast<double>(staked) : 0; }
    // The counter's figures: box bets placed, coups with at least one, and bets per box.
    qint64 bets = 0;
    qint64 positiveCoups = 0;
    PerBox<qint64> boxBets;
    // Percentiles of the bankroll at each sample point (bandPoints + 1 of them).
    std::vector<Percentiles> bands;
};

// The final bankroll of every session played, in order.
std::vector<qint64> final_bankrolls(const StrategyReport& report);

// How many values fall in each of equal ranges from the lowest value to the highest (the
// highest in the last range). One range when every value is the same; none for no values.
struct Histogram {
    qint64 low = 0;
    qint64 high = 0;
    std::vector<qint64> counts;
};
Histogram histogram_of(std::span<const qint64> values, int ranges);

// How far a run has gone: the sessions played to their end, the coups played in all and the
// coups of the session being played.
struct StrategyProgress {
    qint32 sessions = 0;
    qint64 coups = 0;
    qint64 sessionCoups = 0;
};
// Hears a run's progress; answering false stops it.
using StrategyListener = std::function<bool(const StrategyProgress&)>;
// A run reports after every session and after every this many coups inside a session, so a
// long session can be stopped too.
inline constexpr qint64 kCoupsBetweenReports = 64;

// Plays the sessions on the simulator's shoes (one generator seeded by settings.seed, so the
// same seed gives the same figures). A run stopped by `listener` is marked cancelled and counts
// the sessions played to their end only: its figures are those of a run of that many sessions.
// Precondition: strategy_settings_problem is empty.
StrategyReport run_strategy(const StrategySettings& settings, const StrategyListener& listener = {});
