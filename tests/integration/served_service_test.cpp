// The table through TForm1 against the real tovix-service on loopback: the service deals, the
// table, the service and the coup logs agree to the coin, a shoe is revealed and verified, and a
// service killed in the middle of a coup leaves the coup whole or not at all.
#include "fake_desktop.h"
#include "real_service.h"
#include "service/requests.h"
#include "service/web_page.h"
#include "storage/ini_file.h"
#include "table_fixture.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <random>
#include <thread>

namespace {

const QString kId = QStringLiteral("kim@example.com");
const QString kPassword = QStringLiteral("secret12");

class Member : public LoginWindowLink {
public:
    void showModal() override {}
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}
    QString myid1() const override { return kId; }
    QString mypassword1() const override { return kPassword; }
};

// A table of the member on a game folder, talking to the service.
struct Table {
    Table(const QString& folder, const QString& url) : form(desktop, folder)
    {
        // The login keeps the member in the settings file; the game restore reads it there.
        IniFile(form.gameFile(QStringLiteral("ddeffexg.ini")), QStringLiteral("dxgets1"))
            .writeString(QStringLiteral("id"), kId);
        form.Form2 = std::make_unique<Member>();
        form.state.home_url = url;
        form.state.myurl = url;
    }
    FakeDesktop desktop;
    TForm1 form;
};

class ServedService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensure_qt_app();
        if (!service.start())
            GTEST_SKIP() << service.problem.toStdString();
        ASSERT_EQ(service.ask(Request::member_join, {kId, kPassword}), QStringLiteral("true"));
        ASSERT_TRUE(service.ask(Request::recharge, {kId, kPassword}).startsWith(QStringLiteral("ok")));
    }
    qint32 serviceBankroll() const { return extractnumbers(service.ask(Request::member_a, {kId, kPassword})).toInt(); }
    QHash<QString, QString> shoeState() const
    {
        return ok_fields(service.ask(Request::shoe_state, {kId, kPassword})).value_or(QHash<QString, QString>{});
    }

    // Restores (unless the game was restored already), deals a new shoe, cuts and burns it, and
    // opens betting.
    static void startShoe(Table& t, bool restore = true)
    {
        if (restore)
            t.form.openfClick();
        t.form.Button1Click();
        ASSERT_TRUE(t.form.state.Panel44) << t.desktop.infos().join(u'\n').toStdString();
        t.form.BitBtn2Click();
        t.form.SpeedButton2Click();
    }
    static void playCoup(Table& t, qint32 banker)
    {
        TableState& s = t.form.state;
        s.b1cash = banker;
        s.mycash -= banker;
        t.form.Button1Click();
        if (!s.closeRequested)
            t.form.Button18Click();
    }

    RealService service;
    QTemporaryDir game;
};

}  // namespace

TEST_F(ServedService, ATablePlayedEndsWithTheServiceTheTableAndTheCoupLogsAgreeing)
{
    Table t(game.path(), service.baseUrl());
    ASSERT_NO_FATAL_FAILURE(startShoe(t));
    TableState& s = t.form.state;
    ASSERT_EQ(s.mycash, 1000000);
    for (int coup = 0; coup < 20 && !s.closeRequested; ++coup)
        playCoup(t, coup % 4 == 3 ? 0 : 10000);
    ASSERT_FALSE(s.closeRequested) << t.desktop.infos().join(u'\n').toStdString();

    EXPECT_EQ(s.mycash, serviceBankroll());
    const auto state = shoeState();
    EXPECT_EQ(state.value(QStringLiteral("coups")), QStringLiteral("20"));
    EXPECT_EQ(state.value(QStringLiteral("bankroll")), QString::number(s.mycash));
    EXPECT_EQ(state.value(QStringLiteral("left")), QString::number(s.servedLeft));
    ASSERT_EQ(t.form.training.log.records().size(), 20u);
    EXPECT_EQ(t.form.training.log.records().back().bankrollAfter, s.mycash);
    const QString coups = service.tool(
        {QStringLiteral("member"), QStringLiteral("coups"), QStringLiteral("--id"), kId});
    EXPECT_TRUE(coups.contains(QString::number(s.mycash))) << coups.toStdString();

    // Ctrl+F8 abandons the shoe; the next one reveals it, and the table finds it kept its word.
    t.form.remove_screenClick();
    ASSERT_NO_FATAL_FAILURE(startShoe(t));
    ASSERT_FALSE(t.form.training.shoeChecks.isEmpty());
    EXPECT_TRUE(t.form.training.shoeChecks.first().contains(QStringLiteral("검증됨")))
        << t.form.training.shoeChecks.first().toStdString();
}

TEST_F(ServedService, AServiceKilledInTheMiddleOfACoupDealsItWholeOrNotAtAll)
{
    Table t(game.path(), service.baseUrl());
    ASSERT_NO_FATAL_FAILURE(startShoe(t));
    TableState& s = t.form.state;
    for (int coup = 0; coup < 3; ++coup)
        playCoup(t, 10000);
    ASSERT_FALSE(s.closeRequested);

    // The service dies while the next coup's request is on its way or being dealt.
    t.form.answerMemberRequest = [&](Request request, const QStringList& values) {
        std::thread killer;
        if (request == Request::coup_deal && !service.problem.startsWith(QStringLiteral("killed"))) {
            service.problem = QStringLiteral("killed");
            killer = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(std::random_device()() % 3000));
                service.kill9();
            });
        }
        const QString answer = GetWebPage(requestUrl(service.baseUrl(), request, values));
        if (killer.joinable())
            killer.join();
        return answer;
    };
    for (int coup = 0; coup < 2 && !s.closeRequested; ++coup)
        playCoup(t, 10000);
    ASSERT_TRUE(s.closeRequested) << "a table without its service stops";
    EXPECT_TRUE(t.desktop.infos().last().startsWith(QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다.")));

    ASSERT_TRUE(service.start()) << service.problem.toStdString();
    const auto state = shoeState();
    const qint32 dealt = state.value(QStringLiteral("coups")).toInt();
    const qint32 held = serviceBankroll();
    const qint32 lastSaved = s.servedCoups;
    ASSERT_TRUE(dealt == lastSaved || dealt == lastSaved + 1) << dealt << " " << lastSaved;
    if (dealt == lastSaved) {
        // Not at all: the coins are those before the bet of the coup the table stopped in.
        EXPECT_EQ(held, s.mycash + 10000);
    } else {
        // Whole: asked again, the coup is answered as committed, and nothing is debited twice.
        const QString again = service.ask(
            Request::coup_deal, {kId, kPassword, QString::number(s.servedShoe), QString::number(dealt), "0", "10000",
                                 "0", "0", "0", "0", "0"});
        const auto fields = ok_fields(again);
        ASSERT_TRUE(fields) << again.toStdString();
        EXPECT_EQ(fields->value(QStringLiteral("bankroll")), QString::number(held));
        EXPECT_EQ(serviceBankroll(), held);
    }

    // The game goes on: a table continuing the saved game deals on, and agrees with the service.
    Table next(game.path(), service.baseUrl());
    next.form.openfClick();
    next.form.continueServedShoe();
    if (next.form.state.servedShoe == 0) {
        ASSERT_NO_FATAL_FAILURE(startShoe(next, false));
    }
    EXPECT_EQ(next.form.state.mycash, held);
    playCoup(next, 10000);
    ASSERT_FALSE(next.form.state.closeRequested) << next.desktop.infos().join(u'\n').toStdString();
    EXPECT_EQ(next.form.state.mycash, serviceBankroll());
}
