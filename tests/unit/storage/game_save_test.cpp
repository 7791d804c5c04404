/*
 * Plays and saves a game on one form, restores it, often on a second form over the same folder,
 * and compares the two table states. savefClick writes the lists and the two settings files,
 * save_picClick writes the pictures, and openfClick reads them all back. The other tests damage,
 * leave out or outgrow single files and check what the restore or the save then does. A click
 * called directly lets its exception through to the test, while form.run turns it into a message
 * that desktop.errors() lists.
 */
#include "../roads/road_test_support.h"
#include "table_fixture.h"

#include "base/errors.h"
#include "storage/bmp_picture.h"
#include "storage/game_files.h"
#include "storage/ini_file.h"
#include "storage/list_file.h"
#include "storage/protected_password.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <csignal>
#include <map>

namespace {
using namespace game_files;

// Adds a private configuration folder to the table fixture, with helpers that write and read the
// game folder's files directly, past the form.
class GameFiles : public TableFixture {
protected:
    QTemporaryDir config;
    // The config member is already built when this body runs, so its path is valid. At the end the
    // variable is unset before the folder is removed, because members are destroyed after the
    // destructor's body.
    GameFiles() { qputenv("TOVIX_CONFIG_FOLDER", config.path().toUtf8()); }
    ~GameFiles() override { qunsetenv("TOVIX_CONFIG_FOLDER"); }

