// The game save: every game file written after each coup and at the exit button.
#include "app/tform1.h"
#include "storage/bmp_picture.h"
#include "storage/file_batch.h"
#include "storage/file_io.h"
#include "storage/game_files.h"
#include "storage/ini_text.h"
#include "storage/list_file.h"

#include "base/errors.h"

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The ini file's text with `keyValues` set; a file that cannot be read is started anew only
// when `keepOthers` is false (the game-state file holds no keys but these).
QByteArray updated_ini(const QString& path, const QString& section, const QList<QPair<QString, QString>>& keyValues,
                       bool keepOthers)
{
    QByteArray text;
    try {
        text = file_io::read_file(path, file_io::kIniLimit).value_or(QByteArray());
    } catch (const TovixError&) {
        if (keepOthers)
            throw;
    }
    return ini_text::with_values(text, section, keyValues);
}
}  // namespace

void TForm1::whileStorageBusy(const std::function<void()>& body)
{
    const bool wasBusy = storageBusy_;
    storageBusy_ = true;
    try {
        body();
    } catch (...) {
        endStorage(wasBusy, false);
        throw;
    }
    endStorage(wasBusy, true);
}

void TForm1::inOneBatch(const std::function<void()>& body)
{
    if (batch_) {
        body();
        return;
    }
    whileStorageBusy([&] {
        batch_ = std::make_unique<FileBatch>(folder_);
        run_with_closing(
            [&] {
                body();
                batch_->commit();
            },
            [this] { batch_.reset(); });
    });
}

void TForm1::writeGameFile(const QString& name, const QByteArray& bytes)
{
    inOneBatch([&] { batch_->write(name, bytes); });
}

void TForm1::removeGameFile(const QString& name)
{
    inOneBatch([&] { batch_->remove(name); });
}

void TForm1::savefClick()
{
    using namespace game_files;
    inOneBatch([this] {
        state.Edit1 = QString::number(state.mycash);
        writeGameFile(kSettingsFile, updated_ini(gameFile(kSettingsFile), kSettingsSection,
                                                 {{QStringLiteral("jxtxt"), state.Edit2},
                                                  {QStringLiteral("mybet"), QString::number(state.mybet)},
                                                  {QStringLiteral("minbet"), QString::number(state.minbet)},
                                                  {QStringLiteral("maxbet"), QString::number(state.maxbet)},
                                                  {QStringLiteral("maxbet2"), QString::number(state.maxbet2)},
                                                  {QStringLiteral("spinedit6"), QString::number(state.SpinEdit6)},
                                                  {QStringLiteral("checkbox2"), flag(state.CheckBox2)},
                                                  {QStringLiteral("checkbox3"), flag(state.CheckBox3)},
                                                  {QStringLiteral("TrackBar1"), QString::number(state.TrackBar1)}},
                                                 true));
        for (const ListFile& list : record_lists())
            writeGameFile(list.name, list_file::bytes(state.*list.list));

        QList<QPair<QString, QString>> keyValues;
        for (const Key& key : state_keys())
            keyValues.append({key.name, value_text(key, state)});
        writeGameFile(kStateFile, updated_ini(gameFile(kStateFile), kStateSection, keyValues, false));

        for (const PictureFile& file : picture_files()) {
            writeGameFile(file.name, bmp_picture::bytes(file.picture(state)));
            processMessages();
        }
        // A shoe still in the master order of a shuffle under way is no shoe to continue with:
        // the save keeps none, and the next deal after a continue builds a new one.
        for (const ListFile& list : shoe_lists()) {
            const bool halfLaid = shuffling_ && list.list != &TableState::ListBox5;
            writeGameFile(list.name, list_file::bytes(halfLaid ? QStringList() : state.*list.list));
        }
        saveTraining();
    });
}
