/*
 * Completes a new table state. Members with plain defaults are set in the class, and the
 * constructor then adds the master deck, the artwork, the banners, the sample records and the road
 * surfaces. The betting wait's range is applied by a separate function that changes no state, so
 * its caller must store the result.
 */
#include "app/table_state.h"

#include "app/layout.h"
#include "assets/artwork.h"
#include "game/cards.h"
#include "service/requests.h"

#include <algorithm>

TableState::TableState()
{
    ListBox1 = master_deck_lines();

    const QImage back = artwork::card_back();
    // Only the picture is set here; the slots stay hidden. QImage shares its data, so the copies
    // cost little.
    for (PictureSlot& cover : cover1_6)
        cover.image = back;
    for (PictureSlot& burn : burn1_11)
        burn.image = back;
    level_img = artwork::grade_badge(1);
    home_url = defaultHomeUrl();

    Pwin = {QStringLiteral("플레이어가 승리했습니다."), QColor(0, 0, 255), false};
    Bwin = {QStringLiteral("뱅커가 승리했습니다."), QColor(255, 0, 0), false};

    // Designer sample lines, kept until the lists are cleared or restored.
    winListbox = {QStringLiteral("P승:+2,000"), QStringLiteral("B승:+1,950")};
    mycashListBox = {QStringLiteral("1,000,000(0)")};
    gameListBox = {QStringLiteral("P"), QStringLiteral("B")};

    // Width and Height already hold their in-class defaults here, 1483 by 958.
    DrawGrid1 = make_road_surface(9, 30, layout::mainRoadGrid({Width, Height}));
    DrawGrid2 = make_road_surface(6, 20, layout::kSixRowGrid);
    DrawGrid3 = make_road_surface(6, 15, layout::kDerivedGrid);
    DrawGrid4 = make_road_surface(6, 15, layout::kDerivedGrid);
    DrawGrid5 = make_road_surface(6, 15, layout::kDerivedGrid);

    using artwork::Symbol;
    const Symbol startSymbols[6] = {Symbol::Image18, Symbol::Image19, Symbol::Image20,
                                    Symbol::Image21, Symbol::Image22, Symbol::Image23};
    for (int i = 0; i < 6; ++i)
        Image24_29[i] = artwork::road_symbol(startSymbols[i]);
}

qint32 clamp_betting_wait(qint32 seconds)
{
    // For example, 10 becomes 15 and 90 becomes 60.
    return std::clamp<qint32>(seconds, 15, 60);
}
