#pragma once

#include "training/statistics.h"

#include <QPolygonF>
#include <QWidget>

#include <utility>
#include <vector>

// The bankroll over the session's coups, drawn with QPainter: the bankroll, the path it would
// have taken had every coup returned its expectation, and a line where each shoe began.
class BankrollChart : public QWidget {
public:
    explicit BankrollChart(QWidget* parent);
    void setPath(std::vector<PathPoint> path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The plot's lines for the current path and size, so a repaint only strokes them.
    void placeLines();
    QRect plotArea() const;
    // The values at the plot's bottom and top edges.
    std::pair<double, double> valueRange() const;

    std::vector<PathPoint> path_;
    qint64 low_ = 0;
    qint64 high_ = 0;
    QPolygonF bankrollLine_;
    QPolygonF expectedLine_;
    std::vector<qreal> shoeStarts_;
};
