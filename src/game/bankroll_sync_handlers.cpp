// The bankroll on the table kept in step with the member's account: reports, recharge and
// the grade badge.
#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/durations.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "game/grade.h"
#include "platform/desktop.h"
#include "platform/web_address.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <limits>

namespace {
const QString kStopped = QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다. sss:");
const QString kWalletTooLarge = QStringLiteral("지갑 잔액이 너무 커서 읽을 수 없습니다.");

// What the message may say about an answer to a request that carried the password: its
// size, never its text (an error page may repeat the request).
QString answer_summary(const QString& answer)
{
    if (answer.isEmpty())
        return {};
    return QStringLiteral("(서비스 응답 %1바이트)").arg(answer.toUtf8().size());
}
}  // namespace

// The login window's member; without one (the engine without a window), the member the game
// restore read from the settings file.
QString TForm1::memberId() const
{
    return Form2 ? Form2->myid1() : state.myid1;
}

QString TForm1::memberPassword() const
{
    return Form2 ? Form2->mypassword1() : state.mypassword1;
}

// For the member of the settings file the signed-in password serves the restore: the file
// holds none when the login did not keep it, and an older one after a change while signed in.
QString TForm1::restoredMemberPassword() const
{
    if (Form2 && Form2->myid1() == state.myid1)
        return Form2->mypassword1();
    return state.mypassword1;
}

QString TForm1::askMemberRequest(Request request, const QStringList& values)
{
    if (answerMemberRequest)
        return answerMemberRequest(request, values);
    const QString& base = requestBase(request, state.home_url, state.myurl);
    // An address the service never sent (the designer's "myurl") cannot be reached.
    return is_web_address(base) ? GetWebPage(requestUrl(base, request, values)) : QString();
}

bool TForm1::report_bankroll(qint32 bankroll, qint32 credited)
{
    const QString answer = askMemberRequest(
        Request::point_a, {memberId(), memberPassword(), QString::number(bankroll), QString::number(credited)});
    if (answer.contains(QStringLiteral("ok")))
        return true;
    stopGame(answer);
    return false;
}

// No further coup starts and no bet is taken; the window then closes, which ends the program.
void TForm1::stopGame(const QString& answer)
{
    state.SpeedButton18 = false;
    state.SpeedButton17 = false;
    state.autogame1 = false;
    state.Panel2 = false;
    desktop.showMessage(kStopped + answer_summary(answer));
    state.closeRequested = true;
}

void TForm1::Button20Click()
{
    if (dealtByService()) {
        askRecharge();
        return;
    }
    state.mycash = state.maxbet3;
    state.cash1 = format_money(state.mycash);
    if (report_bankroll(state.mycash, 0))
        offerRecharge();
}

// Recharges only when the coins at hand are below the recharge amount and the wallet is empty.
void TForm1::SpeedButton16Click()
{
    state.SpeedButton16 = false;
    const QString answer = askMemberRequest(Request::member_c, {memberId(), memberPassword()});
    desktop.pause(durations::kServiceWaitMs);
    const QString digits = extractnumbers(answer);
    bool fits = false;
    const qint64 wallet = digits.isEmpty() ? 0 : digits.toLongLong(&fits);
    if (!digits.isEmpty() && (!fits || wallet > std::numeric_limits<qint32>::max()))
        throw TovixError(kWalletTooLarge);
    state.my_wall_cash = static_cast<qint32>(wallet);
    state.my_wall_cash2 = format_money(state.my_wall_cash);

    if (state.maxbet3 <= qint64{state.mycash} + bets().total())
        return;
    if (state.my_wall_cash > 0)
        return;
    Button20Click();
}

void TForm1::offerRecharge()
{
    state.SpeedButton16 = state.maxbet3 >= 1 && qint64{state.mycash} + bets().total() < state.maxbet3;
}

void TForm1::SpeedButton17Click()
{
    state.SpeedButton17 = false;
    if (is_web_address(state.myurl))
        desktop.openUrl(state.myurl);
    state.closeRequested = true;
}

void TForm1::SpeedButton18Click() {}

void TForm1::showGradeBadge(qint32 grade)
{
    state.level_img = artwork::grade_badge(grade_level(grade));
}
