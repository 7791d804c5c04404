#include "commands.h"
#include "options.h"

#include "app/errors.h"
#include "app/number_text.h"
#include "game/cards.h"
#include "game/odds.h"

#include <cstdio>

namespace {

// "A,2,...,K": thirteen counts by rank.
RankCounts parse_counts(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != kRanks)
        throw OptionError(
            QStringLiteral("--counts needs 13 counts (A,2,3,4,5,6,7,8,9,10,J,Q,K), not %1").arg(quoted(text)));
    RankCounts counts{};
    qint64 cards = 0;
    for (int r = 0; r < kRanks; ++r) {
        qint32 count = -1;
        try {
            count = to_int32(parts.at(r));
        } catch (const ConversionError&) {
        }
        if (count < 0 || count > kOddsMaxCards)
            throw OptionError(QStringLiteral("--counts needs whole numbers 0 to %1, not %2")
                                  .arg(kOddsMaxCards)
                                  .arg(quoted(parts.at(r))));
        counts[static_cast<std::size_t>(r)] = count;
        cards += count;
    }
    if (cards < kOddsMinCards)
        throw OptionError(QStringLiteral("a shoe of %1 cards is too small to deal a coup (at least %2)")
                              .arg(cards)
                              .arg(kOddsMinCards));
    if (cards > kOddsMaxCards)
        throw OptionError(QStringLiteral("a shoe of %1 cards is too large (at most %2)").arg(cards).arg(kOddsMaxCards));
    return counts;
}

RankCounts shoe_counts(const QStringList& args)
{
    const auto options = read_options(args, {QStringLiteral("decks"), QStringLiteral("counts")});
    if (options.contains(QStringLiteral("decks")) && options.contains(QStringLiteral("counts")))
        throw OptionError(QStringLiteral("give --decks or --counts, not both"));
    if (options.contains(QStringLiteral("counts")))
        return parse_counts(options.value(QStringLiteral("counts")));
    if (options.contains(QStringLiteral("decks")))
        return deck_rank_counts(option_number(options, QStringLiteral("decks"), 1, kMaxDecks));
    return deck_rank_counts(kDecksPerShoe);
}

void print_odds(const CoupOdds& o)
{
    const BoxFigures& e = o.edge;
    std::printf(
        "{\"cards\":%d,\"player\":%.17g,\"banker\":%.17g,\"banker6\":%.17g,\"tie\":%.17g,"
        "\"player_pair\":%.17g,\"banker_pair\":%.17g,\"picture\":%.17g,"
        "\"edge\":{\"player\":%.17g,\"banker\":%.17g,\"tie\":%.17g,\"super6\":%.17g,"
        "\"player_pair\":%.17g,\"banker_pair\":%.17g,\"picture\":%.17g}}\n",
        o.cards, o.player, o.banker, o.banker6, o.tie, o.player_pair, o.banker_pair, o.picture, e.player, e.banker,
        e.tie, e.super6, e.player_pair, e.banker_pair, e.picture);
}

}  // namespace

int run_exact(const QStringList& args)
{
    try {
        print_odds(exact_odds(shoe_counts(args)));
        return 0;
    } catch (const OptionError& e) {
        return usage_error(e.message());
    }
}
