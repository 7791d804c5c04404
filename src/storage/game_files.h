#pragma once

#include "app/table_state.h"

#include <QList>
#include <QPair>
#include <QString>

#include <variant>
#include <vector>

// The game files in the game folder and which table fields each key and file holds.
namespace game_files {

inline const QString kSettingsFile = QStringLiteral("ddeffexg.ini");
inline const QString kSettingsSection = QStringLiteral("dxgets1");
inline const QString kStateFile = QStringLiteral("fdeffexg.ini");
inline const QString kStateSection = QStringLiteral("qmgets1");
inline const QString kSnapshotFile = QStringLiteral("picall.ini");
inline const QString kSnapshotSection = QStringLiteral("pic");
// The service's shoes over and not yet checked, a line each: number, commitment, cut, cards shown.
inline const QString kShoesToCheckFile = QStringLiteral("shoes-to-check.txt");
// The developer marker: its presence switches on super speed and shows the developer controls.
inline const QString kDeveloperMarker = QStringLiteral("1.txt");

using NumberField = qint32& (*)(TableState&);
using FlagField = bool& (*)(TableState&);
using TextField = QString& (*)(TableState&);

// One key of an ini file and the field it holds.
struct Key {
    QString name;
    std::variant<NumberField, FlagField, TextField> field;
};

// The road counters and radio groups, as the coordinate snapshot and the game state keep them.
const std::vector<Key>& road_position_keys();
// Every key of the game-state file, in the file's order.
const std::vector<Key>& state_keys();

// The value text of a key as the file holds it.
QString value_text(const Key& key, TableState& state);
// Sets the key's field from the file's text; a number or flag that is not a whole number
// leaves the field as it is.
void set_from_text(const Key& key, TableState& state, const QString& text);

// A list file and its list.
struct ListFile {
    QString name;
    QStringList TableState::*list;
};
// The road and record lists, written in step 2 of the save and read in step 4 of the restore.
const std::vector<ListFile>& record_lists();
// The game log and the two shoe lists, written and read last.
const std::vector<ListFile>& shoe_lists();

// A picture file and its picture.
struct PictureFile {
    QString name;
    QImage& (*picture)(TableState&);
};
// "img1.bmp".."img6.bmp", then "img31.bmp".."img36.bmp".
const std::vector<PictureFile>& picture_files();
// "grd1.bmp".."grd5.bmp".
QString road_picture_name(int k);

// Every file the saved game consists of (the files the restore reads, the snapshot aside).
QStringList saved_game_files();

}  // namespace game_files
