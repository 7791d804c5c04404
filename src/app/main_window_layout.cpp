// The widgets of the game table and where they sit: aligned regions that follow the
// window's width as the designed form's panels do, with the designed sizes inside them.
#include "app/drill_views.h"
#include "app/layout.h"
#include "app/main_window_widgets.h"
#include "app/table_aids.h"
#include "app/tform1.h"
#include "app/training_panel.h"
#include "assets/artwork.h"
#include "base/number_text.h"

#include <QBoxLayout>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>

#include <algorithm>

namespace {

// This is the gap between cards within a side. placeTable centres three cards and two of these
// gaps as one block in each side.
constexpr int kCardGap = 14;
constexpr int kGuideHeight = 34;
constexpr int kTwoLineGuideHeight = 44;  // the coup's totals take two lines
// This is the smallest pitch. placeTable lets it grow by up to 14 pixels, to 64, on a taller
// table, and the amount box's height is derived from it, so a smaller value here also makes the
// boxes lower.
constexpr int kBetRowPitch = 50;         // a bet box's caption and amount, on the designed table
constexpr int kBannerHeight = 42;
constexpr int kLegendRowWidth = 246;
constexpr int kLegendRowHeight = 39;
constexpr int kRecordCaptionHeight = 24;
// The comparison is inclusive: a record area exactly 560 wide still gets four lists in one row,
// and 559 gives two rows of two.
constexpr int kRecordListsInOneRow = 560;  // narrower record areas take two rows of lists
constexpr int kBetIconSize = 26;
constexpr int kChipIconSize = 30;
constexpr int kNarrowChipIconSize = 20;

// The bet boxes in the order of the betting area: the Player column, the Banker column,
// then the Picture bet across both.
struct BetBoxDesign {
    // Object name of the amount label. buildTable adds "Caption" to it to name the caption label,
    // so "Panel30" also yields "Panel30Caption".
    const char* amount;
    const char* icon;
    // Untranslated source text. QT_TRANSLATE_NOOP just marks it for extraction in the MainWindow
    // context, and buildTable does the lookup with tr(). The text must therefore stay exactly as
    // marked, including the trailing space in the Banker caption.
    const char* caption;
    const char* side;
    // Points to the form's own description of the bet. From it come the two click handlers copied
    // in buildTable and the state field that bindState shows as the amount.
    const TForm1::BetBox* box;
    const char* key;  // places the chip from the keyboard
};
// An entry's position is its identity. buildTable and bindState use the same index for v.betBoxes,
// and placeTable turns it into a place: 0 to 2 go down the left column, 3 to 5 down the right, and
// 6 takes the full-width row. Reordering the entries moves the bets on screen.
const BetBoxDesign kBetBoxDesigns[7] = {
    {"Panel30", "SpeedButton10", QT_TRANSLATE_NOOP("MainWindow", "PLAYER 배팅"), "player", &TForm1::kBetBoxes.player,
     "P"},
    {"Panel34", "SpeedButton12", QT_TRANSLATE_NOOP("MainWindow", "타이 배팅"), "tie", &TForm1::kBetBoxes.tie, "T"},
    {"Panel38", "SpeedButton14", QT_TRANSLATE_NOOP("MainWindow", "플레이어페어 배팅"), "player",
     &TForm1::kBetBoxes.player_pair, "Shift+P"},
    {"Panel29", "SpeedButton9", QT_TRANSLATE_NOOP("MainWindow", "BANKER 배팅 "), "banker", &TForm1::kBetBoxes.banker,
     "B"},
    {"Panel32", "SpeedButton11", QT_TRANSLATE_NOOP("MainWindow", "수퍼6 배팅"), "banker", &TForm1::kBetBoxes.super6,
     "Shift+S"},
    {"Panel36", "SpeedButton13", QT_TRANSLATE_NOOP("MainWindow", "뱅커페어 배팅"), "banker",
     &TForm1::kBetBoxes.banker_pair, "Shift+B"},
    {"Panel56", "SpeedButton15", QT_TRANSLATE_NOOP("MainWindow", "PICTURE 배팅(뱅커3카드)"), "picture",
     &TForm1::kBetBoxes.picture, "I"},
};

// Makes a bare container whose object name is what style sheet rules can select it by. Geometry is
// left to the caller.
QWidget* panel(QWidget* parent, const char* name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    // Without this attribute a plain widget may not paint the background that a style sheet gives
    // it.
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

// The text may be empty: labels that mirror a state field are created blank and filled through the
// list made in bindState.
QLabel* label(QWidget* parent, const char* name, const QString& text,
              Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setAlignment(align);
    return widget;
}

QLabel* roleLabel(QWidget* parent, const char* name, const QString& text, const char* role,
                  Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft)
{
    QLabel* widget = label(parent, name, text, align);
    // A dynamic property lets one style sheet rule cover a group of labels whatever their names.
    // It is set before the label is first shown, because Qt does not restyle a widget by itself
    // when such a property changes later.
    widget->setProperty("role", QLatin1String(role));
    return widget;
}

// Makes a button without connecting it: a click does nothing until a handler is attached
// elsewhere. The same helper serves the chips and the bet icons, which then add their own
// properties.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* widget = new QPushButton(text, parent);
    widget->setObjectName(QLatin1String(name));
    // A click leaves the keyboard focus where it was, so Space or Enter does not end up pressing
    // the last button clicked.
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}

// The geometry is applied before the box is returned, so a caller can ask for its size at once, as
// the cut picture does. Boxes given an empty point are moved later by placeTable.
PictureBox* picture(QWidget* parent, const QString& name, QRect geometry,
                    PictureBox::Fit fit = PictureBox::Fit::Stretch)
{
    auto* widget = new PictureBox(parent, fit);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* widget = new QCheckBox(text, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}

// The caption of chip `chip` (of kChipValues) where "10,000,000" does not fit. Whole words, as
// English counts in thousands and millions where Korean counts in 만.
QString short_chip_caption(std::size_t chip)
{
    // Ties the captions below to the chip values by position. Changing, adding or reordering a
    // chip value stops the build here until the captions are brought into line.
    static_assert(kChipValues == std::array<qint32, 5>{1000, 10000, 100000, 1000000, 10000000});
    const QString captions[] = {MainWindow::tr("1천"), MainWindow::tr("1만"), MainWindow::tr("10만"),
                                MainWindow::tr("100만"), MainWindow::tr("1천만")};
    // The index is not checked, so it must be below 5. Index 2, the chip of 100,000, gives "10만".
    return captions[chip];
}

// Lifts a floating panel off the table with a soft shadow.
void floatAbove(QWidget* panel)
{
    // The widget takes ownership of the effect and deletes it, and it holds one effect at a time,
    // so setting another graphics effect on the panel would remove this shadow. An alpha of 170
    // out of 255 makes it about two thirds opaque.
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 170));
    panel->setGraphicsEffect(shadow);
}

