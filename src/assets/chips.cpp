/*
 * Paints a round chip seen straight from above on a transparent square. chip finds the label and
 * colours for the value, gives a null image if there are none or the diameter is not positive, and
 * otherwise takes the picture from a static cache, with draw_chip as the recipe. draw_chip lays
 * the parts from the rim inwards, each over the last, ending with the label.
 */
#include "assets/artwork.h"
#include "assets/paint_kit.h"

#include <QtMath>

#include <optional>
#include <utility>

namespace artwork {
namespace {
struct ChipLook {
    QString label;
    QColor body;
    QColor spots;
    QColor inlay;
    QColor text;
};

// The value must match a case exactly; there is no rounding to the nearest chip.
std::optional<ChipLook> chip_look(int value)
{
    switch (value) {
    case 1'000:
        return ChipLook{"1K", QColor(236, 236, 236), QColor(46, 92, 196), QColor(255, 255, 255), QColor(60, 60, 66)};
    case 10'000:
        return ChipLook{"10K", QColor(200, 28, 36), QColor(250, 250, 250), QColor(255, 246, 240), QColor(176, 20, 28)};
    case 100'000:
        return ChipLook{"100K", QColor(24, 136, 62), QColor(250, 250, 250), QColor(244, 255, 246), QColor(14, 110, 46)};
    case 1'000'000:
        return ChipLook{"1M", QColor(28, 28, 32), QColor(250, 250, 250), QColor(246, 246, 246), QColor(20, 20, 24)};
    case 10'000'000:
        return ChipLook{"10M", QColor(96, 40, 140), QColor(240, 196, 72), QColor(255, 244, 212), QColor(96, 40, 140)};
    default: return std::nullopt;
    }
}

// One rectangular edge spot: the ring sector between the radii `inner` and `outer`.
QPainterPath edge_spot(QPointF centre, qreal inner, qreal outer, qreal startDegrees, qreal spanDegrees)
{
    QPainterPath spot;
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    spot.arcMoveTo(outerBox, startDegrees);
    spot.arcTo(outerBox, startDegrees, spanDegrees);
    // The inner arc runs backwards from the angle where the outer one ended, so arcTo joins them
    // with a straight side and closeSubpath adds the other.
    spot.arcTo(innerBox, startDegrees + spanDegrees, -spanDegrees);
    spot.closeSubpath();
    return spot;
}

QImage draw_chip(const ChipLook& look, int diameter)
{
    QImage image = kit::blank_canvas({diameter, diameter});
    QPainter painter(&image);
    kit::prepare_painter(painter);
    const QPointF centre(diameter / 2.0, diameter / 2.0);
    // The outline is 1 wide and centred on the circle, so it reaches 0.5 past the radius; taking
    // off 0.75 keeps it inside the image.
    const qreal radius = diameter / 2.0 - 0.75;

    QRadialGradient body(centre + QPointF(-radius * 0.3, -radius * 0.3), radius * 1.4);
    body.setColorAt(0, look.body.lighter(118));
    body.setColorAt(1, look.body.darker(112));
    painter.setPen(QPen(look.body.darker(190), 1.0));
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(look.spots);
    for (int i = 0; i < 6; ++i)
        painter.drawPath(edge_spot(centre, radius * 0.70, radius - 0.6, i * 60.0 + 15, 26));

    painter.setPen(QPen(look.spots, std::max<qreal>(0.8, radius * 0.05), Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius * 0.66, radius * 0.66);

    const qreal inlay = radius * 0.58;
    painter.setPen(QPen(look.body.darker(140), std::max<qreal>(0.7, radius * 0.04)));
    painter.setBrush(look.inlay);
    painter.drawEllipse(centre, inlay, inlay);

    // Half the box's diagonal is hypot(0.86, 0.42), about 0.96 of the inlay radius, so its corners
    // stay within the round inlay.
    const QRectF textBox(centre.x() - inlay * 0.86, centre.y() - inlay * 0.42, inlay * 1.72, inlay * 0.84);
    painter.fillPath(kit::fitted_text(look.label, kit::bold_sans(), textBox), look.text);
    return image;
}
}  // namespace

QImage chip(int value, int diameter)
{
    const std::optional<ChipLook> look = chip_look(value);
    if (!look || diameter <= 0)
        return {};
    static kit::PictureCache<std::pair<int, int>> chips(40);
    // Value and diameter settle the whole picture, so together they make a complete key.
    return chips.get({value, diameter}, [&look, diameter] { return draw_chip(*look, diameter); });
}

}  // namespace artwork
