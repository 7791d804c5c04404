#include "game/odds.h"

#include "game/cards.h"
#include "game/payout.h"
#include "game/third_card.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace {

// Every weight counts ordered draws of six cards (a shorter coup is followed by all ways to
// draw the unused cards), so all weights share one denominator and stay whole numbers.
using Weight = std::uint64_t;

// The totals and the drawing rules see only values, so the coups are enumerated by value;
// the two things that need ranks follow in closed form (see exact_odds).
constexpr int kValues = 10;
using ValueCounts = std::array<Weight, kValues>;

// One code per rank; every suit of a rank settles alike.
constexpr int rank_code(int rank)
{
    return card_code(1, rank);
}
constexpr int rank_value(int rank)
{
    return card_value(rank_code(rank));
}

// Where a coup ends: both totals and the value of the Banker's third card (slot 0 none,
// otherwise its value + 1).
struct Tally {
    static constexpr int kSlots = kValues + 1;
    std::array<Weight, 10 * 10 * kSlots> bins{};

    Weight& at(int ptotal, int btotal, int slot)
    {
        return bins[static_cast<std::size_t>((ptotal * 10 + btotal) * kSlots + slot)];
    }
};

// The starts (first four cards) of one pair of two-card totals: the ways they are dealt, and
// the first and second moments of the values they take (sums of w * u[v] and w * u[v] * u[x],
// u[v] the start's cards of value v). The ways to draw the third cards after every start are
// products of what each start leaves, so these sums give them for all starts at once. The
// second moments are symmetric, so each pair of values is kept once (see pair_index).
struct Starts {
    static constexpr int kPairs = kValues * (kValues + 1) / 2;
    // The place of each pair of values, either way round, among the kPairs kept.
    static constexpr auto kPairIndex = [] {
        std::array<std::array<std::uint8_t, kValues>, kValues> index{};
        int next = 0;
        for (int v = 0; v < kValues; ++v)
            for (int x = v; x < kValues; ++x) {
                index[std::size_t(v)][std::size_t(x)] = index[std::size_t(x)][std::size_t(v)] =
                    static_cast<std::uint8_t>(next++);
            }
        return index;
    }();

    Weight ways = 0;
    std::array<Weight, kValues> taken{};
    std::array<Weight, kPairs> takenTwice{};

    Weight twice(int v, int x) const { return takenTwice[pair_index(v, x)]; }

    static std::size_t pair_index(int v, int x) { return kPairIndex[std::size_t(v)][std::size_t(x)]; }
};

// Adds every way the third cards can follow the starts of totals p2 and b2, dealt from the
// shoe's counts `c`, with `left` cards after the first four. Sums that run negative in
// between wrap around and come back, as the ways they end at are below 2^63.
void add_third_cards(int p2, int b2, const Starts& s, const ValueCounts& c, Weight left, Tally& tally)
{
    // Ways times the count left of one value, over all starts.
    const auto leaves = [&](int v) {
        return c[static_cast<std::size_t>(v)] * s.ways - s.taken[static_cast<std::size_t>(v)];
    };
    if (!player_draws(p2, b2)) {
        if (!banker_draws(p2, b2, -1)) {
            tally.at(p2, b2, 0) += s.ways * left * (left - 1);
            return;
        }
        for (int x = 0; x < kValues; ++x)
            tally.at(p2, (b2 + x) % 10, x + 1) += (left - 1) * leaves(x);
        return;
    }
    for (int v = 0; v < kValues; ++v) {
        const Weight drawn = leaves(v);
        const int ptotal = (p2 + v) % 10;
        if (!banker_draws(p2, b2, v)) {
            tally.at(ptotal, b2, 0) += drawn * (left - 1);
            continue;
        }
        // Over the starts, w (c[v] - u[v]) (c[x] - u[x]) sums to c[x] times what is drawn of
        // v, less c[v] times what they took of x, plus what they took of both.
        const Weight cv = c[static_cast<std::size_t>(v)];
        // The Player's card is one of those left; it is not there for the Banker to draw.
        for (int x = 0; x < kValues; ++x) {
            const Weight both = c[static_cast<std::size_t>(x)] * drawn - cv * s.taken[static_cast<std::size_t>(x)] +
                                s.twice(v, x);
            const int btotal = b2 + x >= 10 ? b2 + x - 10 : b2 + x;
            tally.at(ptotal, btotal, x + 1) += both - (x == v ? drawn : 0);
        }
    }
}

