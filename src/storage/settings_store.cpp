/*
 * Maps a setting onto a value in one ini file: the group becomes the section and the setting's
 * name the key. Each access builds its own IniFile, so no state is held here between calls.
 */
#include "storage/settings_store.h"

#include "platform/config_folder.h"
#include "storage/ini_file.h"

#include <QDir>

#include <exception>

namespace {
IniFile store_section(const QString& group)
{
    return IniFile(settings_store_path(), settings_key_path(group), 0600);
}
}  // namespace

QString settings_store_path()
{
    return QDir(user_config_folder()).filePath(QStringLiteral("registry.ini"));
}

QString settings_key_path(const QString& group)
{
    return QStringLiteral("Software\\MyProgram\\") + (group.isEmpty() ? QStringLiteral("Settings") : group);
}

bool SaveSetting(const QString& AKey, const QString& AValue, const QString& AGroup)
{
    // A failure leaves as an exception, so the result is true whenever the call returns.
    store_section(AGroup).writeString(AKey, AValue);
    return true;
}

bool DeleteSetting(const QString& Akey, const QString& AGroup)
{
    // Reports nothing: a value that cannot be removed is passed over.
    try {
        // The IniFile is built inside the try as well, so a failure there is also passed over.
        store_section(AGroup).deleteKey(Akey);
    } catch (const std::exception&) {
    }
    return true;
}

QString ReadSetting(const QString& AKey, const QString& AGroup)
{
    return store_section(AGroup).readString(AKey, QString());
}
