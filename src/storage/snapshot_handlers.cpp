// The coordinate snapshot: the road positions from just before the latest main-road entry.
#include "app/tform1.h"
#include "storage/game_files.h"
#include "storage/ini_file.h"

using namespace game_files;

void TForm1::save_numsClick()
{
    QList<QPair<QString, QString>> keyValues;
    // Saving and opening walk the same key list, so a position added to road_position_keys() is
    // covered by both.
    for (const Key& key : road_position_keys())
        keyValues.append({key.name, value_text(key, state)});
    IniFile(gameFile(kSnapshotFile), kSnapshotSection).writeAll(keyValues);
}

void TForm1::open_numsClick()
{
    const IniFile ini(gameFile(kSnapshotFile), kSnapshotSection);
    // The present value serves as the default, so a key that the snapshot lacks leaves its
    // position as it is.
    for (const Key& key : road_position_keys())
        set_from_text(key, state, ini.readString(key.name, value_text(key, state)));
}

void TForm1::IniPropStorage1RestoreProperties(QObject* Sender)
{
    (void)Sender;
}

void TForm1::takeCoordinateSnapshot()
{
    save_numsClick();
}
