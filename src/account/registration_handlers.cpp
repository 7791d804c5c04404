// Registration of new members and the password change with a mailed code.
#include "account/tform2.h"
#include "base/durations.h"
#include "base/number_text.h"
#include "platform/desktop.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <exception>

namespace {
// Counted in bytes of UTF-8 by Join_memberClick: exactly 50 pass and 51 are refused. A Hangul
// syllable takes three bytes, so such an id reaches the limit well before 50 characters.
constexpr qsizetype kLongestId = 50;

const QString kEmailNeeded = QStringLiteral("이메일주소로 가입이가능하세요.");
const QString kWrongCode = QStringLiteral("암호변경코드가 올바르지 않습니다.");
// The service's answer when the code it mailed does not match or has run out.
const QString kCodeRefused = QString::fromUtf8(tovix_contract::words::kCodeWrong);

// The longest service answer a failure message shows.
constexpr qsizetype kLongestShownAnswer = 60;

// A failure message followed by the service's answer, when the answer cannot carry the
// password: a short single line without it, typed or percent-encoded (an error page may
// repeat the request). Any other answer is left out.
QString with_answer(const QString& message, const QString& answer, const QString& password)
{
    // Trimmed first, so a trailing line break neither counts toward the 60 characters nor makes
    // the answer look like several lines.
    const QString line = answer.trimmed();
    const bool oneShortLine = line.size() <= kLongestShownAnswer && !line.contains(u'\n') && !line.contains(u'\r');
    // An empty password is contained in every string and would suppress every answer, hence the
    // first test. The encoded form is compared without regard to case because percent-encoding may
    // be written %2b or %2B.
    const bool secret = !password.isEmpty() &&
                        (line.contains(password) || line.contains(percentEncode(password), Qt::CaseInsensitive));
    return oneShortLine && !secret ? message + line : message;
}

// Indexed by int(rule) - 1, so problem 1 picks the first text. The order here has to follow the
// numbering of PasswordProblem, with none as 0; callers rule out none before they index.
const QString kPasswordMessages[3] = {
    QStringLiteral("암호길이체크:20자리이하로 작성하셔야합니다."),
    QStringLiteral("암호체크: 암호는7자리이상으로 작성하셔야 합니다."),
    QStringLiteral("암호에 포함할 수 없는 문자:= & , ? / + 공란"),
};
}  // namespace

PasswordProblem password_rule_broken(const QString& password)
{
    return tovix_contract::password_problem(password.toUtf8().toStdString());
}

// Gives the refusal as text for callers that only show it, while Join_memberClick works with the
// rule itself because the focus depends on it.
QString password_refusal(const QString& password)
{
    const PasswordProblem rule = password_rule_broken(password);
    return rule == PasswordProblem::none ? QString() : kPasswordMessages[int(rule) - 1];
}

void TForm2::id_check_buttonClick()
{
    state.id_check_button = false;
    // Set before anything can fail: a missing @, a lost connection or an error in the request all
    // leave the hint at "no", and Join_memberClick then refuses to register.
    state.id_check_buttonHint = QStringLiteral("no");
    if (!state.myid1.contains(u'@')) {
        desktop.showMessage(kEmailNeeded);
        state.focus = QStringLiteral("myid1");
        return;
    }
    // Done before the request, so the id that is checked has the same spelling as the one
    // Join_memberClick later sends.
    lowerCaseId();
    const QString answer = ask(Request::member_check, {state.myid1});
    processMessages();
    const std::optional<qint32> found = checkAnswer(answer);
    // checkAnswer has already told the member about the failed connection, so no second message
    // follows.
    if (!found)
        return;
    if (*found == 0) {
        desktop.showMessage(QStringLiteral("중복체크가 완료되었습니다."));
        state.id_check_button = false;
        state.id_check_buttonHint = QStringLiteral("ok");
    } else {
        desktop.showMessage(QStringLiteral("이미 가입되어있는 이메일주소입니다."));
        state.id_check_buttonHint = QStringLiteral("no");
    }
    state.id_check_button = state.id_check_buttonHint != u"ok";
}

