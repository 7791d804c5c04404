// Placeholder artwork until the drawn pictures exist: plain shapes of the right sizes.
#include "assets/artwork.h"

#include <QPainter>

namespace artwork {
namespace {
// An empty size gives a null QImage, and filling a null image does nothing, so such a call returns
// null without a check of its own.
QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
}  // namespace

QImage card_face(int code)
{
    // Only codes below 10 give the null image; the rest share one blank white face.
    if (code < 10)
        return {};
    return filled(kCardSize, Qt::white);
}
QImage card_back() { return filled(kCardSize, QColor(120, 20, 20)); }
QImage road_symbol(Symbol) { return filled(kSymbolSize, Qt::red); }
QImage player_felt(QSize size) { return filled(size, QColor(0, 90, 40)); }
QImage banker_felt(QSize size) { return filled(size, QColor(0, 90, 40)); }
QImage burn_felt(QSize size) { return filled(size, QColor(0, 90, 40)); }
QImage cut_picture(QSize size) { return filled(size, QColor(0, 60, 30)); }
// The value is ignored; a diameter below 1 comes back null through filled.
QImage chip(int, int diameter) { return filled({diameter, diameter}, Qt::yellow); }
QImage grade_badge(int) { return filled(kBadgeSize, Qt::darkYellow); }
}  // namespace artwork
