// The chips of a bet as they lie on the felt: one column per chip value, the largest on the
// left, each chip seen from a little above so the column's edges show.
#include "assets/artwork.h"
#include "assets/paint_kit.h"
#include "game/chips.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace artwork {
namespace {

// How far a column rises per chip, and where a tall column stops, as parts of the diameter.
constexpr qreal kLayerRise = 0.12;
constexpr int kTallestColumn = 10;
// The chip's face seen from above at a slant: its height against its width.
constexpr qreal kSlant = 0.55;

// The chips making up `amount`, largest first: (value, count) per column.
std::vector<std::pair<int, int>> columns_of(qint64 amount)
{
    std::vector<std::pair<int, int>> columns;
    for (auto value = kChipValues.rbegin(); value != kChipValues.rend(); ++value) {
        const qint64 count = amount / *value;
        if (count > 0)
            columns.emplace_back(*value, static_cast<int>(std::min<qint64>(count, kTallestColumn)));
        amount %= *value;
    }
    return columns;
}

QImage draw_stack(qint64 amount, int diameter)
{
    const auto columns = columns_of(amount);
    const qreal faceHeight = diameter * kSlant;
    const qreal rise = diameter * kLayerRise;
    const qreal edge = std::max<qreal>(2.0, diameter * 0.1);
    const int height = static_cast<int>(faceHeight + edge + rise * (kTallestColumn - 1)) + 2;
    const int pitch = diameter * 3 / 4;
    const int width = diameter + pitch * static_cast<int>(std::max<std::size_t>(columns.size(), 1) - 1) + 2;
    QImage image = kit::blank_canvas({width, height});
    QPainter painter(&image);
    kit::prepare_painter(painter);

    // Right to left, so the left columns, the larger chips, lie in front.
    for (std::size_t c = columns.size(); c-- > 0;) {
        const auto [value, count] = columns[c];
        const QImage face = chip(value, diameter);
        const QColor body = face.pixelColor(diameter / 2, 2);
        const qreal left = 1 + pitch * static_cast<qreal>(c);
        for (int layer = 0; layer < count; ++layer) {
            const qreal top = height - 1 - faceHeight - edge - rise * layer;
            const QRectF faceBox(left, top, diameter, faceHeight);
            // The chip's rim below its face, darker, with the body colour's stripes.
            QPainterPath rim;
            rim.addRoundedRect(faceBox.translated(0, edge), diameter / 2.0, faceHeight / 2.0);
            painter.setPen(QPen(body.darker(220), 0.8));
            painter.setBrush(body.darker(140));
            painter.drawPath(rim);
            painter.setPen(Qt::NoPen);
            painter.setBrush(body.darker(120));
            painter.drawRect(QRectF(left + 0.5, top + faceHeight / 2, diameter - 1, edge));
            painter.drawImage(faceBox, face);
        }
    }
    return image;
}

}  // namespace

QImage chip_stack(qint64 amount, int diameter)
{
    if (amount < kChipValues[0] || diameter <= 0)
        return {};
    static kit::PictureCache<std::pair<qint64, int>> stacks(64);
    return stacks.get({amount, diameter}, [&] { return draw_stack(amount, diameter); });
}

}  // namespace artwork
