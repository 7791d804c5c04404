/*
 * Draws the bankroll chart in two stages, so that repainting stays cheap. setPath() stores the
 * coups with their lowest and highest values, then placeLines() turns them into pixel positions; a
 * resize repeats only that second step. paintEvent() strokes the stored lines and works out the
 * grid from the same value range and the same y formula, so the two copies of that formula have to
 * change together.
 */
#include "app/training_chart.h"

#include "app/training_look.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor& kBackground = kChartBackground;
const QColor& kGrid = kChartGrid;
const QColor& kText = kChartText;
const QColor kBankroll(0xf3, 0xc8, 0x4b);
const QColor kExpected(0x7f, 0xc8, 0xff);
const QColor kShoe(0x9a, 0x8e, 0x70);
constexpr int kLeft = 92, kRight = 14, kTop = 34, kBottom = 30;
}  // namespace

BankrollChart::BankrollChart(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole
    // rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(160);
}

void BankrollChart::setPath(std::vector<PathPoint> path)
{
    path_ = std::move(path);
    low_ = high_ = 0;
    if (!path_.empty()) {
        low_ = high_ = path_.front().bankroll;
        for (const PathPoint& p : path_) {
            // Rounding the expected value outwards keeps a fractional point inside the range: 99.4
            // can lower low_ to 99 and raise high_ to 100.
            low_ = std::min({low_, qint64(p.bankroll), qint64(std::floor(p.expected))});
            high_ = std::max({high_, qint64(p.bankroll), qint64(std::ceil(p.expected))});
        }
    }
    placeLines();
    update();
}

void BankrollChart::resizeEvent(QResizeEvent*)
{
    placeLines();
}

QRect BankrollChart::plotArea() const
{
    return QRect(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom);
}

std::pair<double, double> BankrollChart::valueRange() const
{
    // The span is at least 1, so a flat path still has a height to divide by. A bankroll fixed at
    // 1,000 gives 999.95 to 1,000.05; a range of 1,000 to 2,000 gets 5% on each side, 950 to
    // 2,050.
    const double span = std::max<double>(1.0, double(high_ - low_));
    return {low_ - span * 0.05, high_ + span * 0.05};
}

void BankrollChart::placeLines()
{
    // Cleared before the early return, so a path or a size too small to draw leaves no old lines
    // behind.
    bankrollLine_.clear();
    expectedLine_.clear();
    shoeStarts_.clear();
    const QRect plot = plotArea();
    if (path_.size() < 2 || plot.width() < 1 || plot.height() < 1)
        return;
    const auto [low, high] = valueRange();
    const auto y = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };
    const double last = double(path_.size() - 1);
    const auto x = [&](std::size_t i) { return plot.left() + double(i) / last * plot.width(); };

    for (std::size_t i = 0; i < path_.size(); ++i)
        if (path_[i].newShoe)
            shoeStarts_.push_back(x(i));

    // Many coups share a pixel column: each column draws its lowest and highest value.
    const std::size_t perColumn = std::max<std::size_t>(1, path_.size() / std::size_t(plot.width()));
    // Each bucket of perColumn coups gives one or two points at its first coup's x. With 5,000
    // coups on 1,000 pixels a bucket holds 5; equal values give a single point, and the last
    // bucket may be shorter.
    const auto place = [&](auto value, QPolygonF& line) {
        for (std::size_t i = 0; i < path_.size(); i += perColumn) {
            double lo = value(path_[i]), hi = lo;
            for (std::size_t j = i + 1; j < std::min(path_.size(), i + perColumn); ++j) {
                lo = std::min(lo, value(path_[j]));
                hi = std::max(hi, value(path_[j]));
            }
            line << QPointF(x(i), y(lo));
            if (hi != lo)
                line << QPointF(x(i), y(hi));
        }
    };
    place([](const PathPoint& p) { return p.expected; }, expectedLine_);
    place([](const PathPoint& p) { return double(p.bankroll); }, bankrollLine_);
}

void BankrollChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(kText);
    const QRect plot = plotArea();

    // Legend.
    painter.setRenderHint(QPainter::Antialiasing);
    const auto legend = [&](int x, const QColor& color, Qt::PenStyle style, const QString& text) {
        painter.setPen(QPen(color, 3, style));
        painter.drawLine(x, 16, x + 28, 16);
        painter.setPen(kText);
        painter.drawText(x + 34, 21, text);
    };
    legend(kLeft, kBankroll, Qt::SolidLine, QStringLiteral("잔액"));
    legend(kLeft + 110, kExpected, Qt::DashLine, QStringLiteral("기대 경로 (하우스 엣지만큼)"));
    legend(kLeft + 380, kShoe, Qt::DotLine, QStringLiteral("새 슈"));

    if (path_.size() < 2) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("두 게임 이상 기록되면 차트가 그려집니다."));
        return;
    }
    const auto [low, high] = valueRange();
    const auto y = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    // Grid with five levels.
    for (int k = 0; k <= 4; ++k) {
        const double v = low + (high - low) * k / 4;
        painter.setPen(kGrid);
        painter.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        painter.setPen(kText);
        painter.drawText(QRectF(0, y(v) - 9, kLeft - 6, 18), Qt::AlignRight | Qt::AlignVCenter, short_money(v));
    }
    // Uses the text pen left by the last turn of the loop.
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 20), Qt::AlignRight,
                     QStringLiteral("%1게임").arg(path_.size()));

    // The lines hold up to two points a pixel column: smoothing them costs more than it shows.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kShoe, 1, Qt::DotLine));
    for (const qreal x : shoeStarts_)
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(QPen(kExpected, 1, Qt::DashLine));
    painter.drawPolyline(expectedLine_);
    painter.setPen(QPen(kBankroll, 2));
    painter.drawPolyline(bankrollLine_);
}