    QString path(const QString& name) const { return form.gameFile(name); }
    // Replaces the whole file. ASSERT_TRUE leaves only this function, so after a failed open the
    // test is marked as failed but runs on.
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        // The marker tells an absent file from an empty one; the reset test depends on that
        // difference.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every file of the folder with its bytes.
    std::map<QString, QByteArray> folder_contents() const
    {
        std::map<QString, QByteArray> files;
        // Hidden files are included, so a temporary file left behind by a save would show up as a
        // difference too.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            files[name] = contents(name);
        return files;
    }
    // A table in the middle of a shoe: results on the roads, bets, cards and banners.
    void play_some_coups()
    {
        // The coups come first because they fill the roads. The fields assigned after them hold
        // fixed values, whatever play left there.
        start_new_shoe(s);
        play(form, "BBPTPBSBBP");
        s.ListBox3 = {QStringLiteral("13"), QStringLiteral("201"), QStringLiteral("40")};
        s.ListBox2 = {QStringLiteral("22")};
        s.ListBox5 = {QStringLiteral("게임이 진행됩니다."), QStringLiteral("총배팅액:1,000")};
        s.winListbox = {QStringLiteral("B승:+2,000")};
        s.mycashListBox = {QStringLiteral("1,002,000(2,000)")};
        s.b1cash = 1000, s.p3cash = 2000, s.picture_cash = 3000;
        // A zero card3 means the player took no third card, so the third picture is skipped in the
        // loop and emptied below it.
        s.card1 = 13, s.card2 = 201, s.card3 = 0, s.card4 = 40, s.card5 = 22, s.card6 = 103;
        s.Ptotal = 3, s.Btotal = 2;
        for (int i : {0, 1, 3, 4, 5}) {
            s.Image31_36[std::size_t(i)].image = artwork::card_back();
            s.Image31_36[std::size_t(i)].visible = true;
        }
        s.Image31_36[2].image = QImage();
        s.Bwin = {QStringLiteral("2점수로 패배입니다."), Qt::black, true};
        s.Pwin = {QStringLiteral("3점수로 플레이어승리입니다."), Qt::blue, true};
        s.bwinm = QStringLiteral("b"), s.pwinm = QStringLiteral("p");
        s.last_game = true;
        // These differ from the values of a fresh table, so they can come back only by way of the
        // files.
        s.SpinEdit6 = 42, s.CheckBox2 = true, s.TrackBar1 = 321, s.Edit2 = QStringLiteral("개발 메모");
    }
};

TEST_F(GameFiles, FirstStartWithoutFilesOnlyShowsAmountsAndClosesBetting)
{
    s.mybet = 10000, s.minbet = 2000, s.maxbet = 3000000, s.SpinEdit6 = 20;
    // Copied after the amounts are set, so the checks below show which fields a restore without
    // files leaves alone.
    const TableState before = s;
    form.openfClick();
    EXPECT_EQ(s.cash2, QStringLiteral("10,000"));
    EXPECT_EQ(s.cash3, QStringLiteral("2,000"));
    EXPECT_EQ(s.cash4, QStringLiteral("3,000,000"));
    EXPECT_EQ(s.cash5, QStringLiteral("20"));
    EXPECT_EQ(s.mycash, 0);
    EXPECT_EQ(s.cash1, QStringLiteral("0"));
    EXPECT_FALSE(s.Panel2);
    EXPECT_EQ(s.gameListBox, before.gameListBox);
    EXPECT_EQ(s.ListBox3, before.ListBox3);
    EXPECT_EQ(s.SpinEdit1, before.SpinEdit1);
    EXPECT_EQ(s.RG1, before.RG1);
    EXPECT_TRUE(desktop.errors().isEmpty());
    // A restore must not create files either.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GameFiles, SaveThenRestoreGivesTheSameGame)
{
    play_some_coups();
    form.savefClick();
    form.save_picClick();
    // Copied after both saves, so it includes whatever they change in the state.
    const TableState saved = s;

    // The second form starts with a state of its own, so what matches afterwards was read from the
    // folder.
    FakeDesktop other;
    TForm1 restored(other, folder.path());
    restored.openfClick();
    const TableState& r = restored.state;
    EXPECT_TRUE(other.errors().isEmpty()) << other.errors().join(u'\n').toStdString();

    for (const Key& key : state_keys()) {
        SCOPED_TRACE(key.name.toStdString());
        // Works on copies because saved and r are both const here.
        TableState a = saved, b = r;
        EXPECT_EQ(value_text(key, a), value_text(key, b));
    }
    // ListFile holds a pointer to a member of TableState, so the same entry picks the list out of
    // either state.
    for (const auto* group : {&record_lists(), &shoe_lists()})
        for (const ListFile& list : *group)
            EXPECT_EQ(r.*list.list, saved.*list.list) << list.name.toStdString();
    // The panels show the three bets and are not compared as keys; the restore has to format them
    // again from b1cash, p3cash and picture_cash.
    EXPECT_EQ(r.Panel29, QStringLiteral("1,000"));
    EXPECT_EQ(r.Panel38, QStringLiteral("2,000"));
    EXPECT_EQ(r.Panel56, QStringLiteral("3,000"));
    EXPECT_EQ(r.SpinEdit6, 42);
    EXPECT_TRUE(r.CheckBox2);
    EXPECT_EQ(r.TrackBar1, 321);
    EXPECT_EQ(r.Edit2, QStringLiteral("개발 메모"));
    // Whether a picture exists is compared first, then its pixels. QImage counts images of
    // different formats as unequal, and a bitmap need not come back in the format it was drawn in,
    // so both sides are converted.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r.Image31_36[i].image.isNull(), saved.Image31_36[i].image.isNull()) << i;
        if (!saved.Image31_36[i].image.isNull()) {
            EXPECT_EQ(r.Image31_36[i].image.convertToFormat(QImage::Format_RGB32),
                      saved.Image31_36[i].image.convertToFormat(QImage::Format_RGB32));
        }
    }
    EXPECT_EQ(QFileInfo(path(QStringLiteral("img33.bmp"))).size(), 0);  // a coup without a third card
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(r.Image24_29[i].convertToFormat(QImage::Format_RGB32),
                  saved.Image24_29[i].convertToFormat(QImage::Format_RGB32));
    const auto surfaces = road_surfaces(restored.state);
    // road_surfaces wants a state it may change, so the const is cast away; the surfaces are only
    // read here.
    const auto savedSurfaces = road_surfaces(const_cast<TableState&>(saved));
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(grid_picture(*surfaces[k]), grid_picture(*savedSurfaces[k])) << "road " << k + 1;
}

// Every list file holds each item followed by CR LF, the last one and empty items included.
TEST_F(GameFiles, EveryListFileHoldsEachItemEndedByCrLf)
{
    play_some_coups();
    // One empty item in the middle and one at the end. The last one matters most: if CR LF only
    // separated the items, an empty last item would be lost on reading.
    s.ListBox5.insert(1, QString());
    s.winListbox.append(QString());
    form.savefClick();
    for (const auto* group : {&record_lists(), &shoe_lists()}) {
        for (const ListFile& list : *group) {
            SCOPED_TRACE(list.name.toStdString());
            QByteArray expected;
            for (const QString& item : s.*list.list)
                expected += item.toUtf8() + "\r\n";
            EXPECT_EQ(contents(list.name), expected);
        }
    }
    // Spelled out in bytes, apart from the loop above: UTF-8 without a byte order mark, then one
    // CR LF for the item and a second for the empty one after it.
    EXPECT_EQ(contents(QStringLiteral("wLB.vx")), QByteArray("B\xec\x8a\xb9:+2,000\r\n\r\n"));

    FakeDesktop other;
    TForm1 restored(other, folder.path());
    restored.openfClick();
    EXPECT_EQ(restored.state.ListBox5, s.ListBox5);
    EXPECT_EQ(restored.state.winListbox, s.winListbox);
}

// Each settings key the restore reads, set away from its default before the save.
TEST_F(GameFiles, EveryRestoredSettingsKeyComesBack)
{
    // Each row pairs a setter with a getter for one field; the key's name only labels a failure.
    const struct {
        const char* key;
        void (*set)(TableState&);
        QString (*value)(const TableState&);
    } keys[] = {
        {"jxtxt", [](TableState& t) { t.Edit2 = QStringLiteral("개발 메모 7"); },
         [](const TableState& t) { return t.Edit2; }},
        {"id", [](TableState& t) { t.myid1 = QStringLiteral("kim@example.com"); },
         [](const TableState& t) { return t.myid1; }},
        {"password", [](TableState& t) { t.mypassword1 = QStringLiteral("pass word7"); },
         [](const TableState& t) { return t.mypassword1; }},
        {"spinedit6", [](TableState& t) { t.SpinEdit6 = 37; },
         [](const TableState& t) { return QString::number(t.SpinEdit6); }},
        {"checkbox2", [](TableState& t) { t.CheckBox2 = true; },
         [](const TableState& t) { return QString::number(t.CheckBox2); }},
        {"checkbox3", [](TableState& t) { t.CheckBox3 = true; },
         [](const TableState& t) { return QString::number(t.CheckBox3); }},
        {"TrackBar1", [](TableState& t) { t.TrackBar1 = 123; },
         [](const TableState& t) { return QString::number(t.TrackBar1); }},
    };
    // An untouched state, used below to prove that each case really moved its field. A value equal
    // to the default would pass even if the restore ignored the key.
    const TableState defaults;
    for (const auto& k : keys)
        k.set(s);
    // The login window keeps the member's id and password in the same file.
    IniFile(path(kSettingsFile), kSettingsSection)
        .writeAll({{QStringLiteral("id"), s.myid1}, {QStringLiteral("password"), protectPassword(s.mypassword1)}});
    // Comes after the login keys are in the file, so it also has to carry them over. The password
    // is stored protected and must come back as plain text.
    form.savefClick();

    FakeDesktop other;
    TForm1 restored(other, folder.path());
    restored.openfClick();
    EXPECT_TRUE(other.errors().isEmpty()) << other.errors().join(u'\n').toStdString();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        ASSERT_NE(k.value(s), k.value(defaults)) << "the case sets a value other than the default";
        EXPECT_EQ(k.value(restored.state), k.value(s));
    }
}

