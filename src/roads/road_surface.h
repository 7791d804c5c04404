#pragma once

#include <QImage>
#include <QSize>

// A road's retained picture: 100 columns of square cells of `cellSize` pixels and `rows`
// rows. Marks stay until the surface is cleared; the grid shows its leftmost part.
struct RoadSurface {
    static constexpr int kColumns = 100;

    int rows = 0;
    int cellSize = 0;
    QSize gridSize;  // the grid's client area at the table's current size
    QImage picture;  // kColumns * cellSize wide, rows * cellSize high
};

RoadSurface make_road_surface(int rows, int cellSize, QSize gridSize);
// Blanks every cell.
void clear_surface(RoadSurface& surface);
// Scales `symbol` into cell (column, row); a cell outside the surface is left undrawn.
void stamp_cell(RoadSurface& surface, int column, int row, const QImage& symbol);
// Paints a whole picture stretched over the grid's client area (a restored road picture).
void paint_stretched(RoadSurface& surface, const QImage& picture);
// What the grid shows: the leftmost gridSize of the surface with its dotted cell lines.
QImage grid_picture(const RoadSurface& surface);
