#pragma once

#include <QString>
#include <QStringList>

// The login window's state: every field under the name of the control that shows it.
// Flags named after a control mean "shown", those ending in Enabled mean "enabled".
struct LoginState {
    // ---- Window -------------------------------------------------------------------------
    static constexpr int kWidth = 662;
    static constexpr int kHeight = 373;
    QString Caption = QStringLiteral("토빅스 로그인 및 개인지갑");
    int Left = 0;
    int Top = 0;
    // The tabs of PageControl1 in their order: TabSheet2 (login), TabSheet1 (program
    // information), TabSheet3 (sent), TabSheet4 (received).
    int PageControl1 = 0;
    bool modalEnded = false;  // a handler ended the modal step (always with the result OK)
    // The control a handler put the focus into; the view moves it there and clears this.
    QString focus;

    // ---- Login tab ------------------------------------------------------------------------
    QString myid1 = QStringLiteral("myid1");
    bool myid1Enabled = true;
    QString mypassword1;
    bool mypassword1Enabled = true;
    bool passwordsMasked = true;  // mypassword1 and mypassword2 show "*" for every character
    bool CheckBox1 = false;       // "암호기억 "
    bool CheckBox2 = false;       // "암호보기 "
    QString login_button = QStringLiteral("로그인");
    bool login_buttonVisible = true;
    bool id_check_button = true;
    QString id_check_buttonHint = QStringLiteral("no");  // duplicate-check state "no" / "ok"
    bool Join_member = true;
    bool check_pass_panel = false;
    QString mypassword2;
    bool member_panel = false;
    bool version_button = false;
    bool version_guide = false;

    // ---- Program information tab ---------------------------------------------------------
    QString Label1;  // home page address and the program's description
    QString version_text = QStringLiteral("version");

    // ---- Hidden Panel1 ---------------------------------------------------------------------
    QString home_url;
    QString myurl = QStringLiteral("myurl");
    QStringList ListBox4;
    QString Label5 = QStringLiteral("Label5");  // the digits or text of the last answer
    bool out_form2 = false;
    // "개발자용-게임테이블생성": the developer's request that the service make its tables, shown
    // only when the developer marker exists.
    bool db_create_button = false;

    // ---- Member panel ---------------------------------------------------------------------
    QString number_a, number_b, number_c;  // money format
    qint32 number_aa = 0, number_bb = 0, number_cc = 0;
    QString my_coin_address;
    QString send_coin_address;
    qint32 send_cash = 0;
    int ComboBox1 = -1;  // preset selected, -1 for none

    // ---- History tabs ----------------------------------------------------------------------
    QStringList ListBox1;  // sent
    QStringList ListBox2;  // received
};
