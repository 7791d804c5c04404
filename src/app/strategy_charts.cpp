/*
 * Draws the two charts of a strategy run, a histogram of final bankrolls and percentile bands over
 * the coups. `setFigures` stores new figures and calls `redraw`, which marks the kept picture
 * stale; the next `paintEvent` has the subclass's `draw` fill it again, and later repaints copy
 * from it. Both charts share the margins, the title, the keys and the `Scale` mapping, and show a
 * hint while they have too little data.
 */
#include "app/strategy_charts.h"

#include "app/training_look.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
const QColor kLoss(0xd9, 0x5b, 0x4b);
const QColor kGain(0x4f, 0xb0, 0x6a);
const QColor kStart(0xf3, 0xc8, 0x4b);
// Both bands are translucent, so the grid lines drawn before them stay visible.
const QColor kOuterBand(0x7f, 0xc8, 0xff, 70);
const QColor kInnerBand(0x7f, 0xc8, 0xff, 150);
const QColor kMedian(0xff, 0xff, 0xff);
// Margins around the plot: the left one holds the axis labels, the top one the title and the keys,
// the bottom one the labels of the axis ends. A 300 by 200 widget leaves a plot of 230 by 146.
constexpr int kLeft = 58, kRight = 12, kTop = 34, kBottom = 20;

QRect plot_area(const QRect& area)
{
    return area.adjusted(kLeft, kTop, -kRight, -kBottom);
}

void draw_title(QPainter& painter, const QRect& area, const QString& title)
{
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(kChartText);
    painter.drawText(area.adjusted(6, 1, -6, 0), Qt::AlignLeft | Qt::AlignTop, title);
    // The painter goes back to the normal weight, as the keys and labels drawn next use its
    // current font.
    bold.setBold(false);
    painter.setFont(bold);
}

// A key of the chart: a swatch and its text, placed from `x` under the title; returns the
// next free x.
int draw_key(QPainter& painter, int x, const QColor& color, const QString& text)
{
    painter.fillRect(x, 22, 14, 7, color);
    painter.setPen(kChartText);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText(x + 18, 30, text);
    // The swatch takes 14 pixels and a gap of 4, and 12 more separate the keys: text 40 wide
    // placed at 58 returns 128.
    return x + 18 + width + 12;
}

// Maps bankrolls from [low, high] onto the plot's height.
struct Scale {
    double low, high;
    QRect plot;
    // Screen y grows downwards, so higher values are subtracted from the bottom. With low 0, high
    // 100, a bottom of 179 and a height of 146, the value 50 lands at 106. The divisor is at least
    // 1, which avoids dividing by zero when both ends are equal.
    double y(double v) const { return plot.bottom() - (v - low) / std::max(high - low, 1.0) * plot.height(); }
    double x(double v) const { return plot.left() + (v - low) / std::max(high - low, 1.0) * plot.width(); }
};

void draw_money_levels(QPainter& painter, const Scale& scale)
{
    for (int k = 0; k <= 4; ++k) {
        const double v = scale.low + (scale.high - scale.low) * k / 4;
        const double y = scale.y(v);
        painter.setPen(kChartGrid);
        painter.drawLine(QPointF(scale.plot.left(), y), QPointF(scale.plot.right(), y));
        painter.setPen(kChartText);
        painter.drawText(QRectF(0, y - 9, kLeft - 6, 18), Qt::AlignRight | Qt::AlignVCenter, short_money(v));
    }
}
}  // namespace

CachedChart::CachedChart(QWidget* parent) : QWidget(parent)
{
    // Qt then skips clearing the background before a paint. That holds only because the picture is
    // filled completely and covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 150);
}

void CachedChart::redraw()
{
    stale_ = true;
    // `update` only schedules a repaint, so several changes in a row cost one drawing.
    update();
}

