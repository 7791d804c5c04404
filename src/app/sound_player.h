#pragma once

#include "assets/sound_effects.h"

#include <QObject>
#include <QTemporaryDir>

#include <map>
#include <memory>

class QSoundEffect;

// Plays the table's sounds through Qt Multimedia. Nothing of the audio system is touched until
// the first sound with sound switched on; without an audio output the table stays silent.
class SoundPlayer : public QObject {
public:
    explicit SoundPlayer(QObject* parent);
    ~SoundPlayer() override;

    // volume 0..100.
    void play(sound_effects::Effect effect, int volume);
    // Whether an audio output was found; asked at the first sound.
    bool silent() const { return silent_; }

private:
    QSoundEffect* effect(sound_effects::Effect effect);

    bool looked_ = false;
    bool silent_ = false;
    std::unique_ptr<QTemporaryDir> folder_;
    std::map<sound_effects::Effect, QSoundEffect*> effects_;
};
