#include "training/strategy.h"

#include "game/cards.h"
#include "game/odds.h"
#include "game/simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Units stop growing here: far above any maximum bet, far below overflow.
constexpr qint64 kMostUnits = qint64{1} << 40;

constexpr std::array<qint64, 4> kOneThreeTwoSix{1, 3, 2, 6};

// The n-th number of 1, 1, 2, 3, 5, 8, ... (n from 0), saturated at kMostUnits.
qint64 fibonacci_units(int n)
{
    qint64 previous = 0, current = 1;
    for (int i = 0; i < n && current < kMostUnits; ++i) {
        const qint64 next = previous + current;
        previous = current;
        current = next;
    }
    return std::min(current, kMostUnits);
}

// One bet box as the counter sees it: its stake, its exact edge and its count of bets.
struct CounterBox {
    qint32 Bets::*stake;
    double BoxFigures::*edge;
    qint64 PerBox<qint64>::*bets;
};
constexpr CounterBox kCounterBoxes[] = {
    {&Bets::player, &BoxFigures::player, &PerBox<qint64>::player},
    {&Bets::banker, &BoxFigures::banker, &PerBox<qint64>::banker},
    {&Bets::tie, &BoxFigures::tie, &PerBox<qint64>::tie},
    {&Bets::super6, &BoxFigures::super6, &PerBox<qint64>::super6},
    {&Bets::player_pair, &BoxFigures::player_pair, &PerBox<qint64>::player_pair},
    {&Bets::banker_pair, &BoxFigures::banker_pair, &PerBox<qint64>::banker_pair},
    {&Bets::picture, &BoxFigures::picture, &PerBox<qint64>::picture},
};

double fresh_shoe_edge(BetSide side)
{
    static const CoupOdds fresh = exact_odds(deck_rank_counts(kDecksPerShoe));
    return side == BetSide::Banker ? fresh.edge.banker : fresh.edge.player;
}

// The bankroll after each sample point's number of coups, for the percentile bands.
class BankrollSamples {
public:
    explicit BankrollSamples(const StrategySettings& s) : coups_(s.coups), points_(s.bandPoints), values_(points_ + 1)
    {
    }

    bool wanted() const { return points_ > 0; }

    // Records `bankroll` at every point that falls after `played` coups.
    void after(qint64 played, qint64 bankroll)
    {
        while (next_ <= points_ && point_coups(next_) <= played)
            values_[static_cast<std::size_t>(next_++)].push_back(bankroll);
    }
    // A session that ended (ruined or done) keeps its last bankroll to the last point.
    void end_session(qint64 bankroll)
    {
        after(coups_, bankroll);
        next_ = 0;
    }
    // A session stopped before its end leaves no samples.
    void drop_session()
    {
        for (int point = 0; point < next_; ++point)
            values_[static_cast<std::size_t>(point)].pop_back();
        next_ = 0;
    }

    std::vector<Percentiles> bands() const
    {
        std::vector<Percentiles> bands;
        for (const auto& values : values_)
            if (!values.empty())
                bands.push_back(percentiles_of(values));
        return bands;
    }

private:
    qint64 point_coups(int point) const { return qint64{coups_} * point / points_; }

    qint64 coups_;
    int points_;
    int next_ = 0;
    std::vector<std::vector<qint64>> values_;
};

// One bet a coup on one side, staked by a StakePlan.
class SideBettor {
public:
    explicit SideBettor(const StrategySettings& s) : s_(s), plan_(s.system)
    {
        // A side bet's return depends on the totals alone and grows with its stake, which is
        // a sum of chips: one settlement per pair of totals serves every coup.
        for (int pt = 0; pt < 10; ++pt)
            for (int bt = 0; bt < 10; ++bt)
                returns_[static_cast<std::size_t>(pt * 10 + bt)] =
                    coup_returns({pt, bt, 0, 0, 0, 0, 0}, bet_of(kChipValues[0])).total();
    }

    void new_session() { plan_ = StakePlan(s_.system); }
    void end_session(StrategyReport&) {}
    void new_shoe(std::span<const int>) {}
    qint64 stake() { return placed_stake(plan_.units(), s_.unit, s_.maxBet); }