void TForm2::Join_memberClick()
{
    // Comes before the hint is read, because lower-casing counts as a change of the id and a
    // changed id needs a new duplicate check.
    lowerCaseId();
    if (state.id_check_buttonHint != u"ok") {
        desktop.showMessage(QStringLiteral("중복아이디검사를 먼저 진행해주세요."));
        return;
    }
    if (!state.myid1.contains(u'@')) {
        desktop.showMessage(kEmailNeeded);
        state.focus = QStringLiteral("myid1");
        return;
    }
    if (state.myid1.toUtf8().size() > kLongestId) {
        desktop.showMessage(QStringLiteral("아이디길이체크:50자리이하로 작성하셔야합니다."));
        state.focus = QStringLiteral("myid1");
        return;
    }
    if (const PasswordProblem rule = password_rule_broken(state.mypassword1); rule != PasswordProblem::none) {
        desktop.showMessage(kPasswordMessages[int(rule) - 1]);
        // The length rules move the focus to the password; a forbidden character leaves it where
        // it is.
        if (rule != PasswordProblem::forbidden_character)
            state.focus = QStringLiteral("mypassword1");
        return;
    }
    // A first press normally ends here: mypassword1 has passed the length rule, so a still empty
    // mypassword2 cannot equal it. The panel for the second entry then appears, and the next press
    // compares the two.
    if (state.mypassword2 != state.mypassword1) {
        desktop.showMessage(QStringLiteral("암호체크: 암호가 동일한지 체크해주세요."));
        state.check_pass_panel = true;
        state.focus = QStringLiteral("mypassword2");
        return;
    }

    QString answer;
    bool joined = false;
    // An error from the request counts as a failed registration: joined stays false and the
    // failure message below is shown, instead of the error ending the handler before the flags are
    // set.
    try {
        answer = ask(Request::member_join, {state.myid1, state.mypassword1});
        state.Label5 = answer;
        processMessages();
        answer = answer.trimmed();
        joined = answer.contains(QStringLiteral("true"));
    } catch (const std::exception&) {
        answer = answer.trimmed();
    }
    if (joined)
        desktop.showMessage(QStringLiteral("성공적으로 회원가입하였습니다."));
    else
        desktop.showMessage(with_answer(QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:"), answer,
                                        state.mypassword1));
    // The three flags move together: all off after a registration, all on after a failure so that
    // the member can try again.
    state.Join_member = !joined;
    state.check_pass_panel = !joined;
    state.id_check_button = !joined;
}

// Works in two requests with two questions between them. The id is copied at the start, so the
// code is mailed for the same id whose password is changed, even if the id box changes while
// messages are processed.
void TForm2::SpeedButton4Click()
{
    // The service makes the code and mails it; the id goes as typed.
    const QString id = state.myid1;
    ask(Request::formmail, {id, QString()});
    processMessages();
    desktop.showMessage(QStringLiteral("이메일 \"") + id +
                        QStringLiteral("\"을 열어서 암호변경코드를 확인하고 다음창에 입력해주세요."));
    const QString code =
        desktop.askText(QStringLiteral("암호면경1단계"), QStringLiteral("암호변경코드:"), false).trimmed();
    if (code.isEmpty()) {
        desktop.showMessage(kWrongCode);
        return;
    }
    // Unlike the code, the password is not trimmed: a blank in it is left for password_refusal to
    // reject.
    const QString password = desktop.askText(QStringLiteral("암호면경2단계"), QStringLiteral("변경할 암호입력:"), true);
    if (const QString refusal = password_refusal(password); !refusal.isEmpty()) {
        desktop.showMessage(refusal);
        return;
    }
    const QString answer = ask(Request::member_pass, {id, password, code});
    processMessages();
    // The answer is already in hand; the pause only delays showing the result.
    desktop.pause(durations::kPasswordChangeWaitMs);
    processMessages();
    if (answer.contains(QStringLiteral("ok"))) {
        // Only a password the service took replaces the one the windows sign in with.
        state.mypassword1 = password;
        desktop.showMessage(QStringLiteral("암호변경이 성공적으로 완료되었습니다."));
    } else if (withoutLineBreaks(answer) == kCodeRefused) {
        desktop.showMessage(kWrongCode);
    } else {
        // The password handed over is the new one just sent, as that is the one an answer could
        // repeat.
        desktop.showMessage(
            with_answer(QStringLiteral("암호변경이실패하였습니다. 다시 작업해주세요. error:"), answer, password));
    }
}
