/*
 * Turns a card code into its finished face and caches it. draw_face splits the code into suit and
 * rank, and the rank decides what fills the middle: a court panel, the large ace or a pattern of
 * pips. The corner indices are added to whichever was drawn. All positions are fixed pixels on the
 * 84 x 112 card, so a new card size means new layout numbers too. blank_card is the base here and
 * for the card back.
 */
#include "assets/artwork.h"
#include "assets/card_parts.h"
#include "assets/paint_kit.h"
#include "game/cards.h"

#include <vector>

namespace artwork {
namespace {
constexpr QPointF kCardCentre{kCardSize.width() / 2.0, kCardSize.height() / 2.0};
constexpr QRectF kCourtPanel{17.5, 14.5, 49, 83};
constexpr QSizeF kPipSize{15, 16};

// Pip columns and the rows of the top and bottom pips of the classic layouts.
constexpr qreal kLeft = 27, kMiddle = 42, kRight = 57;
constexpr qreal kTop = 23, kBottom = 89;

// Maps 0..1 onto the pip rows: 0 gives 23, 1 gives 89, and 0.5 gives 56, the card's middle.
qreal row(qreal fraction)
{
    return kTop + (kBottom - kTop) * fraction;
}

// The pip centres of the two to ten, in the classic arrangement.
std::vector<QPointF> pip_centres(int pips)
{
    std::vector<QPointF> centres;
    const auto pair = [&centres](qreal y) {
        centres.emplace_back(kLeft, y);
        centres.emplace_back(kRight, y);
    };
    const auto middle = [&centres](qreal y) { centres.emplace_back(kMiddle, y); };
    switch (pips) {
    case 2:
        middle(row(0));
        middle(row(1));
        break;
    case 3:
        middle(row(0));
        middle(row(0.5));
        middle(row(1));
        break;
    case 4:
        pair(row(0));
        pair(row(1));
        break;
    case 5:
        pair(row(0));
        middle(row(0.5));
        pair(row(1));
        break;
    case 6:
        pair(row(0));
        pair(row(0.5));
        pair(row(1));
        break;
    case 7:
        pair(row(0));
        // The odd pip sits at y = 39.5 with no partner below, so the seven is the one layout here
        // that differs when turned upside down.
        middle(row(0.25));
        pair(row(0.5));
        pair(row(1));
        break;
    case 8:
        pair(row(0));
        middle(row(0.25));
        pair(row(0.5));
        middle(row(0.75));
        pair(row(1));
        break;
    case 9:
        for (qreal f : {0.0, 1.0 / 3, 2.0 / 3, 1.0})
            pair(row(f));
        middle(row(0.5));
        break;
    case 10:
        for (qreal f : {0.0, 1.0 / 3, 2.0 / 3, 1.0})
            pair(row(f));
        // Halfway between neighbouring rows of pairs: the pairs lie at 23, 45, 67 and 89, so the
        // single pips land at 34 and 78.
        middle(row(1.0 / 6));
        middle(row(5.0 / 6));
        break;
    default: break;
    }
    return centres;
}

// A suit sign centred on `centre`; pips below the card's middle stand on their heads.
void paint_sign(QPainter& painter, Suit suit, QPointF centre, QSizeF size)
{
    painter.save();
    painter.translate(centre);
    // The margin of 0.5 keeps a sign on the middle row upright even if its computed y is off by a
    // rounding error. Since the origin is already at the centre, the sign turns in place.
    if (centre.y() > kCardCentre.y() + 0.5)
        painter.rotate(180);
    painter.fillPath(suit_path(suit, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size)), suit_color(suit));
    painter.restore();
}

void paint_pips(QPainter& painter, Suit suit, int pips)
{
    for (QPointF centre : pip_centres(pips))
        paint_sign(painter, suit, centre, kPipSize);
}

// The ace's single large pip; the ace of spades gets the traditional larger, ornamented one.
void paint_ace(QPainter& painter, Suit suit)
{
    if (suit != Suit::Spades) {
        paint_sign(painter, suit, kCardCentre, {34, 36});
        return;
    }
    painter.save();
    painter.setPen(QPen(QColor(190, 150, 60), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kCardCentre, 27, 27);
    painter.setPen(QPen(QColor(190, 150, 60), 0.6, Qt::DotLine));
    painter.drawEllipse(kCardCentre, 24.5, 24.5);
    painter.restore();
    paint_sign(painter, suit, kCardCentre, {38, 40});
    painter.save();
    painter.setPen(QPen(Qt::white, 0.9));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the filled pip, since the white line shows only against its dark body.
    painter.drawPath(suit_path(suit, QRectF(kCardCentre.x() - 12, kCardCentre.y() - 12, 24, 25)));
    painter.restore();
}

QString rank_label(int rank)
{
    // Indexed from zero, 0 for the ace to 12 for the king, with no bounds check; the rank has to
    // be valid already.
    static const char* const labels[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return QString::fromLatin1(labels[rank]);
}

// The rank and small suit in the top-left corner, then the same turned into the bottom-right.
void paint_indices(QPainter& painter, Suit suit, const QString& label)
{
    // Only "10" has two characters and gets the wider box. Both boxes and the suit sign are
    // centred on x = 9, so they stay in line.
    const QRectF rankBox = label.size() > 1 ? QRectF(1.5, 4.5, 15, 12) : QRectF(2.5, 4.5, 13, 12);
    const QPainterPath rank = kit::fitted_text(label, kit::bold_serif(), rankBox);
    const QPainterPath sign = suit_path(suit, QRectF(4.5, 19.5, 9, 9.5));
    for (int turn = 0; turn < 2; ++turn) {
        painter.save();
        if (turn == 1) {
            // Moving the centre to the origin, turning and moving back sends (x, y) to (84 - x,
            // 112 - y), so the same two paths serve both corners.
            painter.translate(kCardCentre);
            painter.rotate(180);
            painter.translate(-kCardCentre);
        }
        painter.setPen(QPen(suit_color(suit), 0.45));
        painter.setBrush(suit_color(suit));
        painter.drawPath(rank);
        painter.fillPath(sign, suit_color(suit));
        painter.restore();
    }
}

QImage draw_face(int code)
{
    // The leading digit is the suit: 203 / 100 and 23 / 10 both give 2. The cast relies on the
    // values of Suit matching that digit.
    const Suit suit = static_cast<Suit>(code >= 100 ? code / 100 : code / 10);
    const int rank = card_rank(code);
    QImage image = cards::blank_card();
    QPainter painter(&image);
    kit::prepare_painter(painter);
    // Ranks 10..12 become court numbers 1..3, and ranks 1..9 become two to ten pips.
    if (rank >= 10)
        cards::paint_court_panel(painter, suit, rank - 9, kCourtPanel);
    else if (rank == 0)
        paint_ace(painter, suit);
    else
        paint_pips(painter, suit, rank + 1);
    paint_indices(painter, suit, rank_label(rank));
    return image;
}
}  // namespace

namespace cards {
QImage blank_card()
{
    QImage image = kit::blank_canvas(kCardSize);
    QPainter painter(&image);
    kit::prepare_painter(painter);
    painter.setPen(QPen(QColor(140, 140, 145), 1.0));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the pen of 1.0 exactly on the outermost pixels.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kCardSize.width() - 1, kCardSize.height() - 1), 5.5, 5.5);
    return image;
}
}  // namespace cards

QImage card_face(int code)
{
    // Checked before the cache, so a bad code neither takes an entry nor reaches the label table.
    if (!is_card_code(code))
        return {};
    static kit::PictureCache<int> faces(kDeckSize);
    return faces.get(code, [code] { return draw_face(code); });
}

}  // namespace artwork