    // Deals the next coup and returns what it returns on `stake`; the plan hears how the bet
    // went. Only its totals are read.
    qint64 settle(SimulatedShoe& shoe, qint64 stake)
    {
        const qint64 returned = stake / kChipValues[0] * returns_[static_cast<std::size_t>(shoe.deal_totals())];
        plan_.record(returned > stake ? BetOutcome::Win : (returned == stake ? BetOutcome::Tie : BetOutcome::Loss));
        return returned;
    }

private:
    Bets bet_of(qint32 stake) const
    {
        Bets bets;
        (s_.side == BetSide::Banker ? bets.banker : bets.player) = stake;
        return bets;
    }

    const StrategySettings& s_;
    StakePlan plan_;
    std::array<qint64, 100> returns_{};  // by the totals, for a stake of the smallest chip
};

// The perfect counter: one unit on each box whose exact expectation from the unseen cards
// is positive.
class CounterBettor {
public:
    explicit CounterBettor(const StrategySettings& s) : s_(s) { chosen_.reserve(std::size(kCounterBoxes)); }

    void new_session() { session_ = {}; }
    // Adds the session's bets to the report: a session stopped before its end adds none.
    void end_session(StrategyReport& report)
    {
        report.bets += session_.bets;
        report.positiveCoups += session_.positiveCoups;
        for (const CounterBox& box : kCounterBoxes)
            report.boxBets.*box.bets += session_.boxBets.*box.bets;
        expectedLoss_ += session_.expectedLoss;
    }

    void new_shoe(std::span<const int> opening)
    {
        unseen_ = deck_rank_counts(kDecksPerShoe);
        for (int card : opening)
            --unseen_[static_cast<std::size_t>(card_rank(card))];
    }

    qint64 stake()
    {
        const CoupOdds odds = exact_odds(unseen_);
        bets_ = Bets{};
        chosen_.clear();
        for (const CounterBox& box : kCounterBoxes) {
            const double edge = odds.edge.*box.edge;
            if (edge >= 0)
                continue;
            bets_.*box.stake = s_.unit;
            chosen_.push_back({&box, edge});
        }
        return bets_.total();
    }

    // Deals the next coup, counts the bets placed and the cards seen, and returns what the bets
    // won.
    qint64 settle(SimulatedShoe& shoe, qint64)
    {
        Coup coup;
        shoe.deal(coup);
        session_.positiveCoups += chosen_.empty() ? 0 : 1;
        for (const auto& [box, edge] : chosen_) {
            ++(session_.boxBets.*box->bets);
            ++session_.bets;
            session_.expectedLoss += static_cast<long double>(s_.unit) * edge;
        }
        for (int card : coup.cards)
            if (card != 0)
                --unseen_[static_cast<std::size_t>(card_rank(card))];
        return chosen_.empty() ? 0 : coup_returns(coup_cards(coup), bets_).total();
    }

    // The exact edges of the bets of the sessions ended, each times its stake.
    long double expected_loss() const { return expectedLoss_; }

private:
    struct SessionBets {
        qint64 bets = 0;
        qint64 positiveCoups = 0;
        PerBox<qint64> boxBets;
        long double expectedLoss = 0;
    };

    const StrategySettings& s_;
    SessionBets session_;
    RankCounts unseen_{};
    Bets bets_;
    std::vector<std::pair<const CounterBox*, double>> chosen_;
    long double expectedLoss_ = 0;
};

// Plays sessions one after another on one line of shoes.
template <class Bettor>
class SessionPlayer {
public:
    SessionPlayer(const StrategySettings& s, StrategyReport& report, Bettor& bettor)
        : s_(s), report_(report), bettor_(bettor), rng_(s.seed), shoe_(kDecksPerShoe, rng_, s.shuffle), samples_(s)
    {
    }

