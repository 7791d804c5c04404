#pragma once

#include <QImage>
#include <QSize>

class QPainter;

// The table's artwork, drawn in code. Every picture is made once and cached.
namespace artwork {

inline constexpr QSize kCardSize{84, 112};
inline constexpr QSize kSymbolSize{30, 30};
inline constexpr QSize kBadgeSize{52, 38};

// The face of a card code (10..49, 101..103, 201..203, 301..303, 401..403), 84 x 112;
// a null image for any other code.
QImage card_face(int code);
// The common card back `Image30`, 84 x 112.
QImage card_back();

// The road symbols of the hidden developer store, 30 x 30.
enum class Symbol {
    Image1,     // solid red disc with a dark rim: Banker
    Image2,     // solid blue disc with a dark rim: Player
    Image9,     // red disc with a dark rim and a white "6": super 6
    Image15,    // green five-pointed star: tie
    empty_img,  // blank white square
    Image18,    // red ring (derived road 1, A)
    Image19,    // blue ring (derived road 1, B)
    Image20,    // solid red disc (derived road 2, A)
    Image21,    // solid blue disc (derived road 2, B)
    Image22,    // red slash (derived road 3, A)
    Image23,    // blue slash (derived road 3, B)
};
QImage road_symbol(Symbol symbol);

// Table felts with their captions, drawn at the size asked for (null for an empty size).
// The side felts keep their caption and curved line in the top half; the lower half is
// plain baize where the cards lie. Their edge is equally wide at every size and the caption
// keeps its shape: it is sized from the width, smaller only on a low panel.
QImage player_felt(QSize size);  // blue-edged side with "PLAYER"
QImage banker_felt(QSize size);  // red-edged side with "BANKER"
QImage burn_felt(QSize size);    // the burn panel's felt
QImage cut_picture(QSize size);  // the cut panel's picture of a shoe being cut

// A chip glyph of one of the five chip values (1,000 .. 10,000,000), each in its own colour;
// null for any other value or a diameter below 1.
QImage chip(int value, int diameter);
// The chips of a bet of `amount` as a stack on the felt, one column per chip value, the
// largest first, each at most ten chips high; null below the smallest chip.
QImage chip_stack(qint64 amount, int diameter);

// Grade badge `level1`..`level10`, 52 x 38; null for a level outside 1..10.
QImage grade_badge(int level);

// The program's icon: the ace of spades and a chip on a square of baize; null below 16 pixels.
QImage program_icon(int size);
// The same icon painted on `painter` over a square of `size` (an SVG generator gives the scalable one).
void paint_program_icon(QPainter& painter, int size);

}  // namespace artwork
