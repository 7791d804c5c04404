// The real window of a signed-in member against a service that deals: the shoe, the cut and
// every coup come from the service, and the table, the service and the coup log agree.
#include "fake_dealer.h"
#include "gui_harness.h"
#include "real_service.h"

#include "base/number_text.h"
#include "service/requests.h"
#include "service/web_page.h"
#include "storage/ini_file.h"
#include "storage/list_file.h"

#include <QLabel>
#include <QTest>

namespace {

constexpr qint32 kBettingWait = 15;

class ServedGameplay : public ProgramFixture {
protected:
    ServedGameplay()
    {
        // The member the game restore reads; the dealer answers the coins and the dealing.
        IniFile(QDir(folder.path()).filePath(QStringLiteral("ddeffexg.ini")), QStringLiteral("dxgets1"))
            .writeAll({{QStringLiteral("id"), QStringLiteral("kim@example.com")},
                       {QStringLiteral("password"), QStringLiteral("secret12")}});
        service.script("/member_c.php", ScriptedServer::text("0\n"));
        dealer.serveOn(service);
    }
    // The program's last requests reach the dealer before it goes.
    ~ServedGameplay() override { program.reset(); }

    void playThreeCoups(const std::function<qint32()>& serviceBankroll);
    bool enabled(const char* name) const { return find(QLatin1String(name))->isEnabled(); }

    FakeDealer dealer{5000000};  // outlives the server that calls it
};

}  // namespace

// Three coups of 10,000 on Banker through the real window, each ending with the table at
// `serviceBankroll`.
void ServedGameplay::playThreeCoups(const std::function<qint32()>& serviceBankroll)
{
    holdRoundCycle();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("Panel44"))->isVisible(); }));
    click(QStringLiteral("BitBtn2"));
    ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("SpeedButton2"))->isVisible(); }, 30000));
    click(QStringLiteral("SpeedButton2"));
    ASSERT_TRUE(activate());
    TableState& s = state();
    program->form.setBettingWait(kBettingWait);
    ASSERT_EQ(s.mycash, serviceBankroll());

    for (int coup = 1; coup <= 3; ++coup) {
        SCOPED_TRACE(coup);
        ASSERT_TRUE(enabled("Panel2"));
        tick();
        click(QStringLiteral("SpeedButton5"));  // the 10,000 chip
        click(QStringLiteral("Panel29"));       // on Banker
        ASSERT_EQ(s.b1cash, 10000);
        ASSERT_TRUE(tickUntil([&] { return !enabled("Panel2"); }, kBettingWait + 1));
        ASSERT_TRUE(tickUntil([&] { return enabled("Panel2"); }, 30));
        ASSERT_FALSE(s.closeRequested);
        EXPECT_EQ(s.mycash, serviceBankroll());
    }
    const auto* cash = qobject_cast<const QLabel*>(find(QStringLiteral("cash1")));
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->text(), format_money(serviceBankroll()));
    ASSERT_EQ(program->form.training.log.records().size(), 3u);
    EXPECT_EQ(program->form.training.log.records().back().bankrollAfter, serviceBankroll());
    // The game folder keeps no card to come.
    EXPECT_EQ(list_file::read(QDir(folder.path()).filePath(QStringLiteral("3tx.vx"))).value_or(QStringList{"none"}),
              QStringList{});
}

TEST_F(ServedGameplay, ThreeCoupsDealtByTheServiceEndWithTheServiceTheTableAndTheLogAgreeing)
{
    ASSERT_NO_FATAL_FAILURE(playThreeCoups([&] { return dealer.bankroll; }));
    EXPECT_EQ(service.queries("/shoe_new.php").size(), 1);
    EXPECT_EQ(service.queries("/shoe_cut.php").size(), 1);
    EXPECT_EQ(service.queries("/coup_deal.php").size(), 3);
    EXPECT_TRUE(service.queries("/point_a.php").isEmpty());

    // Ctrl+F8 abandons the shoe; the next deal's new shoe reveals it, and 기록 says it was kept.
    program->form.run(&TForm1::remove_screenClick);
    program->form.run(&TForm1::Button1Click);
    program->form.run(&TForm1::trainingButtonClick);
    program->form.trainingTabChanged(3);  // 기록
    program->window.sync();
    QTest::qWait(tickPaintMs);
    const auto* summary = qobject_cast<const QLabel*>(find(QStringLiteral("coupSummary")));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("슈 1 검증됨"))) << summary->text().toStdString();
}

// The same against the real tovix-service: its coins and its coup record agree with the table.
TEST_F(ServedGameplay, TheRealServiceDealsTheWindowsCoups)
{
    RealService real;
    if (!real.start())
        GTEST_SKIP() << real.problem.toStdString();
    const QStringList member{QStringLiteral("kim@example.com"), QStringLiteral("secret12")};
    ASSERT_EQ(real.ask(Request::member_join, member), QStringLiteral("true"));
    ASSERT_TRUE(real.ask(Request::recharge, member).startsWith(QStringLiteral("ok")));
    qputenv("TOVIX_HOME_URL", real.baseUrl().toUtf8());
    restart();
    const auto held = [&] { return extractnumbers(real.ask(Request::member_a, member)).toInt(); };
    ASSERT_NO_FATAL_FAILURE(playThreeCoups(held));
    const QString coups = real.tool(
        {QStringLiteral("member"), QStringLiteral("coups"), QStringLiteral("--id"), member.first()});
    EXPECT_TRUE(coups.contains(QString::number(held()))) << coups.toStdString();
    program.reset();  // the window's last requests reach the service before it stops
}