    // Plays one session, asking `goOn` with its coups so far after every kCoupsBetweenReports
    // of them; nothing when it answers false (the session then adds nothing to the report).
    template <class GoOn>
    std::optional<SessionResult> play(const GoOn& goOn)
    {
        SessionResult r;
        shoes_ = 0;
        qint64 bankroll = s_.bankroll;
        r.lowestBankroll = bankroll;
        bettor_.new_session();
        open_shoe();
        const bool sampled = samples_.wanted();
        if (sampled)
            samples_.after(0, bankroll);
        for (; r.coups < s_.coups; ++r.coups) {
            if (r.coups % kCoupsBetweenReports == 0 && r.coups > 0 && !goOn(r.coups)) {
                if (sampled)
                    samples_.drop_session();
                return std::nullopt;
            }
            if (!shoe_.can_deal())
                open_shoe();
            const qint64 stake = bettor_.stake();
            if (stake > bankroll) {
                r.ruined = true;
                break;
            }
            const qint64 returned = bettor_.settle(shoe_, stake);
            bankroll += returned - stake;
            r.staked += stake;
            r.lowestBankroll = std::min(r.lowestBankroll, bankroll);
            if (sampled)
                samples_.after(r.coups + 1, bankroll);
        }
        if (sampled)
            samples_.end_session(bankroll);
        r.finalBankroll = bankroll;
        r.result = bankroll - s_.bankroll;
        report_.shoes += shoes_;
        bettor_.end_session(report_);
        return r;
    }

    std::vector<Percentiles> bands() const { return samples_.bands(); }

private:
    void open_shoe()
    {
        shoe_.open();
        ++shoes_;
        bettor_.new_shoe(shoe_.opening());
    }

    const StrategySettings& s_;
    StrategyReport& report_;
    Bettor& bettor_;
    Mt19937Block rng_;
    SimulatedShoe shoe_;
    BankrollSamples samples_;
    qint64 shoes_ = 0;  // opened in the session being played
};

// Plays every session with `bettor`, telling `listener` how far the run has gone.
template <class Bettor>
void play_sessions(StrategyReport& report, Bettor& bettor, const StrategyListener& listener)
{
    const StrategySettings& settings = report.settings;
    SessionPlayer<Bettor> player(settings, report, bettor);
    const auto goOn = [&](qint64 coupsInSession) {
        return !listener || listener({qint32(report.sessions.size()), report.coups + coupsInSession, coupsInSession});
    };
    while (qint32(report.sessions.size()) < settings.sessions) {
        const std::optional<SessionResult> r = player.play(goOn);
        if (!r) {
            report.cancelled = true;
            break;
        }
        report.sessions.push_back(*r);
        report.coups += r->coups;
        report.staked += r->staked;
        report.result += r->result;
        report.ruined += r->ruined ? 1 : 0;
        if (!goOn(0)) {
            report.cancelled = qint32(report.sessions.size()) < settings.sessions;
            break;
        }
    }
    report.bands = player.bands();
}

}  // namespace

std::string_view staking_system_name(StakingSystem system)
{
    for (const StakingSystemEntry& entry : kStakingSystems)
        if (entry.system == system)
            return entry.name;
    return {};
}

std::optional<StakingSystem> staking_system_named(std::string_view name)
{
    for (const StakingSystemEntry& entry : kStakingSystems)
        if (name == entry.name)
            return entry.system;
    return std::nullopt;
}

std::string staking_system_names(std::string_view separator, std::string_view last)
{
    std::string names;
    for (std::size_t i = 0; i < kStakingSystems.size(); ++i) {
        if (i > 0)
            names += i + 1 == kStakingSystems.size() ? last : separator;
        names += kStakingSystems[i].name;
    }
    return names;
}

std::string_view bet_side_name(BetSide side)
{
    return side == BetSide::Banker ? "banker" : "player";
}

std::optional<BetSide> bet_side_named(std::string_view name)
{
    if (name == "banker")
        return BetSide::Banker;
    if (name == "player")
        return BetSide::Player;
    return std::nullopt;
}

