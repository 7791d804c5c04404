/*
 * Plays short effects from WAV files that are written to a temporary folder when first needed. The
 * first `play` looks for an audio output and creates the folder, and that answer holds for the
 * object's life; `effect` then keeps one `QSoundEffect` for each sound.
 */
#include "app/sound_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(sound_effects::Effect which, int volume)
{
    if (!looked_) {
        looked_ = true;
        // The sounds are written once, as WAV files, where QSoundEffect can read them.
        folder_ = std::make_unique<QTemporaryDir>();
        silent_ = QMediaDevices::audioOutputs().isEmpty() || !folder_->isValid();
    }
    if (silent_)
        return;
    if (QSoundEffect* sound = effect(which)) {
        sound->setVolume(volume / 100.0);
        sound->play();
    }
}

QSoundEffect* SoundPlayer::effect(sound_effects::Effect which)
{
    if (const auto found = effects_.find(which); found != effects_.end())
        return found->second;
    const QString path = folder_->filePath(QLatin1String(sound_effects::name(which)) + QStringLiteral(".wav"));
    QFile file(path);
    QSoundEffect* sound = nullptr;
    if (file.open(QIODevice::WriteOnly) && file.write(sound_effects::wav(which)) > 0) {
        // Closing flushes the buffered bytes, so the file is complete before `setSource` names it.
        file.close();
        sound = new QSoundEffect(this);
        sound->setSource(QUrl::fromLocalFile(path));
    }
    // A null is stored too, so a failed write is not tried again.
    effects_[which] = sound;
    return sound;
}
