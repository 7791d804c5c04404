/*
 * Checks the chip pictures, the generated sound effects and the choice of sounds when the table
 * changes. The first two tests compare sizes, pixels and bytes of what the asset functions return.
 * The last keeps one table state throughout: it records marks, changes the state, records marks
 * again and compares the sounds derived from the pair, so each step builds on the one before it.
 */
#include "app/table_sounds.h"
#include "assets/artwork.h"
#include "assets/sound_effects.h"
#include "table_fixture.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using sound_effects::Effect;

// The comparison adds 0 or 1, so faint edge pixels with an alpha of 128 or less are left out; a
// null image has no rows and gives 0.
qint64 opaque_pixels(const QImage& image)
{
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(ChipStack, OneColumnPerChipValueAndNothingBelowTheSmallestChip)
{
    ensure_qt_app();
    EXPECT_TRUE(artwork::chip_stack(999, 40).isNull());
    EXPECT_TRUE(artwork::chip_stack(1000, 0).isNull());
    const QImage one = artwork::chip_stack(1'000, 40);
    const QImage three = artwork::chip_stack(3'000, 40);
    // 1,111,000 splits into 1,000,000 + 100,000 + 10,000 + 1,000, one chip of each value.
    const QImage mixed = artwork::chip_stack(1'111'000, 40);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(three.size(), one.size()) << "the same column, higher";
    EXPECT_GT(opaque_pixels(three), opaque_pixels(one));
    EXPECT_GT(mixed.width(), 3 * one.width()) << "four values, four columns";
    // A column stops at ten chips: a bet of many of the largest chip stays one column.
    EXPECT_EQ(artwork::chip_stack(500'000'000, 40).size(), artwork::chip_stack(10'000'000, 40).size());
}

TEST(SoundEffects, EveryEffectIsAShortPcmWave)
{
    for (const Effect effect : sound_effects::kEffects) {
        const QByteArray wav = sound_effects::wav(effect);
        // This check is fatal because the reads below reach byte 43 of the header and would run
        // past the end of a shorter array.
        ASSERT_GT(wav.size(), 44) << sound_effects::name(effect);
        EXPECT_TRUE(wav.startsWith("RIFF"));
        EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(sound_effects::kSampleRate));
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
        // After the 44 header bytes a sample takes two bytes, so bytes / 2 / rate is the length in
        // seconds.
        const double seconds = (wav.size() - 44) / 2.0 / sound_effects::kSampleRate;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 0.8) << "a short effect";
        EXPECT_EQ(wav, sound_effects::wav(effect)) << "the same sound every time";
    }
}

// What the table does and the sounds it makes.
TEST(TableSounds, FollowTheTablesChanges)
{
    ensure_qt_app();
    TableState s;
    s.Panel2 = true;
    const auto sounds_of = [&](const std::function<void()>& change) {
        const SoundMarks before = SoundMarks::of(s);
        change();
        return sounds_between(before, SoundMarks::of(s));
    };
    using V = std::vector<Effect>;
    EXPECT_EQ(sounds_of([&] { s.p1cash = 1000; }), V{Effect::Chip});
    EXPECT_EQ(sounds_of([&] { s.p1cash = 0; }), V{}) << "a chip taken back is quiet";
    EXPECT_EQ(sounds_of([&] { s.Panel2 = false; }), V{Effect::BettingClosed});
    // Card and cover appear within one change, and the exact vector asks for one sound, not one
    // for each picture.
    EXPECT_EQ(sounds_of([&] {
                  s.Image31_36[0] = {artwork::card_back(), true};
                  s.cover1_6[0].visible = true;
              }),
              V{Effect::CardDealt});
    EXPECT_EQ(sounds_of([&] { s.cover1_6[0].visible = false; }), V{Effect::CardTurned});
    EXPECT_EQ(sounds_of([&] {
                  s.lastCoup = {true, Bets{.banker = 1000}, PerBox<qint64>{.banker = 1000}};
              }),
              V{})
        << "a stake returned is no win";
    // Reset outside sounds_of, so the win below is compared with an empty coup and not with the
    // returned stake.
    s.lastCoup = {};
    EXPECT_EQ(sounds_of([&] {
                  s.lastCoup = {true, Bets{.banker = 1000}, PerBox<qint64>{.banker = 2000}};
              }),
              V{Effect::Win});
    EXPECT_EQ(sounds_of([&] {
                  s.Panel2 = true;
                  s.Image31_36[0].visible = false;
              }),
              V{Effect::BettingOpen})
        << "the table cleared makes no card sound";
}

}  // namespace
