/*
 * Draws the numbered grade badges in layers and keeps the finished pictures for later calls.
 * grade_badge turns away levels outside 1..10 and hands draw_badge to the cache as the way to make
 * a picture. The level picks a Metal, whose colours shade both plate and emblem and whose gem flag
 * chooses between medal and gemstone. The layers go on from back to front: plate, emblem, sparkles
 * for the top level, then the number.
 */
#include "assets/artwork.h"
#include "assets/paint_kit.h"

#include <QLinearGradient>

namespace artwork {
namespace {
constexpr int kLevels = 10;
const QColor kBadgeGold(240, 200, 70);

// The metal or gem of a grade: bronze 1..3, silver 4..6, gold 7..8, sapphire 9, ruby 10.
struct Metal {
    QColor light;
    QColor mid;
    QColor dark;
    // Switches two things together: the thicker gold rim of the plate, and the gemstone in place
    // of the medal.
    bool gem;
};

Metal metal_of(int level)
{
    // The limits rise, so each test sees only levels the earlier ones let through: 6 fails the
    // first and matches the second. Anything left after the test for 9 becomes ruby, so the range
    // must be checked before the call.
    if (level <= 3)
        return {QColor(240, 178, 120), QColor(184, 115, 58), QColor(110, 62, 28), false};
    if (level <= 6)
        return {QColor(248, 250, 252), QColor(180, 188, 198), QColor(104, 112, 124), false};
    if (level <= 8)
        return {QColor(255, 240, 160), QColor(226, 178, 40), QColor(140, 100, 10), false};
    if (level == 9)
        return {QColor(120, 176, 255), QColor(30, 84, 196), QColor(10, 36, 104), true};
    return {QColor(255, 130, 150), QColor(184, 16, 46), QColor(90, 6, 24), true};
}

void paint_plate(QPainter& painter, const Metal& metal)
{
    // The inset of 1 leaves room for half of the widest rim: a pen of 2.0 centred on x = 1 reaches
    // x = 0 and is not cut off.
    const QRectF plate(1, 1, kBadgeSize.width() - 2, kBadgeSize.height() - 2);
    QLinearGradient shine(plate.topLeft(), plate.bottomLeft());
    shine.setColorAt(0, metal.light);
    shine.setColorAt(0.45, metal.mid);
    shine.setColorAt(1, metal.dark);
    painter.setPen(QPen(metal.gem ? kBadgeGold : metal.dark.darker(130), metal.gem ? 2.0 : 1.2));
    painter.setBrush(shine);
    painter.drawRoundedRect(plate, 7, 7);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plate.adjusted(2.2, 2.2, -2.2, -2.2), 5, 5);
}

// A medal with a star for the metal grades.
void paint_medal(QPainter& painter, const Metal& metal, QPointF centre)
{
    // The gradient starts up and to the left of the disc's middle, as if lit from there. The far
    // rim lies about 15.2 away, beyond the radius of 13, and so takes the plain dark colour.
    QRadialGradient disc(centre + QPointF(-3, -3), 13);
    disc.setColorAt(0, metal.light);
    disc.setColorAt(1, metal.dark);
    painter.setPen(QPen(metal.dark.darker(140), 1.0));
    painter.setBrush(disc);
    painter.drawEllipse(centre, 11, 11);
    painter.setPen(QPen(metal.light, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 8.8, 8.8);
    painter.setPen(QPen(metal.dark.darker(150), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(metal.light.lighter(105));
    painter.drawPath(kit::star_path(centre, 7.2, 3.0));
}

// A cut gemstone with its facets for the top grades.
void paint_gem(QPainter& painter, const Metal& metal, QPointF centre)
{
    const qreal x = centre.x(), y = centre.y();
    QPolygonF stone{{x - 10, y - 3}, {x - 6, y - 9}, {x + 6, y - 9}, {x + 10, y - 3}, {x, y + 11}};
    QLinearGradient light(QPointF(x - 10, y - 9), QPointF(x + 10, y + 11));
    light.setColorAt(0, metal.light);
    light.setColorAt(0.5, metal.mid);
    light.setColorAt(1, metal.dark);
    painter.setPen(QPen(kBadgeGold, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(light);
    painter.drawPolygon(stone);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 0.6));
    painter.drawLine(QPointF(x - 10, y - 3), QPointF(x + 10, y - 3));
    painter.drawLine(QPointF(x - 3, y - 9), QPointF(x - 5, y - 3));
    painter.drawLine(QPointF(x + 3, y - 9), QPointF(x + 5, y - 3));
    // The last two lines start where the short ones end, so each facet edge runs unbroken from the
    // top to the point.
    painter.drawLine(QPointF(x - 5, y - 3), QPointF(x, y + 11));
    painter.drawLine(QPointF(x + 5, y - 3), QPointF(x, y + 11));
    painter.fillPath(kit::star_path(QPointF(x - 5, y - 6), 2.6, 0.7, 4), Qt::white);
}

// Small four-pointed glints around the top badge.
void paint_sparkles(QPainter& painter)
{
    for (QPointF at : {QPointF(6, 6), QPointF(46, 7), QPointF(45, 32), QPointF(25, 5)})
        painter.fillPath(kit::star_path(at, 3.0, 0.8, 4), QColor(255, 255, 230));
}

void paint_number(QPainter& painter, int level)
{
    const QRectF box(27, 11, 21, 16);
    const QPainterPath number = kit::fitted_text(QString::number(level), kit::bold_sans(), box);
    // The dark stroke goes first: the white fill then covers its inner half and leaves a rim 1.2
    // wide around the digits.
    painter.setPen(QPen(QColor(30, 20, 10, 220), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(number);
    painter.fillPath(number, Qt::white);
}

QImage draw_badge(int level)
{
    const Metal metal = metal_of(level);
    QImage image = kit::blank_canvas(kBadgeSize);
    QPainter painter(&image);
    kit::prepare_painter(painter);
    paint_plate(painter, metal);
    const QPointF emblem(14.5, 19);
    if (metal.gem)
        paint_gem(painter, metal, emblem);
    else
        paint_medal(painter, metal, emblem);
    if (level == kLevels)
        paint_sparkles(painter);
    paint_number(painter, level);
    return image;
}
}  // namespace

QImage grade_badge(int level)
{
    if (level < 1 || level > kLevels)
        return {};
    static kit::PictureCache<int> badges(kLevels);
    return badges.get(level, [level] { return draw_badge(level); });
}

}  // namespace artwork
