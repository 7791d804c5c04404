/*
 * Shared drawing tools: clear canvases, painter settings, bold fonts, text and star outlines, and
 * the green cloth. Text becomes a path, so callers can fill, outline or shift it like other
 * shapes. baize sets its pixels itself, from a gradient and a repeatable grain.
 */
#include "assets/paint_kit.h"

#include <QRadialGradient>
#include <QtMath>

#include <algorithm>

namespace artwork::kit {

QImage blank_canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

void prepare_painter(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

namespace {
QFont outline_font(const QString& family)
{
    QFont font(family);
    font.setPixelSize(100);  // outlines are taken large and scaled down
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
}  // namespace

QFont bold_sans()
{
    return outline_font(QStringLiteral("NanumGothic"));
}

QFont bold_serif()
{
    return outline_font(QStringLiteral("NanumMyeongjo"));
}

QPainterPath fitted_text(const QString& text, const QFont& font, const QRectF& box)
{
    QPainterPath capital;
    capital.addText(0, 0, font, QStringLiteral("H"));
    // The text stands on y 0 and y grows downwards, so the top of the H is negative and its
    // negation is the capital height.
    const qreal capHeight = -capital.boundingRect().top();

    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    if (capHeight <= 0 || ink.isEmpty())
        return {};
    const qreal scaleY = box.height() / capHeight;
    // Text is narrowed when too wide but never widened. With capitals 70 high, ink 300 wide and a
    // box of 120 x 35, scaleY is 0.5 and scaleX min(0.5, 0.4) = 0.4.
    const qreal scaleX = std::min(scaleY, box.width() / ink.width());
    // Scaling applies first, then the move, which puts the baseline on the box's bottom;
    // descenders hang below it.
    const QTransform place =
        QTransform().translate(box.center().x() - ink.center().x() * scaleX, box.bottom()).scale(scaleX, scaleY);
    return place.map(path);
}

QPainterPath star_path(QPointF centre, qreal outer, qreal inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        // Starts straight up and alternates outer and inner corners; 5 points give 10 corners, 36
        // degrees apart.
        const qreal angle = -M_PI / 2 + i * M_PI / points;
        const QPointF corner = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

namespace {
// A grain of one pixel: a fixed pseudo-random speckle plus a faint diagonal twill.
int grain(quint32& seed, int x, int y)
{
    // Unsigned arithmetic wraps, and the top byte gives an offset from -5 to 5, or up to 8 on the
    // twill.
    seed = seed * 1664525u + 1013904223u;
    int offset = static_cast<int>((seed >> 24) % 11) - 5;
    if ((x + 2 * y) % 5 == 0)
        offset += 3;
    return offset;
}

int clamp_channel(int value)
{
    return std::clamp(value, 0, 255);
}
}  // namespace

QImage baize(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    {
        // The painter must end before the loop below writes to the pixels directly, hence the
        // inner block.
        QPainter painter(&image);
        const qreal reach = std::max(size.width(), size.height()) * 0.75;
        QRadialGradient light(QPointF(size.width() / 2.0, size.height() * 0.42), reach);
        light.setColorAt(0.0, QColor(40, 142, 78));
        light.setColorAt(0.55, QColor(22, 108, 54));
        light.setColorAt(1.0, QColor(8, 58, 28));
        painter.fillRect(image.rect(), light);
    }
    quint32 seed = 0x2545f491u;  // fixed, so the same size always gives the same felt
    // The seed runs on from pixel to pixel, so changing the loop order changes the pattern.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int offset = grain(seed, x, y);
            const QRgb pixel = line[x];
            line[x] = qRgb(clamp_channel(qRed(pixel) + offset), clamp_channel(qGreen(pixel) + offset),
                           clamp_channel(qBlue(pixel) + offset));
        }
    }
    return image;
}

}  // namespace artwork::kit
