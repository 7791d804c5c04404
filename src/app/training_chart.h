#pragma once

#include "training/statistics.h"

#include <QWidget>

#include <vector>

// The bankroll over the session's coups, drawn with QPainter: the bankroll, the path it would
// have taken had every coup returned its expectation, and a line where each shoe began.
class BankrollChart : public QWidget {
public:
    explicit BankrollChart(QWidget* parent);
    void setPath(std::vector<PathPoint> path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PathPoint> path_;
    qint64 low_ = 0;
    qint64 high_ = 0;
};
