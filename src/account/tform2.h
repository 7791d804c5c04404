#pragma once

#include "account/login_state.h"
#include "contract.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Desktop;
class TForm1;
enum class Request;

// The login window's controller: owns the login state and carries every operation of the
// login window. Each operation is defined in the file of its job; this header is the one
// index of them all.
class TForm2 {
public:
    TForm2(Desktop& desktop, TForm1& form1);
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    LoginState state;

    // Runs one handler as the event loop does: an error ends the handler and is shown by
    // the application-wide error report; the window goes on.
    void run(void (TForm2::*handler)());
    void run(const std::function<void()>& handler);

    // ---- Opening, login and leaving (account/login_handlers.cpp) ------------------------------------
    void FormCreate();                    // centres the window on the screen
    void FormShow();                      // reads the configuration and the login settings
    void open_iniClick();                 // the configuration from the service, the settings from the file
    void save_iniClick();                 // writes the login settings, the password only when remembered
    void login_buttonClick();             // 로그인 / 로그아웃: signs in (then shows the balances) or out
    void myid1KeyPress(QChar key);        // Enter in the id signs in
    void mypassword1KeyPress(QChar key);  // Enter in the password signs in
    void myid1Change();                   // a new id needs a new duplicate check
    void CheckBox2Change();               // 암호보기: shows or masks the passwords
    void game_runClick();                 // 게임실행: opens the table, or the download of a newer version
    void SpeedButton2Click();             // 나가기: saves the settings and the trace, ends the program
    void db_create_buttonClick();         // 개발자용-게임테이블생성: asks the service to make its tables

    // ---- What the player types or ticks (account/login_handlers.cpp) --------------------------------
    void setMyid1(const QString& text);  // runs myid1Change when the text changes
    void setMypassword1(const QString& text);
    void setMypassword2(const QString& text);
    void setCheckBox1(bool on);
    void setCheckBox2(bool on);  // runs CheckBox2Change
    void setSendCoinAddress(const QString& text);
    void setSendCash(qint32 amount);  // runs send_cashChange when the amount changes
    void setPage(int index);

    // ---- Registration and password change (account/registration_handlers.cpp) ----------------------
    void id_check_buttonClick();  // 중복검사: asks whether the e-mail id is free
    void Join_memberClick();      // 회원가입하기: registers the id (the first press asks the password again)
    void SpeedButton4Click();     // 암호분실/변경: mails a code, then changes the password with it

    // ---- Wallet (account/wallet_handlers.cpp) --------------------------------------------------------
    void check_balancemClick();       // reads game coins, grade, wallet coins and wallet address
    void SpeedButton10Click();        // wallet -> game coins
    void SpeedButton11Click();        // game coins -> wallet
    void SpeedButton9Click();         // transfer to another wallet
    void ComboBox1Change(int index);  // a preset amount into the amount box
    void send_cashChange();           // a typed amount clears the preset
    void SpeedButton7Click();         // copy the wallet address
    void SpeedButton8Click();         // paste the receiver address
    void SpeedButton3Click();         // sent history
    void SpeedButton5Click();         // received history
    void SpeedButton13Click();        // sent history, large
    void SpeedButton12Click();        // received history, large

    // ---- Version gate and update (account/version_handlers.cpp) -------------------------------------
    void applyVersionGate();     // offers 최신버전받기 when the service announces another version
    void version_buttonClick();  // 최신버전받기: leaves the program for the download page

    // The preset amounts of ComboBox1, by position, with their captions.
    struct Preset {
        const char* caption;
        qint32 amount;
    };
    static const std::array<Preset, 10> kPresets;

private:
    // Lets the message loop run, so the windows repaint and clicks can arrive.
    void processMessages();
    // Appends a line to the main window's progress trace.
    void trace(const QString& line);
    // The answer of one request to the script address `myurl`.
    QString ask(Request request, const QStringList& values);
    // The member's id and password, as the requests that end with them carry them.
    QStringList credentials() const;
    // The answer of one request that starts with the member's id and password, then the values.
    QString askAsMember(Request request, const QStringList& values = {});
    // The digits of a numeric answer as a number; a conversion error when there are none.
    static qint32 numberOf(const QString& answer);
    // The number of a check's answer, its digits also shown in Label5; none when the connection
    // failed, which the member is told.
    std::optional<qint32> checkAnswer(const QString& answer);
    // Lower-cases the id (letters A-Z only), as a change of the text.
    void lowerCaseId();
    // The end of the modal step with the result OK; `out_form2` set when the game does not start.
    void endModal(bool leaving);
    // Hides the main window's grade icon and home page buttons and writes the developer files.
    void leaveMainWindowFiles();

    // One move between wallet and game coins: the checks, then the request.
    struct Move {
        qint32 LoginState::*holdings;  // the balance the coins come from
        Request request;
        const QString floorMessage;
    };
    void moveCoins(const Move& move);
    // Whether the member's game and wallet coins together are at the floor or below it.
    bool atBalanceFloor() const;
    bool amountWithinHoldings(qint32 remembered);
    // A number from the service in one of the member panel's pairs.
    void showBalance(qint32 LoginState::*number, QString LoginState::*text, qint32 value);
    // Writes a history to the trace file and opens it in the text viewer.
    void showLarge(const QStringList& lines);

    Desktop& desktop;
    TForm1& form1;
    bool left_ = false;  // the leave operation has run
};

// Whether `password` may be used; the message of the first rule it breaks, or "".
// Lengths count the bytes of its UTF-8 text.
QString password_refusal(const QString& password);
using tovix_contract::PasswordProblem;
// The first rule `password` breaks: the service's own rule.
PasswordProblem password_rule_broken(const QString& password);
// Letters A-Z in lower case; every other character as it is.
QString lower_case_ascii(const QString& text);
