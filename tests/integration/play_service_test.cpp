// `tovix-sim play` talks to the service at TOVIX_HOME_URL as the table does.
#include "fake_dealer.h"
#include "scripted_server.h"
#include "table_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SimRun {
    int status = -1;
    QJsonObject json;
    QString err;
};

// The form the remembered member takes in a query: @ becomes %40, the space %20 and # becomes %23.
// Tests compare whole query strings, so the encoding and the field order count.
const QString kMember = QStringLiteral("id=m%40x.kr&mqyxx=p%20w%231");
const QString kStopped = QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다.");

// The service and the dealer keep their state between play() calls, while each call starts a new
// program that gets the same folder and address. That lets a test change the dealer between two
// runs.
class PlayWithService : public ::testing::Test {
protected:
    PlayWithService()
    {
        ensure_qt_app();
        service.script("/time.php", ScriptedServer::text("20261214"));
        service.script("/listbox4.txt",
                       ScriptedServer::text(QStringLiteral("tovix\r\n%1\r\nnone\r\n1000\r\n1000000\r\n1000000\r\n0\r\n"
                                                           "version 1.8\r\nnone\r\n문의\r\n")
                                                .arg(service.baseUrl())
                                                .toStdString()));
        service.script("/member_c.php", ScriptedServer::text("0\n"));
        // The member's game coins, shoe and coups are the dealer's.
        dealer.serveOn(service);
        // The member the settings file remembers.
        QFile settings(QDir(folder.path()).filePath(QStringLiteral("ddeffexg.ini")));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        // Written out at the latest when settings is destroyed at the end of the constructor,
        // before a test can start the program.
        settings.write("[dxgets1]\nid=m@x.kr\npassword=p w#1\n");
    }

    SimRun play(const QStringList& more)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TOVIX_HOME_URL"), service.baseUrl());
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("TOVIX_SIM"), QStringList{QStringLiteral("play"), QStringLiteral("--folder"),
                                                                     folder.path(), QStringLiteral("--continue")} +
                                                             more);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The number counts the coups of this run, on top of those already saved in the folder.
    SimRun playWithBets(int coups)
    {
        return play({QStringLiteral("--coups"), QString::number(coups), QStringLiteral("--bet"),
                     QStringLiteral("banker:10000"), QStringLiteral("--state")});
    }

    QTemporaryDir folder;
    FakeDealer dealer{5000000};  // outlives the server that calls it
    ScriptedServer service;
};

TEST_F(PlayWithService, RestoresWithTheRememberedMemberAndTheServiceDealsEveryCoup)
{
    const SimRun run = playWithBets(3);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const QStringList received = service.received();
    ASSERT_GE(received.size(), 2);
    EXPECT_TRUE(received[0].startsWith(QStringLiteral("/time.php"))) << received[0].toStdString();
    EXPECT_TRUE(received[1].startsWith(QStringLiteral("/listbox4.txt"))) << received[1].toStdString();
    const QStringList restores = service.queries("/member_a.php");
    ASSERT_FALSE(restores.isEmpty());
    for (const QString& restore : restores)
        EXPECT_EQ(restore, kMember);
    // The folder held only the settings file, so --continue finds no game to go on with and a new
    // shoe is opened. Comparing with a one-entry list also checks that it is asked for once.
    EXPECT_EQ(service.queries("/shoe_new.php"), QStringList{kMember});
    EXPECT_EQ(service.queries("/shoe_cut.php").size(), 1);
    const QStringList coups = service.queries("/coup_deal.php");
    ASSERT_EQ(coups.size(), 3);
    // Coup numbers start at 1, so index 0 expects coup=1. The bet banker:10000 must arrive as
    // b1cash=10000 with the other stakes 0.
    for (int coup = 0; coup < 3; ++coup)
        EXPECT_EQ(coups[coup], kMember + QStringLiteral("&shoe=1&coup=%1&p1cash=0&b1cash=10000&p2cash=0&b2cash=0"
                                                        "&p3cash=0&b3cash=0&picture_cash=0")
                                             .arg(coup + 1));
    // The dealer settles the coups here, so no report may go to point_a.php and the program must
    // end with the dealer's own figure.
    EXPECT_TRUE(service.queries("/point_a.php").isEmpty());
    EXPECT_EQ(run.json.value(QStringLiteral("bankroll")).toInt(), dealer.bankroll);
    // The saved shoe list holds no card to come.
    const QJsonObject lists =
        run.json.value(QStringLiteral("state")).toObject().value(QStringLiteral("lists")).toObject();
    EXPECT_TRUE(lists.value(QStringLiteral("3tx.vx")).toArray().isEmpty());
}

TEST_F(PlayWithService, ARefusedCoupEndsTheRunAndKeepsTheLastSave)
{
    const SimRun before = playWithBets(2);
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    const QJsonObject saved = before.json.value(QStringLiteral("state")).toObject();

    dealer.refuseCoups = true;
    // Without this the two deals of the first run would count too, and the check below would see
    // 3.
    service.clearReceived();
    const SimRun refused = playWithBets(5);
    EXPECT_EQ(refused.status, 1);
    // Five coups were asked for; a single request means the run neither retries nor goes on after
    // a refusal.
    EXPECT_EQ(service.queries("/coup_deal.php").size(), 1);
    EXPECT_TRUE(refused.err.contains(kStopped)) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("no coup was dealt"))) << refused.err.toStdString();
    // The password from the settings file must not show up in the error output in plain form.
    EXPECT_FALSE(refused.err.contains(QStringLiteral("p w#1"))) << refused.err.toStdString();

    dealer.refuseCoups = false;
    // No --coups and no bet, so this run shows what is on disk. Equality with the first run's
    // state means the refused coup left no trace in the save.
    const SimRun after = play({QStringLiteral("--state")});
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_EQ(after.json.value(QStringLiteral("state")).toObject(), saved);
}

}  // namespace
