/*
 * Runs the real tovix-sim program as a child process and judges its play command by exit status,
 * printed JSON and the files left in a temporary folder. State passes from one run to the next
 * through that folder: an earlier run saves, a later one with --continue loads, and the whole
 * state object is compared. Runs given kBets have their bankroll set by hand, which keeps the
 * account service out. The last test relies on equal folders being dealt equal coups, and kills
 * runs midway to see what they left.
 */
#include "storage/file_io.h"
#include "storage/ini_text.h"
#include "table_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace {
struct Play {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

QStringList play_args(const QString& folder, const QStringList& more)
{
    return QStringList{QStringLiteral("play"), QStringLiteral("--folder"), folder} + more;
}

// Blocks until the program ends, for up to five minutes, and keeps the two output streams apart so
// that a test can check that one is empty. Anything but a normal exit gives status -1.
Play play(const QString& folder, const QStringList& more)
{
    ensure_qt_app();
    QProcess process;
    process.start(qEnvironmentVariable("TOVIX_SIM"), play_args(folder, more));
    EXPECT_TRUE(process.waitForFinished(300000));
    Play run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The whole saved game of the folder, as `--continue --state` prints it.
QJsonObject saved_state(const QString& folder)
{
    // No --coups is passed: callers compare the result with the state an earlier run printed, so
    // this run has to load the save without playing on.
    const Play run = play(folder, {QStringLiteral("--continue"), QStringLiteral("--state")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.json().value(QStringLiteral("state")).toObject();
}

QByteArray read_bytes(const QString& path)
{
    return file_io::read_file(path, file_io::kIniLimit).value_or(QByteArray());
}

void copy_folder(const QString& from, const QString& to)
{
    // The target is removed first because QFile::copy() does not overwrite, and files left from an
    // earlier trial would mix with the copy. Only files directly in the folder are copied, not
    // subfolders.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// Play without the account service: the bankroll is set and no bet is placed.
const QStringList kBets{QStringLiteral("--bankroll"), QStringLiteral("10000000")};

TEST(PlayCommand, BadArgumentsGiveOneLineAndStatusTwo)
{
    QTemporaryDir dir;
    // The empty first entry is a call with neither --new nor --continue; the last but one leaves
    // --bankroll without a value.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--new"), QStringLiteral("--continue")},
        {QStringLiteral("--new"), QStringLiteral("--coups"), QStringLiteral("-1")},
        {QStringLiteral("--new"), QStringLiteral("--bet"), QStringLiteral("dragon:1000")},
        {QStringLiteral("--new"), QStringLiteral("--bet"), QStringLiteral("banker:1500")},
        {QStringLiteral("--new"), QStringLiteral("--bankroll")},
        {QStringLiteral("--new"), QStringLiteral("--speed"), QStringLiteral("9")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Play run = play(dir.path(), args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    const Play missing = play(dir.filePath(QStringLiteral("nowhere")), {QStringLiteral("--new")});
    EXPECT_EQ(missing.status, 2);
}

TEST(PlayCommand, ContinueRightAfterARunPrintsTheStateItEndedWith)
{
    QTemporaryDir dir;
    const Play run = play(dir.path(), QStringList{QStringLiteral("--new"), QStringLiteral("--coups"),
                                                  QStringLiteral("12"), QStringLiteral("--state")} +
                                          kBets);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    EXPECT_EQ(json.value(QStringLiteral("coups")).toInt(), 12);
    EXPECT_EQ(json.value(QStringLiteral("shoes")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("bankroll")).toInt(), 10000000);
    const QJsonObject state = json.value(QStringLiteral("state")).toObject();
    EXPECT_EQ(state.value(QStringLiteral("lists")).toObject().value(QStringLiteral("gLB.vx")).toArray().size(), 12);
    EXPECT_EQ(saved_state(dir.path()), state);
}

// Without the service, bets play every coup: each report is confirmed locally.
TEST(PlayCommand, BetsWithoutTheServicePlayEveryCoupAndSave)
{
    QTemporaryDir dir;
    const Play run = play(dir.path(),
                          QStringList{QStringLiteral("--new"), QStringLiteral("--coups"), QStringLiteral("6"),
                                      QStringLiteral("--bet"), QStringLiteral("banker:10000"), QStringLiteral("--bet"),
                                      QStringLiteral("player:21000"), QStringLiteral("--state")} +
                              kBets);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    EXPECT_EQ(json.value(QStringLiteral("coups")).toInt(), 6);
    // Each coup moves the bankroll by less than the 31,000 on the table.
    EXPECT_LT(std::abs(json.value(QStringLiteral("bankroll")).toInt() - 10000000), 6 * 31000);
    const QJsonObject state = json.value(QStringLiteral("state")).toObject();
    EXPECT_EQ(state.value(QStringLiteral("lists")).toObject().value(QStringLiteral("gLB.vx")).toArray().size(), 6);
    EXPECT_EQ(saved_state(dir.path()), state);
}

// A new shoe reads the game coins back from the account: without the service, they are the
// bankroll last reported, so the bankroll goes on into the next shoe.
TEST(PlayCommand, TheBankrollWithoutTheServiceCarriesIntoTheNextShoe)
{
    QTemporaryDir dir;
    const Play run = play(dir.path(),
                          QStringList{QStringLiteral("--new"), QStringLiteral("--coups"), QStringLiteral("100"),
                                      QStringLiteral("--bet"), QStringLiteral("banker:1000")} +
                              kBets);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject json = run.json();
    // The check below says something about carrying over only if the 100 coups really crossed into
    // a second shoe.
    ASSERT_EQ(json.value(QStringLiteral("shoes")).toInt(), 2);
    // A coup moves the bankroll by 1,000 at most, so 100 coups move it by no more than 100,000; a
    // bankroll that fell back to 0 would be off by 10,000,000.
    EXPECT_LE(std::abs(json.value(QStringLiteral("bankroll")).toInt() - 10000000), 100 * 1000);
}

// A scripted run has nobody to answer calls: with calls switched on in the folder it plays on at
// the tick, records no call and keeps the switch.
TEST(PlayCommand, CallsSwitchedOnAreNotAskedAndLeaveTheDrillAlone)
{
    QTemporaryDir dir;
    const QStringList coups{QStringLiteral("--coups"), QStringLiteral("5")};
    ASSERT_EQ(play(dir.path(), QStringList{QStringLiteral("--new")} + coups + kBets).status, 0);
    const QString training = dir.filePath(QStringLiteral("training.ini"));
    const QString section = QStringLiteral("training");
    file_io::replace_file(training, ini_text::with_values(read_bytes(training), section,
                                                          {{QStringLiteral("calls"), QStringLiteral("1")}}));
    const QByteArray drill = read_bytes(dir.filePath(QStringLiteral("drill.txt")));

    const Play run = play(dir.path(), QStringList{QStringLiteral("--continue")} + coups + kBets);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("coups")).toInt(), 5);
    EXPECT_EQ(read_bytes(dir.filePath(QStringLiteral("drill.txt"))), drill);
    const QByteArray after = read_bytes(training);
    // A missing key reads as an empty string and so fails against both 1 and 0. The key goes
    // through string_view because == on two char pointers would compare addresses.
    for (const char* key : {"calls", "calls_right", "calls_wrong", "calls_missed"})
        EXPECT_EQ(ini_text::value(after, section, QLatin1String(key)).value_or(QString()).toStdString(),
                  std::string_view(key) == "calls" ? "1" : "0")
            << key;
}

// Kills `play` at random moments while it saves; what is left on disk must always be one of
// the complete saves of the coups around the kill.
TEST(PlayCommand, KillNineLeavesACompleteSave)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base"));
    QDir().mkpath(base);
    // The base folder holds one finished coup and is not played again; steps and trials work on
    // copies of it.
    ASSERT_EQ(
        play(base, QStringList{QStringLiteral("--new"), QStringLiteral("--coups"), QStringLiteral("1")} + kBets).status,
        0);
    constexpr int kCoups = 4;
    // The saves an uninterrupted run makes, coup by coup: the state after k coups of it.
    std::vector<QJsonObject> saves;
    const QString steps = dir.filePath(QStringLiteral("steps"));
    QElapsedTimer clock;
    clock.start();
    // Each pass starts again from base and plays that many coups, so saves[0] is base itself and
    // saves[4] the end of a full run. This stands for an uninterrupted run only while equal
    // folders are dealt equal coups.
    for (int coups = 0; coups <= kCoups; ++coups) {
        copy_folder(base, steps);
        const Play run = play(steps, QStringList{QStringLiteral("--continue"), QStringLiteral("--coups"),
                                                 QString::number(coups), QStringLiteral("--state")} +
                                         kBets);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        saves.push_back(run.json().value(QStringLiteral("state")).toObject());
    }
    // Long enough for most kills to land while the run plays and saves.
    const qint64 runMs = std::max<qint64>(50, clock.elapsed() * 2 / (kCoups + 1));

    std::mt19937 rng(20261214);
    std::uniform_int_distribution<qint64> moment(0, runMs);
    const QString trial = dir.filePath(QStringLiteral("trial"));
    int killedInTheMiddle = 0;
    std::set<std::ptrdiff_t> reached;
    for (int i = 0; i < 20; ++i) {
        copy_folder(base, trial);
        QProcess child;
        child.start(qEnvironmentVariable("TOVIX_SIM"),
                    play_args(trial, QStringList{QStringLiteral("--continue"), QStringLiteral("--coups"),
                                                 QString::number(kCoups)} +
                                         kBets));
        ASSERT_TRUE(child.waitForStarted());
        // False means the child was still running when the drawn time was up. SIGKILL cannot be
        // caught, so the program gets no chance to tidy up its files.
        const bool finished = child.waitForFinished(static_cast<int>(moment(rng)));
        if (!finished) {
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            // Waits until the process is gone, so that it cannot write to the folder while
            // saved_state() reads it.
            child.waitForFinished();
            ++killedInTheMiddle;
        }
        const QJsonObject after = saved_state(trial);
        // The position found is the number of coups that were saved. The whole state has to match,
        // not just the coup count.
        const auto match = std::find(saves.begin(), saves.end(), after);
        EXPECT_NE(match, saves.end()) << "trial " << i << ": a torn or mixed save";
        reached.insert(match - saves.begin());
    }
    EXPECT_GT(killedInTheMiddle, 0);
    // Two values could be just the untouched base and the finished run, 0 and 4; a third shows
    // that at least one kill fell between coups.
    EXPECT_GT(reached.size(), 2u) << "the kills did not land between different coups";
}
}  // namespace