// Every key of both files comes back into its own field: over six saves each pair of keys holds
// different values in at least one (a flag or a side index takes bit r of the key's place in
// save r), so a key read into another's field is seen.
TEST_F(GameFiles, EveryKeyComesBackIntoItsOwnField)
{
    // Card keys get real card values, because the restore refuses a number that is no card, such
    // as 55.
    const QStringList cards{"11", "22", "33", "44", "101", "202", "303", "403", "10", "29", "38", "47"};
    // Side indexes are limited to 0 and 1 here, as the restore also refuses a radio group out of
    // range.
    const auto sideIndex = [](const QString& name) { return name.startsWith(QStringLiteral("rg")); };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::map<QString, QString> written;
        int place = 0;
        for (const Key& key : state_keys()) {
            // Six rounds tell 64 places apart. Place 5 is 000101 in binary and place 37 is 100101,
            // so those two get the same bit in rounds 0 to 4 and differ in round 5.
            const bool bit = (place >> round) & 1;
            QString value;
            if (std::holds_alternative<FlagField>(key.field) || sideIndex(key.name))
                value = QString::number(int(bit));
            else if (key.name.startsWith(QStringLiteral("card")))
                value = cards[(place + round) % cards.size()];
            else if (std::holds_alternative<NumberField>(key.field))
                value = QString::number(1000 * (round + 1) + place);
            else
                value = QStringLiteral("값 %1-%2").arg(place).arg(round);
            // Numbers are 1000 times the round plus one, plus the place, so place 7 in round 2
            // gets 3007. Card keys are tested before plain numbers, or they would get such a value
            // and be refused.
            set_from_text(key, s, value);
            written[key.name] = value;
            ++place;
        }
        // These five are set by hand beside the keys of the loop. The two check boxes are always
        // opposite, so swapping them would show.
        s.CheckBox2 = round % 2 == 0, s.CheckBox3 = round % 2 == 1;
        s.SpinEdit6 = 20 + round, s.TrackBar1 = 300 + round, s.Edit2 = QStringLiteral("메모 %1").arg(round);
        form.savefClick();

        FakeDesktop other;
        TForm1 restored(other, folder.path());
        restored.openfClick();
        ASSERT_TRUE(other.errors().isEmpty()) << other.errors().join(u'\n').toStdString();
        TableState& r = restored.state;
        // Compared with the text that was put in, not with s, so a change made on the way into the
        // state is seen as well.
        for (const Key& key : state_keys())
            EXPECT_EQ(value_text(key, r), written[key.name]) << key.name.toStdString();
        EXPECT_EQ(r.CheckBox2, round % 2 == 0);
        EXPECT_EQ(r.CheckBox3, round % 2 == 1);
        EXPECT_EQ(r.SpinEdit6, 20 + round);
        EXPECT_EQ(r.TrackBar1, 300 + round);
        EXPECT_EQ(r.Edit2, QStringLiteral("메모 %1").arg(round));
    }
}

