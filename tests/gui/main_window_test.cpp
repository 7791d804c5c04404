// The main window as the player meets it: started for real under the X server of the test
// run (1920 x 1080), past the game-mode question.
#include "gui_harness.h"

#include "app/layout.h"
#include "assets/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

namespace {

// Starts the whole program for each test and answers the game-mode question through
// startAnswering(), which has to come before any use of program, state() or find(). No continues a
// game and leads to open betting; Yes starts a new one and leads to the cut panel. After that the
// tests compare widgets, found by object name, with fixed design values or with state(). Going
// full screen takes effect some time after the start, so tests that measure places wait for the
// window size first.
class StartUp : public ProgramFixture {};

QString text_of(const QWidget* widget)
{
    // Labels and buttons share no base class with a text() of its own, so both are tried.
    // QAbstractButton covers push buttons and check boxes alike.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    // Reached for other widget types and for null, since qobject_cast passes null through. The
    // marker then appears in the failure message in place of a caption.
    return QStringLiteral("<no text>");
}

TEST_F(StartUp, ContinuingGoesFullScreenAndOpensBetting)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No)) << "the game-mode question was not asked";
    // Compares the whole list, so a question asked twice fails as well.
    EXPECT_EQ(answerer->questions, QStringList{kGameModeQuestion});
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(QStringLiteral(" | ")).toStdString();

    MainWindow& window = program->window;
    const QRect screen = window.screen()->geometry();
    // The size changes when the X server has answered the request for full screen, not when the
    // call returns.
    ASSERT_TRUE(wait_until([&] { return window.geometry() == screen; }))
        << "window stays at " << window.width() << "x" << window.height();
    // The flag in the state and the real window are checked separately, as either could change
    // without the other.
    EXPECT_TRUE(state().fullScreen);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

    // Betting is open at once on a continued game.
    EXPECT_TRUE(find(QStringLiteral("guide1"))->isVisible());
    EXPECT_EQ(text_of(find(QStringLiteral("guide2"))), QStringLiteral("배팅타임- 배팅하세요!"));
    EXPECT_TRUE(find(QStringLiteral("autogame1"))->isVisible());
    // The two carry the captions 수동 and 자동, and just one of them shows at a time here.
    EXPECT_FALSE(find(QStringLiteral("autogame11"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("#Panel41"))) << "the table's style sheet is built in";
    for (const char* floating : {"last_game", "Panel44", "Panel45", "Panel1"})
        EXPECT_FALSE(find(QLatin1String(floating))->isVisible()) << floating;
    // The picture of the question was taken while the box was open, so it is saved from the
    // answerer; the box itself is gone by now.
    if (!answerer->questionScreen.isNull() && !qEnvironmentVariableIsEmpty("TOVIX_SCREENSHOTS"))
        answerer->questionScreen.save(QDir(qEnvironmentVariable("TOVIX_SCREENSHOTS")).filePath("question.png"));
    saveScreenshot(QStringLiteral("main_window.png"));
}