QTimer* timer(QObject* parent, const char* name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    return timer;
}

// Builds a caption and its list as siblings under the same parent, and stores with them the state
// members that hold the lines and the selected index. Member pointers keep the record free of a
// particular state object.
RecordList recordList(QWidget* parent, const char* name, const QString& caption, const QStringList TableState::*lines,
                      const int TableState::*selected)
{
    RecordList list{nullptr, nullptr, lines, selected, {}, -2};
    // The joined string is a temporary that lives until the end of this statement. That is long
    // enough, because setObjectName keeps its own copy of the name.
    list.caption = roleLabel(parent, (std::string(name) + "Caption").c_str(), caption, "listCaption", Qt::AlignCenter);
    list.view = new QListWidget(parent);
    list.view->setObjectName(QLatin1String(name));
    list.view->setFocusPolicy(Qt::NoFocus);
    list.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tells the view that rows have equal height, so it need not measure each one as a record
    // grows long.
    list.view->setUniformItemSizes(true);
    list.view->setAccessibleName(caption);
    return list;
}

}  // namespace

QString table_style()
{
    QFile file(QStringLiteral(":/app/table.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();  // built into the program; without it the table keeps Qt's look
    // The bytes are decoded as UTF-8, so the style sheet must be saved in that encoding.
    return QString::fromUtf8(file.readAll());
}

// Builds the widgets region by region, then the helpers that work on them, and places everything
// last. The order matters: the call bar needs Panel51 from buildTable, bindState copies widget
// pointers that must already be set, and placeRegions uses the training panel and the call bar
// without checking them.
void MainWindow::buildLayout()
{
    setStyleSheet(table_style());
    // The developer tool bar: its steps are called by the program; it is never shown.
    w->Panel1 = panel(this, "Panel1");
    w->Panel1->hide();
    buildHeader();
    buildMainRoadArea();
    buildTable();
    buildChipBar();
    buildBottom();
    buildBurnPanel();
    // The panel gets the form and a callback that passes its handlers through change(), so its
    // actions take the same route as those of the call bar and the aids. Its parent is the window,
    // so its geometry is in window coordinates.
    w->training = new TrainingPanel(
        form, [this](const std::function<void()>& handler) { change(handler); }, this);
    // Its parent is Panel51, the betting area, so placeTable positions it in that panel's
    // coordinates, unlike the training panel.
    w->callBar = new CallBar(
        form, [this](const std::function<void()>& handler) { change(handler); }, w->Panel51);
    bindState();
    // The helper receives widgets from the header, the table and the chip bar, plus the call bar,
    // so it can be created only after those exist. The braces fill its list by position, so the
    // order here must follow the declaration.
    w->aids = new TableAids(this, form,
                            {w->Panel41,
                             w->trainingButton,
                             w->Panel2,
                             w->SpeedButton16,
                             w->cash1,
                             {w->Panel23, w->Panel26},
                             &w->cards,
                             &w->betBoxes,
                             w->callBar},
                            [this](const std::function<void()>& handler) { change(handler); });
    w->Timer1 = timer(this, "Timer1");
    w->Timer2 = timer(this, "Timer2");
    placeRegions();
}

// The header: exit button, program name and the three betting limits.
void MainWindow::buildHeader()
{
    Widgets& v = *w;

    v.Panel41 = new ClickLabel(this);
    v.Panel41->setObjectName(QStringLiteral("Panel41"));
    v.SpeedButton3 = button(v.Panel41, "SpeedButton3", tr("종료"));
    v.trainingButton = button(v.Panel41, "trainingButton", tr("훈련센터 (F9)"));
    v.trainingButton->setToolTip(tr("확률·통계·차트·기록·연습·전략·도움말 (F9, 탭은 Ctrl+Tab)"));
    v.SpeedButton3->setToolTip(tr("게임을 종료합니다. (Ctrl+Q)"));
    v.proname = label(v.Panel41, "proname", QString());
    v.limits = new QWidget(v.Panel41);
    v.limits->setObjectName(QStringLiteral("limits"));
    // Each row pairs a caption with the member of Widgets that is to receive the value label. The
    // loop below creates the label and stores it through that pointer, so a further limit needs
    // just one more row and room in kLimitsWidth.
    const struct {
        const char* caption;
        QString text;
        const char* value;
        QLabel** widget;
        int captionWidth;
    } limits[] = {
        {"asdgasdgasg", tr("최저 배팅액:"), "cash3", &v.cash3, layout::kMinBetCaptionWidth},
        {"Panel43", tr("최대 배팅액:"), "cash4", &v.cash4, layout::kMaxBetCaptionWidth},
        {"Panel46", tr("최대배팅액(페어,타이,수퍼6,픽처):"), "cash6", &v.cash6, layout::kSideBetCaptionWidth},
    };
    // Running x position inside the strip. Each limit takes its caption width, the caption gap,
    // the value width and the gap to the next limit. The strip is moved as a whole by
    // placeRegions, so these positions stay fixed.
    int left = 0;
    for (const auto& limit : limits) {
        roleLabel(v.limits, limit.caption, limit.text, "limitCaption", Qt::AlignVCenter | Qt::AlignRight)
            ->setGeometry(left, 0, limit.captionWidth, layout::kLimitHeight);
        left += limit.captionWidth + layout::kLimitCaptionGap;
        *limit.widget = roleLabel(v.limits, limit.value, QString(), "limitValue", Qt::AlignVCenter | Qt::AlignRight);
        (*limit.widget)->setGeometry(left, 0, layout::kLimitValueWidth, layout::kLimitHeight);
        left += layout::kLimitValueWidth + layout::kLimitGap;
    }
    v.limits->resize(layout::kLimitsWidth, layout::kLimitHeight);
}

// Main road area: the road fills it; the notices float over it.
void MainWindow::buildMainRoadArea()
{
    Widgets& v = *w;

    v.Panel3 = panel(this, "Panel3");
    // Created before the last-game notice in the same parent. Qt stacks later siblings above
    // earlier ones, so the notice lies over the road without a raise.
    v.DrawGrid1 = new RoadGrid(v.Panel3);
    v.DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    v.DrawGrid1->setAccessibleName(tr("메인 로드"));

    v.last_game = panel(v.Panel3, "last_game");
    v.last_game->resize(layout::kLastGamePanel);
    label(v.last_game, "last_gameTitle", tr("마지막 게임 안내 "), Qt::AlignCenter)
        ->setGeometry(10, 8, layout::kLastGamePanel.width() - 20, 30);
    label(v.last_game, "last_gameText", tr("힌색카드가 나왔습니다.\r\n현재 게임은 \r\n마지막 진행되는 게임입니다. "),
          Qt::AlignCenter)
        ->setGeometry(10, 40, layout::kLastGamePanel.width() - 20, 100);
    floatAbove(v.last_game);
    // Starts hidden. Its visibility follows the state field of the same name through the list in
    // bindState, as it does for the cutting panel and the burn panel.
    v.last_game->hide();

    // Over the window, so a main road drawn smaller does not cut it off.
    v.Panel44 = panel(this, "Panel44");
    v.Panel44->resize(layout::kCutPanel);
    label(v.Panel44, "Panel44Text", tr("8덱 카드 커팅지점을 드레그해서 선택해주세요!"), Qt::AlignCenter)
        ->setGeometry(12, 8, 496, 34);
    v.Image37 = picture(v.Panel44, QStringLiteral("Image37"), {14, 48, 236, 142});
    // The picture is drawn at the box's own size, 236 by 142, so this must come after the geometry
    // is set.
    v.Image37->setImage(artwork::cut_picture(v.Image37->size()));
    v.Panel57 = label(v.Panel44, "Panel57", QString(), Qt::AlignCenter);
    v.Panel57->setGeometry(266, 54, 56, 56);
    v.CheckBox2 = checkBox(v.Panel44, "CheckBox2", tr("자동커팅  "));
    v.CheckBox2->setGeometry(336, 66, 170, 32);
    v.BitBtn2 = button(v.Panel44, "BitBtn2", tr("확인"));
    v.BitBtn2->setGeometry(266, 126, 240, 56);
    v.BitBtn2->setToolTip(tr("커팅 (Enter, 지점은 ←/→)"));
    v.TrackBar1 = new QSlider(Qt::Horizontal, v.Panel44);
    v.TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The cutting point is one of 501 steps, both ends included. QSlider clamps values outside
    // this range.
    v.TrackBar1->setRange(0, 500);
    v.TrackBar1->setGeometry(14, 202, 492, 34);
    v.TrackBar1->setAccessibleName(tr("커팅 지점"));
    v.TrackBar1->setFocusPolicy(Qt::NoFocus);
    floatAbove(v.Panel44);
    v.Panel44->hide();
}

// The table: the Player and Banker sides, the betting area and the record lists.
void MainWindow::buildTable()
{
    Widgets& v = *w;

    v.Panel20 = panel(this, "Panel20");
    v.Panel23 = new FeltPanel(v.Panel20, artwork::player_felt);
    v.Panel23->setObjectName(QStringLiteral("Panel23"));
    v.Panel51 = panel(v.Panel20, "Panel51");
    v.Panel26 = new FeltPanel(v.Panel20, artwork::banker_felt);
    v.Panel26->setObjectName(QStringLiteral("Panel26"));
    v.Panel39 = panel(v.Panel20, "Panel39");

    // Slots 0 to 2 belong to the Player and 3 to 5 to the Banker. Index 4, for example, is named
    // "Image35" with the cover "cover5", and is announced as the Banker's card 2, since 4 % 3 + 1
    // = 2.
    for (int i = 0; i < 6; ++i) {
        QWidget* side = i < 3 ? static_cast<QWidget*>(v.Panel23) : v.Panel26;
        v.cards[i] = picture(side, QStringLiteral("Image%1").arg(31 + i), {QPoint(), artwork::kCardSize});
        // The cover is created right after its card in the same parent and so lies above it.
        // placeTable moves both to the same point, which lets the cover hide the card until it is
        // taken away.
        v.covers[i] = picture(side, QStringLiteral("cover%1").arg(1 + i), {QPoint(), artwork::kCardSize});
        v.covers[i]->setCursor(Qt::PointingHandCursor);
        const QString slot = tr("%1 카드 %2").arg(i < 3 ? tr("플레이어") : tr("뱅커")).arg(i % 3 + 1);
        v.cards[i]->setAccessibleName(slot);
        v.covers[i]->setAccessibleName(slot + tr(" 뒷면"));
    }
    v.Pwin.label = label(v.Panel23, "Pwin", QString(), Qt::AlignCenter);
    v.Bwin.label = label(v.Panel26, "Bwin", QString(), Qt::AlignCenter);

    v.guide1 = panel(v.Panel51, "guide1");
    v.guide2 = label(v.guide1, "guide2", QString(), Qt::AlignCenter);
    v.guide1->hide();
    for (int i = 0; i < 7; ++i) {
        const BetBoxDesign& design = kBetBoxDesigns[i];
        BetBoxWidgets& box = v.betBoxes[i];
        // The lookup uses the caption as written in the table, trailing space included, because
        // that text is the translation key. The trimmed form is made further down, for names and
        // hints.
        box.caption = roleLabel(v.Panel51, (std::string(design.amount) + "Caption").c_str(), tr(design.caption),
                                "betCaption");
        box.caption->setProperty("side", QLatin1String(design.side));
        box.icon = button(v.Panel51, design.icon, QString());
        box.icon->setProperty("role", QLatin1String("betIcon"));
        box.icon->setIconSize({kBetIconSize, kBetIconSize});
        box.amount = new ClickLabel(v.Panel51);
        box.amount->setObjectName(QLatin1String(design.amount));
        box.amount->setProperty("role", QLatin1String("betAmount"));
        box.amount->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        box.amount->setCursor(Qt::PointingHandCursor);
        // The amount and the icon carry separate handlers from the form's description, so a click
        // on one need not do what a click on the other does.
        box.amountClick = design.box->amountClick;
        box.iconClick = design.box->click;
        box.key = QKeySequence(QLatin1String(design.key));
        const QString name = tr(design.caption).trimmed();
        // NativeText spells the shortcut as the platform does. The Banker bet's hint becomes
        // "BANKER 배팅 (B)", without the caption's trailing space before the bracket.
        const QString hint = QStringLiteral("%1 (%2)").arg(name, box.key.toString(QKeySequence::NativeText));
        box.icon->setAccessibleName(name);
        box.icon->setToolTip(hint);
        box.amount->setAccessibleName(name + tr(" 금액"));
        box.amount->setToolTip(hint);
    }

    // placeTable relies on this order: in the one-row arrangement the third list gives up part of
    // its width and the fourth gains it.
    v.records = {
        recordList(v.Panel39, "winListbox", tr("승리기록 (상금+)"), &TableState::winListbox,
                   &TableState::winListboxIndex),
        recordList(v.Panel39, "mycashListBox", tr("금액기록 (수익/손실)"), &TableState::mycashListBox,
                   &TableState::mycashListBoxIndex),
        recordList(v.Panel39, "gameListBox", tr("게임기록 (P/B/S/T)"), &TableState::gameListBox,
                   &TableState::gameListBoxIndex),
        recordList(v.Panel39, "ListBox5", tr("게임진행 정보창"), &TableState::ListBox5, &TableState::ListBox5Index),
    };
}

// The chip bar: play buttons, countdown, grade, bankroll, chips and recharge.
void MainWindow::buildChipBar()
{
    Widgets& v = *w;

    v.Panel49 = panel(this, "Panel49");
    v.SpeedButton18 = button(v.Panel49, "SpeedButton18", QString());
    v.SpeedButton18->setToolTip(tr("등급아이콘"));
    v.SpeedButton18->setAccessibleName(tr("등급아이콘"));
    v.SpeedButton18->setGeometry(layout::kGradeIcon);
    v.SpeedButton18->hide();
    v.Panel50 = panel(v.Panel49, "Panel50");
    v.Panel50->setGeometry(layout::kRunPausePanel);
    // This button and autogame1 share one rectangle and both start hidden. Each has its own
    // visibility field in the state, which should show one at a time, or one would cover the
    // other.
    v.autogame11 = button(v.Panel50, "autogame11", tr("수동"));
    v.autogame11->setToolTip(tr("수동게임진 (F5)"));
    v.autogame11->setGeometry(layout::kRunPauseButton);
    v.autogame11->hide();
    v.autogame1 = button(v.Panel50, "autogame1", tr("자동"));
    v.autogame1->setToolTip(tr("자동게임진행 (F5)"));
    v.autogame1->setGeometry(layout::kRunPauseButton);
    v.autogame1->hide();
    v.cash5 = label(v.Panel50, "cash5", QString(), Qt::AlignCenter);
    v.cash5->setGeometry(layout::kCountdown);
    v.level_img = picture(v.Panel50, QStringLiteral("level_img"), {layout::kGradePicture, artwork::kBadgeSize});

    v.Panel2 = panel(v.Panel49, "Panel2");
    roleLabel(v.Panel2, "cash1Caption", tr("보유금액:"), "barCaption", Qt::AlignVCenter | Qt::AlignRight)
        ->setGeometry(layout::kBankrollCaption);
    v.cash1 = label(v.Panel2, "cash1", QString(), Qt::AlignVCenter | Qt::AlignRight);
    v.cash1->setAccessibleName(tr("보유금액"));
    roleLabel(v.Panel2, "cash2Caption", tr("배팅칩금액:"), "barCaption", Qt::AlignVCenter | Qt::AlignRight)
        ->setGeometry(layout::kChipAmountCaption);
    v.cash2 = label(v.Panel2, "cash2", QString(), Qt::AlignVCenter | Qt::AlignRight);
    v.cash2->setAccessibleName(tr("배팅칩금액"));
    v.zero_betting = button(v.Panel2, "zero_betting", tr("취소"));
    v.zero_betting->setToolTip(tr("배팅금액 취소 (Delete)"));
    v.zero_betting->setAccessibleName(tr("배팅금액 취소"));
    // The chips are named "SpeedButton4" to "SpeedButton8". The index ties each button to its
    // value in kChipValues and to the number from 1 to 5 in its tooltip, and placeChips uses it
    // again for the caption.
    for (int i = 0; i < 5; ++i) {
        QPushButton* chip = button(v.Panel2, QStringLiteral("SpeedButton%1").arg(4 + i).toLatin1().constData(),
                                   format_limit(kChipValues[i]));
        chip->setProperty("role", QLatin1String("chip"));
        chip->setCheckable(true);
        // Drawn at the larger icon size. A narrow bar just asks for 20 pixels later, and QIcon
        // scales a pixmap down but not up, so drawing it small here would leave it small on a wide
        // bar.
        chip->setIcon(QPixmap::fromImage(artwork::chip(kChipValues[i], kChipIconSize)));
        chip->setIconSize({kChipIconSize, kChipIconSize});
        chip->setAccessibleName(format_limit(kChipValues[i]) + tr(" 칩"));
        chip->setToolTip(tr("%1 칩 (%2)").arg(format_limit(kChipValues[i])).arg(i + 1));
        v.chips[i] = chip;
    }
    v.SpeedButton16 = button(v.Panel2, "SpeedButton16", tr("재충전"));
    v.SpeedButton16->setToolTip(tr("보유금액을 재충전합니다. (Shift+R)"));
    v.SpeedButton16->hide();
}

// The bottom region: derived roads, the six-row road, the legend and the settings.
void MainWindow::buildBottom()
{
    Widgets& v = *w;

    v.Panel5 = panel(this, "Panel5");
    // Index 0 is the six-row road and 1 to 3 are the derived roads. placeBottom depends on that
    // split. The object names run from "DrawGrid2" to "DrawGrid5".
    for (int i = 0; i < 4; ++i) {
        v.roads[i] = new RoadGrid(v.Panel5);
        v.roads[i]->setObjectName(QStringLiteral("DrawGrid%1").arg(2 + i));
        v.roads[i]->setAccessibleName(i == 0 ? tr("6매 로드") : tr("중국점 %1군").arg(i));
    }
    v.Panel17 = panel(v.Panel5, "Panel17");
    v.Panel18 = panel(v.Panel5, "Panel18");
    label(v.Panel17, "Panel17Caption", tr("Banker"))->setGeometry(8, 0, 62, kLegendRowHeight);
    label(v.Panel18, "Panel18Caption", tr("Player"))->setGeometry(8, 0, 62, kLegendRowHeight);
    for (int i = 0; i < 6; ++i) {
        // The indicators alternate between the two rows, with i / 2 as the column. Index 3, for
        // example, is "Image27" in the Player row, one indicator width plus 6 to the right of x =
        // 72.
        QWidget* row = i % 2 == 0 ? v.Panel17 : v.Panel18;
        const QPoint at(72 + (i / 2) * (layout::kLegendIndicator.width() + 6), 3);
        v.indicators[i] = picture(row, QStringLiteral("Image%1").arg(24 + i), {at, layout::kLegendIndicator},
                                  PictureBox::Fit::Centre);
        v.indicators[i]->setAttribute(Qt::WA_StyledBackground);
        v.indicators[i]->setProperty("role", QLatin1String("indicator"));
    }
    buildSettings();
}

// The member strip, the betting wait, the deck position, the links and the versions, in
// one box of the bottom region.
void MainWindow::buildSettings()
{
    Widgets& v = *w;
    v.settings = panel(v.Panel5, "Panel5Settings");
    // Unlike most of the table, this box is arranged by Qt layouts. placeBottom sets its outer
    // rectangle and the rows adapt to it.
    auto* settingsRows = new QVBoxLayout(v.settings);
    settingsRows->setContentsMargins(10, 6, 10, 6);
    settingsRows->setSpacing(8);
    v.id_panel = panel(v.settings, "id_panel");
    auto* idRows = new QGridLayout(v.id_panel);
    idRows->setContentsMargins(8, 3, 8, 3);
    idRows->setVerticalSpacing(1);
    idRows->addWidget(roleLabel(v.id_panel, "myid1Caption", tr("내 아이디:"), "barCaption"), 0, 0);
    v.myid1 = label(v.id_panel, "myid1", QString());
    idRows->addWidget(v.myid1, 0, 1);
    idRows->addWidget(roleLabel(v.id_panel, "my_wall_cash2Caption", tr("내 지갑 잔액:"), "barCaption"), 1, 0);
    v.my_wall_cash2 = label(v.id_panel, "my_wall_cash2", QString());
    idRows->addWidget(v.my_wall_cash2, 1, 1);
    idRows->setColumnStretch(1, 1);
    // This stretch and the one at the end share the spare height equally, which keeps the rows
    // together in the vertical middle.
    settingsRows->addStretch(1);
    settingsRows->addWidget(v.id_panel);

    // Created without a parent. addLayout below hands it to the settings box, which then owns it.
    auto* waitRow = new QHBoxLayout;
    waitRow->addWidget(roleLabel(v.settings, "SpinEdit6Caption", tr("배팅 대기시간:"), "barCaption"));
    v.SpinEdit6 = new QSpinBox(v.settings);
    v.SpinEdit6->setObjectName(QStringLiteral("SpinEdit6"));
    // The tooltip states the same limits as text, so the two must be changed together. QSpinBox
    // clamps a value set outside the range.
    v.SpinEdit6->setRange(15, 60);
    v.SpinEdit6->setSuffix(tr("초 "));
    // The box takes focus when clicked, so a number can be typed, but Tab and the mouse wheel do
    // not move focus into it.
    v.SpinEdit6->setFocusPolicy(Qt::ClickFocus);
    v.SpinEdit6->setAccessibleName(tr("배팅 대기시간"));
    v.SpinEdit6->setToolTip(tr("배팅 대기시간 (15~60초; Enter나 Esc로 테이블에 돌아갑니다)"));
    waitRow->addWidget(v.SpinEdit6);
    waitRow->addSpacing(12);
    waitRow->addWidget(roleLabel(v.settings, "TrackBar2Caption", tr("덱위치 :"), "barCaption"));
    v.TrackBar2 = new QSlider(Qt::Horizontal, v.settings);
    v.TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
    // The deck position follows the shoe; the player cannot move it.
    v.TrackBar2->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Mouse events are already let through; refusing focus closes the other way in, the arrow
    // keys.
    v.TrackBar2->setFocusPolicy(Qt::NoFocus);
    v.TrackBar2->setAccessibleName(tr("덱위치"));
    waitRow->addWidget(v.TrackBar2, 1);
    settingsRows->addLayout(waitRow);

    auto* linkRow = new QHBoxLayout;
    v.SpeedButton17 = button(v.settings, "SpeedButton17", tr("개발자홈페이지"));
    linkRow->addWidget(v.SpeedButton17);
    v.Button28 = button(v.settings, "Button28", QString());
    // A hidden widget takes no room in the layout. When the state shows the button, the row makes
    // space for it beside the home page button.
    v.Button28->hide();
    linkRow->addWidget(v.Button28);
    v.mail_txt = label(v.settings, "mail_txt", QString());
    linkRow->addWidget(v.mail_txt, 1);
    settingsRows->addLayout(linkRow);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(roleLabel(v.settings, "Label15", tr("최신버전:"), "barCaption"));
    v.version_text = label(v.settings, "version_text", QString());
    versionRow->addWidget(v.version_text, 1);
    versionRow->addWidget(roleLabel(v.settings, "Label26", tr("현재버전:"), "barCaption"));
    v.version_text2 = label(v.settings, "version_text2", QString());
    versionRow->addWidget(v.version_text2, 1);
    settingsRows->addLayout(versionRow);
    settingsRows->addStretch(1);
}

// The burn panel, floating over the whole window.
void MainWindow::buildBurnPanel()
{
    Widgets& v = *w;

    v.Panel45 = new FeltPanel(this, artwork::burn_felt);
    v.Panel45->setObjectName(QStringLiteral("Panel45"));
    v.Panel45->resize(layout::kBurnPanel);
    label(v.Panel45, "Panel45Text", tr("첫카드를 뽑아서 버릴 카드를 쇼합니다!"), Qt::AlignCenter)
        ->setGeometry(40, 18, layout::kBurnPanel.width() - 80, 30);
    const int slotStep = layout::kBurnSlot.width() + 10;
    // Five slots with four gaps of 10 are 5 * slotStep - 10 wide. Centring that width gives this
    // expression, where the + 10 takes back the gap after the last slot.
    const int rowLeft = (layout::kBurnPanel.width() - 5 * slotStep + 10) / 2;
    for (int i = 0; i < 11; ++i) {
        // The first card stands alone, centred in row 0, and the other ten fill two rows of five.
        // Index 7, for example, falls in row (7 - 1) / 5 + 1 = 2 and column (7 - 1) % 5 = 1.
        const int row = i == 0 ? 0 : (i - 1) / 5 + 1;
        const int column = i == 0 ? 0 : (i - 1) % 5;
        const int left = i == 0 ? (layout::kBurnPanel.width() - layout::kBurnSlot.width()) / 2
                                : rowLeft + column * slotStep;
        v.burns[i] = picture(v.Panel45, QStringLiteral("burn%1").arg(1 + i),
                             {QPoint(left, 54 + row * (layout::kBurnSlot.height() + 8)), layout::kBurnSlot});
    }
    v.SpeedButton2 = button(v.Panel45, "SpeedButton2", tr("게임시작"));
    // The height is fixed while the slots above depend on kBurnSlot. Their third row ends at 54 +
    // 3 * height + 16, so a slot taller than 118 would run into this button.
    v.SpeedButton2->setGeometry(rowLeft, 424, 220, 52);
    v.SpeedButton2->setToolTip(tr("게임시작 (Enter)"));
    v.SpeedButton2->hide();
    v.CheckBox3 = checkBox(v.Panel45, "CheckBox3", tr("자동시작   "));
    v.CheckBox3->setGeometry(rowLeft + 250, 434, 200, 32);
    floatAbove(v.Panel45);
    v.Panel45->hide();
}

// The texts and flags that follow one field of the state each.
void MainWindow::bindState()
{
    Widgets& v = *w;

    // Pairs each label with the state member whose text it shows. A label that should follow the
    // state has to be listed here, and it must already exist, since its pointer is copied now.
    w->texts = {
        {v.proname, &TableState::proname},
        {v.cash3, &TableState::cash3},
        {v.cash4, &TableState::cash4},
        {v.cash6, &TableState::cash6},
        {v.Panel57, &TableState::Panel57},
        {v.guide2, &TableState::guide2},
        {v.cash5, &TableState::cash5},
        {v.cash1, &TableState::cash1},
        {v.cash2, &TableState::cash2},
        {v.myid1, &TableState::myid1},
        {v.my_wall_cash2, &TableState::my_wall_cash2},
        {v.mail_txt, &TableState::mail_txt},
        {v.version_text, &TableState::version_text},
        {v.version_text2, &TableState::version_text2},
    };
    // The bet amounts are appended from the design table, so box i shows the field belonging to
    // bet i. Both sequences must keep the same length and order.
    for (std::size_t i = 0; i < v.betBoxes.size(); ++i)
        w->texts.push_back({v.betBoxes[i].amount, kBetBoxDesigns[i].box->amountText});
    // Panel41 and Panel5 are left out on purpose of this list's simple show and hide: their flags
    // also move the other regions, so placeRegions applies them.
    w->visibility = {
        {v.SpeedButton3, &TableState::SpeedButton3},
        {v.last_game, &TableState::last_game},
        {v.Panel44, &TableState::Panel44},
        {v.Panel45, &TableState::Panel45},
        {v.SpeedButton2, &TableState::SpeedButton2},
        {v.guide1, &TableState::guide1},
        {v.autogame1, &TableState::autogame1},
        {v.autogame11, &TableState::autogame11},
        {v.SpeedButton16, &TableState::SpeedButton16},
        {v.SpeedButton17, &TableState::SpeedButton17},
        {v.Button28, &TableState::Button28},
        {v.SpeedButton18, &TableState::SpeedButton18},
    };
}

// Lays the regions out from both ends: `top` grows down past the header and the main road,
// `bottom` comes up past the bottom region and the chip bar, and the table takes what is left
// between them. Hiding the header or the bottom region therefore gives its height to the table.
void MainWindow::placeRegions()
{
    Widgets& v = *w;
    const TableState& s = form.state;
    const int width = this->width();
    // Records the flags that this arrangement was made for, in step with the geometry set below.
    v.regionsShown = {s.Panel41, s.Panel41Fill, s.Panel5};
    // Must be computed before anything is placed. The header, the main road, placeTable,
    // placeChips and placeBottom all read their sizes from this one result, so they agree with
    // each other.
    v.fit = layout::table_fit(size());

    int top = 0;
    v.Panel1->setGeometry(0, 0, width, layout::kDeveloperBarHeight);
    v.Panel41->setVisible(s.Panel41 || s.Panel41Fill);
    // In the filled form the header covers the whole window and takes precedence over the normal
    // form. `top` stays 0, so the regions are laid out beneath it as though there were no header,
    // and the raise at the end keeps it over them.
    if (s.Panel41Fill) {
        v.Panel41->setGeometry(rect());
    } else if (s.Panel41) {
        v.Panel41->setGeometry(0, top, width, layout::kHeaderHeight);
        top += layout::kHeaderHeight;
    }
    // Both buttons are measured from the right edge: 14 pixels of margin, the exit button 82 wide,
    // a gap of 12, then the training button 150 wide.
    v.SpeedButton3->setGeometry(width - 96, 8, 82, 34);
    v.trainingButton->setGeometry(width - 96 - 12 - 150, 8, 150, 34);
    v.limits->move(v.fit.limitsLeft, layout::kLimitTop);
    // The program name gains or loses exactly as much width as the limits moved from their
    // designed position, so the space between them stays the same.
    v.proname->setGeometry(layout::kProgramName.adjusted(0, 0, v.fit.limitsLeft - layout::kLimitsLeft, 0));

    v.Panel3->setGeometry(0, top, width, v.fit.mainRoadHeight);
    v.DrawGrid1->setScale(v.fit.roadScale);
    v.DrawGrid1->setGeometry(0, 0, width, v.fit.mainRoadHeight);
    v.last_game->move(width - layout::kLastGamePanel.width() - 24, 24);
    // Just the height is set here; the horizontal position is kept as it was.
    v.Panel44->move(v.Panel44->x(), top + layout::kCutPanelTop);
    top += v.fit.mainRoadHeight;

    int bottom = height();
    v.Panel5->setVisible(s.Panel5);
    // The bottom region's contents are placed only while it is visible. With it hidden, the chip
    // bar sits on the window's lower edge.
    if (s.Panel5) {
        bottom -= v.fit.bottomHeight;
        v.Panel5->setGeometry(0, bottom, width, v.fit.bottomHeight);
        placeBottom();
    }
    bottom -= layout::kChipBarHeight;
    v.Panel49->setGeometry(0, bottom, width, layout::kChipBarHeight);
    v.Panel2->setGeometry(196, 0, width - layout::kChipBarLeft, layout::kChipBarHeight);
    placeChips();

    v.Panel20->setGeometry(0, top, width, bottom - top);
    // Comes after Panel20 has its geometry, because placeTable maps a point in that panel to
    // window coordinates.
    placeTable(bottom - top);

    if (v.aids)
        v.aids->place();
    // Each raise puts a widget above its siblings, so the order of these calls is the stacking
    // order: header, training panel, cutting panel, burn panel. The first three regions to be
    // raised would otherwise keep the order in which they were created.
    v.Panel41->raise();
    v.training->raise();
    v.Panel44->raise();
    v.Panel45->raise();  // the burn panel, in the middle of the window, stays above the training centre
}

// Splits the table from left to right into the Player side, the betting area, the Banker side and
// the record lists, which get the remaining width. Vertical sizes are derived from the given
// height, which must match the height Panel20 was just given.
void MainWindow::placeTable(int tableHeight)
{
    Widgets& v = *w;
    const int playerRight = v.fit.playerSideWidth;
    const int bankerLeft = playerRight + layout::kBettingWidth;
    const int listsLeft = bankerLeft + v.fit.bankerSideWidth;
    v.Panel23->setGeometry(0, 0, v.fit.playerSideWidth, tableHeight);
    v.Panel51->setGeometry(playerRight, 0, layout::kBettingWidth, tableHeight);
    v.Panel26->setGeometry(bankerLeft, 0, v.fit.bankerSideWidth, tableHeight);
    v.Panel39->setGeometry(listsLeft, 0, width() - listsLeft, tableHeight);
    // The training centre lies over the record lists, clear of the cards and the bet boxes.
    v.training->setGeometry(QRect(v.Panel20->mapTo(this, v.Panel39->pos()), v.Panel39->size()));

    // The cards lie under the felts' curved line (it bows down to about 48% of their height),
    // the result banner below them, or over the caption when the table is too low for both.
    const int cardsTop = tableHeight * 49 / 100;
    const int bannerBelow = cardsTop + artwork::kCardSize.height() + 12;
    // The banner goes below the cards if 24 pixels remain under it. On a table 300 high the cards
    // start at 147, so cards taller than 75 push the banner up to 300 / 5 - 21 = 39, centred on a
    // fifth of the height.
    const int bannerTop = bannerBelow + kBannerHeight <= tableHeight - 24 ? bannerBelow
                                                                          : tableHeight / 5 - kBannerHeight / 2;
    const int cardsWidth = 3 * artwork::kCardSize.width() + 2 * kCardGap;
    for (int i = 0; i < 6; ++i) {
        const int sideWidth = i < 3 ? v.fit.playerSideWidth : v.fit.bankerSideWidth;
        const int left = (sideWidth - cardsWidth) / 2 + (i % 3) * (artwork::kCardSize.width() + kCardGap);
        const QPoint at(left, cardsTop);
        v.cards[i]->move(at);
        v.covers[i]->move(at);
    }
    v.Pwin.label->setGeometry(18, bannerTop, v.fit.playerSideWidth - 36, kBannerHeight);
    v.Bwin.label->setGeometry(18, bannerTop, v.fit.bankerSideWidth - 36, kBannerHeight);

    // Betting area: the guide banner, then the Player and Banker columns and the Picture row,
    // spread a little on a taller table and centred in it.
    const int rowPitch = std::clamp((tableHeight - kGuideHeight - 24) / 4, kBetRowPitch, kBetRowPitch + 14);
    // The caption takes the first 19 pixels of a row and 3 are kept free before the next one,
    // hence 22. The box is 28 high at the smallest pitch and stops growing at 34.
    const int amountHeight = std::min(rowPitch - 22, 34);
    // The guide's two-line texts need the taller banner; a low table keeps the short one.
    const int guideHeight = tableHeight - 24 - 12 - 4 * rowPitch >= kTwoLineGuideHeight ? kTwoLineGuideHeight
                                                                                        : kGuideHeight;
    const int blockHeight = guideHeight + 12 + 4 * rowPitch;
    // The shortest block is 34 + 12 + 200 = 246 high. On a lower table it starts at 0, so the
    // guide stays visible and the last row is what gets cut.
    const int blockTop = std::max(0, (tableHeight - blockHeight) / 2);
    const int inner = layout::kBettingWidth - 16;
    v.guide1->setGeometry(8, blockTop + 6, inner, guideHeight);
    v.guide2->setGeometry(0, 0, inner, guideHeight);
    const int columnWidth = (inner - 8) / 2;
    for (int i = 0; i < 7; ++i) {
        BetBoxWidgets& box = v.betBoxes[i];
        const bool picture = i == 6;
        // Index 4 lands in column 4 / 3 = 1 and row 4 % 3 = 1. The Picture bet skips this rule and
        // takes the fourth row from the left margin across the full inner width.
        const int left = picture ? 8 : 8 + (i / 3) * (columnWidth + 8);
        const int width = picture ? inner : columnWidth;
        const int top = blockTop + guideHeight + 12 + (picture ? 3 : i % 3) * rowPitch;
        box.caption->setGeometry(left + 2, top, width - 2, 18);
        const int boxTop = top + 19;
        // Centres the 28-pixel icon button on the amount box: with a box 34 high it sits 3 pixels
        // lower than the box's top. The amount begins 32 pixels from the left, which leaves a gap
        // of 4.
        box.icon->setGeometry(left, boxTop + (amountHeight - kBetIconSize - 2) / 2, kBetIconSize + 2, kBetIconSize + 2);
        box.amount->setGeometry(left + kBetIconSize + 6, boxTop, width - kBetIconSize - 6, amountHeight);
    }
    // Covers the area of the four bet rows, leaving the guide above it in view. The raise puts it
    // over the bet boxes, which share its parent.
    v.callBar->setGeometry(8, blockTop + guideHeight + 12, inner, 4 * rowPitch);
    v.callBar->raise();

    // Record lists side by side, each under its caption; in two rows when the space is narrow.
    // In one row the game record, which holds single letters, gives the game log's sentences
    // a fifth of its width.
    const int columns = v.Panel39->width() >= kRecordListsInOneRow ? 4 : 2;
    const int listWidth = (v.Panel39->width() - 10) / columns;
    // At a width of 560 each list is 550 / 4 = 137 wide and 27 are moved, giving widths of 137,
    // 137, 110 and 164. In two rows nothing is moved, because the third and fourth lists have to
    // line up with the two above.
    const int spared = columns == 4 ? listWidth / 5 : 0;
    const int widths[4] = {listWidth, listWidth, listWidth - spared, listWidth + spared};
    // 4 / columns is the number of rows: one for four columns, two for two.
    const int cellHeight = (tableHeight - 4) / (4 / columns);
    for (int i = 0; i < 4; ++i) {
        // The fourth list starts earlier by the width the third gave up. At 560 that is 6 + 411 -
        // 27 = 390, which is where the third list ends, 280 + 110.
        const int left = 6 + (i % columns) * listWidth - (i == 3 ? spared : 0);
        const int top = 4 + (i / columns) * cellHeight;
        v.records[i].caption->setGeometry(left, top, widths[i] - 4, kRecordCaptionHeight);
        v.records[i].view->setGeometry(left, top + kRecordCaptionHeight, widths[i] - 4,
                                       cellHeight - 4 - kRecordCaptionHeight);
    }
}

// Places the contents of Panel2 for the current fit. A narrow bar gains room by shrinking the
// bankroll and the chip amount, closing up the chips and using smaller icons. Offsets are taken
// from the designed rectangles each time, so repeated calls do not add up.
void MainWindow::placeChips()
{
    Widgets& v = *w;
    const bool narrow = v.fit.narrowChipBar;
    const int saving = narrow ? layout::kNarrowChipBarSaving : 0;
    v.cash1->setGeometry(layout::kBankroll.adjusted(0, 0, narrow ? -24 : 0, 0));
    // This caption has no member in Widgets and is found by its object name. The name must match
    // the one given in buildChipBar, since findChild returns null when nothing matches.
    v.Panel2->findChild<QLabel*>(QStringLiteral("cash2Caption"))
        ->setGeometry(layout::kChipAmountCaption.translated(narrow ? -24 : 0, 0));
    // In the narrow form the box moves left by 24 and loses another 10 in width, so its right edge
    // retreats by 34. That is the room available to the cancel button, which moves left by
    // kNarrowChipBarSaving.
    v.cash2->setGeometry(layout::kChipAmount.translated(narrow ? -24 : 0, 0).adjusted(0, 0, narrow ? -10 : 0, 0));
    v.zero_betting->setGeometry(layout::kCancelBets.translated(-saving, 0));
    const int gap = narrow ? layout::kNarrowChipGap : layout::kChipGap;
    const int iconSize = narrow ? kNarrowChipIconSize : kChipIconSize;
    int left = layout::kChipsLeft - saving;
    for (std::size_t i = 0; i < v.chips.size(); ++i) {
        QPushButton* chip = v.chips[i];
        // Set on each call, as the fit may switch between short and full captions when the width
        // changes.
        chip->setText(v.fit.shortChipCaptions ? short_chip_caption(i) : format_limit(kChipValues[i]));
        chip->setIconSize({iconSize, iconSize});
        chip->setGeometry(left, layout::kChipTop, v.fit.chipWidth, layout::kChip.height());
        left += v.fit.chipWidth + gap;
    }
    // After the loop `left` is one gap past the last chip, so the recharge button follows the
    // chips whatever their width.
    v.SpeedButton16->setGeometry(QRect({left, layout::kRechargeTop}, layout::kRecharge));
}

// The derived roads on the left, the six-row road beside them with the legend under it, and
// the settings: beside the six-row road where there is room, else beside the legend.
void MainWindow::placeBottom()
{
    Widgets& v = *w;
    const double scale = v.fit.roadScale;
    const auto scaled = [scale](QSize size) { return (QSizeF(size) * scale).toSize(); };
    const int margin = 8;
    const QSize derived = scaled(layout::kDerivedGrid);
    // Rows are normally 96 apart at full size, or 72 at a scale of 0.75. The other bound keeps at
    // least 2 pixels between the grids if rounding or the grid's height would bring them closer.
    const int derivedPitch = std::max(derived.height() + 2, int(96 * scale));
    for (int i = 1; i < 4; ++i) {
        v.roads[i]->setScale(scale);
        v.roads[i]->setGeometry(QRect(QPoint(margin, margin + (i - 1) * derivedPitch), derived));
    }
    const int right = margin + derived.width() + 12;
    const QSize sixRow = scaled(layout::kSixRowGrid);
    v.roads[0]->setScale(scale);
    v.roads[0]->setGeometry(QRect(QPoint(right, margin), sixRow));
    // The legend rows sit in the middle of the space under the six-row road.
    const int underRoad = margin + sixRow.height();
    // The two rows and the gap of 6 are 84 high. With 124 pixels under the road, for example, 20
    // are left above them and 20 below.
    const int legendTop = underRoad + (v.fit.bottomHeight - underRoad - 2 * kLegendRowHeight - 6) / 2;
    v.Panel17->setGeometry(right, legendTop, kLegendRowWidth, kLegendRowHeight);
    v.Panel18->setGeometry(right, legendTop + kLegendRowHeight + 6, kLegendRowWidth, kLegendRowHeight);

    // Starts past the wider of the six-row road and the legend, because a scaled-down road can be
    // narrower than the legend rows beneath it.
    const int besideRoad = right + std::max(sixRow.width(), kLegendRowWidth) + 14;
    // At a reduced scale the box goes beside the road whatever width is left. At full scale it
    // needs 320 pixels: in a window 1280 wide, a start at 900 leaves 372 and qualifies, while 970
    // leaves 302 and sends the box beside the legend.
    if (scale < 1.0 || width() - besideRoad - margin >= 320)
        v.settings->setGeometry(besideRoad, margin, width() - besideRoad - margin, v.fit.bottomHeight - 2 * margin);
    else
        v.settings->setGeometry(right + kLegendRowWidth + 10, underRoad + 6,
                                width() - right - kLegendRowWidth - 10 - margin,
                                layout::kBottomHeight - underRoad - 6 - margin);
}