// The banners' colours are not saved: they come back from the result of the coup's cards, the losing
// side's black.
TEST_F(GameFiles, ResultBannersComeBackInTheirColours)
{
    // The last digits add up to the totals, with cards 1 to 3 for the player and 4 to 6 for the
    // banker. In the super 6 row, 14 and 20 give 4, and 13, 20 and 13 give 3 + 0 + 3 = 6.
    const struct {
        const char* result;
        int card1, card2, card4, card5, card6, ptotal, btotal;
    } coups[] = {
        {"banker", 12, 13, 14, 14, 0, 5, 8},
        {"player", 14, 14, 12, 13, 0, 8, 5},
        {"super 6", 14, 20, 13, 20, 13, 4, 6},
        {"tie", 15, 10, 25, 20, 0, 5, 5},
    };
    start_new_shoe(s);
    for (const auto& c : coups) {
        SCOPED_TRACE(c.result);
        s.card1 = c.card1, s.card2 = c.card2, s.card3 = 0, s.card4 = c.card4, s.card5 = c.card5, s.card6 = c.card6;
        s.Ptotal = c.ptotal, s.Btotal = c.btotal;
        // Sets the captions and colours for these cards; they are what the restored form is
        // measured against.
        form.Button18Click();
        form.savefClick();

        FakeDesktop other;
        TForm1 restored(other, folder.path());
        restored.openfClick();
        EXPECT_EQ(restored.state.Bwin.caption, s.Bwin.caption);
        EXPECT_EQ(restored.state.Bwin.color, s.Bwin.color);
        EXPECT_EQ(restored.state.Pwin.caption, s.Pwin.caption);
        EXPECT_EQ(restored.state.Pwin.color, s.Pwin.color);
    }
}

