/*
 * Checks that passwords are sealed with a key kept in the user's config folder, and that named
 * settings are kept in an INI store there. Both suites share one fixture, which points
 * TOVIX_CONFIG_FOLDER at a temporary folder, so keys and settings never carry over between tests.
 * The password tests seal a text, alter the text or the key, and look at what comes back. The
 * settings tests go through the save, read and delete functions and once read the store directly
 * to pin its section names.
 */
#include "storage/ini_file.h"
#include "storage/protected_password.h"
#include "storage/settings_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Points the user's config folder at a temporary folder.
class ConfigFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir is a member, so it already exists when this body runs, and it is removed only after the
    // destructor has unset the variable.
    ConfigFolderTest() { qputenv("TOVIX_CONFIG_FOLDER", dir.path().toUtf8()); }
    ~ConfigFolderTest() override { qunsetenv("TOVIX_CONFIG_FOLDER"); }
};

int mode_of(const QString& path)
{
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600. A failed stat
    // gives -1, which no real mode can equal.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

using ProtectedPassword = ConfigFolderTest;

TEST_F(ProtectedPassword, RoundTripsAndNeverStoresThePlainText)
{
    for (const QString& plain :
         {QStringLiteral("hunter2hunter2"), QStringLiteral("pass word=1"), QStringLiteral("비밀번호123")}) {
        SCOPED_TRACE(plain.toStdString());
        const QString stored = protectPassword(plain);
        EXPECT_FALSE(stored.contains(plain));
        EXPECT_NE(stored, protectPassword(plain));  // a fresh nonce each time
        EXPECT_EQ(unprotectPassword(stored), plain);
    }
    // The key file has come into being through protectPassword alone; only its owner may read or
    // write it.
    EXPECT_EQ(mode_of(password_key_path()), 0600);
}

TEST_F(ProtectedPassword, EmptyStaysEmptyAndMakesNoKey)
{
    EXPECT_EQ(protectPassword({}), QString());
    EXPECT_EQ(unprotectPassword({}), QString());
    // The folder is new for this test, so a key found here could only come from the two calls
    // above.
    EXPECT_FALSE(QFile::exists(password_key_path()));
}

TEST_F(ProtectedPassword, ValuesThatDoNotOpenAreLegacyPlainPasswords)
{
    // Sealing first makes a key, so the values below are tried against a real one and fail on
    // their own content.
    const QString sealed = protectPassword(QStringLiteral("secret"));
    QString tampered = sealed;
    // A character in the middle always carries bits of the sealed bytes (the end may be padding).
    const qsizetype middle = tampered.size() / 2;
    // Choosing between A and B guarantees a changed character, whatever stood there before.
    tampered[middle] = tampered[middle] == u'A' ? u'B' : u'A';
    for (const QString& legacy :
         {QStringLiteral("hunter2"), QStringLiteral("비번"),
          QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w"), tampered}) {
        SCOPED_TRACE(legacy.toStdString());
        EXPECT_EQ(unprotectPassword(legacy), legacy);
    }
}

TEST_F(ProtectedPassword, AnotherUsersKeyCannotOpenIt)
{
    const QString sealed = protectPassword(QStringLiteral("secret"));
    // Without the key that sealed it, the value cannot be opened and comes back unchanged, just
    // like a legacy password, with no exception.
    QFile::remove(password_key_path());
    EXPECT_EQ(unprotectPassword(sealed), sealed);
}

using SettingsStore = ConfigFolderTest;

TEST_F(SettingsStore, KeepsKeyPathsAndValueNames)
{
    EXPECT_TRUE(SaveSetting(QStringLiteral("UninstallString"), QStringLiteral("c:\\tovix\\uninstall.exe"),
                            QStringLiteral("tovix")));
    EXPECT_TRUE(SaveSetting(QStringLiteral("Displayname"), QStringLiteral("tovix"), QStringLiteral("tovix")));
    // An empty group means "Settings": the value is read back under that name below, and found in
    // the store's section Software\MyProgram\Settings.
    EXPECT_TRUE(SaveSetting(QStringLiteral("a"), QStringLiteral("b"), QString()));
    EXPECT_EQ(ReadSetting(QStringLiteral("UninstallString"), QStringLiteral("tovix")),
              QStringLiteral("c:\\tovix\\uninstall.exe"));
    EXPECT_EQ(ReadSetting(QStringLiteral("a"), QStringLiteral("Settings")), QStringLiteral("b"));
    EXPECT_EQ(ReadSetting(QStringLiteral("a"), QStringLiteral("tovix")), QString());
    EXPECT_EQ(IniFile(settings_store_path(), QStringLiteral("Software\\MyProgram\\Settings"))
                  .readString(QStringLiteral("a"), {}),
              QStringLiteral("b"));
    EXPECT_EQ(mode_of(settings_store_path()), 0600);
}

TEST_F(SettingsStore, DeleteRemovesOneValueAndIsTrueWhenMissing)
{
    SaveSetting(QStringLiteral("Publisher"), QStringLiteral("p"), QStringLiteral("tovix"));
    SaveSetting(QStringLiteral("UninstallString"), QStringLiteral("u"), QStringLiteral("tovix"));
    EXPECT_TRUE(DeleteSetting(QStringLiteral("Publisher"), QStringLiteral("tovix")));
    // "Uninstall" is the beginning of a stored name; the delete must compare whole names, or
    // UninstallString would go too.
    EXPECT_TRUE(DeleteSetting(QStringLiteral("Uninstall"), QStringLiteral("tovix")));
    EXPECT_TRUE(DeleteSetting(QStringLiteral("x"), QStringLiteral("nogroup")));
    EXPECT_EQ(ReadSetting(QStringLiteral("Publisher"), QStringLiteral("tovix")), QString());
    EXPECT_EQ(ReadSetting(QStringLiteral("UninstallString"), QStringLiteral("tovix")), QStringLiteral("u"));
}
}  // namespace
