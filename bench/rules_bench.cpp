/*
 * Times the game rules alone, with no window or table: building a shoe, dealing a coup, simulating
 * many coups and computing exact odds. Each benchmark prepares its generator, cards or counts
 * before its loop, which keeps that setup out of the figures.
 */
#include "game/coup.h"
#include "game/odds.h"
#include "game/shoe.h"
#include "game/simulation.h"

#include <benchmark/benchmark.h>

static void BM_NewShoe(benchmark::State& state)
{
    Mt19937Block rng(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(new_shoe(rng, kDecksPerShoe));
}
BENCHMARK(BM_NewShoe)->Unit(benchmark::kMicrosecond);

static void BM_DealCoup(benchmark::State& state)
{
    Mt19937Block rng(2);
    std::vector<int> cards;
    for (int i = 0; i < 50; ++i) {
        const std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
        cards.insert(cards.end(), shoe.begin(), shoe.end());
    }
    std::size_t next = 0;
    Coup coup;
    for (auto _ : state) {
        // A coup takes at most six cards, so wrapping when fewer than six remain keeps the
        // unchecked cards[next++] in bounds.
        if (next + 6 > cards.size())
            next = 0;
        deal_coup([&] { return cards[next++]; }, coup);
        benchmark::DoNotOptimize(coup);
    }
}
BENCHMARK(BM_DealCoup);

static void BM_SimulateCoups(benchmark::State& state)
{
    Mt19937Block rng(3);
    const qint64 coups = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(simulate_coups(coups, kDecksPerShoe, rng));
    // Counts coups rather than iterations: with 100000 per iteration, items per second reads as
    // coups per second.
    state.SetItemsProcessed(state.iterations() * coups);
}
BENCHMARK(BM_SimulateCoups)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ExactOddsEightDecks(benchmark::State& state)
{
    const RankCounts counts = deck_rank_counts(kDecksPerShoe);
    for (auto _ : state)
        benchmark::DoNotOptimize(exact_odds(counts));
}
BENCHMARK(BM_ExactOddsEightDecks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
