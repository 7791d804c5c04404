/*
 * Builds the suit signs as vector outlines and gives their printing colours. A request picks the
 * outline for the suit in a fixed 100 x 100 space, with y growing downwards, then maps it onto the
 * caller's rectangle. Shapes can therefore be edited without regard to the final size.
 */
#include "assets/suits.h"

#include <QTransform>

namespace artwork {
namespace {
// Each sign is drawn in a 100 x 100 box and then mapped onto the box asked for.
QPainterPath heart()
{
    QPainterPath path;
    // Runs from the bottom tip up the left side to the notch at (50, 21), then back down the
    // right. The right half mirrors the left, x becoming 100 - x, so edit both together.
    path.moveTo(50, 98);
    path.cubicTo(40, 82, 0, 62, 0, 31);
    path.cubicTo(0, 12, 13, 2, 27, 2);
    path.cubicTo(39, 2, 47, 10, 50, 21);
    path.cubicTo(53, 10, 61, 2, 73, 2);
    path.cubicTo(87, 2, 100, 12, 100, 31);
    path.cubicTo(100, 62, 60, 82, 50, 98);
    path.closeSubpath();
    return path;
}

QPainterPath diamond()
{
    QPainterPath path;
    path.moveTo(50, 0);
    // The control points lie inside the straight edges, which makes the sides curve inwards. The
    // sign is 80 wide, from 10 to 90.
    path.quadTo(68, 28, 90, 50);
    path.quadTo(68, 72, 50, 100);
    path.quadTo(32, 72, 10, 50);
    path.quadTo(32, 28, 50, 0);
    path.closeSubpath();
    return path;
}

// The flared stem under a club or a spade.
void add_stem(QPainterPath& path)
{
    path.moveTo(47, 62);
    path.cubicTo(47, 82, 40, 94, 29, 100);
    path.lineTo(71, 100);
    path.cubicTo(60, 94, 53, 82, 53, 62);
    path.closeSubpath();
}

QPainterPath spade()
{
    QPainterPath path;
    path.moveTo(50, 0);
    path.cubicTo(60, 20, 100, 38, 100, 62);
    path.cubicTo(100, 79, 87, 87, 75, 87);
    path.cubicTo(63, 87, 55, 80, 50, 70);
    path.cubicTo(45, 80, 37, 87, 25, 87);
    path.cubicTo(13, 87, 0, 79, 0, 62);
    path.cubicTo(0, 38, 40, 20, 50, 0);
    path.closeSubpath();
    add_stem(path);
    return path.simplified();
}

QPainterPath club()
{
    QPainterPath path;
    path.addEllipse(QPointF(50, 25), 24, 24);
    path.addEllipse(QPointF(24, 60), 24, 24);
    path.addEllipse(QPointF(76, 60), 24, 24);
    // The side leaves end at x 48 and 52, so this block bridges the gap between them.
    path.addRect(QRectF(40, 40, 20, 26));
    add_stem(path);
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

QPainterPath unit_path(Suit suit)
{
    switch (suit) {
    case Suit::Clubs: return club();
    case Suit::Diamonds: return diamond();
    case Suit::Hearts: return heart();
    case Suit::Spades: return spade();
    }
    // A value outside the four suits gives an empty path, which paints nothing.
    return {};
}
}  // namespace

QPainterPath suit_path(Suit suit, const QRectF& box)
{
    // Qt applies the last call first, so points are scaled and then moved: in a 40 x 60 box at
    // (10, 20), the point (50, 50) lands on (30, 50). A box that is not square stretches the sign.
    const QTransform place =
        QTransform().translate(box.left(), box.top()).scale(box.width() / 100.0, box.height() / 100.0);
    return place.map(unit_path(suit));
}

QColor suit_color(Suit suit)
{
    const bool red = suit == Suit::Hearts || suit == Suit::Diamonds;
    return red ? QColor(200, 16, 46) : QColor(24, 24, 28);
}

}  // namespace artwork
