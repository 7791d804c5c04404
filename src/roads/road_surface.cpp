/*
 * Keeps each road as one wide image and derives the visible grid from it. Cell (column, row)
 * starts at pixel (column * cellSize, row * cellSize), and stamping or stretching paints straight
 * into that image. The dotted lines are drawn only on the copy made by `grid_picture`, so they
 * never mix with the stored marks. The images are 32 bits per pixel, which the direct access to
 * scan lines as `QRgb` relies on.
 */
#include "roads/road_surface.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor kBlank = Qt::white;
const QRgb kGridLine = qRgb(160, 160, 160);

// Every other pixel of the line at the right and at the bottom edge of each cell.
void draw_dotted_cell_lines(QImage& image, int cellSize, QSize cells)
{
    // Lines stop at the smaller of the image and the cell area, which also keeps the pixel writes
    // below inside the image.
    const int width = std::min(image.width(), cells.width() * cellSize);
    const int height = std::min(image.height(), cells.height() * cellSize);
    // `cellSize` is the step as well and must be at least 1. With 20 the lines lie at 19, 39, 59
    // and so on.
    for (int y = cellSize - 1; y < height; y += cellSize) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Starting at the parity of `y` colours the pixels where x + y is even: row 19 gets x = 1,
        // 3, 5. The vertical lines use the same rule, so both agree where they cross.
        for (int x = y % 2; x < width; x += 2)
            line[x] = kGridLine;
    }
    for (int x = cellSize - 1; x < width; x += cellSize) {
        for (int y = x % 2; y < height; y += 2)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kGridLine;
    }
}
}  // namespace

RoadSurface make_road_surface(int rows, int cellSize, QSize gridSize)
{
    RoadSurface surface;
    surface.rows = rows;
    surface.cellSize = cellSize;
    surface.gridSize = gridSize;
    surface.picture = QImage(RoadSurface::kColumns * cellSize, rows * cellSize, QImage::Format_RGB32);
    // A new `QImage` has uninitialised pixels, so it must be filled before anything is shown.
    clear_surface(surface);
    return surface;
}

void clear_surface(RoadSurface& surface)
{
    surface.picture.fill(kBlank);
}

void stamp_cell(RoadSurface& surface, int column, int row, const QImage& symbol)
{
    // A null symbol leaves the old mark in place instead of blanking the cell.
    if (column < 0 || column >= RoadSurface::kColumns || row < 0 || row >= surface.rows || symbol.isNull())
        return;
    const int size = surface.cellSize;
    // A symbol of the exact size is used as it is, which avoids resampling it.
    const QImage mark = symbol.size() == QSize(size, size)
                            ? symbol
                            : symbol.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRect cell(column * size, row * size, size, size);
    QPainter painter(&surface.picture);
    // The mark replaces whatever the cell held, as an opaque picture would.
    painter.fillRect(cell, kBlank);
    // Centres a symbol that is not square: 40x20 in a 20-pixel cell becomes 20x10 and is drawn 5
    // pixels down.
    painter.drawImage(cell.x() + (size - mark.width()) / 2, cell.y() + (size - mark.height()) / 2, mark);
}

void paint_stretched(RoadSurface& surface, const QImage& picture)
{
    if (picture.isNull())
        return;
    QPainter painter(&surface.picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The proportions are not kept, and whatever lies right of or below `gridSize` in the surface
    // stays.
    painter.drawImage(QRect(QPoint(0, 0), surface.gridSize), picture);
}

QImage grid_picture(const RoadSurface& surface)
{
    if (surface.gridSize.isEmpty())
        return {};
    QImage image(surface.gridSize, QImage::Format_RGB32);
    // Where the grid is larger than the surface, this white is what shows.
    image.fill(kBlank);
    {
        // The inner scope ends the painter before the line drawing writes to the pixels directly.
        QPainter painter(&image);
        painter.drawImage(0, 0, surface.picture);
    }
    draw_dotted_cell_lines(image, surface.cellSize, {RoadSurface::kColumns, surface.rows});
    return image;
}
