#pragma once

#include <QString>

// The per-user settings store: string values under key paths "Software\MyProgram\" + group
// ("Settings" when the group is empty), kept in a file of the user's config folder that only
// the user can read. A failed write throws std::runtime_error with a Korean message.
bool SaveSetting(const QString& AKey, const QString& AValue, const QString& AGroup);
bool DeleteSetting(const QString& Akey, const QString& AGroup);   // true also when missing
QString ReadSetting(const QString& AKey, const QString& AGroup);  // "" when missing

// The store's file and the key path of a group.
QString settings_store_path();
QString settings_key_path(const QString& group);