// The second moments of a start split as u u^T = a a^T + (a b^T + b a^T) + b b^T, a the
// Player's two cards and b the Banker's: the Player's part is added once for each pair of
// Player's cards with the ways summed over the Banker's, the Banker's part once for each
// pair of totals and Banker's cards with the ways summed over the Player's, and only the
// cross part for each start.
struct PlayerCards {
    int v1, v2;
    // For each value of a Banker's card, the place of its pair with v1 (and v2) and how often
    // a start counts it there.
    std::array<std::uint8_t, kValues> withFirst{}, withSecond{};
    std::array<Weight, kValues> timesFirst{}, timesSecond{};

    PlayerCards(int a, int b) : v1(a), v2(b)
    {
        for (int q = 0; q < kValues; ++q) {
            const auto i = static_cast<std::size_t>(q);
            withFirst[i] = static_cast<std::uint8_t>(Starts::pair_index(a, q));
            withSecond[i] = static_cast<std::uint8_t>(Starts::pair_index(b, q));
            // Both of the Player's cards of one value count in the first place alone.
            timesFirst[i] = Weight(a == q ? 2 : 1) * Weight(a == b ? 2 : 1);
            timesSecond[i] = a == b ? 0 : Weight(b == q ? 2 : 1);
        }
    }

    // The cross moments of one start with Banker's cards v4 and v5.
    void add_cross(Starts& s, int v4, int v5, Weight w) const
    {
        const auto q4 = static_cast<std::size_t>(v4), q5 = static_cast<std::size_t>(v5);
        s.takenTwice[withFirst[q4]] += timesFirst[q4] * w;
        s.takenTwice[withFirst[q5]] += timesFirst[q5] * w;
        if (v1 != v2) {
            s.takenTwice[withSecond[q4]] += timesSecond[q4] * w;
            s.takenTwice[withSecond[q5]] += timesSecond[q5] * w;
        }
    }

    // The Player's moments, with `ways` the ways of each Banker's total after these cards.
    void add_own(Starts* row, const std::array<Weight, kValues>& ways) const
    {
        const std::size_t first = Starts::pair_index(v1, v1), second = Starts::pair_index(v2, v2),
                          both = Starts::pair_index(v1, v2);
        const Weight bothTimes = v1 == v2 ? 2 : 1;
        for (std::size_t b2 = 0; b2 < kValues; ++b2) {
            const Weight w = ways[b2];
            Starts& s = row[b2];
            s.taken[static_cast<std::size_t>(v1)] += w;
            s.taken[static_cast<std::size_t>(v2)] += w;
            s.takenTwice[first] += w;
            s.takenTwice[second] += w;
            s.takenTwice[both] += bothTimes * w;
        }
    }
};

// The Banker's moments of the starts of one pair of two-card totals and Banker's cards v4 and
// v5, with `w` their ways summed over the Player's cards.
void add_banker(Starts& s, int v4, int v5, Weight w)
{
    s.ways += w;
    s.taken[static_cast<std::size_t>(v4)] += w;
    s.taken[static_cast<std::size_t>(v5)] += w;
    s.takenTwice[Starts::pair_index(v4, v4)] += w;
    s.takenTwice[Starts::pair_index(v5, v5)] += w;
    s.takenTwice[Starts::pair_index(v4, v5)] += (v4 == v5 ? 2 : 1) * w;
}

// Enumerates the first four cards by value, each hand's two cards unordered (both orders
// deal the same coup), gathered by the two totals, then the third cards from what they leave.
Tally tally_coups(ValueCounts c, Weight cards)
{
    std::array<Starts, 100> starts{};
    // The ways of each Player's total and Banker's two values, summed over the Player's cards.
    std::array<std::array<Weight, Starts::kPairs>, 10> bankers{};
    const ValueCounts full = c;
    const auto take = [&](int v) { return c[static_cast<std::size_t>(v)]--; };
    const auto put_back = [&](int v) { ++c[static_cast<std::size_t>(v)]; };
    for (int v1 = 0; v1 < kValues; ++v1) {
        if (c[static_cast<std::size_t>(v1)] == 0)
            continue;
        const Weight w1 = take(v1);
        for (int v2 = v1; v2 < kValues; ++v2) {
            if (c[static_cast<std::size_t>(v2)] == 0)
                continue;
            const Weight w2 = w1 * take(v2) * (v1 == v2 ? 1 : 2);
            const int p2 = (v1 + v2) % 10;
            const PlayerCards player(v1, v2);
            Starts* const row = &starts[static_cast<std::size_t>(p2 * 10)];
            auto& banker = bankers[static_cast<std::size_t>(p2)];
            std::array<Weight, kValues> ways{};
            for (int v4 = 0; v4 < kValues; ++v4) {
                if (c[static_cast<std::size_t>(v4)] == 0)
                    continue;
                const Weight w4 = w2 * take(v4);
                for (int v5 = v4; v5 < kValues; ++v5) {
                    if (c[static_cast<std::size_t>(v5)] == 0)
                        continue;
                    const Weight w5 = w4 * c[static_cast<std::size_t>(v5)] * (v4 == v5 ? 1 : 2);
                    const int b2 = v4 + v5 >= 10 ? v4 + v5 - 10 : v4 + v5;
                    banker[Starts::pair_index(v4, v5)] += w5;
                    ways[static_cast<std::size_t>(b2)] += w5;
                    player.add_cross(row[b2], v4, v5, w5);
                }
                put_back(v4);
            }
            player.add_own(row, ways);
            put_back(v2);
        }
        put_back(v1);
    }
    for (int p2 = 0; p2 < 10; ++p2)
        for (int v4 = 0; v4 < kValues; ++v4)
            for (int v5 = v4; v5 < kValues; ++v5)
                if (const Weight w = bankers[static_cast<std::size_t>(p2)][Starts::pair_index(v4, v5)])
                    add_banker(starts[static_cast<std::size_t>(p2 * 10 + (v4 + v5) % 10)], v4, v5, w);
    Tally tally;
    for (int p2 = 0; p2 < 10; ++p2)
        for (int b2 = 0; b2 < 10; ++b2)
            if (starts[static_cast<std::size_t>(p2 * 10 + b2)].ways > 0)
                add_third_cards(p2, b2, starts[static_cast<std::size_t>(p2 * 10 + b2)], full, cards - 4, tally);
    return tally;
}

