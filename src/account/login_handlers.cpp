// Opening the login window, signing in and out, starting the game and leaving.
#include "account/tform2.h"
#include "app/tform1.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "platform/desktop.h"
#include "service/requests.h"
#include "service/web_page.h"
#include "storage/file_io.h"
#include "storage/game_files.h"
#include "storage/ini_file.h"
#include "storage/list_file.h"
#include "storage/protected_password.h"

#include <QUrl>

#include <exception>

namespace {
const QString kSettingsFile = QStringLiteral("ddeffexg.ini");
const QString kSettingsSection = QStringLiteral("dxgets1");
// The login button's caption doubles as the sign-in state: login_buttonClick compares it with this
// "log out" caption to decide whether a click signs out or in.
const QString kSignedIn = QStringLiteral("로그아웃");
const QString kSignedOut = QStringLiteral("로그인");
constexpr QChar kEnter(13);

QString as_flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The program information text, with the web address the program talks to.
QString program_information(const QString& homeUrl)
{
    // Shows just the host; the scheme, port and path of the address are dropped.
    return QStringLiteral("홈페이지주소: ") + QUrl(homeUrl).host() +
           QStringLiteral(
               "\r\n\r\n화면권장크기 픽셀: 1920 X 1080 (넓이x높이)\r\n\r\n\r\n본 프로그램은 "
               "바카라게임을 연습할 수 있도록\r\n개발된 바카라연습 게임프로그램입니다.");
}
}  // namespace

TForm2::TForm2(Desktop& desktop, TForm1& form1) : desktop(desktop), form1(form1)
{
    // Has to be settled before the next line, which builds Label1 from it. An empty address in the
    // main window's state falls back to the default one.
    state.home_url = form1.state.home_url.isEmpty() ? defaultHomeUrl() : form1.state.home_url;
    state.Label1 = program_information(state.home_url);
}

void TForm2::run(void (TForm2::*handler)())
{
    run([this, handler] { (this->*handler)(); });
}

// Turns a std::exception from a handler into an error message, so it does not reach the caller.
// Whatever the handler changed in the state before throwing stays changed.
void TForm2::run(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        desktop.showError(QString::fromStdString(error.what()));
    }
}

void TForm2::processMessages()
{
    desktop.processMessages();
}

// The lines gather in the main window's Memo2, which SpeedButton2Click writes to msg.txt on
// leaving.
void TForm2::trace(const QString& line)
{
    form1.state.Memo2.append(line);
}

QString TForm2::ask(Request request, const QStringList& values)
{
    const QString& base = requestBase(request, state.home_url, state.myurl);
    return GetWebPage(requestUrl(base, request, values));
}

QStringList TForm2::credentials() const
{
    return {state.myid1, state.mypassword1};
}

// The id and password go in front, so a request's own values start at the third position.
QString TForm2::askAsMember(Request request, const QStringList& values)
{
    return ask(request, credentials() + values);
}

qint32 TForm2::numberOf(const QString& answer)
{
    return to_int32(extractnumbers(answer));
}

// Returns a number unless the answer is "error" or one of two service messages. Those are shown to
// the player here, so on nullopt the caller only has to stop. Label5 changes in the numeric case
// alone.
std::optional<qint32> TForm2::checkAnswer(const QString& answer)
{
    if (answer == u"error") {
        desktop.showMessage(QStringLiteral("인터넷접속에 문제가 있습니다."));
        return std::nullopt;
    }
    // The service's own words for a limit ("요청이 너무 많습니다..."), shown as they are.
    const QString word = withoutLineBreaks(answer);
    if (word == QString::fromUtf8(tovix_contract::words::kTooMany) ||
        word == QString::fromUtf8(tovix_contract::words::kBusy)) {
        desktop.showMessage(word);
        return std::nullopt;
    }
    const QString digits = extractnumbers(answer);
    const qint32 found = to_int32(digits);
    state.Label5 = digits;
    return found;
}

void TForm2::lowerCaseId()
{
    // Goes through the setter, so an id that really changes also puts the duplicate check back to
    // "no" and shows the join button again.
    setMyid1(lower_case_ascii(state.myid1));
}

