#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

namespace artwork {

// The suit digits of the card codes.
enum class Suit { Clubs = 1, Diamonds = 2, Hearts = 3, Spades = 4 };

// The outline of a suit sign filling `box` (drawn as a vector shape, not a font glyph).
QPainterPath suit_path(Suit suit, const QRectF& box);

// The printing colour of a suit: red for hearts and diamonds, black for clubs and spades.
QColor suit_color(Suit suit);

}  // namespace artwork
