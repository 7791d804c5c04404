#include "assets/artwork.h"
#include "assets/paint_kit.h"
#include "assets/suits.h"

#include <QLinearGradient>

#include <algorithm>
#include <tuple>

namespace artwork {
namespace {
enum class Felt { Player, Banker, Burn, Cut };

const QColor kFeltGold(228, 190, 92);

struct SideLook {
    QString caption;
    QColor edge;
    QColor light;
    QColor deep;
};

SideLook side_look(Felt felt)
{
    if (felt == Felt::Player)
        return {QStringLiteral("PLAYER"), QColor(30, 80, 200), QColor(110, 160, 255), QColor(16, 52, 170)};
    return {QStringLiteral("BANKER"), QColor(196, 30, 36), QColor(255, 110, 100), QColor(168, 14, 24)};
}

// The rim stays the same in pixels, so a tall panel does not get a thick, bulging edge.
constexpr qreal kEdgeWidth = 6;
constexpr qreal kEdgeRadius = 14;
constexpr qreal kGoldLineInset = 8;

// The caption's capital height comes from the width; on a low panel it shrinks so the caption
// and the curve still fit above the cards' row.
constexpr qreal kCaptionPerWidth = 0.115;
constexpr qreal kCaptionTop = 16;  // clear of the gold line inside the edge
// Where the cards' row starts, as a share of the height.
constexpr qreal kUpperPart = 0.47;
// The curve below the caption, in capital heights: its ends, how far it bows, the second line.
constexpr qreal kCurveDrop = 0.3;
constexpr qreal kCurveSag = 0.45;
constexpr qreal kCurveGap = 0.2;
constexpr qreal kMarkHeight = 1 + kCurveDrop + kCurveSag + kCurveGap;

// Where the caption's capital letters lie; the curve is placed from it. Spare height goes
// a little more below the curve than above the caption.
QRectF caption_box(QSizeF size)
{
    const qreal w = size.width();
    const qreal room = std::max<qreal>(0, size.height() * kUpperPart - kCaptionTop);
    const qreal capital = std::min(w * kCaptionPerWidth, room / kMarkHeight);
    const qreal top = kCaptionTop + (room - capital * kMarkHeight) * 0.4;
    return {w * 0.1, top, w * 0.8, capital};
}

// A coloured edge around the felt with a thin gold line inside it.
void paint_edge(QPainter& painter, QSizeF size, const QColor& edge)
{
    const qreal half = kEdgeWidth / 2;
    const QRectF outer = QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, kEdgeWidth));
    painter.drawRoundedRect(outer, kEdgeRadius, kEdgeRadius);
    const qreal inset = kGoldLineInset - half;
    painter.setPen(QPen(kFeltGold, 1.0));
    painter.drawRoundedRect(outer.adjusted(inset, inset, -inset, -inset), kEdgeRadius - inset, kEdgeRadius - inset);
}

