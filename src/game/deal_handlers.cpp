// Dealing a coup, laying its cards on the table and turning them over.
#include "app/tform1.h"

#include "app/layout.h"
#include "assets/artwork.h"
#include "base/errors.h"
#include "game/coup_fields.h"

#include <array>

namespace {
void empty_card_slots(TableState& s)
{
    for (PictureSlot& slot : s.Image31_36)
        slot.image = QImage();
}
}  // namespace

// One coup from the front of the shoe, or a new shoe when fewer than 7 cards are left.
void TForm1::Button1Click()
{
    const qsizetype left = cardsLeft();
    if (left > 1) {
        state.TrackBar2Max = kShoeSize;
        state.TrackBar2 = kShoeSize - static_cast<qint32>(left);
    }
    if (left < kEndOfShoe) {
        replaceShoe();
        return;
    }
    if (left < kLastGame)
        state.last_game = true;
    log(QStringLiteral("================"));
    log(QStringLiteral("게임이 진행됩니다."));
    for (PictureSlot& slot : state.Image31_36)
        slot.visible = false;
    Button19Click();
    noteDeal();

    // Every card field is written, dealt or 0; on a damaged entry the cards dealt before it stay.
    Coup coup;
    if (dealtByService()) {
        // A coup the service did not deal as it should stops the game, with no card on the table.
        const bool dealt = dealServedCoup(coup);
        store_cards(state, dealt ? coup : Coup{});
        if (!dealt)
            return;
    } else {
        run_with_closing([&] { deal_coup([this] { return takeFrontCard(); }, coup); },
                         [&] { store_cards(state, coup); });
    }
    state.Ptotal = coup.ptotal;
    state.Btotal = coup.btotal;

    win_lose_checkClick();
    Button2Click();
    Button22Click();
}

// The end of a shoe: the round cycle halts until the new shoe is cut, burnt and started.
void TForm1::replaceShoe()
{
    state.last_game = false;
    state.autogame1 = false;
    state.autogame11 = true;
    // A restore that fails is reported, and the new shoe is built all the same.
    run([this] {
        reset_but_mycashClick();
        openfClick();
    });
    SpeedButton1Click();
    state.Panel44Left = state.Width / 2 - layout::kCutPanel.width() / 2;
    state.Panel44 = true;
}

void TForm1::Button2Click()
{
    empty_card_slots(state);
    showCard(state.Image31_36[0], state.card1);
    showCard(state.Image31_36[1], state.card2);
    showCard(state.Image31_36[3], state.card4);
    showCard(state.Image31_36[4], state.card5);
}

// Lays the four first cards face down, in dealing order.
void TForm1::Button22Click()
{
    struct Step {
        QString guide;
        int slot;
    };
    const std::array<Step, 4> steps{{{QStringLiteral("Player 1카드딜링"), 0},
                                     {QStringLiteral("Banker 1카드딜링"), 3},
                                     {QStringLiteral("Player 2카드딜링"), 1},
                                     {QStringLiteral("Banker 2카드딜링"), 4}}};
    for (const Step& step : steps) {
        state.guide2 = step.guide;
        state.cover1_6[step.slot].visible = true;
        state.Image31_36[step.slot].visible = true;
        stepPause();
    }
}

void TForm1::Button19Click()
{
    state.Pwin.visible = false;
    state.Bwin.visible = false;
    empty_card_slots(state);
}

void TForm1::Button3Click()
{
    showThirdCard(2, state.card3, QStringLiteral("Player 3카드체크"));
}

void TForm1::Button17Click()
{
    showThirdCard(5, state.card6, QStringLiteral("Banker 3카드체크"));
}

// Puts a third card down face down; with no third card the slot shows nothing.
void TForm1::showThirdCard(int slot, qint32 code, const QString& guide)
{
    PictureSlot& face = state.Image31_36[slot];
    showCard(face, code);
    face.visible = true;
    if (is_card_code(code))
        state.cover1_6[slot].visible = true;
    state.guide2 = guide;
    stepPause();
}

void TForm1::showCard(PictureSlot& slot, int code)
{
    const QImage face = artwork::card_face(code);
    if (!face.isNull())
        slot.image = face;
}

void TForm1::reveal(int slot)
{
    state.cover1_6[slot].visible = false;
    seeTableCard(slot);
}

void TForm1::cover1Click()
{
    reveal(0);
}
void TForm1::cover2Click()
{
    reveal(1);
}
void TForm1::cover3Click()
{
    reveal(2);
}
void TForm1::cover4Click()
{
    reveal(3);
}
void TForm1::cover5Click()
{
    reveal(4);
}
void TForm1::cover6Click()
{
    reveal(5);
}