TEST_F(GameFiles, EachRecordListIsReadWhenItsFileExists)
{
    put(QStringLiteral("wLB.vx"), "T승:+9,000\r\n");
    // There is no file for this list, so the restore must leave the sample line in place instead
    // of emptying it.
    s.gameListBox = {QStringLiteral("sample")};
    form.openfClick();
    EXPECT_EQ(s.winListbox, QStringList{QStringLiteral("T승:+9,000")});
    EXPECT_EQ(s.gameListBox, QStringList{QStringLiteral("sample")});
    EXPECT_TRUE(desktop.errors().isEmpty());
}

TEST_F(GameFiles, LimitKeysAreWrittenButNotRestored)
{
    s.mybet = 100000, s.minbet = 5000, s.maxbet = 7000000, s.maxbet2 = 800000;
    form.savefClick();
    const IniFile settings(path(kSettingsFile), kSettingsSection);
    EXPECT_EQ(settings.readInteger(QStringLiteral("mybet"), 0), 100000);
    EXPECT_EQ(settings.readInteger(QStringLiteral("maxbet2"), 0), 800000);
    // Different from the saved limits, so a limit read back from the file would show.
    s.mybet = 1000, s.minbet = 1000, s.maxbet = 1000000, s.maxbet2 = 1000000;
    form.openfClick();
    EXPECT_EQ(s.mybet, 1000);
    EXPECT_EQ(s.minbet, 1000);
    EXPECT_EQ(s.maxbet, 1000000);
    EXPECT_EQ(s.maxbet2, 1000000);
}

TEST_F(GameFiles, SaveKeepsTheLoginKeysOfTheSettingsFile)
{
    put(kSettingsFile, "[dxgets1]\r\nid=member\r\npassword=\r\nid_check_button=0\r\nJoin_member=1\r\n");
    form.savefClick();
    const IniFile settings(path(kSettingsFile), kSettingsSection);
    EXPECT_EQ(settings.readString(QStringLiteral("id"), {}), QStringLiteral("member"));
    // Each fallback is the opposite of the value expected, so a key lost in the save fails the
    // check.
    EXPECT_FALSE(settings.readBool(QStringLiteral("id_check_button"), true));
    EXPECT_TRUE(settings.readBool(QStringLiteral("Join_member"), false));
}

TEST_F(GameFiles, RestoreReadsEmptyLegacyAndProtectedPasswords)
{
    struct Case {
        const char* name;
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"legacy plain", QStringLiteral("plain pw"), QStringLiteral("plain pw")},
        {"protected", protectPassword(QStringLiteral("비밀")), QStringLiteral("비밀")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile(path(kSettingsFile), kSettingsSection)
            .writeAll({{QStringLiteral("id"), QStringLiteral("m")}, {QStringLiteral("password"), c.stored}});
        // Shows whether the field is written at all: an empty stored password has to clear it, not
        // leave the old text.
        s.mypassword1 = QStringLiteral("before");
        form.openfClick();
        EXPECT_EQ(s.myid1, QStringLiteral("m"));
        EXPECT_EQ(s.mypassword1, c.expected);
    }
}

