/*
 * Checks reading and rewriting of one INI section through an IniFile bound to a path and a section
 * name. The fixture gives each test a new temporary folder, so a test starts with no file at path
 * and either puts raw bytes there or lets a write create it. Reads are checked against the
 * fallback passed in; writes are checked mostly by the exact bytes on disk, which shows line ends,
 * key order and untouched sections at once. The closing tests expect an exception, not a fallback,
 * for files that cannot be read or replaced.
 */
#include "storage/ini_file.h"
#include "storage/file_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

namespace {
class IniFileTest : public ::testing::Test {
protected:
    // Must be declared before path, whose initializer calls dir.filePath().
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ddeffexg.ini"));

    void put(const QByteArray& bytes)
    {
        QFile file(path);
        // A failed ASSERT returns from put() only, so the calling test goes on after the failure
        // is recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents() const
    {
        QFile file(path);
        // A file that cannot be opened looks the same as an empty one here, so a test for absence
        // has to use QFile::exists().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, ReadsValuesAsTheFilesGiveThem)
{
    struct Case {
        const char* name;
        QByteArray file;
        QString key;
        QString text;   // readString with fallback "fb"
        qint32 number;  // readInteger with fallback 7
        bool flag;      // readBool with fallback true
    };
    // A present but empty value reads as "" while the number and flag fall back; a missing key
    // falls back for all three. 2147483648 is one more than a qint32 holds, so it gives 7 and is
    // not clipped. Since the bool fallback is true, the row with x=0 is the one that shows the
    // file's own flag being used.
    const Case cases[] = {
        {"crlf", "[dxgets1]\r\nspinedit6=30\r\n", "spinedit6", "30", 30, true},
        {"lf", "[dxgets1]\nspinedit6=-4\n", "spinedit6", "-4", -4, true},
        {"no final line end", "[dxgets1]\nx=0", "x", "0", 0, false},
        {"utf-8 to the end of the line", "[dxgets1]\njxtxt=한글 = 값 \r\n", "jxtxt", "한글 = 값 ", 7, true},
        {"not a number", "[dxgets1]\nx=12a\n", "x", "12a", 7, true},
        {"beyond 32 bits", "[dxgets1]\nx=2147483648\n", "x", "2147483648", 7, true},
        {"empty value", "[dxgets1]\nx=\n", "x", "", 7, true},
        {"missing key", "[dxgets1]\ny=1\n", "x", "fb", 7, true},
        {"other section only", "[other]\nx=1\n", "x", "fb", 7, true},
        {"key of the next section", "[dxgets1]\n[next]\nx=5\n", "x", "fb", 7, true},
        {"case of key and section", "[DXGETS1]\nSpinEdit6=22\n", "spinedit6", "22", 22, true},
        {"byte order mark", "\xEF\xBB\xBF[dxgets1]\nx=3\n", "x", "3", 3, true},
        {"empty file", "", "x", "fb", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        const IniFile ini(path, QStringLiteral("dxgets1"));
        EXPECT_EQ(ini.readString(c.key, QStringLiteral("fb")), c.text);
        EXPECT_EQ(ini.readInteger(c.key, 7), c.number);
        EXPECT_EQ(ini.readBool(c.key, true), c.flag);
    }
}

TEST_F(IniFileTest, MissingFileReadsFallbacks)
{
    const IniFile ini(path, QStringLiteral("dxgets1"));
    EXPECT_EQ(ini.readString(QStringLiteral("id"), QStringLiteral("me")), QStringLiteral("me"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("x"), -1), -1);
    EXPECT_FALSE(ini.readBool(QStringLiteral("x"), false));
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, WritesKeepOtherKeysSectionsAndLines)
{
    // The input has bare LF ends and the expected bytes have CRLF throughout, because a write
    // rewrites the whole file. New keys go after the section's last key, before the blank line
    // that separates it from [last], and the id in [other] must not be taken for the one in
    // [dxgets1].
    put("; note\n[other]\nid=keep\n\n[dxgets1]\nid=old\nTrackBar1=100\n\n[last]\nz=1\n");
    const IniFile ini(path, QStringLiteral("dxgets1"));
    ini.writeString(QStringLiteral("id"), QStringLiteral("새이름"));
    ini.writeInteger(QStringLiteral("spinedit6"), 45);
    ini.writeBool(QStringLiteral("checkbox2"), true);
    EXPECT_EQ(contents(), QByteArray("; note\r\n[other]\r\nid=keep\r\n\r\n[dxgets1]\r\nid=새이름\r\nTrackBar1=100\r\n"
                                     "spinedit6=45\r\ncheckbox2=1\r\n\r\n[last]\r\nz=1\r\n"));
    EXPECT_EQ(IniFile(path, QStringLiteral("other")).readString(QStringLiteral("id"), {}), QStringLiteral("keep"));
}

TEST_F(IniFileTest, WriteAllMakesFileAndSectionInOneRewrite)
{
    const IniFile ini(path, QStringLiteral("qmgets1"));
    ini.writeAll({{QStringLiteral("b1cash"), QStringLiteral("1000")}, {QStringLiteral("bwin"), QStringLiteral("0")}});
    EXPECT_EQ(contents(), QByteArray("[qmgets1]\r\nb1cash=1000\r\nbwin=0\r\n"));
    // The same object was built before the file existed, so this also shows that a read sees what
    // an earlier write stored.
    EXPECT_EQ(ini.readInteger(QStringLiteral("b1cash"), 0), 1000);
    EXPECT_FALSE(ini.readBool(QStringLiteral("bwin"), true));
}

TEST_F(IniFileTest, ValueWithLineBreakCannotAddKeys)
{
    const IniFile ini(path, QStringLiteral("dxgets1"));
    // Written as it stands, this value would put id=evil on a line of its own, to be read back as
    // a key. Each line break becomes one space, and the CR LF pair counts as one break. A key with
    // '=' has no such replacement and throws, as the line would split at the wrong place.
    ini.writeString(QStringLiteral("jxtxt"), QStringLiteral("a\r\nid=evil\nb"));
    EXPECT_EQ(ini.readString(QStringLiteral("jxtxt"), {}), QStringLiteral("a id=evil b"));
    EXPECT_EQ(ini.readString(QStringLiteral("id"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_THROW(ini.writeString(QStringLiteral("a=b"), QStringLiteral("x")), std::runtime_error);
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    put("[dxgets1]\r\na=1\r\nb=2\r\n");
    const IniFile ini(path, QStringLiteral("dxgets1"));
    ini.deleteKey(QStringLiteral("a"));
    // Deleting a key that is not there must neither throw nor change the file.
    ini.deleteKey(QStringLiteral("missing"));
    EXPECT_EQ(contents(), QByteArray("[dxgets1]\r\nb=2\r\n"));
}

TEST_F(IniFileTest, OversizedOrStrangeFilesAreRefusedInKorean)
{
    // The two real lines take 14 bytes, so the file is 14 bytes over the limit. x=1 stands at the
    // very start, yet the read must throw and not answer from the part that would fit.
    put(QByteArray("[dxgets1]\nx=1\n") + QByteArray(file_io::kIniLimit, 'a'));
    const IniFile ini(path, QStringLiteral("dxgets1"));
    try {
        ini.readInteger(QStringLiteral("x"), 0);
        FAIL() << "an oversized file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("파일이 너무 큽니다")));
    }
    // A write cannot keep the other keys of a file it cannot read, so it refuses too.
    EXPECT_THROW(ini.writeInteger(QStringLiteral("x"), 2), std::runtime_error);

    // A pipe under the file's name would block a plain read for ever.
    const QString pipe = dir.filePath(QStringLiteral("fdeffexg.ini"));
    // Mode 0600 lets the test's own user open the pipe, so the refusal cannot come from its
    // permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_THROW(IniFile(pipe, QStringLiteral("qmgets1")).readInteger(QStringLiteral("x"), 0), std::runtime_error);
}

TEST_F(IniFileTest, FailedWriteThrowsAndLeavesNoTemporaryFile)
{
    // A folder under the file's name: the rename into place fails.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ddeffexg.ini/inside")));
    // A write to another name in the same folder succeeds first, which shows that the folder
    // itself is writable and the later failure belongs to the target.
    const IniFile ini(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("dxgets1"));
    ini.writeString(QStringLiteral("id"), QStringLiteral("first"));
    try {
        IniFile(path, QStringLiteral("dxgets1")).writeAll({});
        ADD_FAILURE() << "the write did not fail";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("파일을")));
    }
    // Directories are listed too, so the folder that blocked the write must still be there, with
    // no extra entry beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("ddeffexg.ini"), QStringLiteral("missing.ini")}));
}
}  // namespace
