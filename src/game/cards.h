#pragma once

#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

// Card codes: suit digit 1..4 (clubs, diamonds, hearts, spades) then the rank digit for
// ace to ten (1 ace, 2..9, 0 ten), so 10..49; jack, queen and king are suit * 100 + 1..3.
// 0 is no card.

inline constexpr int kDeckSize = 52;
inline constexpr int kDecksPerShoe = 8;
inline constexpr int kShoeSize = kDeckSize * kDecksPerShoe;

// The baccarat point value: 0 above 100, otherwise the last decimal digit (0 and
// single-digit codes are worth themselves).
constexpr int card_value_of(int code)
{
    if (code > 100)
        return 0;
    if (code > 9)
        return code % 10;
    return code;
}

// card_value_of for the codes up to the last card's, looked up: dealing asks it of random
// cards, where the comparisons above are mispredicted branches.
inline constexpr int kLargestCardCode = 403;
inline constexpr auto kCardValues = [] {
    std::array<std::uint8_t, kLargestCardCode + 1> values{};
    for (int code = 0; code <= kLargestCardCode; ++code)
        values[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(card_value_of(code));
    return values;
}();

constexpr int card_value(int code)
{
    if (code >= 0 && code <= kLargestCardCode) [[likely]]
        return kCardValues[static_cast<std::size_t>(code)];
    return card_value_of(code);
}

// Whether `code` names one of the 52 cards.
constexpr bool is_card_code(int code)
{
    const int suit = code >= 100 ? code / 100 : code / 10;
    if (suit < 1 || suit > 4)
        return false;
    if (code >= 100)
        return code % 100 >= 1 && code % 100 <= 3;
    return code >= 10;
}

// The rank 0..12 of a card code: ace 0, two..nine 1..8, ten 9, jack 10, queen 11, king 12.
constexpr int card_rank(int code)
{
    if (code > 100)
        return 9 + code % 100;
    const int digit = code % 10;
    return digit == 0 ? 9 : digit - 1;
}

// The code of the card of `rank` (0..12, as `card_rank`) in `suit` (1..4).
constexpr int card_code(int suit, int rank)
{
    if (rank >= 10)
        return suit * 100 + rank - 9;
    return suit * 10 + (rank == 9 ? 0 : rank + 1);
}

// The master deck `ListBox1`: one deck in the order it enters the shoe before shuffling.
const std::array<int, kDeckSize>& master_deck();
// The master deck as the table's text list. Inline, so the engine, which runs without Qt,
// never links it.
inline QStringList master_deck_lines()
{
    QStringList lines;
    for (int code : master_deck())
        lines.append(QString::number(code));
    return lines;
}
