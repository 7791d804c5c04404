// The reset for a new game or a new shoe: the game files that must not survive go, the table
// and the roads return to their start; the bankroll, the settings and the game log stay.
#include "app/tform1.h"
#include "roads/road_fields.h"
#include "storage/game_files.h"
#include "storage/list_file.h"

void TForm1::reset_but_mycashClick()
{
    state.TrackBar2 = 0;
    for (QStringList* list : {&state.ListBox3, &state.ListBox2, &state.ListBox5, &state.gameListBox, &state.winListbox,
                              &state.mycashListBox})
        list->clear();
    forgetTrainingShoe();
    retireServedShoe();
    processMessages();

    // The emptied records and the removals reach the disk together.
    inOneBatch([this] {
        for (const char* name : {"gLB", "wLB", "mLB", "gLB2", "wLB2", "mLB2"})
            writeGameFile(QLatin1String(name) + QStringLiteral(".vx"), list_file::bytes({}));
        for (const char* name : {"2tx.vx", "3tx.vx"})
            removeGameFile(QLatin1String(name));
        for (int k = 1; k <= 5; ++k)
            removeGameFile(game_files::road_picture_name(k));
        removeGameFile(game_files::kStateFile);
    });
    processMessages();

    clear_road_surfaces(state);
    for (qint32* field : {&state.b1cash, &state.b2cash, &state.b3cash, &state.p1cash, &state.p2cash, &state.p3cash,
                          &state.picture_cash, &state.card1, &state.card2, &state.card3, &state.card4, &state.card5,
                          &state.card6, &state.Ptotal, &state.Btotal})
        *field = 0;
    reset_road_counters(state);
    processMessages();

    for (PictureSlot& card : state.Image31_36)
        card.visible = false;
    state.Bwin.visible = false;
    state.Bwin.caption.clear();
    state.Pwin.visible = false;
    state.Pwin.caption.clear();
    state.last_game = false;
    processMessages();
}