TEST_F(StartUp, RegionsTakeTheirDesignedPlacesOnAFullScreen)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    // Places measured before the window has its full size would belong to a smaller layout.
    ASSERT_TRUE(wait_until([&] { return program->window.width() == 1920 && program->window.height() == 1080; }));

    // The aligned regions: header and main road from the top, chip bar and bottom region
    // from the bottom, the table in between.
    const int tableTop = layout::kHeaderHeight + layout::kMainRoadHeight;
    // Counted up from the bottom edge, while tableTop is counted down from the top; the table gets
    // whatever height is left between them.
    const int chipBarTop = 1080 - layout::kBottomHeight - layout::kChipBarHeight;
    // Places are in window coordinates, also for nested panels. The four columns of the table meet
    // without gaps: 449 + 302 + 448 = 1199, and Panel39 takes the remaining 721 of 1920 pixels.
    const struct {
        const char* name;
        QRect place;
    } regions[] = {
        {"Panel41", {0, 0, 1920, layout::kHeaderHeight}},
        {"Panel3", {0, layout::kHeaderHeight, 1920, layout::kMainRoadHeight}},
        {"DrawGrid1", {0, layout::kHeaderHeight, 1920, layout::kMainRoadHeight}},
        {"Panel20", {0, tableTop, 1920, chipBarTop - tableTop}},
        {"Panel23", {0, tableTop, 449, chipBarTop - tableTop}},
        {"Panel51", {449, tableTop, 302, chipBarTop - tableTop}},
        {"Panel26", {751, tableTop, 448, chipBarTop - tableTop}},
        {"Panel39", {1199, tableTop, 1920 - 1199, chipBarTop - tableTop}},
        {"Panel49", {0, chipBarTop, 1920, layout::kChipBarHeight}},
        {"Panel5", {0, 1080 - layout::kBottomHeight, 1920, layout::kBottomHeight}},
    };
    for (const auto& region : regions)
        EXPECT_EQ(placeOf(QLatin1String(region.name)), region.place) << region.name;
    // The table's height is a remainder, so this makes sure that 1080 lines leave it at least its
    // designed height.
    EXPECT_GE(placeOf(QStringLiteral("Panel20")).height(), layout::kTableHeight);

    // Designed sizes of the pictures, roads and floating panels.
    const struct {
        QString name;
        QSize size;
    } sizes[] = {
        {QStringLiteral("DrawGrid2"), layout::kSixRowGrid},    {QStringLiteral("DrawGrid3"), layout::kDerivedGrid},
        {QStringLiteral("DrawGrid4"), layout::kDerivedGrid},   {QStringLiteral("DrawGrid5"), layout::kDerivedGrid},
        {QStringLiteral("Panel44"), layout::kCutPanel},        {QStringLiteral("Panel45"), layout::kBurnPanel},
        {QStringLiteral("last_game"), layout::kLastGamePanel}, {QStringLiteral("level_img"), artwork::kBadgeSize},
    };
    for (const auto& item : sizes)
        EXPECT_EQ(placeOf(item.name).size(), item.size) << item.name.toStdString();
    // One index runs through three series of names: i = 0 means Image31, cover1 and Image24, and i
    // = 5 means Image36, cover6 and Image29. A cover must match its card in position as well as
    // size, or part of the card would show.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(placeOf(QStringLiteral("Image%1").arg(31 + i)).size(), artwork::kCardSize);
        EXPECT_EQ(placeOf(QStringLiteral("cover%1").arg(1 + i)), placeOf(QStringLiteral("Image%1").arg(31 + i)));
        EXPECT_EQ(placeOf(QStringLiteral("Image%1").arg(24 + i)).size(), layout::kLegendIndicator);
    }
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(placeOf(QStringLiteral("burn%1").arg(i)).size(), layout::kBurnSlot);

    // Everything of the table lies inside its region.
    const QRect player = placeOf(QStringLiteral("Panel23"));
    // Containment is checked rather than exact places, so boxes may move within their region
    // without breaking the test.
    const QRect betting = placeOf(QStringLiteral("Panel51"));
    for (int i = 31; i <= 33; ++i)
        EXPECT_TRUE(player.contains(placeOf(QStringLiteral("Image%1").arg(i)))) << i;
    for (const char* box : {"Panel30", "Panel34", "Panel38", "Panel29", "Panel32", "Panel36", "Panel56", "guide1"})
        EXPECT_TRUE(betting.contains(placeOf(QLatin1String(box)))) << box;
}

TEST_F(StartUp, CaptionsReadAsDesigned)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    // Texts are compared in full, including trailing spaces, line breaks and unusual spellings.
    // Tidying a caption here or in the window alone makes the test fail.
    const struct {
        const char* name;
        const char* text;
    } captions[] = {
        {"SpeedButton3", "종료"},
        {"asdgasdgasg", "최저 배팅액:"},
        {"Panel43", "최대 배팅액:"},
        {"Panel46", "최대배팅액(페어,타이,수퍼6,픽처):"},
        {"last_gameTitle", "마지막 게임 안내 "},
        {"last_gameText", "힌색카드가 나왔습니다.\r\n현재 게임은 \r\n마지막 진행되는 게임입니다. "},
        {"Panel44Text", "8덱 카드 커팅지점을 드레그해서 선택해주세요!"},
        {"BitBtn2", "확인"},
        {"CheckBox2", "자동커팅  "},
        {"Panel45Text", "첫카드를 뽑아서 버릴 카드를 쇼합니다!"},
        {"SpeedButton2", "게임시작"},
        {"CheckBox3", "자동시작   "},
        {"Panel30Caption", "PLAYER 배팅"},
        {"Panel34Caption", "타이 배팅"},
        {"Panel38Caption", "플레이어페어 배팅"},
        {"Panel29Caption", "BANKER 배팅 "},
        {"Panel32Caption", "수퍼6 배팅"},
        {"Panel36Caption", "뱅커페어 배팅"},
        {"Panel56Caption", "PICTURE 배팅(뱅커3카드)"},
        {"winListboxCaption", "승리기록 (상금+)"},
        {"mycashListBoxCaption", "금액기록 (수익/손실)"},
        {"gameListBoxCaption", "게임기록 (P/B/S/T)"},
        {"ListBox5Caption", "게임진행 정보창"},
        {"autogame11", "수동"},
        {"autogame1", "자동"},
        {"cash1Caption", "보유금액:"},
        {"cash2Caption", "배팅칩금액:"},
        {"SpeedButton16", "재충전"},
        {"Panel17Caption", "Banker"},
        {"Panel18Caption", "Player"},
        {"myid1Caption", "내 아이디:"},
        {"my_wall_cash2Caption", "내 지갑 잔액:"},
        {"SpinEdit6Caption", "배팅 대기시간:"},
        {"TrackBar2Caption", "덱위치 :"},
        {"SpeedButton17", "개발자홈페이지"},
        {"Label15", "최신버전:"},
        {"Label26", "현재버전:"},
    };
    for (const auto& caption : captions) {
        const QWidget* widget = find(QLatin1String(caption.name));
        // Stops at a missing widget and gives its name, where text_of() would merely return its
        // marker.
        ASSERT_NE(widget, nullptr) << caption.name;
        EXPECT_EQ(text_of(widget), QString::fromUtf8(caption.text)) << caption.name;
    }
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("SpinEdit6"))->suffix(), QStringLiteral("초 "));
    // The designed hint, with the key that does the same.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("zero_betting"))->toolTip(), QStringLiteral("배팅금액 취소 (Delete)"));

    // The header shows the limits; the chip bar the bankroll and the selected chip.
    EXPECT_EQ(text_of(find(QStringLiteral("cash3"))), state().cash3);
    // Compared with the state and not with fixed amounts, so the test holds for whatever limits
    // and bankroll the program started with.
    EXPECT_EQ(text_of(find(QStringLiteral("cash4"))), state().cash4);
    EXPECT_EQ(text_of(find(QStringLiteral("cash6"))), state().cash6);
    EXPECT_EQ(text_of(find(QStringLiteral("cash1"))), state().cash1);
    EXPECT_EQ(text_of(find(QStringLiteral("proname"))), state().proname);
}

