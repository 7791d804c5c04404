// Placeholder road surfaces until the drawn roads exist.
#include "roads/road_surface.h"

// Defines the same functions as `road_surface.cpp`, so a program can link only one of the two.
RoadSurface make_road_surface(int rows, int cellSize, QSize gridSize)
{
    RoadSurface surface;
    surface.rows = rows;
    surface.cellSize = cellSize;
    surface.gridSize = gridSize;
    surface.picture = QImage(RoadSurface::kColumns * cellSize, rows * cellSize, QImage::Format_RGB32);
    // The pixels of a new `QImage` are uninitialised until filled.
    surface.picture.fill(Qt::white);
    return surface;
}
void clear_surface(RoadSurface& surface) { surface.picture.fill(Qt::white); }
void stamp_cell(RoadSurface&, int, int, const QImage&) {}
void paint_stretched(RoadSurface&, const QImage&) {}
// Cuts out the top left part without adding cell lines; as `stamp_cell` draws nothing here, it
// holds no marks.
QImage grid_picture(const RoadSurface& surface) { return surface.picture.copy(0, 0, surface.gridSize.width(), surface.gridSize.height()); }
