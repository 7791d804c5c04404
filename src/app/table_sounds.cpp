/*
 * Turns changes of the table into sounds by comparing two snapshots. SoundMarks::of reduces the
 * state to a few marks, and sounds_between lists what differs between an earlier and a later set.
 * Neither keeps anything, so the caller must hold the earlier marks.
 */
#include "app/table_sounds.h"

#include "game/coup_fields.h"

using sound_effects::Effect;

SoundMarks SoundMarks::of(const TableState& state)
{
    SoundMarks marks;
    marks.staked = bets_of(state).total();
    for (std::size_t i = 0; i < 6; ++i) {
        const bool shown = state.Image31_36[i].visible && !state.Image31_36[i].image.isNull();
        marks.faceDown[i] = shown && state.cover1_6[i].visible;
        marks.faceUp[i] = shown && !state.cover1_6[i].visible;
    }
    marks.bettingOpen = state.Panel2;
    marks.resultShown = state.lastCoup.shown;
    marks.won = state.lastCoup.returns.total() > state.lastCoup.stakes.total();
    return marks;
}

std::vector<Effect> sounds_between(const SoundMarks& before, const SoundMarks& after)
{
    std::vector<Effect> sounds;
    if (after.bettingOpen != before.bettingOpen)
        sounds.push_back(after.bettingOpen ? Effect::BettingOpen : Effect::BettingClosed);
    // A falling stake makes no sound, nor does a rise that arrives with betting already closed.
    if (after.bettingOpen && after.staked > before.staked)
        sounds.push_back(Effect::Chip);
    // One flag for six slots: four backs laid between two snapshots give a single CardDealt.
    bool dealt = false;
    bool turned = false;
    for (std::size_t i = 0; i < 6; ++i) {
        dealt = dealt || (after.faceDown[i] && !before.faceDown[i]);
        turned = turned || (after.faceUp[i] && before.faceDown[i]);
    }
    if (dealt)
        sounds.push_back(Effect::CardDealt);
    if (turned)
        sounds.push_back(Effect::CardTurned);
    if (after.resultShown && !before.resultShown && after.won)
        sounds.push_back(Effect::Win);
    return sounds;
}
