/*
 * Runs the requested number of coups from a single seeded generator and prints the totals as one
 * line of JSON, with option errors going to usage_error.
 */
#include "commands.h"
#include "options.h"

#include "game/cards.h"
#include "game/simulation.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

void print_totals(const SimulationTotals& t)
{
    const BoxReturns& r = t.returns;
    // Values meet their keys by position alone, so a new total must go in at the same place in the
    // format and in the argument list, and each must be a long long to suit %lld.
    std::printf(
        "{\"coups\":%lld,\"shoes\":%lld,\"player\":%lld,\"banker\":%lld,\"banker6\":%lld,\"tie\":%lld,"
        "\"player_pair\":%lld,\"banker_pair\":%lld,\"picture\":%lld,"
        "\"returns\":{\"player\":%lld,\"banker\":%lld,\"tie\":%lld,\"super6\":%lld,"
        "\"player_pair\":%lld,\"banker_pair\":%lld,\"picture\":%lld}}\n",
        t.coups, t.shoes, t.player, t.banker, t.banker6, t.tie, t.player_pair, t.banker_pair, t.picture, r.player,
        r.banker, r.tie, r.super6, r.player_pair, r.banker_pair, r.picture);
}

}  // namespace

int run_simulate(const Arguments& args)
{
    try {
        const Options options = read_options(args, {"coups", "seed", "decks"});
        if (!options.contains("coups"))
            throw OptionError("usage: tovix-sim simulate --coups N [--seed S] [--decks D]");
        const qint32 coups = option_number(options, "coups", 1, std::numeric_limits<qint32>::max());
        const qint32 decks = options.contains("decks") ? option_number(options, "decks", 1, kMaxDecks) : kDecksPerShoe;
        // A given seed lies between 0 and 2147483647; otherwise the clock count is cut down to the
        // generator's type. The printed totals do not include the seed, so a run meant to be
        // repeated needs --seed.
        const auto seed = options.contains("seed") ? static_cast<Mt19937Block::result_type>(option_number(
                                                         options, "seed", 0, std::numeric_limits<qint32>::max()))
                                                   : static_cast<Mt19937Block::result_type>(
                                                         std::chrono::system_clock::now().time_since_epoch().count());
        Mt19937Block rng(seed);
        print_totals(simulate_coups(coups, decks, rng));
        return 0;
    } catch (const OptionError& e) {
        return usage_error(e.what());
    }
}
