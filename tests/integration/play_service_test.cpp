// `tovix-sim play` talks to the service at TOVIX_HOME_URL as the table does.
#include "scripted_server.h"
#include "table_fixture.h"

#include <QDir>
#include <QFile>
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

const QString kMember = QStringLiteral("id=m%40x.kr&mqyxx=p%20w%231");
const QString kStopped = QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다.");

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
        service.script("/member_a.php", ScriptedServer::text("5000000\n"));
        service.script("/member_c.php", ScriptedServer::text("0\n"));
        service.script("/point_a.php", ScriptedServer::text("ok"));
        // The member the settings file remembers.
        QFile settings(QDir(folder.path()).filePath(QStringLiteral("ddeffexg.ini")));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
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

    SimRun playWithBets(int coups)
    {
        return play({QStringLiteral("--coups"), QString::number(coups), QStringLiteral("--bet"),
                     QStringLiteral("banker:10000"), QStringLiteral("--state")});
    }

    QTemporaryDir folder;
    ScriptedServer service;
};

TEST_F(PlayWithService, RestoresWithTheRememberedMemberAndReportsEveryCoup)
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
    const QStringList reports = service.queries("/point_a.php");
    ASSERT_EQ(reports.size(), 3);
    for (const QString& report : reports)
        EXPECT_TRUE(report.startsWith(kMember + QStringLiteral("&mqyxa="))) << report.toStdString();
    const QString bankroll = QString::number(run.json.value(QStringLiteral("bankroll")).toInt());
    EXPECT_TRUE(reports.last().contains(QStringLiteral("&mqyxa=") + bankroll + u'&')) << reports.last().toStdString();
}

TEST_F(PlayWithService, AnUnconfirmedReportEndsTheRunAndKeepsTheLastSave)
{
    const SimRun before = playWithBets(2);
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    const QJsonObject saved = before.json.value(QStringLiteral("state")).toObject();

    service.script("/point_a.php", ScriptedServer::text(""));
    service.clearReceived();
    const SimRun refused = playWithBets(5);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(service.queries("/point_a.php").size(), 1);
    EXPECT_TRUE(refused.err.contains(kStopped)) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("no coup was dealt"))) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("p w#1"))) << refused.err.toStdString();

    const SimRun after = play({QStringLiteral("--state")});
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_EQ(after.json.value(QStringLiteral("state")).toObject(), saved);
}

}  // namespace