QString lower_case_ascii(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower) {
        // 'A' is 65 and the offset is 32, which gives 97, 'a'. Digits, '@' and Hangul lie outside
        // the range and pass unchanged.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

// ---- Opening -------------------------------------------------------------------------------

void TForm2::FormCreate()
{
    // Centres the window with halves rounded down: on a 1920 x 1080 screen Left is 960 - 331 = 629
    // and Top is 540 - 186 = 354.
    const QSize screen = desktop.screenSize();
    state.Left = screen.width() / 2 - LoginState::kWidth / 2;
    state.Top = screen.height() / 2 - LoginState::kHeight / 2;
}

void TForm2::FormShow()
{
    open_iniClick();
    processMessages();
}

// Fetches the configuration first and reads the local settings afterwards. A failed fetch is
// swallowed, so it does not keep the saved id and options from loading.
void TForm2::open_iniClick()
{
    state.number_a.clear();
    state.number_b.clear();
    state.number_c.clear();
    try {
        state.ListBox4 = text_lines(ask(Request::listbox4, {}));
        processMessages();
    } catch (const std::exception&) {
        // The configuration is fetched on a best-effort basis; what it did not bring stays.
    }
    trace(QStringLiteral("폼2--listbox4 서버접속받기"));
    // A short or missing configuration keeps the addresses and the version known so far.
    if (state.ListBox4.size() > 1)
        state.myurl = state.ListBox4.at(1);
    processMessages();
    if (state.ListBox4.size() > 7)
        state.version_text = state.ListBox4.at(7);
    processMessages();
    applyVersionGate();

    const IniFile settings(form1.gameFile(kSettingsFile), kSettingsSection);
    // Must come before id_check_button and Join_member are read below: a changed id runs
    // myid1Change, which sets both to true and would overwrite the saved values.
    setMyid1(settings.readString(QStringLiteral("id"), QString()));
    state.mypassword1 = unprotectPassword(settings.readString(QStringLiteral("password"), QString()));
    state.CheckBox1 = settings.readBool(QStringLiteral("a_checkbox1"), false);
    state.CheckBox2 = settings.readBool(QStringLiteral("a_checkbox2"), false);
    // CheckBox2 was assigned directly, not through setCheckBox2, so passwordsMasked has to be
    // derived here.
    CheckBox2Change();
    state.id_check_button = settings.readBool(QStringLiteral("id_check_button"), true);
    state.Join_member = settings.readBool(QStringLiteral("Join_member"), true);
    state.db_create_button = file_io::exists(form1.gameFile(game_files::kDeveloperMarker));
    trace(QStringLiteral("폼2--접속기본정보받아오기"));
}

// The service makes its tables; its answer is not read.
void TForm2::db_create_buttonClick()
{
    ask(Request::db_create, {});
}

void TForm2::save_iniClick()
{
    const IniFile settings(form1.gameFile(kSettingsFile), kSettingsSection);
    // With CheckBox1 off an empty password is written, so unticking it replaces an earlier saved
    // password at the next save.
    settings.writeAll({
        {QStringLiteral("id"), state.myid1},
        {QStringLiteral("password"), state.CheckBox1 ? protectPassword(state.mypassword1) : QString()},
        {QStringLiteral("a_checkbox1"), as_flag(state.CheckBox1)},
        {QStringLiteral("a_checkbox2"), as_flag(state.CheckBox2)},
        {QStringLiteral("id_check_button"), as_flag(state.id_check_button)},
        {QStringLiteral("Join_member"), as_flag(state.Join_member)},
    });
}

// ---- Signing in and out --------------------------------------------------------------------

void TForm2::login_buttonClick()
{
    // However the login ends, also by an error, the button comes back.
    run_with_closing(
        [this] {
            // Stores the id as typed. The second save, after a successful check, stores it in
            // lower case.
            save_iniClick();
            processMessages();
            state.login_buttonVisible = false;
            // Signing out is local: no member request is sent, the fields open again, and the id
            // and password stay in them.
            if (state.login_button == kSignedIn) {
                state.login_button = kSignedOut;
                state.mypassword1Enabled = true;
                state.myid1Enabled = true;
                state.member_panel = false;
                return;
            }
            lowerCaseId();
            const QString answer = askAsMember(Request::member_check2);
            processMessages();
            const std::optional<qint32> found = checkAnswer(answer);
            if (!found)
                return;
            if (*found != 1) {
                state.login_button = kSignedOut;
                desktop.showMessage(QStringLiteral("아이디나 비밀번호가 잘못된거 같습니다. 체크요망"));
                return;
            }
            state.mypassword1Enabled = false;
            state.myid1Enabled = false;
            save_iniClick();
            processMessages();
            state.login_button = kSignedIn;
            state.member_panel = true;
            // Runs after the signed-in state is complete, so an exception from here leaves the
            // member signed in.
            check_balancemClick();
            processMessages();
        },
        [this] { state.login_buttonVisible = true; });
}

void TForm2::myid1KeyPress(QChar key)
{
    if (key == kEnter)
        login_buttonClick();
}

void TForm2::mypassword1KeyPress(QChar key)
{
    if (key == kEnter)
        login_buttonClick();
}

void TForm2::myid1Change()
{
    state.Join_member = true;
    state.id_check_button = true;
    state.id_check_buttonHint = QStringLiteral("no");
}

void TForm2::CheckBox2Change()
{
    state.passwordsMasked = !state.CheckBox2;
}

// ---- What the player types -------------------------------------------------------------------

void TForm2::setMyid1(const QString& text)
{
    // Setting the same text again must not run myid1Change, or a duplicate check already passed
    // would fall back to "no".
    if (state.myid1 == text)
        return;
    state.myid1 = text;
    myid1Change();
}

void TForm2::setMypassword1(const QString& text)
{
    state.mypassword1 = text;
}

void TForm2::setMypassword2(const QString& text)
{
    state.mypassword2 = text;
}

void TForm2::setCheckBox1(bool on)
{
    state.CheckBox1 = on;
}

void TForm2::setCheckBox2(bool on)
{
    state.CheckBox2 = on;
    CheckBox2Change();
}

void TForm2::setSendCoinAddress(const QString& text)
{
    state.send_coin_address = text;
}

void TForm2::setSendCash(qint32 amount)
{
    if (state.send_cash == amount)
        return;
    state.send_cash = amount;
    send_cashChange();
}

void TForm2::setPage(int index)
{
    state.PageControl1 = index;
}

// ---- Starting the game and leaving -----------------------------------------------------------

void TForm2::game_runClick()
{
    // While the new-version button is shown the game does not start: the player is sent to the
    // download, and this handler does not end the modal step.
    if (state.version_button) {
        desktop.showMessage(
            QStringLiteral("[새버전 등록안내]\r\n새버전이 나왔습니다. 설치후 이용가능하세요.\r\n새버전 "
                           "다운로드 창으로 이동합니다."));
        version_buttonClick();
        return;
    }
    endModal(false);
}

// Starting the game and leaving both set modalEnded; out_form2 tells them apart. Neither flag is
// cleared here.
void TForm2::endModal(bool leaving)
{
    state.modalEnded = true;
    if (leaving)
        state.out_form2 = true;
}

void TForm2::leaveMainWindowFiles()
{
    form1.state.SpeedButton18 = false;
    form1.state.SpeedButton17 = false;
    // Developer files: their failures never stop leaving.
    try {
        // Each file has its own try, so failing to remove b.vx does not skip writing a.vx.
        file_io::remove_file(form1.gameFile(QStringLiteral("b.vx")));
    } catch (const std::exception&) {
    }
    processMessages();
    try {
        list_file::write(form1.gameFile(QStringLiteral("a.vx")), form1.state.Memo1);
    } catch (const std::exception&) {
    }
    processMessages();
}

void TForm2::SpeedButton2Click()
{
    // Once the process is on its way out, a second leave (the main window's destruction)
    // only ends it.
    if (left_) {
        desktop.endProcess();
        return;
    }
    save_iniClick();
    processMessages();
    endModal(true);
    leaveMainWindowFiles();
    // Has to be added before the write below to be part of msg.txt.
    trace(QStringLiteral("폼2-close 버튼종료"));
    const QString traceFile = form1.gameFile(QStringLiteral("msg.txt"));
    list_file::write(traceFile, form1.state.Memo2);
    // Set only once the trace file is written: if a step above throws, left_ stays false and the
    // next call goes through the whole sequence again.
    left_ = true;
    if (file_io::exists(form1.gameFile(game_files::kDeveloperMarker)))
        desktop.openFile(traceFile);
    form1.state.closeRequested = true;
    desktop.endProcess();
    processMessages();
}