void CachedChart::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // Measured in device pixels, so a move to a screen with another ratio also makes the picture
    // anew: 240 by 150 at ratio 2 needs 480 by 300.
    const QSize pixels = size() * ratio;
    if (stale_ || picture_.size() != pixels) {
        picture_ = QPixmap(pixels);
        // Lets `draw` work in the widget's own coordinates whatever the ratio is.
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(kChartBackground);
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, rect());
        stale_ = false;
    }
    QPainter painter(this);
    // Only the exposed part is copied. The source rectangle counts in the picture's device pixels,
    // hence the multiplication by the ratio.
    painter.drawPixmap(event->rect(), picture_,
                       QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

FinalBankrollHistogram::FinalBankrollHistogram(QWidget* parent) : CachedChart(parent) {}

void FinalBankrollHistogram::setFigures(Histogram histogram, qint64 startBankroll, qint64 sessions)
{
    histogram_ = std::move(histogram);
    start_ = startBankroll;
    sessions_ = sessions;
    redraw();
}

void FinalBankrollHistogram::draw(QPainter& painter, const QRect& area) const
{
    draw_title(painter, area, QStringLiteral("최종 잔액 분포 (세션 %1개)").arg(money(sessions_)));
    const int keyX = draw_key(painter, kLeft, kLoss, QStringLiteral("시작 금액보다 적음"));
    draw_key(painter, keyX, kGain, QStringLiteral("시작 금액 이상"));
    const QRect plot = plot_area(area);
    if (histogram_.counts.empty()) {
        painter.setPen(kChartText);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("실행하면 세션별 최종 잔액이 그려집니다."));
        return;
    }
    // Dereferencing the result relies on the return above for empty counts.
    const qint64 most = *std::max_element(histogram_.counts.begin(), histogram_.counts.end());
    const Scale counts{0, double(most), plot};
    for (int k = 0; k <= 4; ++k) {
        const double v = double(most) * k / 4;
        painter.setPen(kChartGrid);
        painter.drawLine(QPointF(plot.left(), counts.y(v)), QPointF(plot.right(), counts.y(v)));
        painter.setPen(kChartText);
        // Quarters of the highest count are rounded for the label only: with 10 the lines stand at
        // 2.5 and 7.5 and read 3 and 8.
        painter.drawText(QRectF(0, counts.y(v) - 9, kLeft - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(qRound64(v)));
    }
    // One range (every session ended alike) is one bar in the middle.
    const bool single = histogram_.counts.size() == 1;
    const double low = single ? double(histogram_.low) - 1 : double(histogram_.low);
    const double high = single ? double(histogram_.high) + 1 : double(histogram_.high);
    // The start is taken into the axis so that its line falls inside the plot even when every
    // session ended on one side of it. Ranges from 8000 to 12000 with a start of 13000 give an
    // axis from 8000 to 13000.
    const Scale money_scale{std::min(low, double(start_)), std::max(high, double(start_)), plot};
    const double width = (high - low) / double(histogram_.counts.size());
    // Keeps the bars' edges sharp; it stays off for the rest of this drawing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < histogram_.counts.size(); ++i) {
        const double from = low + width * double(i);
        const QRectF bar(QPointF(money_scale.x(from) + 1, counts.y(double(histogram_.counts[i]))),
                         QPointF(money_scale.x(from + width) - 1, plot.bottom()));
        // A range that contains the start is coloured by its middle: from 9000 with a width of
        // 1500 the middle is 9750, so a start of 10000 makes it a loss.
        painter.fillRect(bar, from + width / 2 < double(start_) ? kLoss : kGain);
    }
    painter.setPen(QPen(kStart, 2, Qt::DashLine));
    painter.drawLine(QPointF(money_scale.x(double(start_)), plot.top()),
                     QPointF(money_scale.x(double(start_)), plot.bottom()));
    painter.setPen(kChartText);
    const QRectF below(plot.left(), plot.bottom() + 2, plot.width(), 18);
    painter.drawText(below, Qt::AlignLeft, short_money(money_scale.low));
    painter.drawText(below, Qt::AlignRight, short_money(money_scale.high));
    // The start's label sits at the top of its line, on the side with more room.
    const double startX = money_scale.x(double(start_));
    const bool leftOfLine = startX > plot.center().x();
    painter.setPen(kStart);
    // The box is 120 wide and 4 away from the line, hence 124 on the left side.
    painter.drawText(QRectF(leftOfLine ? startX - 124 : startX + 4, plot.top(), 120, 18),
                     (leftOfLine ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                     QStringLiteral("시작 ") + short_money(double(start_)));
}

BankrollBandsChart::BankrollBandsChart(QWidget* parent) : CachedChart(parent) {}

void BankrollBandsChart::setFigures(std::vector<Percentiles> bands, qint32 coups, qint64 startBankroll)
{
    bands_ = std::move(bands);
    coups_ = coups;
    start_ = startBankroll;
    redraw();
}

void BankrollBandsChart::draw(QPainter& painter, const QRect& area) const
{
    draw_title(painter, area, QStringLiteral("게임에 따른 잔액의 백분위 (세션들 사이)"));
    int keyX = draw_key(painter, kLeft, kOuterBand, QStringLiteral("5~95%"));
    keyX = draw_key(painter, keyX, kInnerBand, QStringLiteral("25~75%"));
    keyX = draw_key(painter, keyX, kMedian, QStringLiteral("중앙값"));
    draw_key(painter, keyX, kStart, QStringLiteral("시작"));
    const QRect plot = plot_area(area);
    // Two points are the least that work, since `x` below divides by the number of points minus
    // one.
    if (bands_.size() < 2) {
        painter.setPen(kChartText);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("실행하면 게임에 따른 잔액의 범위가 그려집니다."));
        return;
    }
    // Beginning with the start keeps its line on the axis. The outer percentiles are enough, as
    // the inner ones and the median lie between them.
    double low = double(start_), high = double(start_);
    for (const Percentiles& p : bands_) {
        low = std::min(low, p.p5);
        high = std::max(high, p.p95);
    }
    // Five percent of air at both ends: values from 8000 to 12000 give an axis from 7800 to 12200.
    // The minimum of 1 keeps a span when all values are equal.
    const double margin = std::max(1.0, (high - low) * 0.05);
    const Scale scale{low - margin, high + margin, plot};
    draw_money_levels(painter, scale);
    const double last = double(bands_.size() - 1);
    // Spreads the points evenly by index; of five points the second stands at a quarter of the
    // width.
    const auto x = [&](std::size_t i) { return plot.left() + double(i) / last * plot.width(); };
    const auto band = [&](double Percentiles::*lower, double Percentiles::*upper, const QColor& color) {
        QPolygonF shape;
        for (std::size_t i = 0; i < bands_.size(); ++i)
            shape << QPointF(x(i), scale.y(bands_[i].*upper));
        // The outline runs along the upper edge to the right and back along the lower one, so the
        // polygon closes without crossing itself. The index is unsigned, so it is tested before it
        // is decremented; three points are visited as 2, 1, 0.
        for (std::size_t i = bands_.size(); i-- > 0;)
            shape << QPointF(x(i), scale.y(bands_[i].*lower));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(shape);
    };
    // Order matters from here: the inner band lies over the outer one, and the median and the
    // start line are drawn last to stay on top.
    band(&Percentiles::p5, &Percentiles::p95, kOuterBand);
    band(&Percentiles::p25, &Percentiles::p75, kInnerBand);
    QPolygonF median;
    for (std::size_t i = 0; i < bands_.size(); ++i)
        median << QPointF(x(i), scale.y(bands_[i].p50));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kMedian, 2));
    painter.drawPolyline(median);
    painter.setPen(QPen(kStart, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), scale.y(double(start_))), QPointF(plot.right(), scale.y(double(start_))));
    painter.setPen(kChartText);
    const QRectF below(plot.left(), plot.bottom() + 2, plot.width(), 18);
    painter.drawText(below, Qt::AlignLeft, QStringLiteral("0"));
    painter.drawText(below, Qt::AlignRight, QStringLiteral("%1게임").arg(money(coups_)));
}
