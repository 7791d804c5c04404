/*
 * Checks the list and bitmap readers, then the batch that replaces several files as one step.
 * Lists and pictures are tested on bytes in memory, both ways, and the corpus test runs files from
 * the source tree through shared check functions. The batch tests work in a temporary folder: they
 * queue writes and removals, commit, and compare both the contents and the names left behind. The
 * recovery test lays out the folder as an interrupted commit would leave it and lets
 * recover_folder finish or discard the work.
 */
#include "reader_checks.h"

#include "base/errors.h"
#include "storage/bmp_picture.h"
#include "storage/file_batch.h"
#include "storage/file_io.h"
#include "storage/list_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one in the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ListFile, ReadsCrLfAndLfAndWritesCrLf)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList items;
    };
    // A line end closes an item and does not open a new one: "\r\n\r\nx\r\n" gives three items,
    // while an empty file gives none. Bytes that are not UTF-8 become U+FFFD and the rest of the
    // item is kept.
    const Case cases[] = {
        {"empty file", "", {}},
        {"crlf", "B\r\nP\r\n", {"B", "P"}},
        {"lf without a last line end", "0,0\n1,0", {"0,0", "1,0"}},
        {"empty items", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"utf-8", "총배팅액:1,000\r\n", {QStringLiteral("총배팅액:1,000")}},
        {"not utf-8", "a\xff\n", {QStringLiteral("a\uFFFD")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list_file::parse(c.bytes), c.items);
    }
    EXPECT_EQ(list_file::bytes({"B", "", QStringLiteral("한")}), QByteArray("B\r\n\r\n한\r\n"));
    // CR and LF each become a space, hence two of them; left in, they would make one item read
    // back as two.
    EXPECT_EQ(list_file::bytes({"a\r\nb"}), QByteArray("a  b\r\n"));
    EXPECT_EQ(list_file::bytes({}), QByteArray());
}

TEST(BmpPicture, EmptyPictureIsAnEmptyFileAndBack)
{
    EXPECT_EQ(bmp_picture::bytes(QImage()), QByteArray());
    EXPECT_TRUE(bmp_picture::parse({}, QStringLiteral("img33.bmp")).isNull());
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage back = bmp_picture::parse(bmp_picture::bytes(picture), QStringLiteral("x.bmp"));
    // The reader may choose another pixel format, so both sides are brought to RGB32 before the
    // comparison.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
}

TEST(BmpPicture, TransparencySurvivesTheFile)
{
    // A symbol on a clear ground, half-clear edge, odd size: saved and read back unchanged.
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixelColor(3, 2, QColor(220, 30, 40));
    picture.setPixelColor(4, 2, QColor(20, 80, 200, 128));
    picture.setPixelColor(0, 4, QColor(255, 255, 255, 1));
    const QByteArray file = bmp_picture::bytes(picture);
    EXPECT_TRUE(file.startsWith("BM"));
    const QImage back = bmp_picture::parse(file, QStringLiteral("img24.bmp"));
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture);
}

TEST(BmpPicture, DamagedOrHugeHeadersAreRefusedInKorean)
{
    // These 14 bytes have the length of a BMP file header, so the hex that follows starts at the
    // info header: its own size, then width and height, low byte first. 28000000 is thus 40. The
    // last case names 40 bytes but supplies 22, so the picture is cut off inside its header.
    const QByteArray header = QByteArray("BM") + QByteArray(12, '\0');
    const QByteArray cases[] = {
        "BM",
        "PNG not a bitmap at all......................................",
        header + QByteArray::fromHex("28000000"
                                     "00400000"
                                     "01000000"),  // 16384 wide
        header + QByteArray::fromHex("28000000"
                                     "01000000"
                                     "00000000"),  // no height
        header + QByteArray::fromHex("0c000000"
                                     "0100"
                                     "0100"),  // too short a header
        header +
            QByteArray::fromHex("28000000"
                                "02000000"
                                "02000000") +
            QByteArray(10, '\0'),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        try {
            bmp_picture::parse(bytes, QStringLiteral("img31.bmp"));
            ADD_FAILURE() << "accepted";
        } catch (const TovixError& error) {
            // The message must name the file, as that is what tells the user which picture is
            // damaged.
            EXPECT_TRUE(error.message().contains(QStringLiteral("img31.bmp")));
        }
    }
}

