/*
 * Builds the login dialog and keeps it in step with TForm2, whose state is the one source of what
 * is shown. A widget's signal goes to handle(), which runs a TForm2 handler and then sync(), and
 * sync() copies the state back into the widgets that differ from it. That copying must not set off
 * handlers again, so signals are blocked while it writes. The constructor builds the widgets,
 * connects them, lets FormCreate work out the position and then syncs once. A handler closes the
 * dialog by setting modalEnded, which sync() turns into a delayed done().
 */
#include "account/login_window.h"

#include "app/widget_sync.h"
#include "assets/artwork.h"
#include "platform/qt_desktop.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <limits>

namespace {

// Selectors with # match the object names given through named(), so renaming a widget silently
// drops its styling. The flat and readOnly rules match Qt properties set by setFlat() and
// setReadOnly(). Password character 42 is the code of '*'.
const char* const kStyleSheet = R"(
#Form2 { background: #04261a; border: 2px solid #c9a13e; }
QLabel { color: #f1e4bd; }
QTabWidget::pane { border: 1px solid #c9a13e; background: qradialgradient(cx:0.5, cy:0.4, radius:0.9,
  stop:0 #136b3b, stop:1 #062e1a); top: -1px; }
QTabBar::tab { color: #f1e4bd; background: #0c1f15; border: 1px solid #6b5521; padding: 4px 12px;
  border-top-left-radius: 6px; border-top-right-radius: 6px; margin-right: 2px; }
QTabBar::tab:selected { color: #1d1400; font-weight: bold;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbe7a1, stop:1 #c89a33); }
#loginTitle { color: #f6d67a; font-size: 15pt; font-weight: bold; }
QLineEdit, QSpinBox, QComboBox { color: #1d1400; background: #fffbea; border: 1px solid #7b6127;
  border-radius: 3px; padding: 1px 4px; lineedit-password-character: 42; }
QLineEdit:disabled { color: #6b6250; background: #d8d2bd; }
QLineEdit[readOnly="true"] { color: #ffe9a3; background: #0c0a06; font-weight: bold; }
#myid1 { color: #1030c0; }
QPushButton {
  color: #2a1b00; font-weight: bold;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbe7a1, stop:0.45 #dcb24a, stop:1 #8f6a1b);
  border: 1px solid #4d3808; border-radius: 6px; padding: 2px 6px;
}
QPushButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3c4, stop:0.45 #ecc563, stop:1 #a57c25);
}
QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8f6a1b, stop:1 #dcb24a); }
QPushButton[flat="true"] { background: transparent; color: #ffe08a; border: 1px solid #c9a13e; }
#login_button { font-size: 11pt; }
#SpeedButton2 { color: #fff; border-color: #3b0a0a;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d85a4a, stop:1 #7a1410); }
#game_run { color: #fff; font-size: 12pt; border-color: #0b3d1c;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3fcf74, stop:1 #0f6f31); }
#member_panel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0d3220, stop:1 #06170e);
  border: 2px solid #c9a13e; border-radius: 8px; }
#check_pass_panel { background: rgba(0, 0, 0, 120); border: 1px solid #c9a13e; border-radius: 8px; }
#SpeedButton10, #SpeedButton11 { font-size: 8pt; padding: 2px 2px; }
#version_guide { color: #ffb0a8; background: #800000; border-radius: 4px; padding: 2px 4px; }
QCheckBox { color: #f6e7b8; font-weight: bold; }
QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #c9a13e; background: #0b1d13; border-radius: 3px; }
QCheckBox::indicator:checked { background: #e3b948; }
QListWidget { color: #f3ead0; background: #061a11; border: 1px solid #5d4a1c;
  selection-background-color: #c9a13e; selection-color: #1d1400; }
#Label7 { color: #f6d67a; font-size: 13pt; font-weight: bold; }
#Label8, #Label9 { color: #1d1400; font-weight: bold;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3d680, stop:1 #b48a2c); padding-left: 6px; }
QMessageBox, QInputDialog { background: #0f2a1c; }
QMessageBox QLabel, QInputDialog QLabel { color: #f6ecc9; font-size: 10pt; }
)";

// The parent owns the new widget and deletes it. The object name is more than a label: the style
// sheet selects by it and syncFocus finds its target by it.
template <typename T>
T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* text(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = named<QLabel>(parent, name);
    label->setText(caption);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* widget = named<QPushButton>(parent, name);
    widget->setText(caption);
    widget->setToolTip(hint);
    widget->setCursor(Qt::PointingHandCursor);
    // Enter belongs to the id and password fields (it logs in), never to a button.
    widget->setAutoDefault(false);
    return widget;
}

// Being read-only also selects the dark style-sheet rule for such fields; the text arrives through
// showText during a sync.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = named<QLineEdit>(parent, name);
    edit->setReadOnly(true);
    return edit;
}

// Writes only a text that differs, because setText moves the cursor to the end and drops the
// selection and undo history. A sync follows each keystroke, so an unconditional write would
// disturb typing in the middle of a field.
void showText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
}

void enableIf(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

// setChecked emits toggled, which is connected to a handler. Without the blocker a sync would run
// that handler and start another sync.
void showChecked(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
}

// Rebuilds the list only when its lines differ, since clear() loses the selection and the scroll
// position and a sync runs after every handled event.
void showLines(QListWidget* list, const QStringList& lines)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown.append(list->item(i)->text());
    if (shown == lines)
        return;
    list->clear();
    list->addItems(lines);
}

// The picture of the program information tab: a coup dealt on the felt.
QImage information_picture(QSize size)
{
    QImage picture = artwork::banker_felt(size);
    QPainter painter(&picture);
    const QSize card = artwork::kCardSize;
    // The cards stand 20 pixels above the lower edge with a gap of 8 between them. In a picture
    // 338 wide the middle is 169, so the left card ends at 165 and the right one starts at 173.
    const int top = size.height() - card.height() - 20;
    painter.drawImage(QPoint(size.width() / 2 - card.width() - 4, top), artwork::card_face(41));
    painter.drawImage(QPoint(size.width() / 2 + 4, top), artwork::card_face(303));
    return picture;
}

}  // namespace

// Plain pointers for access only: the widgets belong to their Qt parents. They are null until the
// build functions fill them, and connectHandlers, setKeyboardOrder and sync use them without a
// test, so a new member must be created before those run.
struct LoginWindow::Widgets {
    QTabWidget* PageControl1 = nullptr;
    // Login tab.
    QLineEdit* myid1 = nullptr;
    QLineEdit* mypassword1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* login_button = nullptr;
    QPushButton* id_check_button = nullptr;
    QPushButton* Join_member = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QWidget* check_pass_panel = nullptr;
    QLineEdit* mypassword2 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* version_button = nullptr;
    QPushButton* db_create_button = nullptr;
    QLabel* version_guide = nullptr;
    QLabel* Image2 = nullptr;
    // Member panel.
    QWidget* member_panel = nullptr;
    QLineEdit* number_a = nullptr;
    QLineEdit* number_b = nullptr;
    QLineEdit* number_c = nullptr;
    QLineEdit* my_coin_address = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* check_balancem = nullptr;
    QLineEdit* send_coin_address = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    QSpinBox* send_cash = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* SpeedButton9 = nullptr;
    QPushButton* SpeedButton10 = nullptr;
    QPushButton* SpeedButton11 = nullptr;
    QPushButton* game_run = nullptr;
    // Program information tab.
    QLabel* Label1 = nullptr;
    QLabel* version_text = nullptr;
    // History tabs.
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton13 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton12 = nullptr;
    QListWidget* ListBox2 = nullptr;
};

LoginWindow::LoginWindow(TForm2& form) : form(form), w(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(form.state.Caption);
    // Without a frame there is no title bar to move or close the window by, so SpeedButton2 serves
    // as the way out on the login tab.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(LoginState::kWidth, LoginState::kHeight);
    setStyleSheet(QLatin1String(kStyleSheet));

    w->PageControl1 = named<QTabWidget>(this, "PageControl1");
    w->PageControl1->setGeometry(rect());
    // The order of the entries fixes the tab indexes that LoginState::PageControl1 and setPage
    // use: 0 login, 1 information, 2 sent, 3 received. The widget(0) to widget(3) calls below
    // depend on it too.
    struct Tab {
        const char* name;
        const char* caption;
    };
    // QT_TR_NOOP only marks the captions for translation; the tr() call in the loop does the
    // lookup.
    const Tab tabs[] = {{"TabSheet2", QT_TR_NOOP("로그인 (Log in)")},
                        {"TabSheet1", QT_TR_NOOP("프로그램 안내")},
                        {"TabSheet3", QT_TR_NOOP("내 지갑 송금 내역")},
                        {"TabSheet4", QT_TR_NOOP("내 지갑 수신 내역")}};
    for (const Tab& tab : tabs) {
        // The page starts without a parent; addTab takes it over, and from then on the tab widget
        // owns it.
        QWidget* page = named<QWidget>(nullptr, tab.name);
        w->PageControl1->addTab(page, tr(tab.caption));
    }
    buildLoginTab(w->PageControl1->widget(0));
    buildInformationTab(w->PageControl1->widget(1));
    buildHistoryTab(w->PageControl1->widget(2), true);
    buildHistoryTab(w->PageControl1->widget(3), false);
    // Connected after building, because adding the first tab already emits currentChanged and no
    // handler should run on a half-built window.
    connectHandlers();
    setKeyboardOrder();

    // FormCreate computes Left and Top, so it has to run before move(). The sync that follows
    // fills in the texts and hides the parts whose flags are off, such as the member panel.
    form.FormCreate();
    move(form.state.Left, form.state.Top);
    sync();
}

// Defined here, where Widgets is a complete type, because the unique_ptr needs that to delete it.
LoginWindow::~LoginWindow() = default;

void LoginWindow::buildLoginTab(QWidget* tab)
{
    w->Image2 = named<QLabel>(tab, "Image2");
    // The size must be set first, since the picture on the next line is drawn to fit it.
    w->Image2->setGeometry(312, 4, 338, 332);
    w->Image2->setPixmap(QPixmap::fromImage(information_picture(w->Image2->size())));

    text(tab, "loginTitle", tr("토빅스 TOVIX 회원 로그인"))->setGeometry(12, 6, 292, 30);
    text(tab, "myid1Label", tr("아이디(email)"))->setGeometry(12, 40, 200, 18);
    w->myid1 = named<QLineEdit>(tab, "myid1");
    w->myid1->setGeometry(12, 58, 196, 26);
    w->id_check_button = button(tab, "id_check_button", tr("중복검사"));
    w->id_check_button->setFlat(true);
    w->id_check_button->setGeometry(214, 58, 90, 26);

    text(tab, "mypassword1Label", tr("비밀번호(Password) "))->setGeometry(12, 88, 200, 18);
    w->mypassword1 = named<QLineEdit>(tab, "mypassword1");
    w->mypassword1->setGeometry(12, 106, 196, 26);
    w->login_button = button(tab, "login_button", tr("로그인"));
    w->login_button->setGeometry(214, 106, 90, 26);

    w->CheckBox1 = named<QCheckBox>(tab, "CheckBox1");
    w->CheckBox1->setText(tr("암호기억 "));
    w->CheckBox1->setGeometry(12, 138, 130, 20);
    w->CheckBox2 = named<QCheckBox>(tab, "CheckBox2");
    w->CheckBox2->setText(tr("암호보기 "));
    w->CheckBox2->setGeometry(150, 138, 130, 20);

    w->check_pass_panel = named<QWidget>(tab, "check_pass_panel");
    // Lets the plain panel paint the background and border the style sheet gives it.
    w->check_pass_panel->setAttribute(Qt::WA_StyledBackground);
    w->check_pass_panel->setGeometry(12, 162, 292, 56);
    text(w->check_pass_panel, "check_pass_label", tr("비밀번호 재확인 "))->setGeometry(8, 4, 200, 18);
    w->mypassword2 = named<QLineEdit>(w->check_pass_panel, "mypassword2");
    w->mypassword2->setGeometry(8, 24, 196, 26);

    w->Join_member = button(tab, "Join_member", tr("회원가입하기"));
    w->Join_member->setGeometry(12, 224, 144, 28);
    w->SpeedButton4 = button(tab, "SpeedButton4", tr("암호분실/변경 "));
    w->SpeedButton4->setGeometry(160, 224, 144, 28);

    // This button and the guide text beside it have their own flags in the state, so showing or
    // hiding one does not affect the other.
    w->version_button = button(tab, "version_button", tr("최신버전받기"));
    w->version_button->setGeometry(12, 260, 104, 40);
    w->version_guide = text(
        tab, "version_guide",
        tr("지금 게임은 최신버전이 아닙니다. \r\n왼쪽 버튼을 누르시면 최신버전으로 다운로드 됩니다."));
    w->version_guide->setWordWrap(true);
    w->version_guide->setGeometry(120, 256, 184, 48);

    w->SpeedButton2 = button(tab, "SpeedButton2", tr("나가기"));
    w->SpeedButton2->setGeometry(12, 306, 292, 28);

    // Built last on purpose of stacking: the panel takes the same rectangle as Image2, and a later
    // sibling lies on top. The picture is therefore seen while the panel is hidden and covered
    // once a member signs in.
    buildMemberPanel(tab);
}

// Tab goes id, password, 로그인, then on through the login column and the member panel in
// reading order.
void LoginWindow::setKeyboardOrder()
{
    // Hidden or disabled widgets may stay in the list, because Qt passes over them when Tab is
    // pressed. The history tabs and the information tab are not part of this chain.
    QWidget* const order[] = {
        w->myid1,        w->mypassword1,    w->login_button,      w->id_check_button, w->CheckBox1,
        w->CheckBox2,    w->mypassword2,    w->Join_member,       w->SpeedButton4,    w->version_button,
        w->SpeedButton2, w->number_a,       w->number_b,          w->number_c,        w->my_coin_address,
        w->SpeedButton7, w->check_balancem, w->send_coin_address, w->SpeedButton8,    w->send_cash,
        w->ComboBox1,    w->SpeedButton9,   w->SpeedButton10,     w->SpeedButton11,   w->game_run};
    // Links neighbours from front to back: myid1 to mypassword1, then mypassword1 to login_button,
    // and so on. setTabOrder places the second widget after the first, so the pairs must be made
    // in this order to form one chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void LoginWindow::buildMemberPanel(QWidget* parent)
{
    QWidget* panel = w->member_panel = named<QWidget>(parent, "member_panel");
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setGeometry(312, 4, 338, 332);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    int row = 0;
    // Adds one row of the form: caption in column 0 and field in column 1. Without an extra widget
    // the field spans columns 1 and 2; with one, the extra takes column 2. It moves the shared row
    // counter on, so calls must follow the order on screen.
    const auto labelled = [&](const char* name, const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(text(panel, name, caption), row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    w->number_a = readOnlyEdit(panel, "number_a");
    labelled("number_aLabel", tr("게임코인 총액:"), w->number_a);
    w->number_b = readOnlyEdit(panel, "number_b");
    labelled("number_bLabel", tr("내 게임 등급 :"), w->number_b);
    w->number_c = readOnlyEdit(panel, "number_c");
    labelled("number_cLabel", tr("내 지갑코인 총액:"), w->number_c);
    w->my_coin_address = readOnlyEdit(panel, "my_coin_address");
    w->SpeedButton7 = button(panel, "SpeedButton7", tr("복사"), tr("지갑주소를 클립보드로 복사합니다."));
    labelled("my_coin_addressLabel", tr("내 지갑주소"), w->my_coin_address, w->SpeedButton7);
    w->check_balancem = button(panel, "check_balancem", tr("잔고 체크"));
    // Rows without a caption bypass labelled() and must advance the row themselves, or the next
    // line would land in the same cells.
    grid->addWidget(w->check_balancem, row++, 1, 1, 2);
    w->send_coin_address = named<QLineEdit>(panel, "send_coin_address");
    w->SpeedButton8 = button(panel, "SpeedButton8", tr("붙여넣기"), tr("주소 클립보드에서 붙여넣기"));
    labelled("send_coin_addressLabel", tr("보낼 지갑주소"), w->send_coin_address, w->SpeedButton8);
    w->send_cash = named<QSpinBox>(panel, "send_cash");
    // Covers the whole range of the state's qint32. A spin box stops at 99 by default, so an
    // amount of 5000 would be clamped and never match the state.
    w->send_cash->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    w->send_cash->setGroupSeparatorShown(true);
    w->ComboBox1 = named<QComboBox>(panel, "ComboBox1");
    w->ComboBox1->setPlaceholderText(tr("송금액선택"));
    // The position in kPresets becomes the index passed to ComboBox1Change, so the items must stay
    // in that order and none may be put in between.
    for (const TForm2::Preset& preset : TForm2::kPresets)
        w->ComboBox1->addItem(QString::fromUtf8(preset.caption));
    // -1 means no preset, as in the state's initial value, and lets the placeholder text show.
    w->ComboBox1->setCurrentIndex(-1);
    labelled("send_cashLabel", tr("송금액"), w->send_cash, w->ComboBox1);
    w->SpeedButton9 = button(panel, "SpeedButton9", tr("타인지갑으로 송금하기"));
    grid->addWidget(w->SpeedButton9, row++, 0, 1, 3);
    w->SpeedButton10 = button(panel, "SpeedButton10", tr("내지갑 → 게임코인 변환"));
    w->SpeedButton11 = button(panel, "SpeedButton11", tr("게임코인→내 지갑 이동"));
    // Both buttons share one row across all three columns, and their equal stretch gives them the
    // same share of the spare width. The layout has no parent until addLayout takes it over.
    auto* moves = new QHBoxLayout;
    moves->setSpacing(6);
    moves->addWidget(w->SpeedButton10, 1);
    moves->addWidget(w->SpeedButton11, 1);
    grid->addLayout(moves, row++, 0, 1, 3);
    w->game_run = button(panel, "game_run", tr("게임실행"));
    w->game_run->setMinimumHeight(34);
    grid->addWidget(w->game_run, row++, 0, 1, 3);
    // Spare width goes to the field column, so captions and side buttons keep their natural size.
    grid->setColumnStretch(1, 1);
}

void LoginWindow::buildInformationTab(QWidget* tab)
{
    auto* picture = named<QLabel>(tab, "Image1");
    // Set before the picture is made, which takes its size from the label.
    picture->setGeometry(12, 12, 200, 318);
    picture->setPixmap(QPixmap::fromImage(information_picture(picture->size())));
    text(tab, "Label7", tr("프로그램명: 토빅스 Tovix"))->setGeometry(228, 14, 420, 28);
    // Created empty; sync() fills it and version_text from the state, so a version that arrives
    // with the configuration appears without further code here.
    w->Label1 = text(tab, "Label1", QString());
    w->Label1->setGeometry(228, 48, 420, 220);
    w->Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w->Label1->setWordWrap(true);
    w->version_text = text(tab, "version_text", QString());
    w->version_text->setGeometry(228, 290, 206, 24);
    w->db_create_button = button(tab, "db_create_button", tr("개발자용-게임테이블생성"));
    w->db_create_button->setGeometry(440, 288, 208, 28);
    // Stays hidden until a sync finds db_create_button set, which open_iniClick does only when the
    // developer marker file exists.
    w->db_create_button->hide();
}

// Builds either history tab from the same layout. The flag picks the names and, at the end, the
// Widgets members: sent fills SpeedButton3, SpeedButton13 and ListBox1, received fills
// SpeedButton5, SpeedButton12 and ListBox2. Names and members must be changed together.
void LoginWindow::buildHistoryTab(QWidget* tab, bool sent)
{
    QLabel* header = sent ? text(tab, "Label8", tr("수신자 지갑주소 / 송금액 / 송금일자"))
                          : text(tab, "Label9", tr("송금자 지갑주소 / 송금액 / 송금일자"));
    header->setGeometry(12, 8, 632, 22);
    QPushButton* load = button(tab, sent ? "SpeedButton3" : "SpeedButton5", tr("내역보기"));
    load->setGeometry(12, 36, 110, 28);
    QPushButton* large = button(tab, sent ? "SpeedButton13" : "SpeedButton12", tr("크게보기"),
                                tr("메모장에서 크게 내역보기"));
    large->setGeometry(128, 36, 110, 28);
    auto* list = named<QListWidget>(tab, sent ? "ListBox1" : "ListBox2");
    list->setGeometry(12, 70, 632, 266);
    (sent ? w->SpeedButton3 : w->SpeedButton5) = load;
    (sent ? w->SpeedButton13 : w->SpeedButton12) = large;
    (sent ? w->ListBox1 : w->ListBox2) = list;
}

void LoginWindow::sync()
{
    const LoginState& s = form.state;
    // Changing the tab emits currentChanged, which would call setPage and sync again, hence the
    // blocker.
    if (w->PageControl1->currentIndex() != s.PageControl1) {
        const QSignalBlocker blocker(w->PageControl1);
        w->PageControl1->setCurrentIndex(s.PageControl1);
    }
    syncLoginTab();
    syncMemberPanel();
    syncHistories();
    showText(w->Label1, s.Label1);
    showText(w->version_text, s.version_text);
    // Comes after the tab, visibility and enabled states are up to date, because a widget that is
    // hidden or disabled cannot take the focus.
    syncFocus();
    if (s.modalEnded && isVisible()) {
        // Ended from the message loop, never from inside the handler that asked for it.
        QTimer::singleShot(0, this, [this] {
            // Several syncs may run before the timer fires and each queues its own shot. The first
            // one closes the window; this test makes the rest do nothing.
            if (isVisible())
                done(QDialog::Accepted);
        });
    }
}

void LoginWindow::syncLoginTab()
{
    const LoginState& s = form.state;
    showText(w->myid1, s.myid1);
    enableIf(w->myid1, s.myid1Enabled);
    showText(w->mypassword1, s.mypassword1);
    enableIf(w->mypassword1, s.mypassword1Enabled);
    showText(w->mypassword2, s.mypassword2);
    const QLineEdit::EchoMode echo = s.passwordsMasked ? QLineEdit::Password : QLineEdit::Normal;
    // The first field's mode stands for both, so the two must always be changed together. Both
    // start out unmasked, and the first sync masks them because passwordsMasked is true by
    // default.
    if (w->mypassword1->echoMode() != echo) {
        w->mypassword1->setEchoMode(echo);
        w->mypassword2->setEchoMode(echo);
    }
    showChecked(w->CheckBox1, s.CheckBox1);
    showChecked(w->CheckBox2, s.CheckBox2);
    // The caption comes from the state, where login_buttonClick also reads it to tell signed in
    // from signed out.
    if (w->login_button->text() != s.login_button)
        w->login_button->setText(s.login_button);
    showIf(w->login_button, s.login_buttonVisible);
    showIf(w->id_check_button, s.id_check_button);
    if (w->id_check_button->toolTip() != s.id_check_buttonHint)
        w->id_check_button->setToolTip(s.id_check_buttonHint);
    showIf(w->Join_member, s.Join_member);
    showIf(w->check_pass_panel, s.check_pass_panel);
    showIf(w->member_panel, s.member_panel);
    showIf(w->version_button, s.version_button);
    showIf(w->version_guide, s.version_guide);
    showIf(w->db_create_button, s.db_create_button);
}

void LoginWindow::syncMemberPanel()
{
    const LoginState& s = form.state;
    showText(w->number_a, s.number_a);
    showText(w->number_b, s.number_b);
    showText(w->number_c, s.number_c);
    showText(w->my_coin_address, s.my_coin_address);
    showText(w->send_coin_address, s.send_coin_address);
    // setValue emits valueChanged for amounts set by code as well, so the signal is blocked to
    // keep setSendCash from being called by a sync.
    if (w->send_cash->value() != s.send_cash) {
        const QSignalBlocker blocker(w->send_cash);
        w->send_cash->setValue(s.send_cash);
    }
    // An index of -1 in the state clears the selection and brings the placeholder back.
    if (w->ComboBox1->currentIndex() != s.ComboBox1) {
        const QSignalBlocker blocker(w->ComboBox1);
        w->ComboBox1->setCurrentIndex(s.ComboBox1);
    }
}

void LoginWindow::syncHistories()
{
    showLines(w->ListBox1, form.state.ListBox1);
    showLines(w->ListBox2, form.state.ListBox2);
}

void LoginWindow::syncFocus()
{
    if (form.state.focus.isEmpty())
        return;
    // The state names the target by object name. A name that matches no widget is ignored, and the
    // request is cleared either way so that later syncs do not pull the focus back.
    if (auto* target = findChild<QWidget*>(form.state.focus))
        target->setFocus();
    form.state.focus.clear();
}

// run() reports a std::exception instead of passing it on, so the sync also happens after a failed
// handler and shows what it had changed up to then.
void LoginWindow::handle(void (TForm2::*handler)())
{
    form.run(handler);
    sync();
}

// The same path for handlers that take an argument, which the caller wraps in a lambda.
void LoginWindow::handle(const std::function<void()>& handler)
{
    form.run(handler);
    sync();
}

void LoginWindow::connectHandlers()
{
    // The handler pointer is captured by value because the connection outlives this function.
    // Passing this as context ends the connection together with the window.
    const auto onClick = [this](QPushButton* widget, void (TForm2::*handler)()) {
        connect(widget, &QPushButton::clicked, this, [this, handler] { handle(handler); });
    };
    onClick(w->login_button, &TForm2::login_buttonClick);
    onClick(w->id_check_button, &TForm2::id_check_buttonClick);
    onClick(w->Join_member, &TForm2::Join_memberClick);
    onClick(w->SpeedButton4, &TForm2::SpeedButton4Click);
    onClick(w->SpeedButton2, &TForm2::SpeedButton2Click);
    onClick(w->version_button, &TForm2::version_buttonClick);
    onClick(w->db_create_button, &TForm2::db_create_buttonClick);
    onClick(w->check_balancem, &TForm2::check_balancemClick);
    onClick(w->SpeedButton7, &TForm2::SpeedButton7Click);
    onClick(w->SpeedButton8, &TForm2::SpeedButton8Click);
    onClick(w->SpeedButton9, &TForm2::SpeedButton9Click);
    onClick(w->SpeedButton10, &TForm2::SpeedButton10Click);
    onClick(w->SpeedButton11, &TForm2::SpeedButton11Click);
    onClick(w->game_run, &TForm2::game_runClick);
    onClick(w->SpeedButton3, &TForm2::SpeedButton3Click);
    onClick(w->SpeedButton13, &TForm2::SpeedButton13Click);
    onClick(w->SpeedButton5, &TForm2::SpeedButton5Click);
    onClick(w->SpeedButton12, &TForm2::SpeedButton12Click);

    // textEdited reports typing but not setText, so only the player's own changes reach the
    // setters.
    connect(w->myid1, &QLineEdit::textEdited, this,
            [this](const QString& typed) { handle([this, typed] { form.setMyid1(typed); }); });
    connect(w->mypassword1, &QLineEdit::textEdited, this,
            [this](const QString& typed) { handle([this, typed] { form.setMypassword1(typed); }); });
    connect(w->mypassword2, &QLineEdit::textEdited, this,
            [this](const QString& typed) { handle([this, typed] { form.setMypassword2(typed); }); });
    connect(w->send_coin_address, &QLineEdit::textEdited, this,
            [this](const QString& typed) { handle([this, typed] { form.setSendCoinAddress(typed); }); });
    // 13 is the key code that myid1KeyPress and mypassword1KeyPress compare with, so Enter in
    // either field acts like a click on the login button.
    connect(w->myid1, &QLineEdit::returnPressed, this, [this] { handle([this] { form.myid1KeyPress(QChar(13)); }); });
    connect(w->mypassword1, &QLineEdit::returnPressed, this,
            [this] { handle([this] { form.mypassword1KeyPress(QChar(13)); }); });
    // Unlike textEdited, toggled also fires for changes made by code; showChecked blocks it during
    // a sync.
    connect(w->CheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { handle([this, on] { form.setCheckBox1(on); }); });
    connect(w->CheckBox2, &QCheckBox::toggled, this,
            [this](bool on) { handle([this, on] { form.setCheckBox2(on); }); });
    connect(w->send_cash, &QSpinBox::valueChanged, this,
            [this](int amount) { handle([this, amount] { form.setSendCash(amount); }); });
    // activated fires only for a choice by the player, and also when the preset already selected
    // is chosen again, so the same amount can be applied twice.
    connect(w->ComboBox1, &QComboBox::activated, this,
            [this](int index) { handle([this, index] { form.ComboBox1Change(index); }); });
    connect(w->PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { handle([this, index] { form.setPage(index); }); });
}

void LoginWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once; the focus and the FormShow handler belong to the first
    // time alone.
    if (shown)
        return;
    shown = true;
    // The window opens ready for the id to be typed.
    w->myid1->setFocus();
    // Delayed until the event loop runs again, so the configuration request in FormShow does not
    // hold up the show event itself.
    QTimer::singleShot(0, this, [this] { handle(&TForm2::FormShow); });
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    // The window closes only by ending its modal step; a close from outside is leaving.
    if (form.state.modalEnded) {
        event->accept();
        return;
    }
    // The close is refused first. The leave handler then sets modalEnded, and the sync after it
    // closes the dialog through done(). If leaving fails before that point, the window stays open.
    event->ignore();
    handle(&TForm2::SpeedButton2Click);
}

// The window keeps a reference to the form and calls FormCreate while being built, so form must be
// declared before window and outlive it.
LoginWindowLinkImpl::LoginWindowLinkImpl(QtDesktop& desktop, TForm1& form1) : form(desktop, form1), window(form) {}

void LoginWindowLinkImpl::showModal()
{
    // Blocks until done() is called. The dialog result is not used, since it is Accepted for
    // leaving too; out_form2 in the form's state tells the difference.
    window.exec();
}

void LoginWindowLinkImpl::SpeedButton2Click()
{
    // Called directly and not through handle(), so an exception goes to the caller and the sync
    // below is then skipped.
    form.SpeedButton2Click();
    window.sync();
}
