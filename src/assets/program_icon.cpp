/*
 * Paints the program's icon in layers on baize: a tilted card back, a tilted ace over it, then a
 * chip that overlaps both. One function supplies a transparent canvas and hands it to the other,
 * which can also draw on a caller's own painter. Measures are fractions of the size, so the
 * composition scales as a whole.
 */
#include "assets/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace artwork {

QImage program_icon(int size)
{
    // Below 16 pixels the caller gets a null image, so test for that before use.
    if (size < 16)
        return {};
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    paint_program_icon(painter, size);
    return icon;
}

void paint_program_icon(QPainter& painter, int size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // A rounded square of table baize with a gold rim.
    const qreal rim = size / 32.0;
    QPainterPath baize;
    // The pen straddles this outline, so the inset keeps the rim inside the canvas: at size 64 the
    // path starts at 2 and the gold covers 1 to 3.
    baize.addRoundedRect(QRectF(rim, rim, size - 2 * rim, size - 2 * rim), size / 6.0, size / 6.0);
    painter.fillPath(baize, QColor(18, 104, 62));
    painter.setPen(QPen(QColor(232, 196, 96), rim));
    painter.drawPath(baize);

    // The ace of spades over the card back, and a chip in front.
    const QSizeF card(size * 0.42, size * 0.56);
    painter.save();
    // The origin moves to the card's centre before the turn, so the card rotates about itself. The
    // save and restore keep this tilt off the next card.
    painter.translate(size * 0.40, size * 0.47);
    painter.rotate(-12);
    painter.drawImage(QRectF(QPointF(-card.width() / 2, -card.height() / 2), card), card_back());
    painter.restore();
    painter.save();
    painter.translate(size * 0.56, size * 0.44);
    painter.rotate(10);
    painter.drawImage(QRectF(QPointF(-card.width() / 2, -card.height() / 2), card), card_face(41));
    painter.restore();
    const int chipSize = int(size * 0.34);
    painter.drawImage(QPoint(int(size * 0.56), int(size * 0.56)), chip(1'000'000, chipSize));
}

}  // namespace artwork