// Every file of the fuzzers' seed corpus and every input they once crashed on.
TEST(Readers, CorpusKeepsEveryPromise)
{
    // The variable must point at the source tree; if it is unset, the path becomes /fuzz/corpus
    // and the count below fails the test.
    const QString root = qEnvironmentVariable("TOVIX_SOURCE_DIR") + QStringLiteral("/fuzz/corpus");
    const std::pair<const char*, void (*)(const QByteArray&)> readers[] = {
        {"ini", check_ini_reader}, {"list", check_list_reader}, {"bmp", check_bmp_reader}};
    for (const auto& [name, check] : readers) {
        QDirIterator files(root + u'/' + QLatin1String(name), QDir::Files);
        int count = 0;
        while (files.hasNext()) {
            check(file_bytes(files.next()));
            ++count;
        }
        // With an empty or misnamed folder the loop would check nothing and still pass.
        EXPECT_GT(count, 0) << "no corpus for " << name;
    }
}

class Batch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    // Hidden files are included so that a leftover journal or temporary file shows up whatever its
    // name. Directories are left out, and the result is sorted by name.
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Batch, CommitWritesRemovesAndLeavesNothingElse)
{
    put(at(QStringLiteral("old.vx")), "old");
    put(at(QStringLiteral("same.vx")), "same");
    FileBatch batch(dir.path());
    // Two writes to one name in a batch: the later one counts.
    batch.write(QStringLiteral("a.vx"), "first");
    batch.write(QStringLiteral("a.vx"), "second");
    batch.write(QStringLiteral("same.vx"), "same");
    batch.remove(QStringLiteral("old.vx"));
    // Removing a file that does not exist is no error, so a caller need not check first.
    batch.remove(QStringLiteral("never.vx"));
    batch.commit();
    EXPECT_EQ(file_bytes(at(QStringLiteral("a.vx"))), QByteArray("second"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.vx"), QStringLiteral("same.vx")}));
}

TEST_F(Batch, ATargetNoRenameCanReplaceFailsTheWholeBatch)
{
    put(at(QStringLiteral("a.vx")), "old");
    // A directory holds the second target's name. a.vx is queued before it and would succeed
    // alone, yet it must keep "old": a batch is applied whole or not at all. names() skips
    // directories, so only a.vx is expected at the end.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.vx")));
    FileBatch batch(dir.path());
    batch.write(QStringLiteral("a.vx"), "new");
    batch.write(QStringLiteral("b.vx"), "new");
    EXPECT_THROW(batch.commit(), TovixError);
    EXPECT_EQ(file_bytes(at(QStringLiteral("a.vx"))), QByteArray("old"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.vx")});
}

TEST_F(Batch, NamesCannotLeaveTheFolder)
{
    FileBatch batch(dir.path());
    // The name is refused by write() itself, before anything is committed.
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("/etc/x"), QStringLiteral(".."), QString()})
        EXPECT_THROW(batch.write(name, "x"), TovixError) << name.toStdString();
}

TEST_F(Batch, RecoveryCompletesAJournalledBatchAndDropsAnUnjournalledOne)
{
    put(at(QStringLiteral("gLB.vx")), "old");
    put(at(QStringLiteral("3tx.vx")), "13\r\n");
    put(at(QStringLiteral("gLB.vx.a1b2c3.tovix-new")), "new");
    // The crash came after the journal and the first rename of an earlier entry.
    put(at(QLatin1String(kJournalName)),
        "W\twLB.vx.zzzzzz.tovix-new\twLB.vx\nW\tgLB.vx.a1b2c3.tovix-new\tgLB.vx\nD\t3tx.vx\n");
    put(at(QStringLiteral("wLB.vx")), "renamed already");
    // W lines hold a temporary name and its target, D lines a name to delete, with tabs between.
    // The first entry's temporary file is gone because it was renamed already, so recovery must
    // pass over it and still carry out the other two. The journal goes as well, as the list of
    // names shows.
    recover_folder(dir.path());
    EXPECT_EQ(file_bytes(at(QStringLiteral("gLB.vx"))), QByteArray("new"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("gLB.vx"), QStringLiteral("wLB.vx")}));

    // With no journal the commit never reached the point of no return, so the new file is deleted
    // and mLB.vx is not created.
    put(at(QStringLiteral("mLB.vx.q1w2e3.tovix-new")), "unfinished");
    recover_folder(dir.path());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("gLB.vx"), QStringLiteral("wLB.vx")}));
}
}  // namespace
