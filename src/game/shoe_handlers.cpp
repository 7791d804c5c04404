// Building and shuffling the eight-deck shoe, and taking cards from its front.
#include "app/tform1.h"

#include "base/errors.h"
#include "base/number_text.h"
#include "game/cards.h"
#include "game/mt19937_block.h"
#include "game/shoe_shuffle.h"

#include <memory>
#include <span>

namespace {
// Entries shorter than two characters cannot be card codes and stay out of the shoe.
void append_codes(QStringList& to, const QStringList& from)
{
    for (const QString& line : from)
        if (line.size() >= 2)
            to.append(line);
}
}  // namespace

void TForm1::SpeedButton1Click()
{
    processMessages();  // repaints the road grids
    state.guide1 = false;
    state.guide2 = QStringLiteral("8덱준비과정입니다.");
    Button19Click();
    if (dealtByService()) {
        askNewShoe();
        return;
    }

    state.ListBox2.clear();
    for (int deck = 0; deck < kDecksPerShoe; ++deck)
        append_codes(state.ListBox2, state.ListBox1);
    state.ListBox3.clear();
    append_codes(state.ListBox3, state.ListBox2);
    state.ListBox2.clear();

    // A reset arriving with the message loop (Ctrl+F8) empties the shoe; the shuffle stops
    // there instead of laying out cards that are gone.
    const qsizetype cards = state.ListBox3.size();
    Mt19937Block rng(seedSource());
    const auto shuffle = std::make_unique<ShoeShuffle>();
    shuffling_ = true;
    std::span<const std::uint16_t> order;
    run_with_closing(
        [&] {
            order = shuffle->order(static_cast<int>(cards), rng, [this, cards] {
                processMessages();
                if (state.ListBox3.size() + state.ListBox2.size() != cards)
                    throw TovixError(QStringLiteral("카드를 섞는 도중에 슈가 바뀌어 섞기를 멈췄습니다."));
            });
        },
        [this] { shuffling_ = false; });
    QStringList shuffled;
    shuffled.reserve(cards);
    for (std::uint16_t index : order)
        shuffled.append(state.ListBox3.at(index));
    state.ListBox3 = shuffled;

    startTrainingShoe();
    const QString count = QString::number(state.ListBox3.size());
    state.Label4 = count;
    state.cardall_count = count;
}

int TForm1::frontCard() const
{
    return to_int32(line_at(state.ListBox3, 0));
}

// A damaged entry throws before it is removed, so it stays at the front of the shoe.
int TForm1::takeFrontCard()
{
    const int code = frontCard();
    state.ListBox3.removeFirst();
    return code;
}
