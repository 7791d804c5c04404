/*
 * Draws the double-ended figure of a jack, queen or king. paint_court_panel maps the panel to a
 * grid of 50 x 84 units and runs paint_half twice, the second time turned by 180 degrees, then
 * lays the dividing line and frames on top. paint_half clips to its half, picks the palette and
 * calls the painter for that court, which builds the figure from the shared robe, arm and face.
 * Depth comes only from paint order: what is drawn later lies in front. The helpers leave their
 * pen and brush set, so each step sets what it needs.
 */
#include "assets/card_parts.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace artwork::cards {
namespace {
// A court panel is drawn as one half, 50 x 42 units, turned about the centre for the other.
constexpr QRectF kHalf{0, 0, 50, 42};
// The bottom middle of the half, which is the middle of the whole panel; turning about it sends
// (x, y) to (50 - x, 84 - y).
constexpr QPointF kPanelCentre{25, 42};

// The numbers are those callers pass as `court`, since paint_court_panel casts the int straight to
// this type; renumbering them would change which figure is drawn.
enum class Court { Jack = 1, Queen = 2, King = 3 };

struct Palette {
    QColor robe;
    QColor band;
    QColor trim;  // collar and cuffs
};

const QColor kGold(232, 185, 35);
const QColor kInk(40, 32, 28);
const QColor kSkin(247, 214, 182);
const QColor kCream(253, 247, 230);
const QColor kCourtRed(200, 16, 46);
const QColor kCourtBlue(30, 62, 150);
const QColor kSteel(214, 218, 226);

// Each court has its own robe, so a king, a queen and a jack tell apart at a glance.
Palette palette_of(Court court)
{
    switch (court) {
    case Court::King: return {kCourtRed, kCourtBlue, kGold};
    case Court::Queen: return {kCourtBlue, kCourtRed, kGold};
    case Court::Jack: return {QColor(34, 124, 70), kGold, kCourtRed};
    }
    // Reached only when the cast int is none of the three courts; paint_half then paints no
    // figure, just the suit sign.
    return {kCourtRed, kCourtBlue, kGold};
}

// The width is in panel units, so lines grow and shrink with the painter's scale.
QPen ink_pen(qreal width = 0.6)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fill_outlined(QPainter& painter, const QPainterPath& path, const QColor& fill)
{
    painter.setPen(ink_pen());
    painter.setBrush(fill);
    painter.drawPath(path);
}

QPainterPath polygon_path(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

// The outline runs one unit past the sides and bottom of the half, so the clip in paint_half cuts
// off its ink there and the robes of both halves meet without a dark seam.
void paint_robe(QPainter& painter, const Palette& palette, Suit suit)
{
    QPainterPath robe;
    robe.moveTo(-1, 43);
    robe.lineTo(-1, 34);
    robe.cubicTo(3, 29.5, 12, 27.3, 25, 27);
    robe.cubicTo(38, 27.3, 47, 29.5, 51, 34);
    robe.lineTo(51, 43);
    robe.closeSubpath();
    fill_outlined(painter, robe, palette.robe);

    for (qreal x : {10.5, 39.5})
        painter.fillPath(suit_path(suit, QRectF(x - 2.8, 35.5, 5.6, 5.6)), QColor(255, 250, 235));

    fill_outlined(painter, polygon_path({{21, 27.5}, {29, 27.5}, {30, 43}, {20, 43}}), palette.band);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 250, 235));
    for (qreal y : {32.0, 36.0, 40.0})
        painter.drawEllipse(QPointF(25, y), 1.0, 1.0);