// Pair flags by rank, and one pair of codes for each flag, both from the payout rule.
struct PairTable {
    std::array<std::array<int, kRanks>, kRanks> flag{};
    std::array<std::array<int, 2>, 2> example{};
};

PairTable pair_table()
{
    PairTable t;
    for (int a = 0; a < kRanks; ++a)
        for (int b = 0; b < kRanks; ++b) {
            const int pair = codes_pair(rank_code(a), rank_code(b)) ? 1 : 0;
            t.flag[std::size_t(a)][std::size_t(b)] = pair;
            t.example[std::size_t(pair)] = {rank_code(a), rank_code(b)};
        }
    return t;
}

// Weights of the events and the returns of a stake of 1,000 on each box, over all coups.
// Long double: a weight split among the ranks of one value is no longer whole.
struct Sums {
    long double total = 0, player = 0, banker = 0, banker6 = 0, tie = 0, picture = 0;
    std::array<long double, 7> returned{};

    void add(const CoupReturns& r, long double w)
    {
        total += w;
        player += r.letter == 'P' ? w : 0;
        banker += r.letter == 'B' || r.letter == 'S' ? w : 0;
        banker6 += r.letter == 'S' ? w : 0;
        tie += r.letter == 'T' ? w : 0;
        picture += r.picture ? w : 0;
        const auto boxes = r.boxes().all();
        for (std::size_t i = 0; i < 7; ++i)
            returned[i] += w * boxes[i];
    }
};

// Coups without pairs settle by their letter and whether the Banker's third card is a
// picture: eight kinds. Each kind's number and one coup of it, by the payout rule, for every
// pair of totals and Banker's third card (slot 0 none, otherwise its rank + 1).
struct CoupKinds {
    static constexpr int kCard6Slots = kRanks + 1;
    std::array<std::uint8_t, 10 * 10 * kCard6Slots> kind{};
    std::array<CoupCards, 8> example{};

    explicit CoupKinds(const PairTable& pairs)
    {
        const auto& noPair = pairs.example[0];
        const Bets bets = Bets::on_every_box(1000);
        for (int pt = 0; pt < 10; ++pt)
            for (int bt = 0; bt < 10; ++bt)
                for (int slot = 0; slot < kCard6Slots; ++slot) {
                    const CoupCards cc{
                        pt, bt, noPair[0], noPair[1], noPair[0], noPair[1], slot == 0 ? 0 : rank_code(slot - 1)};
                    const CoupReturns r = coup_returns(cc, bets);
                    const int letter = std::string_view("PBST").find(r.letter);
                    const int k = letter * 2 + (r.picture ? 1 : 0);
                    kind[static_cast<std::size_t>((pt * 10 + bt) * kCard6Slots + slot)] = static_cast<std::uint8_t>(k);
                    example[static_cast<std::size_t>(k)] = cc;
                }
    }

    int of(int ptotal, int btotal, int card6Slot) const
    {
        return kind[static_cast<std::size_t>((ptotal * 10 + btotal) * kCard6Slots + card6Slot)];
    }
};

