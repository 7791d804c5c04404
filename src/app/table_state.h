#pragma once

#include "app/table_settings.h"
#include "game/chips.h"
#include "game/payout.h"
#include "roads/road_surface.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A card slot, card back or badge on the table: the picture it holds and whether it shows.
struct PictureSlot {
    QImage image;
    bool visible = false;
};

// A result banner over one side of the table.
struct Banner {
    QString caption;
    QColor color;
    bool visible = false;
};

// One of the two one-second timers of the round cycle.
struct TimerState {
    bool enabled = true;
    int interval = 1000;
};

// The coup just announced, as the table shows it until it clears: each box's stake and return.
struct LastCoup {
    bool shown = false;
    Bets stakes;
    PerBox<qint64> returns;
};

// The main window's table state: every field under the name of the control that shows it.
// Numbers are 32-bit signed and never clamped silently (only the betting wait keeps 15..60).
// Flags named after a control mean "shown", except `Panel2`, which means "enabled".
struct TableState {
    TableState();

    // ---- Window -------------------------------------------------------------------------
    static constexpr int kDesignWidth = 1483;
    static constexpr int kDesignHeight = 958;
    QString Caption = QStringLiteral("QM - Baccarat (바카라트레이닝게임)");
    int Width = kDesignWidth;    // the window's client width now (full screen after start-up)
    int Height = kDesignHeight;  // the window's client height now
    bool fullScreen = false;
    bool Panel41 = true;          // header
    bool Panel41Fill = false;     // header fills the client area (Button21Click)
    bool Panel5 = true;           // bottom region with the derived roads
    bool SpeedButton3 = true;     // exit button "종료"
    bool closeRequested = false;  // a handler closed the main window; the view carries it out

    // ---- Shoe and coup ------------------------------------------------------------------
    QStringList ListBox1;  // master deck, read only
    QStringList ListBox2;  // the shuffle's work list
    QStringList ListBox3;  // the shoe, entry 0 next
    QString Label4 = QStringLiteral("Label4");
    QString cardall_count;
    qint32 TrackBar2 = 0;  // deck position 0..416
    qint32 TrackBar2Max = 416;
    qint32 TrackBar1 = 250;  // cut point 0..500
    bool CheckBox2 = false;  // "자동커팅  "
    QString Panel57 = QStringLiteral("5");
    bool CheckBox3 = false;                  // "자동시작   "
    qint32 card1 = 0, card2 = 0, card3 = 0;  // Player's cards, 0 = none
    qint32 card4 = 0, card5 = 0, card6 = 0;  // Banker's cards
    qint32 Ptotal = 0, Btotal = 0;
    std::array<PictureSlot, 6> Image31_36;  // faces of card1..card6
    std::array<PictureSlot, 6> cover1_6;    // card backs over them
    std::array<PictureSlot, 11> burn1_11;   // burn panel slots
    bool last_game = false;
    bool Panel44 = false;  // cut panel
    int Panel44Left = 0;
    bool Panel45 = false;  // burn panel
    int Panel45Left = 0;
    int Panel45Top = 0;
    bool SpeedButton2 = false;  // "게임시작" on the burn panel
    // The shoe the service holds while a member plays against it (the table then keeps no
    // card of its own in ListBox3): its number (0: none), the coups dealt from it, the cards
    // it still deals, its commitment, the slider position it was cut at (-1: not yet cut) and
    // the cards shown from it in dealing order (the first card, the burnt ones, every coup's),
    // as codes joined by blanks. Only the cards shown: none of the cards to come.
    qint32 servedShoe = 0;
    qint32 servedCoups = 0;
    qint32 servedLeft = 0;
    QString servedCommit;
    qint32 servedCut = -1;
    QString servedShown;

    // ---- Money, bets and limits ---------------------------------------------------------
    qint32 mycash = 0;
    qint32 mybet = 0;
    qint32 minbet = kDefaultMinBet;
    qint32 maxbet = kDefaultMaxBet;
    qint32 maxbet2 = kDefaultMaxSideBet;
    qint32 maxbet3 = 0;
    qint32 b1cash = 0, p1cash = 0, b2cash = 0, p2cash = 0, b3cash = 0, p3cash = 0, picture_cash = 0;
    QString cash1 = QStringLiteral("0");  // bankroll figure
    QColor cash1Color = Qt::white;
    QString cash2 = QStringLiteral("0");  // chip amount
    QString cash3 = QStringLiteral("1,000");
    QString cash4 = QStringLiteral("1,000,000");
    QString cash6 = QStringLiteral("1,000,000");
    // Amount boxes of the seven bets.
    QString Panel30 = QStringLiteral("0");  // p1cash
    QString Panel34 = QStringLiteral("0");  // p2cash
    QString Panel38 = QStringLiteral("0");  // p3cash
    QString Panel29 = QStringLiteral("0");  // b1cash
    QString Panel32 = QStringLiteral("0");  // b2cash
    QString Panel36 = QStringLiteral("0");  // b3cash
    QString Panel56 = QStringLiteral("0");  // picture_cash
    qint32 my_wall_cash = 0;
    QString my_wall_cash2;
    QImage level_img;
    bool SpeedButton16 = false;  // recharge "재충전"
    bool SpeedButton17 = true;   // "개발자홈페이지"
    bool SpeedButton18 = false;  // grade icon
    bool Button28 = false;       // "test_php", the developer's check of the test page