    QPainterPath collar;
    collar.moveTo(17, 28.2);
    // A quadratic curve goes only halfway to its control point, so the collar's lowest point is
    // (28.2 + 33.5) / 2 = 30.85.
    collar.quadTo(25, 33.5, 33, 28.2);
    painter.setPen(QPen(palette.trim, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(collar);
}

void paint_hand(QPainter& painter, QPointF at)
{
    painter.setPen(ink_pen(0.5));
    painter.setBrush(kSkin);
    painter.drawEllipse(at, 1.9, 1.7);
}

// An arm in a sleeve of the robe, from the shoulder down to a hand at `hand`, with a cuff.
void paint_arm(QPainter& painter, const Palette& palette, QPointF shoulder, QPointF hand)
{
    // The control point lies straight below the shoulder and one unit below the hand, so the
    // sleeve drops first and then swings across. For the king, shoulder (33, 30) and hand (41,
    // 35.4) give a bend at (33, 36.4).
    const QPointF bend(shoulder.x(), hand.y() + 1);
    QPainterPath arm;
    arm.moveTo(shoulder);
    arm.quadTo(bend, hand);
    painter.setBrush(Qt::NoBrush);
    // The same path is stroked twice: the ink is 5.6 wide and the sleeve over it 4.4, which leaves
    // a rim of 0.6 on each side.
    painter.setPen(QPen(kInk, 5.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arm);
    painter.setPen(QPen(palette.robe.darker(125), 4.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arm);
    // The curve arrives at the hand in the direction from the bend, so a cuff laid along this line
    // follows the sleeve. Its y part is about -1 because of how the bend is placed, so the length
    // does not come near zero.
    const QPointF along = hand - bend;
    const QPointF unit = along / std::max<qreal>(0.01, std::hypot(along.x(), along.y()));
    painter.setPen(QPen(palette.trim, 4.4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(hand - unit * 2.6, hand - unit * 1.2);
    paint_hand(painter, hand);
}

void paint_face(QPainter& painter, QPointF centre)
{
    painter.setPen(ink_pen());
    painter.setBrush(kSkin);
    // The neck goes first; the face then covers it down to 6.8 below the centre, leaving 1.7 units
    // of neck in view.
    painter.drawRect(QRectF(centre.x() - 2, centre.y() + 4, 4, 4.5));
    painter.drawEllipse(centre, 5.8, 6.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(centre + QPointF(-2.2, -0.8), 0.75, 0.75);
    painter.drawEllipse(centre + QPointF(2.2, -0.8), 0.75, 0.75);
    painter.setPen(QPen(QColor(190, 60, 60), 0.7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-1.3, 3.4), centre + QPointF(1.3, 3.4));
}

// The blade must come before the robe, which hides its lower part, while the guard and grip come
// after the robe and the arm after them, so the hand closes over the grip at x 41.
void paint_king(QPainter& painter, const Palette& palette, Suit suit)
{
    // Sword behind the shoulder, grey hair, a full beard and a tall three-pointed crown.
    fill_outlined(painter, polygon_path({{40.2, 33}, {40.2, 5}, {41, 3}, {41.8, 5}, {41.8, 33}}), kSteel);
    paint_robe(painter, palette, suit);
    fill_outlined(painter, polygon_path({{36.5, 31}, {45.5, 31}, {45.5, 32.8}, {36.5, 32.8}}), kGold);
    fill_outlined(painter, polygon_path({{40.3, 32.8}, {41.7, 32.8}, {41.7, 37.5}, {40.3, 37.5}}), QColor(110, 60, 30));
    paint_arm(painter, palette, {33, 30}, {41, 35.4});

    painter.setPen(ink_pen());
    painter.setBrush(QColor(222, 218, 208));
    // Wider than the face by 1.6 on each side, so once the face is painted the hair shows as a
    // fringe around it.
    painter.drawEllipse(QPointF(25, 17.5), 7.4, 7.4);
    paint_face(painter, {25, 18});

    QPainterPath beard;
    beard.moveTo(19.2, 18.5);
    beard.quadTo(19.2, 28.5, 25, 31.5);
    beard.quadTo(30.8, 28.5, 30.8, 18.5);
    // The way back along the top dips to 23 in the middle, leaving the mouth at 21.4 clear of the
    // beard; the short grey line after it is the moustache.
    beard.quadTo(28.5, 23, 25, 23);
    beard.quadTo(21.5, 23, 19.2, 18.5);
    fill_outlined(painter, beard, QColor(238, 234, 224));
    painter.setPen(QPen(QColor(150, 140, 130), 0.7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22.4, 21.2), QPointF(27.6, 21.2));

    fill_outlined(painter,
                  polygon_path({{18, 12}, {17.5, 2.5}, {21.5, 7}, {25, 0.8}, {28.5, 7}, {32.5, 2.5}, {32, 12}}), kGold);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCourtRed);
    painter.drawEllipse(QPointF(25, 9.8), 1.3, 1.3);
    painter.setBrush(kCourtBlue);
    painter.drawEllipse(QPointF(20.8, 10), 0.9, 0.9);
    painter.drawEllipse(QPointF(29.2, 10), 0.9, 0.9);
    painter.setPen(ink_pen(0.4));
    painter.setBrush(kGold);
    for (QPointF tip : {QPointF(17.5, 2.5), QPointF(25, 0.8), QPointF(32.5, 2.5)})
        painter.drawEllipse(tip, 1.1, 1.1);
}

// The hair is painted before the robe and face, so it falls behind both; the tiara comes later and
// covers the hairline.
void paint_queen(QPainter& painter, const Palette& palette, Suit suit)
{
    // Long golden hair, a pearl tiara with a small cross, a pearl necklace and a rose.
    painter.setPen(ink_pen());
    painter.setBrush(QColor(196, 134, 48));
    QPainterPath hair;
    hair.moveTo(25, 9.5);
    hair.cubicTo(14, 9.5, 15, 24, 13, 32);
    hair.lineTo(37, 32);
    hair.cubicTo(35, 24, 36, 9.5, 25, 9.5);
    painter.drawPath(hair);
    paint_robe(painter, palette, suit);
    paint_face(painter, {25, 18.5});

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int i = 0; i <= 6; ++i) {
        const qreal x = 19 + i * 2;
        // A parabola hangs the pearls in an arc: the outer ones get 2.6 - 9 * 0.22 = 0.62 and the
        // middle one 2.6, so they lie between y 28.62 and 30.6.
        const qreal dip = 2.6 - (i - 3) * (i - 3) * 0.22;
        painter.drawEllipse(QPointF(x, 28 + dip), 0.9, 0.9);
    }

    fill_outlined(painter,
                  polygon_path({{19.5, 12}, {19.2, 7}, {22.2, 9}, {25, 5.5}, {27.8, 9}, {30.8, 7}, {30.5, 12}}), kGold);
    painter.setPen(ink_pen(0.4));
    painter.setBrush(Qt::white);
    for (QPointF pearl : {QPointF(19.2, 7), QPointF(22.2, 9), QPointF(27.8, 9), QPointF(30.8, 7)})
        painter.drawEllipse(pearl, 1.0, 1.0);
    painter.setPen(QPen(kGold.darker(130), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(25, 5.5), QPointF(25, 1.5));
    painter.drawLine(QPointF(23.4, 3), QPointF(26.6, 3));

    painter.setPen(QPen(QColor(40, 120, 50), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 40), QPointF(11, 25));
    // The hand is placed on the stem, which passes x 10.73 at y 33, and is painted after it so
    // that it seems to hold the rose.
    paint_arm(painter, palette, {18, 30}, {10.7, 33});
    painter.setPen(ink_pen(0.4));
    painter.setBrush(QColor(220, 50, 90));
    for (int i = 0; i < 5; ++i) {
        const qreal angle = i * 72.0;
        // Petal centres lie 2 units out and 72 degrees apart, about 2.35 from one to the next, so
        // petals of radius 1.7 overlap; the gold disc covers the middle.
        const QPointF petal = QPointF(11, 23.5) +
                              QPointF(2.0 * qCos(qDegreesToRadians(angle)), 2.0 * qSin(qDegreesToRadians(angle)));
        painter.drawEllipse(petal, 1.7, 1.7);
    }
    painter.setBrush(kGold);
    painter.drawEllipse(QPointF(11, 23.5), 1.2, 1.2);
}

// The halberd is painted before the robe, so its shaft, drawn down to 43, disappears behind the
// shoulder.
void paint_jack(QPainter& painter, const Palette& palette, Suit suit)
{
    // A halberd, short dark hair, a beret with a long white feather, no beard.
    fill_outlined(painter, polygon_path({{8.4, 43}, {8.4, 7}, {9.8, 7}, {9.8, 43}}), QColor(120, 70, 35));
    fill_outlined(painter, polygon_path({{8.4, 7}, {9.1, 1.2}, {9.8, 7}}), kSteel);
    QPainterPath axe;
    axe.moveTo(9.8, 8);
    axe.quadTo(16.5, 8.5, 15.5, 15.5);
    axe.lineTo(9.8, 12.5);
    axe.closeSubpath();
    fill_outlined(painter, axe, kSteel);
    paint_robe(painter, palette, suit);
    paint_arm(painter, palette, {17, 30}, {9.1, 31});

    painter.setPen(ink_pen());
    painter.setBrush(QColor(105, 66, 34));
    painter.drawEllipse(QPointF(25, 16.5), 6.8, 6.6);
    paint_face(painter, {25, 18.8});

    // The feather comes before the beret, whose two ellipses then cover its root between (29, 9)
    // and (31, 11).
    QPainterPath feather;
    feather.moveTo(29, 9);
    feather.cubicTo(34, 2, 41, 0.5, 46, 2.5);
    feather.cubicTo(41, 4, 36, 6.5, 31, 11);
    feather.closeSubpath();
    fill_outlined(painter, feather, QColor(250, 250, 250));
    fill_outlined(
        painter,
        [] {
            QPainterPath crown;
            crown.addEllipse(QPointF(25, 8.8), 6.2, 3.8);
            return crown;
        }(),
        QColor(150, 20, 40));
    fill_outlined(
        painter,
        [] {
            QPainterPath brim;
            brim.addEllipse(QPointF(25, 11.2), 9, 2.6);
            return brim;
        }(),
        kCourtRed);
    painter.setPen(QPen(kGold, 0.9));
    painter.drawLine(QPointF(18.5, 10.6), QPointF(31.5, 10.6));
}

void paint_half(QPainter& painter, Suit suit, Court court)
{
    const Palette palette = palette_of(court);
    painter.save();
    // The clip follows the current transform, so for the turned half it covers the lower part of
    // the panel; restore lifts it again.
    painter.setClipRect(kHalf);
    switch (court) {
    case Court::Jack: paint_jack(painter, palette, suit); break;
    case Court::Queen: paint_queen(painter, palette, suit); break;
    case Court::King: paint_king(painter, palette, suit); break;
    }
    // The jack's halberd takes up the upper left, so his suit sign goes to the right, below the
    // feather. The king's sword stands on the right and the queen's rose starts lower down, so
    // theirs fit in the left corner.
    const QRectF pip = court == Court::Jack ? QRectF(38.5, 14.5, 8, 8.5) : QRectF(2.5, 2.5, 8, 8.5);
    painter.fillPath(suit_path(suit, pip), suit_color(suit));
    painter.restore();
}
}  // namespace

// `court` must be 1 to 3. The painter comes back with the state it had.
void paint_court_panel(QPainter& painter, Suit suit, int court, const QRectF& panel)
{
    painter.save();
    painter.translate(panel.topLeft());
    // Width and height scale separately: a panel of 100 x 168 gives 2 and 2, while one with other
    // proportions than 50 to 84 stretches the figure.
    painter.scale(panel.width() / kHalf.width(), panel.height() / (2 * kHalf.height()));
    painter.fillRect(QRectF(0, 0, 50, 84), kCream);
    for (int turn = 0; turn < 2; ++turn) {
        painter.save();
        if (turn == 1) {
            painter.translate(kPanelCentre);
            painter.rotate(180);
            painter.translate(-kPanelCentre);
        }
        paint_half(painter, suit, static_cast<Court>(court));
        painter.restore();
    }
    // Drawn after both halves, so the gold line covers the join at y 42.
    painter.setPen(QPen(kGold, 0.9));
    painter.drawLine(QPointF(0, 42), QPointF(50, 42));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1.6, 1.6, 46.8, 80.8));
    // The pen is centred on the panel's edge, so half a unit of this frame falls outside `panel`.
    painter.setPen(QPen(suit_color(suit), 1.0));
    painter.drawRect(QRectF(0, 0, 50, 84));
    painter.restore();
}

}  // namespace artwork::cards
