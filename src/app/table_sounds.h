#pragma once

#include "app/table_state.h"
#include "assets/sound_effects.h"

#include <array>
#include <vector>

// What of the table a sound follows, read from the state at each repaint of the view.
struct SoundMarks {
    qint64 staked = 0;
    std::array<bool, 6> faceDown{};  // a card back lies on the slot
    std::array<bool, 6> faceUp{};    // the slot shows a face without its back
    bool bettingOpen = false;
    bool resultShown = false;
    bool won = false;  // the coup shown paid back more than its stakes

    static SoundMarks of(const TableState& state);
};

// The sounds of the table's change from `before` to `after`: a chip placed, a card dealt and
// turned, a win, betting opening and closing.
std::vector<sound_effects::Effect> sounds_between(const SoundMarks& before, const SoundMarks& after);
