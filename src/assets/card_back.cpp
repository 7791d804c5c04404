/*
 * Paints the common card back once, on the first call, and hands out that same picture afterwards.
 * draw_back starts from the blank card shared with the faces and adds a red field, the lattice, a
 * white frame and the medallion. The medallion comes last because its filled oval has to hide the
 * lattice beneath it.
 */
#include "assets/artwork.h"
#include "assets/card_parts.h"
#include "assets/paint_kit.h"

namespace artwork {
namespace {
const QColor kBackRed(150, 22, 34);
const QColor kLattice(205, 70, 80);

// A diagonal lattice in both directions across `area`.
void paint_lattice(QPainter& painter, const QRectF& area)
{
    // The saved state keeps the clip away from the frame and medallion painted later.
    painter.save();
    painter.setClipRect(area);
    painter.setPen(QPen(kLattice, 0.8));
    const qreal step = 6;
    // A line slants right by the full height on its way down, so starts well left of the area are
    // needed to fill the lower left corner. For the field of 74 x 102 the span is 176; surplus
    // lines are clipped away.
    const qreal span = area.width() + area.height();
    for (qreal d = -span; d <= span; d += step) {
        painter.drawLine(QPointF(area.left() + d, area.top()), QPointF(area.left() + d + area.height(), area.bottom()));
        painter.drawLine(QPointF(area.right() - d, area.top()),
                         QPointF(area.right() - d - area.height(), area.bottom()));
    }
    painter.restore();
}

// The oval medallion in the middle with the four suits around a small star.
void paint_medallion(QPainter& painter, QPointF centre)
{
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(kBackRed);
    painter.drawEllipse(centre, 15, 20);
    painter.setPen(QPen(Qt::white, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 12.5, 17.5);
    const qreal sign = 7;
    const QPointF offsets[] = {{0, -9}, {8, 0}, {0, 9}, {-8, 0}};
    // Matched by index with the offsets: spades above, diamonds right, hearts below, clubs left.
    const Suit suits[] = {Suit::Spades, Suit::Diamonds, Suit::Hearts, Suit::Clubs};
    for (int i = 0; i < 4; ++i) {
        const QPointF at = centre + offsets[i];
        painter.fillPath(suit_path(suits[i], QRectF(at.x() - sign / 2, at.y() - sign / 2, sign, sign)), Qt::white);
    }
    painter.fillPath(kit::star_path(centre, 2.6, 1.1, 4), QColor(245, 210, 120));
}

QImage draw_back()
{
    QImage image = cards::blank_card();
    QPainter painter(&image);
    kit::prepare_painter(painter);
    const QRectF field(5, 5, kCardSize.width() - 10, kCardSize.height() - 10);
    QPainterPath rounded;
    rounded.addRoundedRect(field, 3, 3);
    painter.fillPath(rounded, kBackRed);
    paint_lattice(painter, field);
    painter.setPen(QPen(Qt::white, 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(field.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    paint_medallion(painter, field.center());
    return image;
}
}  // namespace

QImage card_back()
{
    static const QImage back = draw_back();
    return back;
}

}  // namespace artwork