// The title the X server holds for the window, as a window manager or task bar reads it: the
// window's caption alone (the design caption, or what the configuration step made of it).
TEST_F(StartUp, WindowTitleIsTheCaptionAlone)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    QGuiApplication::sync();  // the X server holds what Qt has sent
    // A separate X client reads the title, because windowTitle() would return what the program set
    // and not what Qt sent to the server. The xdotool program has to be installed for this test.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getwindowname"), QString::number(program->window.winId())});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    // The tool ends its output with a line break, which trimmed() removes.
    const QString title = QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    EXPECT_EQ(title.toStdString(), state().Caption.toStdString());
    // Qt can add the application's display name to a window title on its way to the X server; this
    // catches such an addition.
    EXPECT_FALSE(title.contains(QStringLiteral("tovix"))) << title.toStdString();
}

TEST_F(StartUp, BetBoxesShowZeroAndFiveChipsAreOffered)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    for (const char* box : {"Panel30", "Panel34", "Panel38", "Panel29", "Panel32", "Panel36", "Panel56"}) {
        const QWidget* amount = find(QLatin1String(box));
        ASSERT_NE(amount, nullptr) << box;
        EXPECT_TRUE(amount->isVisible()) << box;
        // The panel itself holds the amount; its name stands in a separate label such as
        // Panel30Caption.
        EXPECT_EQ(text_of(amount), QStringLiteral("0")) << box;
    }
    for (int i = 9; i <= 15; ++i)
        EXPECT_TRUE(find(QStringLiteral("SpeedButton%1").arg(i))->isVisible()) << "chip icon " << i;

    // Belongs to SpeedButton4 to SpeedButton8 in this order: i = 0 is SpeedButton4 with 1,000, and
    // i = 4 is SpeedButton8 with 10,000,000.
    const char* chipCaptions[] = {"1,000", "10,000", "100,000", "1,000,000", "10,000,000"};
    for (int i = 0; i < 5; ++i) {
        const auto* chip = find<QPushButton>(QStringLiteral("SpeedButton%1").arg(4 + i));
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(chip->isVisible());
        EXPECT_EQ(chip->text(), QLatin1String(chipCaptions[i]));
        EXPECT_FALSE(chip->icon().isNull());
    }
    EXPECT_FALSE(find(QStringLiteral("SpeedButton18"))->isVisible());
}

TEST_F(StartUp, BottomRegionShowsOnAScreen1920Wide)
{
    // Checked before the program starts, because on a narrower screen the region stays hidden and
    // the failure would point to the wrong cause.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 1920) << "run under a 1920 x 1080 screen";
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    EXPECT_TRUE(state().Panel5);
    EXPECT_TRUE(find(QStringLiteral("Panel5"))->isVisible());
    for (const char* road : {"DrawGrid2", "DrawGrid3", "DrawGrid4", "DrawGrid5"})
        EXPECT_TRUE(find(QLatin1String(road))->isVisible()) << road;
}

TEST_F(StartUp, NewGameEndsWithTheCutPanelAndBettingClosed)
{
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    // The panel comes at the end of the steps for a new game, so it is waited for.
    ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("Panel44"))->isVisible(); }))
        << "no cut panel after a new game";
    // The panel's place depends on the window's width, so the full width must be there before it
    // is measured.
    ASSERT_TRUE(wait_until([&] { return program->window.width() == 1920; }));
    // Centred across the window: half of 1920 is 960, less half the width of the panel.
    EXPECT_EQ(placeOf(QStringLiteral("Panel44")).x(), 1920 / 2 - layout::kCutPanel.width() / 2);
    EXPECT_TRUE(placeOf(QStringLiteral("Panel3")).contains(placeOf(QStringLiteral("Panel44"))));
    // On a continued game this button is visible; hidden, it shows that betting has not opened
    // yet.
    EXPECT_FALSE(find(QStringLiteral("autogame1"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("Panel45"))->isVisible());
    saveScreenshot(QStringLiteral("cut_panel.png"));
}

}  // namespace