// The table's curved line, doubled, bowing down under the caption.
void paint_curve(QPainter& painter, QSizeF size, const QRectF& caption)
{
    const qreal w = size.width(), capital = caption.height();
    const qreal ends = caption.bottom() + capital * kCurveDrop;
    const qreal sag = capital * kCurveSag;
    for (const auto& [drop, width] :
         {std::pair{0.0, capital * 0.065}, std::pair{capital * kCurveGap, capital * 0.028}}) {
        QPainterPath curve;
        curve.moveTo(w * 0.05, ends + drop);
        curve.quadTo(w * 0.5, ends + drop + 2 * sag, w * 0.95, ends + drop);
        painter.setPen(QPen(kFeltGold, std::max<qreal>(1.0, width), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
    }
}

// Big embossed lettering: a soft shadow, a gold outline and a shaded fill.
void paint_caption(QPainter& painter, const QRectF& box, const SideLook& look)
{
    const QPainterPath text = kit::fitted_text(look.caption, kit::bold_sans(), box);
    const qreal outline = std::max<qreal>(1.2, box.height() * 0.065);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawPath(text.translated(outline, outline * 1.3));

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, look.light);
    fill.setColorAt(0.55, look.edge);
    fill.setColorAt(1, look.deep);
    painter.setPen(QPen(kFeltGold, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(text);
}

QImage draw_side(QSize size, Felt felt)
{
    const SideLook look = side_look(felt);
    QImage image = kit::baize(size);
    QPainter painter(&image);
    kit::prepare_painter(painter);
    const QRectF caption = caption_box(size);
    paint_curve(painter, size, caption);
    paint_caption(painter, caption, look);
    paint_edge(painter, size, look.edge);
    return image;
}

// A gold double frame with a small suit sign in each corner.
QImage draw_burn(QSize size)
{
    QImage image = kit::baize(size);
    QPainter painter(&image);
    kit::prepare_painter(painter);
    const qreal unit = std::min(size.width(), size.height()) / 100.0;
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFeltGold, std::max<qreal>(1.5, 0.7 * unit)));
    painter.drawRoundedRect(frame, 3 * unit, 3 * unit);
    painter.setPen(QPen(kFeltGold, 1.0));
    painter.drawRoundedRect(frame.adjusted(1.5 * unit, 1.5 * unit, -1.5 * unit, -1.5 * unit), 2 * unit, 2 * unit);

    const qreal sign = 5 * unit;
    const qreal margin = 5 * unit;
    const QPointF corners[] = {{margin, margin},
                               {size.width() - margin - sign, margin},
                               {margin, size.height() - margin - sign},
                               {size.width() - margin - sign, size.height() - margin - sign}};
    const Suit suits[] = {Suit::Spades, Suit::Hearts, Suit::Diamonds, Suit::Clubs};
    for (int i = 0; i < 4; ++i)
        painter.fillPath(suit_path(suits[i], QRectF(corners[i], QSizeF(sign, sign))), kFeltGold);
    return image;
}

// The stack of cards in the shoe seen from the side: many thin card edges.
void paint_card_stack(QPainter& painter, const QRectF& stack)
{
    painter.fillRect(stack, QColor(236, 236, 230));
    painter.setPen(QPen(QColor(170, 170, 165), 0.6));
    const qreal step = std::max<qreal>(1.6, stack.width() / 90);
    for (qreal x = stack.left() + step; x < stack.right(); x += step)
        painter.drawLine(QPointF(x, stack.top()), QPointF(x, stack.bottom()));
}

// A dealing shoe on the felt: a wooden box holding the stack of cards, its slanted mouth at
// the left, and the yellow cut card standing out of the stack.
QImage draw_cut(QSize size)
{
    QImage image = kit::baize(size);
    QPainter painter(&image);
    kit::prepare_painter(painter);
    const qreal w = size.width(), h = size.height();
    const QColor edge(24, 12, 6);
    const qreal line = std::max<qreal>(1.0, h * 0.008);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawEllipse(QRectF(w * 0.06, h * 0.78, w * 0.9, h * 0.14));

    painter.setPen(QPen(edge, line));
    painter.setBrush(QColor(40, 20, 10));
    painter.drawRect(QRectF(w * 0.22, h * 0.30, w * 0.70, h * 0.30));

    paint_card_stack(painter, QRectF(w * 0.25, h * 0.26, w * 0.64, h * 0.34));

    const QRectF cut(w * 0.60, h * 0.07, std::max<qreal>(3, w * 0.022), h * 0.50);
    painter.save();
    painter.translate(cut.center());
    painter.rotate(-7);
    painter.translate(-cut.center());
    painter.setPen(QPen(QColor(120, 90, 0), line));
    painter.setBrush(QColor(250, 204, 20));
    painter.drawRect(cut);
    painter.restore();

    QPainterPath front;
    front.moveTo(w * 0.07, h * 0.86);
    front.lineTo(w * 0.15, h * 0.54);
    front.lineTo(w * 0.93, h * 0.54);
    front.lineTo(w * 0.93, h * 0.86);
    front.closeSubpath();
    QLinearGradient wood(0, h * 0.54, 0, h * 0.86);
    wood.setColorAt(0, QColor(122, 72, 38));
    wood.setColorAt(1, QColor(58, 30, 14));
    painter.setPen(QPen(edge, line));
    painter.setBrush(wood);
    painter.drawPath(front);
    painter.setPen(QPen(kFeltGold, std::max<qreal>(1.0, h * 0.012)));
    painter.drawLine(QPointF(w * 0.17, h * 0.62), QPointF(w * 0.91, h * 0.62));

    // The mouth where the cards slide out.
    QPainterPath mouth;
    mouth.moveTo(w * 0.04, h * 0.88);
    mouth.lineTo(w * 0.19, h * 0.26);
    mouth.lineTo(w * 0.25, h * 0.26);
    mouth.lineTo(w * 0.12, h * 0.88);
    mouth.closeSubpath();
    painter.setPen(QPen(edge, line));
    painter.setBrush(QColor(30, 30, 34));
    painter.drawPath(mouth);
    return image;
}

QImage draw_felt(Felt felt, QSize size)
{
    switch (felt) {
    case Felt::Player:
    case Felt::Banker: return draw_side(size, felt);
    case Felt::Burn: return draw_burn(size);
    case Felt::Cut: return draw_cut(size);
    }
    return {};
}

QImage cached_felt(Felt felt, QSize size)
{
    if (size.isEmpty())
        return {};
    static kit::PictureCache<std::tuple<Felt, int, int>> felts(32);
    return felts.get({felt, size.width(), size.height()}, [felt, size] { return draw_felt(felt, size); });
}
}  // namespace

QImage player_felt(QSize size)
{
    return cached_felt(Felt::Player, size);
}
QImage banker_felt(QSize size)
{
    return cached_felt(Felt::Banker, size);
}
QImage burn_felt(QSize size)
{
    return cached_felt(Felt::Burn, size);
}
QImage cut_picture(QSize size)
{
    return cached_felt(Felt::Cut, size);
}

}  // namespace artwork
