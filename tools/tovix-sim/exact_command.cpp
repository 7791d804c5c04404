/*
 * Turns the arguments of the exact command into thirteen rank counts, passes them to exact_odds
 * and prints the result as one JSON object. The counts come from a number of decks or from a list
 * typed by hand, whose length and total are checked here. A bad argument is thrown as OptionError
 * from any helper and becomes the exit status in run_exact, before anything reaches standard
 * output.
 */
#include "commands.h"
#include "options.h"

#include "game/cards.h"
#include "game/odds.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "A,2,...,K": thirteen counts by rank.
// The comma-separated parts of `text`, empty ones included.
std::vector<std::string_view> split_at_commas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // At the last part comma is npos, so the length is huge and substr cuts it to what
        // remains. "1,,2" gives "1", "" and "2"; an empty text gives one empty part.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

RankCounts parse_counts(std::string_view text)
{
    const std::vector<std::string_view> parts = split_at_commas(text);
    if (parts.size() != kRanks)
        throw OptionError("--counts needs 13 counts (A,2,3,4,5,6,7,8,9,10,J,Q,K), not " + quoted_argument(text));
    RankCounts counts{};
    qint64 cards = 0;
    for (std::size_t r = 0; r < kRanks; ++r) {
        std::int32_t count = -1;
        if (!read_int32(parts[r], count) || count < 0 || count > kOddsMaxCards)
            throw OptionError("--counts needs whole numbers 0 to " + std::to_string(kOddsMaxCards) + ", not " +
                              quoted_argument(parts[r]));
        counts[r] = count;
        cards += count;
    }
    if (cards < kOddsMinCards)
        throw OptionError("a shoe of " + std::to_string(cards) + " cards is too small to deal a coup (at least " +
                          std::to_string(kOddsMinCards) + ")");
    // Each count can be within the limit while their sum is not, so the total needs its own test.
    if (cards > kOddsMaxCards)
        throw OptionError("a shoe of " + std::to_string(cards) + " cards is too large (at most " +
                          std::to_string(kOddsMaxCards) + ")");
    return counts;
}

RankCounts shoe_counts(const Arguments& args)
{
    const Options options = read_options(args, {"decks", "counts"});
    if (options.contains("decks") && options.contains("counts"))
        throw OptionError("give --decks or --counts, not both");
    if (options.contains("counts"))
        return parse_counts(option_text(options, "counts"));
    if (options.contains("decks"))
        return deck_rank_counts(option_number(options, "decks", 1, kMaxDecks));
    // Neither option is required: the shoe then has kDecksPerShoe decks.
    return deck_rank_counts(kDecksPerShoe);
}

void print_odds(const CoupOdds& o)
{
    const BoxFigures& e = o.edge;
    // Seventeen significant digits are enough to read back the same double. The values must keep
    // the order of the names in the format, since printf matches them by position.
    std::printf(
        "{\"cards\":%d,\"player\":%.17g,\"banker\":%.17g,\"banker6\":%.17g,\"tie\":%.17g,"
        "\"player_pair\":%.17g,\"banker_pair\":%.17g,\"picture\":%.17g,"
        "\"edge\":{\"player\":%.17g,\"banker\":%.17g,\"tie\":%.17g,\"super6\":%.17g,"
        "\"player_pair\":%.17g,\"banker_pair\":%.17g,\"picture\":%.17g}}\n",
        o.cards, o.player, o.banker, o.banker6, o.tie, o.player_pair, o.banker_pair, o.picture, e.player, e.banker,
        e.tie, e.super6, e.player_pair, e.banker_pair, e.picture);
}

}  // namespace

int run_exact(const Arguments& args)
{
    try {
        print_odds(exact_odds(shoe_counts(args)));
        return 0;
    } catch (const OptionError& e) {
        return usage_error(e.what());
    }
}