TEST_F(GameFiles, SnapshotBeforeABankerAtRowThreeLoadsBackToTheSameCell)
{
    start_new_shoe(s);
    play(form, "BBB");
    // Taken before the click, because the snapshot must hold the counters as they were before the
    // new mark.
    const qint32 countBefore = s.SpinEdit4;
    form.Button4Click();
    // Entries read column, row, with the newest first. Three bankers fill rows 0 to 2 of column 0,
    // so the fourth lands on row 3, while the snapshot still says row 2.
    ASSERT_EQ(s.mainbox.first(), QStringLiteral("0,3"));
    const IniFile snapshot(path(kSnapshotFile), kSnapshotSection);
    // The fallback -9 is none of the expected values, so a key that was not written cannot pass.
    EXPECT_EQ(snapshot.readInteger(QStringLiteral("spinedit1"), -9), 0);
    EXPECT_EQ(snapshot.readInteger(QStringLiteral("spinedit2"), -9), 2);
    EXPECT_EQ(snapshot.readInteger(QStringLiteral("spinedit4"), -9), countBefore);
    EXPECT_EQ(snapshot.readInteger(QStringLiteral("rg1"), -9), 0);

    // Loading the snapshot puts the position back to row 2, so the same click gives 0,3 again;
    // without it the mark would go on from row 3.
    form.open_numsClick();
    form.Button4Click();
    EXPECT_EQ(s.mainbox.first(), QStringLiteral("0,3"));
}

TEST_F(GameFiles, UnwritableSnapshotStillClosesTheMainRoadEntry)
{
    start_new_shoe(s);
    // A folder with something in it now has the snapshot's name, so no file can be written or
    // moved there.
    ASSERT_TRUE(QDir(folder.path()).mkpath(kSnapshotFile + QStringLiteral("/x")));
    // The exception reaches the test because the click is not called through form.run. The checks
    // after it show that the closing steps ran all the same.
    EXPECT_THROW(form.Button4Click(), std::runtime_error);
    EXPECT_EQ(s.mainbox2.size(), 1);  // the closing step's six-row entry
    EXPECT_EQ(s.RG2, kBankerSide);
}

TEST_F(GameFiles, ResetThenRestoreKeepsTheLogAndTheSideIndicators)
{
    play_some_coups();
    form.savefClick();
    form.save_picClick();
    // The bytes are read before the reset, so the checks below can show that it left these two
    // pictures alone.
    const QByteArray indicator = contents(QStringLiteral("img1.bmp"));
    const QByteArray card = contents(QStringLiteral("img31.bmp"));
    // Changed after the save, so the amount the reset has to keep is the one on the table, not the
    // saved one.
    const qint32 bankroll = s.mycash = 777;

    form.reset_but_mycashClick();
    EXPECT_EQ(s.mycash, bankroll);
    // The reset treats files in two ways: these are deleted, while the record lists below stay as
    // files of zero length.
    for (const char* gone : {"2tx.vx", "3tx.vx", "grd1.bmp", "grd5.bmp", "fdeffexg.ini"})
        EXPECT_FALSE(QFile::exists(path(QLatin1String(gone)))) << gone;
    for (const char* empty : {"gLB.vx", "wLB.vx", "mLB.vx", "gLB2.vx", "wLB2.vx", "mLB2.vx"})
        EXPECT_EQ(contents(QLatin1String(empty)), QByteArray()) << empty;
    EXPECT_EQ(contents(QStringLiteral("img1.bmp")), indicator);
    EXPECT_EQ(contents(QStringLiteral("img31.bmp")), card);

    // Restoring after the reset must give an empty table: the emptied lists come back empty, and
    // the bets, cards, banners and roads are cleared. Only the log returns with its lines.
    form.openfClick();
    EXPECT_TRUE(s.gameListBox.isEmpty());
    EXPECT_TRUE(s.winListbox.isEmpty());
    EXPECT_TRUE(s.ListBox3.isEmpty());
    EXPECT_EQ(s.ListBox5, (QStringList{QStringLiteral("게임이 진행됩니다."), QStringLiteral("총배팅액:1,000")}));
    EXPECT_EQ(s.b1cash, 0);
    EXPECT_EQ(s.Panel29, QStringLiteral("0"));
    EXPECT_EQ(s.card1, 0);
    EXPECT_EQ(s.Ptotal, 0);
    EXPECT_FALSE(s.Bwin.visible);
    EXPECT_TRUE(s.Bwin.caption.isEmpty());
    for (RoadSurface* surface : road_surfaces(s))
        EXPECT_TRUE(is_blank(*surface));
    EXPECT_EQ(s.RG1, 0);
    EXPECT_EQ(s.rg8, 0);
    EXPECT_EQ(s.SpinEdit4, 0);
}

