/*
 * Draws the road symbols and keeps each finished picture for reuse. A request goes to a cache
 * keyed by symbol; on a miss the symbol selects one paint helper, which works on a transparent
 * canvas. Each helper sets its own pen and brush, so none depends on what was painted before.
 */
#include "assets/artwork.h"
#include "assets/paint_kit.h"

namespace artwork {
namespace {
const QColor kRoadRed(218, 32, 38);
const QColor kRoadBlue(24, 86, 214);
const QColor kRoadGreen(30, 168, 62);
constexpr QPointF kMiddle{kSymbolSize.width() / 2.0, kSymbolSize.height() / 2.0};

// A disc with a darker rim and a soft highlight so it reads as a bead even when small.
void paint_rimmed_disc(QPainter& painter, const QColor& color)
{
    // The light sits 4 units up and left of the middle. The opposite edge of the disc is about 18
    // units from it, past the radius of 16, and so takes the darkest colour.
    QRadialGradient body(kMiddle + QPointF(-4, -4), 16);
    body.setColorAt(0.0, color.lighter(135));
    body.setColorAt(0.6, color);
    body.setColorAt(1.0, color.darker(115));
    // The stroke is centred on the radius, so the rim covers 11.4 to 13.8.
    painter.setPen(QPen(color.darker(230), 2.4));
    painter.setBrush(body);
    painter.drawEllipse(kMiddle, 12.6, 12.6);
}

void paint_solid_disc(QPainter& painter, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(kMiddle, 12.5, 12.5);
}

void paint_ring(QPainter& painter, const QColor& color)
{
    // The band runs from 8.3 to 12.9 around the middle; with no brush the hole stays transparent.
    painter.setPen(QPen(color, 4.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 10.6, 10.6);
}

void paint_slash(QPainter& painter, const QColor& color)
{
    // Each round cap adds half the pen width, so the ink spans 4.4 to 25.6 both ways.
    painter.setPen(QPen(color, 5.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(7, 23), QPointF(23, 7));
}

void paint_six(QPainter& painter)
{
    paint_rimmed_disc(painter, kRoadRed);
    const QRectF box(kMiddle.x() - 7, kMiddle.y() - 7.5, 14, 15);
    painter.fillPath(kit::fitted_text(QStringLiteral("6"), kit::bold_sans(), box), Qt::white);
}

void paint_star(QPainter& painter)
{
    painter.setPen(QPen(kRoadGreen.darker(200), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kRoadGreen);
    // A star reaches 14 above its centre but only about 11.3 below, so moving it down 1.2 evens
    // the margins to roughly 12.8 and 12.5.
    painter.drawPath(kit::star_path(kMiddle + QPointF(0, 1.2), 14, 5.8));
}

QImage draw_symbol(Symbol symbol)
{
    QImage image = kit::blank_canvas(kSymbolSize);
    // The empty symbol is opaque white, unlike the others, which keep a transparent background.
    if (symbol == Symbol::empty_img) {
        image.fill(Qt::white);
        return image;
    }
    QPainter painter(&image);
    kit::prepare_painter(painter);
    switch (symbol) {
    case Symbol::Image1: paint_rimmed_disc(painter, kRoadRed); break;
    case Symbol::Image2: paint_rimmed_disc(painter, kRoadBlue); break;
    case Symbol::Image9: paint_six(painter); break;
    case Symbol::Image15: paint_star(painter); break;
    case Symbol::Image18: paint_ring(painter, kRoadRed); break;
    case Symbol::Image19: paint_ring(painter, kRoadBlue); break;
    case Symbol::Image20: paint_solid_disc(painter, kRoadRed); break;
    case Symbol::Image21: paint_solid_disc(painter, kRoadBlue); break;
    case Symbol::Image22: paint_slash(painter, kRoadRed); break;
    case Symbol::Image23: paint_slash(painter, kRoadBlue); break;
    case Symbol::empty_img: break;
    }
    return image;
}
}  // namespace

QImage road_symbol(Symbol symbol)
{
    // The switch draws eleven symbols, so they fit within the limit and stay cached. Drawing runs
    // while the cache's lock is held, so draw_symbol must not call road_symbol.
    static kit::PictureCache<Symbol> symbols(16);
    return symbols.get(symbol, [symbol] { return draw_symbol(symbol); });
}

}  // namespace artwork
