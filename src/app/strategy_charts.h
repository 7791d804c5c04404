#pragma once

#include "training/strategy.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

// A chart drawn with QPainter into a picture that is kept until its figures or its size
// change, so that a repaint only copies the picture.
class CachedChart : public QWidget {
public:
    explicit CachedChart(QWidget* parent);

protected:
    // Draws the whole chart on `painter` over `area` (the widget's rectangle).
    virtual void draw(QPainter& painter, const QRect& area) const = 0;
    // The figures changed: the next repaint draws the picture anew.
    void redraw();

    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool stale_ = true;
};

// The final bankrolls of a strategy run's sessions as a histogram, with the starting bankroll
// marked: ranges below it (losses) in red, the others in green.
class FinalBankrollHistogram : public CachedChart {
public:
    explicit FinalBankrollHistogram(QWidget* parent);
    void setFigures(Histogram histogram, qint64 startBankroll, qint64 sessions);
    const Histogram& histogram() const { return histogram_; }

protected:
    void draw(QPainter& painter, const QRect& area) const override;

private:
    Histogram histogram_;
    qint64 start_ = 0;
    qint64 sessions_ = 0;
};

// The bankroll over a session's coups: the bands between the 5th and 95th and the 25th and
// 75th percentiles of the sessions, the median and the starting bankroll.
class BankrollBandsChart : public CachedChart {
public:
    explicit BankrollBandsChart(QWidget* parent);
    void setFigures(std::vector<Percentiles> bands, qint32 coups, qint64 startBankroll);

protected:
    void draw(QPainter& painter, const QRect& area) const override;

private:
    std::vector<Percentiles> bands_;
    qint32 coups_ = 0;
    qint64 start_ = 0;
};