// A damaged saved game: a Korean message naming the file, and a table that plays on.
TEST_F(GameFiles, DamagedFilesStopTheRestoreWithAKoreanMessage)
{
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        // Set where the shoe's own file is damaged: none of its entries may then reach the table,
        // not even the good ones before the bad.
        bool shoeDropped;
    };
    const Case cases[] = {
        {"shoe entry not a card", QStringLiteral("3tx.vx"), "13\r\n99\r\n40\r\n", true},
        {"shoe entry garbled", QStringLiteral("3tx.vx"), "13\r\n\x01\xff\r\n", true},
        {"radio group out of range", kStateFile, "[qmgets1]\r\nrg3=7\r\n", false},
        {"card field not a card", kStateFile, "[qmgets1]\r\ncard2=55\r\n", false},
        {"negative bet", kStateFile, "[qmgets1]\r\nb1cash=-5\r\n", false},
        {"picture not a bitmap", QStringLiteral("img31.bmp"), "BM not really", false},
        {"picture claiming a huge size", QStringLiteral("grd1.bmp"),
         QByteArray("BM") + QByteArray(12, '\0') + QByteArray::fromHex("28000000ffffff00ffffff00"), false},
        {"coordinates garbled", QStringLiteral("mainLB.vx"), "0,0\r\nzz\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder at the same path, which the form keeps using, and
        // from a fresh state, so no damage carries over.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        desktop.messages.clear();
        s = TableState();
        play_some_coups();
        form.savefClick();
        form.save_picClick();
        // Damages one file of an otherwise good save, so the single message has to name this file.
        put(c.file, c.bytes);
        // Emptied in memory first, so any card found in the shoe afterwards was put there by the
        // restore.
        s.ListBox3.clear();

        form.run(&TForm1::openfClick);
        ASSERT_EQ(desktop.errors().size(), 1);
        EXPECT_TRUE(desktop.errors().first().contains(c.file)) << desktop.errors().first().toStdString();
        EXPECT_TRUE(desktop.errors().first().contains(QStringLiteral("손상")))
            << desktop.errors().first().toStdString();
        if (c.shoeDropped) {
            EXPECT_TRUE(s.ListBox3.isEmpty());
        }

        // The table plays on: the next deal starts a new shoe.
        if (s.ListBox3.size() < 7) {
            // The saved shoe has three cards, fewer than the seven asked for above, so the deal
            // brings a new one: 8 decks of 52 cards make 416.
            form.run(&TForm1::Button1Click);
            EXPECT_TRUE(s.Panel44);
            EXPECT_EQ(s.ListBox3.size(), 416);
        }
    }
}

// More results than main-road marks is what a first game after the designer's sample lines
// leaves, so it is restored; the redraw then reports the missing mark instead of crashing.
TEST_F(GameFiles, RecordsOutOfStepAreRestoredAndTheRedrawReportsThem)
{
    // Three results but a single mark: the restore does not compare the two lists, and the redraw
    // is the step that notices.
    put(QStringLiteral("gLB.vx"), "B\r\nB\r\nP\r\n");
    put(QStringLiteral("mainLB.vx"), "0,1\r\n");
    form.run(&TForm1::openfClick);
    EXPECT_TRUE(desktop.errors().isEmpty());
    form.run(&TForm1::draw_allClick);
    EXPECT_EQ(desktop.errors().size(), 1);
}

TEST_F(GameFiles, OversizedFileIsRefusedBeforeItIsRead)
{
    put(QStringLiteral("listbox5.vx"), "");
    // The file must exist before it can be resized, hence the empty put. The shift gives 8 GiB and
    // needs the 64-bit type, as 33 places are more than an int has.
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("listbox5.vx")), qint64{1} << 33));  // sparse: no disk used
    form.run(&TForm1::openfClick);
    ASSERT_EQ(desktop.errors().size(), 1);
    EXPECT_TRUE(desktop.errors().first().contains(QStringLiteral("파일이 너무 큽니다")));
}