void StakePlan::change(bool won)
{
    switch (system_) {
    case StakingSystem::Flat:
    case StakingSystem::Counter: break;
    case StakingSystem::Martingale: units_ = won ? 1 : std::min(units_ * 2, kMostUnits); break;
    case StakingSystem::Paroli:
        // Double after a win, three wins in a row at most, then start again.
        step_ = won ? (step_ + 1) % 3 : 0;
        units_ = qint64{1} << step_;
        break;
    case StakingSystem::DAlembert:
        units_ = won ? std::max<qint64>(units_ - 1, 1) : std::min(units_ + 1, kMostUnits);
        break;
    case StakingSystem::Fibonacci:
        step_ = won ? std::max(step_ - 2, 0) : step_ + (units_ < kMostUnits ? 1 : 0);
        units_ = fibonacci_units(step_);
        break;
    case StakingSystem::OneThreeTwoSix:
        step_ = won ? (step_ + 1) % 4 : 0;
        units_ = kOneThreeTwoSix[static_cast<std::size_t>(step_)];
        break;
    }
}

std::string strategy_settings_problem(const StrategySettings& s)
{
    using std::to_string;
    if (s.sessions < 1)
        return "세션 수는 1 이상이어야 합니다.";
    if (s.coups < 1)
        return "세션당 게임 수는 1 이상이어야 합니다.";
    if (s.bankroll < 1 || s.bankroll > std::numeric_limits<qint32>::max())
        return "시작 금액은 1 이상 2,147,483,647 이하여야 합니다.";
    const qint32 most = s.system == StakingSystem::Counter ? std::min(s.maxBet, s.maxSideBet) : s.maxBet;
    if (s.maxBet % kChipValues[0] != 0)
        return "최대 배팅액은 " + to_string(kChipValues[0]) + "의 배수여야 합니다.";
    if (s.unit < s.minBet || s.unit > most || s.unit % kChipValues[0] != 0)
        return "단위 금액은 최저 배팅액 " + to_string(s.minBet) + " 이상, 최대 배팅액 " + to_string(most) +
               " 이하이며 " + to_string(kChipValues[0]) + "의 배수여야 합니다.";
    if (s.bandPoints < 0)
        return "구간 수는 0 이상이어야 합니다.";
    return {};
}

Percentiles percentiles_of(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const double place = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(place));
        const std::size_t above = std::min(below + 1, values.size() - 1);
        const double low = static_cast<double>(values[below]);
        return low + (place - std::floor(place)) * (static_cast<double>(values[above]) - low);
    };
    return {at(0.05), at(0.25), at(0.50), at(0.75), at(0.95)};
}

std::vector<qint64> final_bankrolls(const StrategyReport& report)
{
    std::vector<qint64> finals;
    finals.reserve(report.sessions.size());
    for (const SessionResult& session : report.sessions)
        finals.push_back(session.finalBankroll);
    return finals;
}

Histogram histogram_of(std::span<const qint64> values, int ranges)
{
    Histogram h;
    if (values.empty() || ranges < 1)
        return h;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    h.low = *lowest;
    h.high = *highest;
    h.counts.assign(h.low == h.high ? 1 : static_cast<std::size_t>(ranges), 0);
    const auto span = static_cast<double>(h.high - h.low);
    const std::size_t last = h.counts.size() - 1;
    for (const qint64 value : values) {
        const auto place = static_cast<double>(value - h.low) / std::max(span, 1.0) *
                           static_cast<double>(h.counts.size());
        ++h.counts[std::min(static_cast<std::size_t>(place), last)];
    }
    return h;
}

StrategyReport run_strategy(const StrategySettings& settings, const StrategyListener& listener)
{
    StrategyReport report;
    report.settings = settings;
    report.sessions.reserve(static_cast<std::size_t>(settings.sessions));
    if (settings.system == StakingSystem::Counter) {
        CounterBettor counter(settings);
        play_sessions(report, counter, listener);
        report.edgeExact = report.staked > 0
                               ? static_cast<double>(counter.expected_loss() / static_cast<long double>(report.staked))
                               : 0;
    } else {
        SideBettor side(settings);
        play_sessions(report, side, listener);
        report.edgeExact = fresh_shoe_edge(settings.side);
    }
    return report;
}
