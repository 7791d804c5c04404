#pragma once

#include "game/cards.h"
#include "game/odds.h"

#include <QString>
#include <QStringList>

#include <array>

// A card as a player reads it: rank then suit symbol, "4♦", "Q♣", "10♥"; empty for a code that
// names no card.
inline QString card_text(int code)
{
    if (!is_card_code(code))
        return {};
    static const char16_t* const kSuits[] = {u"♣", u"♦", u"♥", u"♠"};
    static const char* const kRankNames[kRanks] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const int suit = code >= 100 ? code / 100 : code / 10;
    return QLatin1String(kRankNames[card_rank(code)]) + QString::fromUtf16(kSuits[suit - 1]);
}

// A hand's cards in dealing order, separated by spaces: "4♦ Q♣ 10♥"; no card is skipped over.
inline QString hand_text(const std::array<int, 3>& cards)
{
    QStringList names;
    for (int code : cards)
        if (code != 0)
            names.append(card_text(code));
    return names.join(u' ');
}
