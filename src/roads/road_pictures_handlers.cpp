#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "roads/road_fields.h"
#include "storage/bmp_picture.h"
#include "storage/game_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <span>

using artwork::Symbol;

namespace {
using List = QStringList TableState::*;

// What the erase shortens: a tie only the first three, any other result all of them.
constexpr List kErasedLists[] = {&TableState::gameListBox, &TableState::mainbox,  &TableState::mainbox2,
                                 &TableState::subbox,      &TableState::subboxx,  &TableState::subboxxx,
                                 &TableState::subbox2,     &TableState::subbox22, &TableState::subbox222};
// Counts from the front of `kErasedLists`, so the order of that array decides what a tie removes:
// the record and the two main lists, but none of the sub lists.
constexpr std::size_t kTieErasedLists = 3;

// The same nine lists as in `kErasedLists`; here the order only sets which is emptied first
// between two message runs.
constexpr List kClearedLists[] = {&TableState::gameListBox, &TableState::mainbox,  &TableState::mainbox2,
                                  &TableState::subbox,      &TableState::subbox2,  &TableState::subboxx,
                                  &TableState::subbox22,    &TableState::subboxxx, &TableState::subbox222};

// The main-road symbol of a result letter; none for any other text.
std::optional<Symbol> result_symbol(const QString& letter)
{
    // The match is exact: a lower-case letter or one with spaces around it gives no symbol, and
    // `draw_allClick` then leaves that coup unstamped.
    if (letter == u"P")
        return Symbol::Image2;
    if (letter == u"B")
        return Symbol::Image1;
    if (letter == u"S")
        return Symbol::Image9;
    if (letter == u"T")
        return Symbol::Image15;
    return std::nullopt;
}
}  // namespace

void TForm1::save_picClick()
{
    const auto surfaces = road_surfaces(state);
    inOneBatch([&] {
        for (std::size_t k = 0; k < surfaces.size(); ++k) {
            // Only the part the grid shows is saved; marks further right stay in the surface but
            // are not in the file.
            const QImage picture = grid_picture(*surfaces[k]);
            processMessages();
            writeGameFile(game_files::road_picture_name(static_cast<int>(k) + 1), bmp_picture::bytes(picture));
            processMessages();
        }
    });
}

void TForm1::draw_allClick()
{
    // All five surfaces are blanked, while the loop below stamps only `DrawGrid1`.
    clear_road_surfaces(state);
    // Oldest first: line i of the record and line i of `mainbox` belong to the same coup.
    for (qsizetype i = state.gameListBox.size() - 1; i >= 0; --i) {
        // Parsed before the letter is looked at, so a coordinate that is not two integers throws
        // even for a coup without a symbol. As later stamps replace earlier ones, the newest coup
        // wins a shared cell.
        const RoadCell cell = parse_coordinate_line(line_at(state.mainbox, i));
        if (const auto symbol = result_symbol(state.gameListBox.at(i)))
            stamp_cell(state.DrawGrid1, cell.column, cell.row, artwork::road_symbol(*symbol));
        processMessages();
    }
}

void TForm1::Button24Click()
{
    // Has to be read before the loop, which removes this very line from `gameListBox` first.
    const bool tie = line_at(state.gameListBox, 0) == u"T";
    const std::span<const List> lists(kErasedLists, tie ? kTieErasedLists : std::size(kErasedLists));
    for (List list : lists) {
        // A list's last line stays.
        if ((state.*list).size() > 1)
            (state.*list).removeFirst();
        processMessages();
    }
    draw_allClick();
}

void TForm1::Button25Click()
{
    // Only the lists are emptied here; the surfaces and the road counters are not written.
    for (List list : kClearedLists) {
        (state.*list).clear();
        processMessages();
    }
}

void TForm1::draw_mainClick()
{
    advanceMainRoad(kPlayerSide, artwork::road_symbol(Symbol::empty_img));
    // Set after the advance, so `RG2` ends on Player whatever the call left in it.
    state.RG2 = kPlayerSide;
}

void TForm1::draw_sixClick()
{
    // No side is passed: `six_row_step` fills its columns without regard to it.
    advanceSixRow(artwork::road_symbol(Symbol::empty_img));
}

void TForm1::Button26Click()
{
    // The parts are used as text and never converted, so a malformed line does not throw. "12, 3"
    // shows as "12,3", and "7" without a comma as ",7".
    const CoordinateText text = split_coordinate_line(line_at(state.mainbox, 0));
    state.Button26Caption = text.column + u',' + text.row;
}
