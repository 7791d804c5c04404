#pragma once

#include "roads/road_surface.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

// Small widgets of the game table. They show what they are given and report clicks; the
// table state stays with the controller.

// A picture stretched over the widget (card slots, badges, the cut panel's picture), or
// centred at its own size (the legend indicators).
class PictureBox : public QWidget {
public:
    enum class Fit { Stretch, Centre };

    explicit PictureBox(QWidget* parent, Fit fit = Fit::Stretch);

    // Shows `image`; the conversion for the screen happens only when the picture changed.
    void setImage(const QImage& image);

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Fit fit_;
    qint64 imageKey_ = -1;
    QPixmap pixmap_;
};

// A panel whose background is a picture made for its size (the table felts), made again
// only when the panel's size changes.
class FeltPanel : public QWidget {
public:
    FeltPanel(QWidget* parent, std::function<QImage(QSize)> felt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QImage(QSize)> felt_;
    QPixmap pixmap_;
};

// A road grid: shows the road's picture as it is, takes no input and never scrolls.
class RoadGrid : public QWidget {
public:
    explicit RoadGrid(QWidget* parent);

    // Shows the road; the grid's picture is made again only when the road changed.
    void setRoad(const RoadSurface& road);
    // Draws the road at `scale` of its own size: its cells stay as they are, only smaller.
    void setScale(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale_ = 1.0;
    qint64 key_ = -1;
    QSize gridSize_;
    QImage image_;
};

// A text panel that can be clicked (bet amount boxes) or double-clicked (the header).
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