// Settles every coup the tally holds by its kind, with hands that do not pair. Given the
// values dealt, the Banker's third card of value v is each card of that value alike, so its
// weight is shared among the ranks of v by their counts: once for each kind and rank, after
// the whole weights of each are summed.
Sums settle(Tally& tally, const RankCounts& counts, const ValueCounts& byValue, const PairTable& pairs)
{
    static const CoupKinds kinds(pairs);
    // By kind and Banker's third card (slot 0 none, otherwise its rank + 1); no sum of them
    // passes the ways of all coups, below 2^63.
    std::array<std::array<Weight, CoupKinds::kCard6Slots>, 8> whole{};
    for (int pt = 0; pt < 10; ++pt)
        for (int bt = 0; bt < 10; ++bt) {
            whole[static_cast<std::size_t>(kinds.of(pt, bt, 0))][0] += tally.at(pt, bt, 0);
            for (int r = 0; r < kRanks; ++r)
                whole[static_cast<std::size_t>(kinds.of(pt, bt, r + 1))][static_cast<std::size_t>(r + 1)] += tally.at(
                    pt, bt, rank_value(r) + 1);
        }
    const Bets bets = Bets::on_every_box(1000);
    Sums sums;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        long double weight = static_cast<long double>(whole[k][0]);
        for (int r = 0; r < kRanks; ++r) {
            const Weight w = whole[k][static_cast<std::size_t>(r + 1)];
            if (w != 0 && counts[std::size_t(r)] != 0)
                weight += static_cast<long double>(w) * counts[std::size_t(r)] /
                          static_cast<long double>(byValue[std::size_t(rank_value(r))]);
        }
        if (weight > 0)
            sums.add(coup_returns(kinds.example[k], bets), weight);
    }
    return sums;
}

// Ordered draws of two cards that pair, and of any two cards: the Player's first two cards
// (and the Banker's) are any two cards of the shoe alike.
std::pair<Weight, Weight> pair_draws(const RankCounts& counts, Weight cards, const PairTable& pairs)
{
    Weight pairing = 0;
    for (int a = 0; a < kRanks; ++a)
        for (int b = 0; b < kRanks; ++b)
            if (pairs.flag[std::size_t(a)][std::size_t(b)])
                pairing += Weight(counts[std::size_t(a)]) * Weight(counts[std::size_t(b)] - (a == b ? 1 : 0));
    return {pairing, cards * (cards - 1)};
}

}  // namespace

RankCounts deck_rank_counts(int decks)
{
    RankCounts counts;
    counts.fill(0);
    for (int code : master_deck())
        counts[static_cast<std::size_t>(card_rank(code))] += decks;
    return counts;
}

CoupOdds exact_odds(const RankCounts& counts)
{
    int cards = 0;
    ValueCounts byValue{};
    for (int r = 0; r < kRanks; ++r) {
        cards += counts[std::size_t(r)];
        byValue[std::size_t(rank_value(r))] += Weight(counts[std::size_t(r)]);
    }
    assert(cards >= kOddsMinCards && cards <= kOddsMaxCards);

    static const PairTable pairs = pair_table();
    Tally tally = tally_coups(byValue, Weight(cards));
    const Sums sums = settle(tally, counts, byValue, pairs);
    [[maybe_unused]] Weight draws = 1;
    for (int i = 0; i < 6; ++i)
        draws *= Weight(cards - i);
    assert(sums.total == static_cast<long double>(draws));

    CoupOdds odds;
    odds.cards = cards;
    // Long double holds every 64-bit weight exactly, so each quotient is rounded once.
    odds.player = static_cast<double>(sums.player / sums.total);
    odds.banker = static_cast<double>(sums.banker / sums.total);
    odds.banker6 = static_cast<double>(sums.banker6 / sums.total);
    odds.tie = static_cast<double>(sums.tie / sums.total);
    odds.picture = static_cast<double>(sums.picture / sums.total);
    const auto edge = [&](std::size_t box) {
        return static_cast<double>(1.0L - sums.returned[box] / (1000.0L * sums.total));
    };
    odds.edge = {edge(0), edge(1), edge(2), edge(3), 0, 0, edge(6)};

    // A pair box depends only on whether its hand's first two cards pair.
    const auto [pairing, twoCards] = pair_draws(counts, Weight(cards), pairs);
    const long double pairChance = static_cast<long double>(pairing) / static_cast<long double>(twoCards);
    const auto& pair = pairs.example[1];
    const CoupReturns paired = coup_returns({0, 0, pair[0], pair[1], pair[0], pair[1], 0}, Bets::on_every_box(1000));
    odds.player_pair = odds.banker_pair = static_cast<double>(pairChance);
    odds.edge.player_pair = static_cast<double>(1.0L - pairChance * paired.playerPairReturn / 1000.0L);
    odds.edge.banker_pair = static_cast<double>(1.0L - pairChance * paired.bankerPairReturn / 1000.0L);
    return odds;
}
