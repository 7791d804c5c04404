// The table's sounds, made from sine tones and noise with short envelopes.
#include "assets/sound_effects.h"

#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sound_effects {
namespace {

using Samples = std::vector<double>;

// The sample count is rounded down: 0.02 s gives 441 samples.
Samples silence(double seconds)
{
    return Samples(static_cast<std::size_t>(seconds * kSampleRate), 0.0);
}

// A repeatable noise source: the same sound on every run.
class Noise {
public:
    // Steps a linear congruential generator, whose unsigned overflow wraps by definition. The low
    // 8 bits, the least random ones, are dropped; the remaining 24 are mapped to -1 up to just
    // below 1, so 2^23 becomes 0.
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

private:
    // The fixed start value makes the noise repeatable; each call of make begins again from it.
    std::uint32_t state_ = 20260101u;
};

// Adds a tone of `hz` from `start` for `seconds`, a quick attack and an exponential decay.
void add_tone(Samples& out, double start, double seconds, double hz, double level, double decay)
{
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    // Only ever lengthens the buffer, and must come before the writes below. Samples already there
    // are kept, so overlapping layers add up.
    out.resize(std::max(out.size(), first + count), 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        // The level climbs from zero over 4 ms, about 88 samples, which avoids a click at the
        // start. A decay of 10 leaves about 37% after 0.1 s.
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * decay);
        // The second term is the octave above at 30%, so a wave can exceed its level slightly.
        const double wave = std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t);
        out[first + i] += level * envelope * wave;
    }
}

// Adds noise from `start`, smoothed by `smoothing` (0 bright .. near 1 dull), with a decay.
void add_noise(Samples& out, double start, double seconds, double level, double decay, double smoothing, Noise& noise)
{
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    out.resize(std::max(out.size(), first + count), 0.0);
    double low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        // A one-pole low-pass filter: at 0.75 each sample keeps three quarters of the previous
        // value and takes a quarter of new noise. The weights sum to 1, so the result stays within
        // -1 to 1.
        low = smoothing * low + (1 - smoothing) * noise.next();
        const double envelope = std::min(1.0, t / 0.003) * std::exp(-t * decay);
        out[first + i] += level * envelope * low;
    }
}

Samples make(Effect effect)
{
    Noise noise;
    // This is a minimum length, not a lead-in: layers that start at 0.0 are mixed into it from the
    // first sample.
    Samples s = silence(0.02);
    switch (effect) {
    case Effect::Chip:  // two clay chips knocking
        add_noise(s, 0.0, 0.05, 0.5, 90, 0.2, noise);
        add_tone(s, 0.0, 0.06, 2400, 0.25, 70);
        add_noise(s, 0.035, 0.04, 0.3, 110, 0.2, noise);
        add_tone(s, 0.035, 0.05, 2900, 0.15, 80);
        break;
    case Effect::CardDealt:  // a card sliding over the felt
        add_noise(s, 0.0, 0.12, 0.45, 22, 0.75, noise);
        break;
    case Effect::CardTurned:  // a card flipped down
        add_noise(s, 0.0, 0.04, 0.6, 80, 0.45, noise);
        add_tone(s, 0.0, 0.05, 180, 0.3, 60);
        break;
    case Effect::Win:  // a rising arpeggio
        // Notes start 85 ms apart but last 350 ms, so they ring over one another; the last ends at
        // about 0.605 s.
        for (int i = 0; i < 4; ++i)
            add_tone(s, 0.085 * i, 0.35, std::array<double, 4>{523.25, 659.25, 783.99, 1046.5}[std::size_t(i)], 0.28,
                     9);
        break;
    case Effect::BettingOpen:  // two chimes up
        add_tone(s, 0.0, 0.3, 783.99, 0.3, 10);
        add_tone(s, 0.12, 0.35, 1046.5, 0.3, 9);
        break;
    case Effect::BettingClosed:  // two chimes down
        add_tone(s, 0.0, 0.3, 1046.5, 0.3, 10);
        add_tone(s, 0.12, 0.35, 659.25, 0.3, 9);
        break;
    }
    // Adds 220 zero samples, so playback ends in silence after the last layer is cut off.
    s.resize(s.size() + std::size_t(0.01 * kSampleRate), 0.0);
    return s;
}

// The value is put in little-endian order before its bytes are copied, as WAV needs on any
// machine.
void put16(QByteArray& bytes, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& bytes, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

}  // namespace

// Renders the samples first, because the header in front of them must state their size. The 44
// header bytes are order-sensitive.
QByteArray wav(Effect effect)
{
    const Samples samples = make(effect);
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(44 + int(dataBytes));
    bytes.append("RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
    put32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 1);  // mono
    put32(bytes, kSampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must change
    // together with the sample format.
    put32(bytes, kSampleRate * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    bytes.append("data");
    put32(bytes, dataBytes);
    // Mixed layers can pass 1, so they are clamped before scaling; full level becomes 32000,
    // inside the 16-bit range. The cast through qint16 keeps the sign bits of negative samples.
    for (double v : samples)
        put16(bytes, static_cast<quint16>(static_cast<qint16>(std::clamp(v, -1.0, 1.0) * 32000)));
    return bytes;
}

const char* name(Effect effect)
{
    switch (effect) {
    case Effect::Chip: return "chip";
    case Effect::CardDealt: return "card-dealt";
    case Effect::CardTurned: return "card-turned";
    case Effect::Win: return "win";
    case Effect::BettingOpen: return "betting-open";
    case Effect::BettingClosed: return "betting-closed";
    }
    // Reached only by a value outside the listed effects.
    return "sound";
}

}  // namespace sound_effects
