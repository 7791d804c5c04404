#pragma once

#include "app/tform1.h"
#include "assets/artwork.h"
#include "roads/road_fields.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using Cell = std::pair<int, int>;  // column, row

// The roads of a new shoe: start positions, then the burn step's new-shoe state; no results.
inline void start_new_shoe(TableState& s)
{
    reset_road_counters(s);
    s.SpinEdit4 = -1;
    s.gameListBox.clear();
}

// Enters the results oldest first as the settlement does: the road entry, then the letter.
inline void play(TForm1& form, const QString& letters)
{
    for (QChar letter : letters) {
        switch (letter.unicode()) {
        case u'P': form.Button5Click(); break;
        case u'B': form.Button4Click(); break;
        case u'S': form.Button8Click(); break;
        case u'T': form.Button9Click(); break;
        default: ADD_FAILURE() << "no result letter " << letter.toLatin1(); return;
        }
        form.state.gameListBox.prepend(letter);
    }
}

// The cells of a coordinate list, oldest first.
inline std::vector<Cell> cells_oldest_first(const QStringList& lines)
{
    std::vector<Cell> cells;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const RoadCell cell = parse_coordinate_line(lines.at(i));
        cells.emplace_back(cell.column, cell.row);
    }
    return cells;
}

inline QImage cell_image(const RoadSurface& surface, int column, int row)
{
    const int size = surface.cellSize;
    return surface.picture.copy(column * size, row * size, size, size);
}

// A cell as it looks with `symbol` stamped into a cell of `cellSize` pixels.
inline QImage stamped_cell(artwork::Symbol symbol, int cellSize)
{
    RoadSurface one = make_road_surface(1, cellSize, {cellSize, cellSize});
    stamp_cell(one, 0, 0, artwork::road_symbol(symbol));
    return cell_image(one, 0, 0);
}

// The cells holding anything other than white.
inline std::set<Cell> drawn_cells(const RoadSurface& surface)
{
    std::set<Cell> cells;
    for (int column = 0; column < RoadSurface::kColumns; ++column) {
        for (int row = 0; row < surface.rows; ++row) {
            const QImage image = cell_image(surface, column, row);
            for (int y = 0; y < image.height() && !cells.count({column, row}); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        cells.insert({column, row});
                        break;
                    }
                }
            }
        }
    }
    return cells;
}

inline bool is_blank(const RoadSurface& surface)
{
    QImage blank(surface.picture.size(), surface.picture.format());
    blank.fill(Qt::white);
    return surface.picture == blank;
}
