/*
 * Draws the table's pictures, felts and roads from cached images and passes left clicks to
 * callbacks. The setters of the picture and road widgets compare keys first, so repeated calls
 * with unchanged content cause no repaint; the felt instead checks its size while painting.
 */
#include "app/table_widgets.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent, Fit fit) : QWidget(parent), fit_(fit) {}

void PictureBox::setImage(const QImage& image)
{
    // The key identifies the image data, not its look: an equal picture built anew is converted
    // again.
    if (image.cacheKey() == imageKey_)
        return;
    imageKey_ = image.cacheKey();
    pixmap_ = QPixmap::fromImage(image);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (pixmap_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fit_ == Fit::Stretch) {
        painter.drawPixmap(rect(), pixmap_);
        return;
    }
    QRect target(QPoint(0, 0), pixmap_.size());
    target.moveCenter(rect().center());
    painter.drawPixmap(target, pixmap_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the widget and released outside does not count as a click.
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onClick();
}

FeltPanel::FeltPanel(QWidget* parent, std::function<QImage(QSize)> felt) : QWidget(parent), felt_(std::move(felt)) {}

void FeltPanel::paintEvent(QPaintEvent*)
{
    // The pixmap starts null with size 0 by 0, so the first paint makes the felt.
    if (pixmap_.size() != size())
        pixmap_ = QPixmap::fromImage(felt_(size()));
    QPainter(this).drawPixmap(0, 0, pixmap_);
}

RoadGrid::RoadGrid(QWidget* parent) : QWidget(parent)
{
    // The roads are drawn by the program only.
    setEnabled(false);
    // Qt no longer clears the background for this widget, so paintEvent must cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RoadGrid::setRoad(const RoadSurface& road)
{
    if (road.picture.cacheKey() == key_ && road.gridSize == gridSize_)
        return;
    key_ = road.picture.cacheKey();
    gridSize_ = road.gridSize;
    image_ = grid_picture(road);
    update();
}

void RoadGrid::setScale(double scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    update();
}

void RoadGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // At full size the image is copied pixel for pixel, without smoothing.
    if (scale_ == 1.0) {
        painter.drawImage(0, 0, image_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An image of 600 by 180 at scale 0.5 fills 300 by 90 from the top left corner.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image_.size()) * scale_), image_);
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A double click brings two releases, so onClick, when set, runs twice beside onDoubleClick.
    if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onClick();
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onDoubleClick && event->button() == Qt::LeftButton)
        onDoubleClick();
    QLabel::mouseDoubleClickEvent(event);
}