    // ---- Round cycle ----------------------------------------------------------------------
    qint32 SpinEdit6 = 15;  // betting wait, 15..60
    QString cash5 = QStringLiteral("0");
    qint32 timer_i_num = 0;
    bool guide1 = false;
    QString guide2 = QStringLiteral("배팅타임- 배팅하세요!");
    bool Panel2 = true;  // enabled: betting is open
    bool autogame1 = false;
    bool autogame11 = false;
    bool CheckBox4 = false;  // super speed
    QString pwinm = QStringLiteral("pwinm");
    QString bwinm = QStringLiteral("bwinm");
    Banner Pwin;
    Banner Bwin;
    TimerState Timer1;
    TimerState Timer2;

    // ---- Record lists ---------------------------------------------------------------------
    QStringList winListbox;
    QStringList mycashListBox;
    QStringList gameListBox;
    QStringList ListBox5;  // game log, newest line last
    int winListboxIndex = -1;
    int mycashListBoxIndex = -1;
    int gameListBoxIndex = -1;
    int ListBox5Index = -1;
    QString gameListBoxHint;

    // ---- Table aids: rebet, undo, the last coup shown, the pace and sound ---------------------
    TableSettings settings;
    Bets lastCoupBets;              // the bets of the last coup dealt with any bet (재배팅)
    std::vector<Bets> placedChips;  // this betting time's placements, the newest last (한 칩 취소)
    LastCoup lastCoup;
    qint32 resultHoldTicks = 0;  // ticks the result still stays beyond the table's three

    // ---- Scoreboards ----------------------------------------------------------------------
    RoadSurface DrawGrid1;  // main road
    RoadSurface DrawGrid2;  // six-row road
    RoadSurface DrawGrid3;  // derived road 1
    RoadSurface DrawGrid4;  // derived road 2
    RoadSurface DrawGrid5;  // derived road 3
    // Main road
    qint32 SpinEdit1 = 0, SpinEdit2 = 0, SpinEdit3 = 0, SpinEdit4 = 0, SpinEdit5 = 0;
    qint32 RG1 = -1, RG2 = -1;
    QStringList mainbox;
    // Six-row road
    qint32 SpinEdit11 = 0, SpinEdit22 = 0, SpinEdit33 = 0, SpinEdit44 = 0, SpinEdit55 = 0;
    QStringList mainbox2;
    QString Label1 = QStringLiteral("Label1");
    // Derived road 1
    qint32 SpinEdit111 = 0, SpinEdit222 = 0, SpinEdit333 = 0, SpinEdit444 = 0, SpinEdit555 = 0;
    qint32 rg3 = -1, rg4 = -1;
    // Derived road 2
    qint32 SpinEdit1111 = 0, SpinEdit2222 = 0, SpinEdit3333 = 0, SpinEdit4444 = 0;
    qint32 rg5 = -1, rg6 = -1;
    // Derived road 3
    qint32 SpinEdit11111 = 0, SpinEdit22222 = 0, SpinEdit33333 = 0, SpinEdit44444 = 0;
    qint32 rg7 = -1, rg8 = -1;
    QStringList subbox, subbox2;      // road 1 codes and coordinates
    QStringList subboxx, subbox22;    // road 2
    QStringList subboxxx, subbox222;  // road 3
    // Side indicators of the legend rows: Banker Image24/26/28, Player Image25/27/29.
    std::array<QImage, 6> Image24_29;
    // The Banker indicators' tags: "banker" while the symbols are in their start position.
    std::array<QString, 3> indicatorTag{QStringLiteral("banker"), QStringLiteral("banker"), QStringLiteral("banker")};
    QString Button26Caption = QStringLiteral("test");
    QString Button28Caption = QStringLiteral("test_php");

    // ---- Service and developer fields -----------------------------------------------------
    QString home_url;
    QString myurl = QStringLiteral("myurl");
    QString myurl2 = QStringLiteral("myurl2");
    QString myurl3 = QStringLiteral("myurl3");
    QStringList ListBox4;
    QString QYXYYMMDD = QStringLiteral("QYXYYMMDD");
    QString myid1;
    QString mypassword1;
    QString proname = QStringLiteral("프로그램이름");
    QString version_text = QStringLiteral("version");
    QString version_text2 = QStringLiteral("version 1.8");
    QString mail_txt = QStringLiteral("문의: tovix 고객센터");
    QString Edit1 = QStringLiteral("Edit1");
    QString Edit2 = QStringLiteral("Edit2");
    QString Edit3 = QStringLiteral("Edit3");
    QStringList Memo1{QStringLiteral("Memo1")};
    QStringList Memo2{QStringLiteral("Memo2")};  // progress trace
    QStringList Memo3{QStringLiteral("Memo3")};
    // The hotkeys, as the developer panel lists them.
    QString Label13 = QStringLiteral(
        "ctrl+F1-palyer\r\nctrl+F2-banker\r\nctrl+F3-super6\r\nctrl+F4-tie\r\nctrl+F5-이전그림X뱅.프일때\r\n"
        "ctrl+F6-이전그림X무승부일때\r\nctrl+F8-그림모두초기화");
};

// The betting wait kept in its range.
qint32 clamp_betting_wait(qint32 seconds);
