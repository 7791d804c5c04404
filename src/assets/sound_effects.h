#pragma once

#include <QByteArray>

// The table's short sounds, synthesised here: no recording is used.
namespace sound_effects {

enum class Effect { Chip, CardDealt, CardTurned, Win, BettingOpen, BettingClosed };
inline constexpr Effect kEffects[] = {Effect::Chip, Effect::CardDealt,   Effect::CardTurned,
                                      Effect::Win,  Effect::BettingOpen, Effect::BettingClosed};

inline constexpr int kSampleRate = 22'050;

// The effect as a WAV file: 16-bit mono PCM at kSampleRate, a fraction of a second long.
QByteArray wav(Effect effect);
// A short name for its file.
const char* name(Effect effect);

}  // namespace sound_effects
