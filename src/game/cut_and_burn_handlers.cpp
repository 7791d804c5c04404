// The cut, the burn that opens a shoe, and the start of play after it.
#include "app/tform1.h"

#include "app/layout.h"
#include "assets/artwork.h"
#include "game/burn.h"

#include <QScopeGuard>

void TForm1::BitBtn2Click()
{
    state.TrackBar2 = 0;
    state.Panel44 = false;
    state.Panel45Left = state.Width / 2 - layout::kBurnPanel.width() / 2;
    state.Panel45Top = state.Height / 2 - layout::kBurnPanel.height() / 2;
    state.Panel45 = true;
    BitBtn1Click();
    log(QStringLiteral("카드커팅이 완료되었습니다."));
    log(QStringLiteral("첫카드 뽑고 제거 작업시작..."));
}

// Opens the first card, burns as many as its rank says (burn2.. face down, then face up)
// and trims the back of the shoe: 28 steps of 300 ms.
void TForm1::BitBtn1Click()
{
    // The player must be able to start the game even when the burn fails.
    const auto showStartButton = qScopeGuard([this] { state.SpeedButton2 = true; });
    const auto pauseSteps = [this](int steps) {
        for (int i = 0; i < steps; ++i)
            stepPause();
    };
    auto& burnSlots = state.burn1_11;
    const int mostBurnt = static_cast<int>(burnSlots.size()) - 1;

    state.guide2 = QStringLiteral("첫카드오픈& 버릴카드빼기");
    state.SpinEdit4 = -1;  // the main road's new-shoe state
    state.SpeedButton2 = false;
    for (PictureSlot& slot : burnSlots)
        slot.visible = false;

    // The service's shoe is cut and burnt by the service: the table shows what it answers.
    const bool served = dealtByService();
    std::optional<BurnCards> answered;
    if (served && !(answered = askCut()))
        return;
    qsizetype nextBurnt = 0;
    const auto takeBurnt = [&] { return served ? answered->burnt.at(nextBurnt++) : takeFrontCard(); };

    const int first = served ? answered->first : frontCard();
    for (PictureSlot& slot : burnSlots)
        slot.image = artwork::card_back();
    pauseSteps(4);
    showCard(burnSlots[0], first);
    burnSlots[0].visible = true;
    seeCard(first);

    const int burnt = burn_count(first);
    for (int j = 1; j <= mostBurnt; ++j) {
        if (burnt >= j)
            burnSlots[j].visible = true;
        stepPause();
    }
    pauseSteps(4);

    if (!served)
        takeFrontCard();  // the first card; a reset during the pauses leaves none, which is reported
    for (int j = 1; j <= mostBurnt; ++j) {
        if (burnt >= j) {
            const int code = takeBurnt();
            showCard(burnSlots[j], code);
            seeCard(code);
        }
        stepPause();
    }
    if (served)
        return;  // the service trims its shoe's back itself
    auto rng = newGenerator();
    trim_shoe_back(state.ListBox3, rng);
}

void TForm1::SpeedButton2Click()
{
    log(QStringLiteral("첫카드 수만큼 카드제거 작업 완료."));
    state.Panel45 = false;
    openBetting();
    log(QStringLiteral("배팅타임 - 배팅이가능한 상태입니다."));
}

// Betting time with the round cycle running: the way into play after the burn and on a
// continued game.
void TForm1::openBetting()
{
    state.guide1 = true;
    state.guide2 = QStringLiteral("배팅타임- 배팅하세요!");
    state.autogame1 = true;
    state.autogame11 = false;
    state.Panel2 = true;
    refreshOdds();
}