// A disk that fills up in the middle of a save leaves the previous save whole.
TEST_F(GameFiles, SaveOnAFullDiskKeepsThePreviousSave)
{
    play_some_coups();
    form.savefClick();
    form.save_picClick();
    const auto before = folder_contents();

    // Changes a second list as well, so a save that replaced some files before failing would show
    // in the comparison.
    s.gameListBox.prepend(QStringLiteral("P"));
    s.ListBox5.append(QString(200000, u'x'));  // the log outgrows what the disk can take
    // By default this signal ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, since a process without special rights can raise that again
    // up to the hard one. The log line of 200000 characters is twice what fits.
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    // EXPECT and not ASSERT: the test has to go on to the next line, or the limit would stay in
    // force for the tests that follow.
    EXPECT_THROW(form.savefClick(), TovixError);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(folder_contents(), before);
}

TEST_F(GameFiles, NewGameResetsRestoresAndOpensTheCut)
{
    play_some_coups();
    form.savefClick();
    // Yes to the opening question starts a new game; with no answer queued, as in the next test,
    // the saved game goes on.
    desktop.answers = {Desktop::Answer::Yes};
    form.FormShow();
    EXPECT_TRUE(desktop.errors().isEmpty());
    EXPECT_TRUE(s.Panel44);
    EXPECT_FALSE(s.Panel2);
    EXPECT_EQ(s.card1, 0);
    EXPECT_EQ(s.Ptotal, 0);
    EXPECT_EQ(s.ListBox3.size(), 416);
    EXPECT_EQ(s.cash5, QString::number(s.SpinEdit6));

    form.BitBtn2Click();
    form.SpeedButton2Click();
    form.Button4Click();
    // The first mark of a new game goes to column 0, row 0, which shows that the position of the
    // saved roads is gone.
    EXPECT_EQ(s.mainbox.first(), QStringLiteral("0,0"));
}

TEST_F(GameFiles, ContinuedGameRestoresAndOpensBetting)
{
    play_some_coups();
    form.savefClick();
    FakeDesktop other;
    TForm1 next(other, folder.path());
    next.FormShow();  // the question closed: continue
    EXPECT_EQ(next.state.ListBox3, s.ListBox3);
    EXPECT_EQ(next.state.gameListBox, s.gameListBox);
    EXPECT_TRUE(next.state.Panel2);
    EXPECT_TRUE(next.state.autogame1);
    // The 42 is the SpinEdit6 value set in play_some_coups, so it came through the settings file.
    EXPECT_EQ(next.state.cash5, QStringLiteral("42"));
}

TEST_F(GameFiles, CoupExitAndScreenResetSaveAndRestore)
{
    play_some_coups();
    s.mycash = 1000000;
    // With no bets on the table, the announced coup has nothing to pay out.
    s.b1cash = 0, s.p3cash = 0, s.picture_cash = 0;
    form.Button18Click();  // the announcement saves the game and the road pictures
    for (const QString& name : saved_game_files())
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    // The file has as many results as the list in memory, so the save took place after the coup's
    // result was added.
    EXPECT_EQ(list_file::read(path(QStringLiteral("gLB.vx")))->size(), s.gameListBox.size());

    s.b1cash = 5000;
    s.mycash = 10;
    form.SpeedButton3Click();  // exit: the bets go back, then the save
    // The bet was 5000 just before the exit, so a zero in the file proves that it was given back
    // before the save. The fallback -1 would show a key that was never written.
    EXPECT_EQ(IniFile(path(kStateFile), kStateSection).readInteger(QStringLiteral("b1cash"), -1), 0);
    EXPECT_TRUE(s.closeRequested);

    // Clears the shoe and the results both on the table and in what it restores, but the log keeps
    // its lines.
    form.remove_screenClick();
    EXPECT_TRUE(s.ListBox3.isEmpty());
    EXPECT_TRUE(s.gameListBox.isEmpty());
    EXPECT_FALSE(s.ListBox5.isEmpty());
}
}  // namespace
