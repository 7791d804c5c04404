#pragma once

#include <QString>

// The remembered password as the settings file holds it: encrypted with libsodium's secretbox
// under a random key of this user (a file of the user's config folder that only the user can
// read, made on first use), written as Base64 of the nonce followed by the sealed text.
QString protectPassword(const QString& plain);     // "" stays ""
QString unprotectPassword(const QString& stored);  // not ours => the stored text itself

// The file of the key, in the user's config folder.
QString password_key_path();
