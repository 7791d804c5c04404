#include "app/main_window.h"

#include "app/drill_views.h"
#include "app/main_window_widgets.h"
#include "app/table_aids.h"
#include "app/tform1.h"
#include "app/training_panel.h"
#include "app/widget_sync.h"
#include "assets/artwork.h"
#include "platform/qt_desktop.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kBetIconDiameter = 26;

void showHint(QWidget* widget, const QString& hint)
{
    if (widget->toolTip() != hint)
        widget->setToolTip(hint);
}

void showSlot(PictureBox* box, const PictureSlot& slot)
{
    box->setImage(slot.image);
    showIf(box, slot.visible);
}

void showBanner(BannerWidget& banner, const Banner& state)
{
    showText(banner.label, state.caption);
    showIf(banner.label, state.visible);
    if (banner.color == state.color)
        return;
    banner.color = state.color;
    banner.label->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 14pt; font-weight: bold;"
                                               " border: 2px solid #f3d680; border-radius: 8px;")
                                    .arg(state.color.name()));
}

void showTimer(QTimer& timer, const TimerState& state)
{
    if (timer.interval() != state.interval)
        timer.setInterval(state.interval);
    if (timer.isActive() != state.enabled)
        state.enabled ? timer.start() : timer.stop();
}

// Shows new lines of a record list; lines added at either end keep the rows already shown.
void showLines(RecordList& list, const QStringList& lines)
{
    const QStringList& shown = list.shownLines;
    const qsizetype added = lines.size() - shown.size();
    if (added > 0 && std::equal(shown.begin(), shown.end(), lines.begin()))
        list.view->addItems(lines.mid(shown.size()));
    else if (added > 0 && std::equal(shown.begin(), shown.end(), lines.begin() + added))
        list.view->insertItems(0, lines.mid(0, added));
    else {
        list.view->clear();
        list.view->addItems(lines);
    }
    list.shownLines = lines;
}

// The chip a bet box's icon shows: the selected one, or the smallest before any is chosen.
int iconChip(qint32 mybet)
{
    const auto found = std::find(kChipValues.begin(), kChipValues.end(), mybet);
    return found == kChipValues.end() ? kChipValues[0] : *found;
}

}  // namespace

MainWindow::MainWindow(TForm1& form, QtDesktop& desktop) : form(form), desktop(desktop), w(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form.state.Caption);
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    resize(TableState::kDesignWidth, TableState::kDesignHeight);
    buildLayout();
    connectHandlers();
    sync();
}

MainWindow::~MainWindow() = default;

void MainWindow::sync()
{
    syncWindow();
    syncTexts();
    syncPictures();
    syncTable();
    syncLists();
    syncControls();
    syncTimers();
    w->training->sync();
    w->callBar->sync(form);
    w->aids->sync();
}

void MainWindow::syncWindow()
{
    const TableState& s = form.state;
    if (w->regionsShown != std::array<bool, 3>{s.Panel41, s.Panel41Fill, s.Panel5})
        placeRegions();
    if (shown && !closing && s.fullScreen != isFullScreen())
        s.fullScreen ? enterFullScreen() : leaveFullScreen();
    if (s.closeRequested && !closing) {
        closing = true;
        // Closed from the message loop, never from inside the handler that asked for it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::enterFullScreen()
{
    showFullScreen();
    // Without a window manager nobody else gives the window the whole screen, or takes it back.
    if (screen())
        setGeometry(screen()->geometry());
}

void MainWindow::leaveFullScreen()
{
    showNormal();
    resize(TableState::kDesignWidth, TableState::kDesignHeight);
}

void MainWindow::syncTexts()
{
    const TableState& s = form.state;
    for (const TextBinding& binding : w->texts)
        showText(binding.label, s.*binding.field);
    for (const VisibilityBinding& binding : w->visibility)
        showIf(binding.widget, s.*binding.field);
    if (w->Button28->text() != s.Button28Caption)
        w->Button28->setText(s.Button28Caption);
}

void MainWindow::syncPictures()
{
    const TableState& s = form.state;
    for (int i = 0; i < 6; ++i) {
        showSlot(w->cards[i], s.Image31_36[i]);
        showSlot(w->covers[i], s.cover1_6[i]);
        w->indicators[i]->setImage(s.Image24_29[i]);
    }
    // The Banker indicators carry the position of their road's symbols as their hint.
    for (int road = 0; road < 3; ++road)
        showHint(w->indicators[2 * road], s.indicatorTag[road]);
    for (int i = 0; i < 11; ++i)
        showSlot(w->burns[i], s.burn1_11[i]);
    w->level_img->setImage(s.level_img);

    w->DrawGrid1->setRoad(s.DrawGrid1);
    const RoadSurface* roads[4] = {&s.DrawGrid2, &s.DrawGrid3, &s.DrawGrid4, &s.DrawGrid5};
    for (int i = 0; i < 4; ++i)
        w->roads[i]->setRoad(*roads[i]);
}

void MainWindow::syncTable()
{
    const TableState& s = form.state;
    showBanner(w->Pwin, s.Pwin);
    showBanner(w->Bwin, s.Bwin);

    if (w->cash1Color != s.cash1Color) {
        w->cash1Color = s.cash1Color;
        w->cash1->setStyleSheet(QStringLiteral("color: %1;").arg(s.cash1Color.name()));
    }
    if (w->Panel2->isEnabled() != s.Panel2)
        w->Panel2->setEnabled(s.Panel2);

    for (int i = 0; i < 5; ++i) {
        if (w->chips[i]->isChecked() != (s.mybet == kChipValues[i]))
            w->chips[i]->setChecked(s.mybet == kChipValues[i]);
    }
    if (const int chip = iconChip(s.mybet); chip != w->chipIconValue) {
        w->chipIconValue = chip;
        const QIcon icon(QPixmap::fromImage(artwork::chip(chip, kBetIconDiameter)));
        for (BetBoxWidgets& box : w->betBoxes)
            box.icon->setIcon(icon);
    }

    if (w->Panel44->x() != s.Panel44Left)
        w->Panel44->move(s.Panel44Left, w->Panel44->y());
    if (w->Panel45->pos() != QPoint(s.Panel45Left, s.Panel45Top))
        w->Panel45->move(s.Panel45Left, s.Panel45Top);
}

void MainWindow::syncLists()
{
    const TableState& s = form.state;
    showHint(w->records[2].view, s.gameListBoxHint);
    for (RecordList& list : w->records) {
        const QStringList& lines = s.*list.lines;
        const int selected = s.*list.selected;
        const bool linesChanged = list.shownLines != lines;
        if (linesChanged)
            showLines(list, lines);
        if (!linesChanged && list.shownSelected == selected)
            continue;
        list.shownSelected = selected;
        if (selected >= 0 && selected < lines.size()) {
            list.view->setCurrentRow(selected);
            list.view->scrollToItem(list.view->item(selected));
        } else {
            list.view->clearSelection();
        }
    }
    // The game log takes its lines at the end and shows the newest.
    RecordList& log = w->records[3];
    if (log.shownSelected < 0 || log.shownSelected >= log.shownLines.size())
        log.view->scrollToBottom();
}

void MainWindow::syncControls()
{
    const TableState& s = form.state;
    if (w->TrackBar1->value() != s.TrackBar1) {
        const QSignalBlocker blocker(w->TrackBar1);
        w->TrackBar1->setValue(s.TrackBar1);
    }
    if (w->CheckBox2->isChecked() != s.CheckBox2) {
        const QSignalBlocker blocker(w->CheckBox2);
        w->CheckBox2->setChecked(s.CheckBox2);
    }
    if (w->CheckBox3->isChecked() != s.CheckBox3) {
        const QSignalBlocker blocker(w->CheckBox3);
        w->CheckBox3->setChecked(s.CheckBox3);
    }
    if (w->SpinEdit6->value() != s.SpinEdit6) {
        const QSignalBlocker blocker(w->SpinEdit6);
        w->SpinEdit6->setValue(s.SpinEdit6);
    }
    if (w->TrackBar2->maximum() != s.TrackBar2Max)
        w->TrackBar2->setMaximum(s.TrackBar2Max);
    if (w->TrackBar2->value() != s.TrackBar2)
        w->TrackBar2->setValue(s.TrackBar2);
}

void MainWindow::syncTimers()
{
    showTimer(*w->Timer1, form.state.Timer1);
    showTimer(*w->Timer2, form.state.Timer2);
}

void MainWindow::handle(TForm1::Handler handler)
{
    form.run(handler);
    sync();
}

void MainWindow::change(const std::function<void()>& setter)
{
    form.run(setter);
    sync();
}

void MainWindow::connectHandlers()
{
    const auto onClick = [this](QPushButton* button, TForm1::Handler handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { handle(handler); });
    };
    onClick(w->SpeedButton3, &TForm1::SpeedButton3Click);
    onClick(w->trainingButton, &TForm1::trainingButtonClick);
    // F9 while the table has the focus; the panel never takes it.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setObjectName(QStringLiteral("trainingShortcut"));
    connect(f9, &QShortcut::activated, this, [this] { handle(&TForm1::trainingButtonClick); });
    // The drill's keys answer the question on show, a call during play before the drill's;
    // none of them is a key of the table's.
    const auto drillKey = [this](Qt::Key key, const char* name, const std::function<void(bool call)>& answer) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QLatin1String(name));
        connect(shortcut, &QShortcut::activated, this, [this, answer] {
            if (form.training.calls.pending)
                change([answer] { answer(true); });
            else if (w->training->shows(QLatin1String("drillTab")))
                change([answer] { answer(false); });
        });
    };
    drillKey(Qt::Key_D, "drawShortcut",
             [this](bool call) { call ? form.callAnswerClick(true) : form.drillAnswerClick(true); });
    drillKey(Qt::Key_S, "standShortcut",
             [this](bool call) { call ? form.callAnswerClick(false) : form.drillAnswerClick(false); });
    drillKey(Qt::Key_Space, "nextShortcut", [this](bool call) {
        if (!call)
            form.drillNextClick();
    });
    onClick(w->BitBtn2, &TForm1::BitBtn2Click);
    onClick(w->SpeedButton2, &TForm1::SpeedButton2Click);
    onClick(w->autogame1, &TForm1::autogame1Click);
    onClick(w->autogame11, &TForm1::autogame1Click);
    onClick(w->zero_betting, &TForm1::zero_bettingClick);
    onClick(w->SpeedButton16, &TForm1::SpeedButton16Click);
    onClick(w->SpeedButton17, &TForm1::SpeedButton17Click);
    onClick(w->Button28, &TForm1::Button28Click);
    onClick(w->SpeedButton18, &TForm1::SpeedButton18Click);
    const TForm1::Handler chipClicks[5] = {&TForm1::SpeedButton4Click, &TForm1::SpeedButton5Click,
                                           &TForm1::SpeedButton6Click, &TForm1::SpeedButton7Click,
                                           &TForm1::SpeedButton8Click};
    for (int i = 0; i < 5; ++i)
        onClick(w->chips[i], chipClicks[i]);
    for (BetBoxWidgets& box : w->betBoxes) {
        onClick(box.icon, box.iconClick);
        box.amount->onClick = [this, handler = box.amountClick] { handle(handler); };
    }
    const TForm1::Handler coverClicks[6] = {&TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover3Click,
                                            &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::cover6Click};
    for (int i = 0; i < 6; ++i)
        w->covers[i]->onClick = [this, handler = coverClicks[i]] { handle(handler); };
    w->Panel41->onDoubleClick = [this] { handle(&TForm1::Panel41DblClick); };

    connect(w->TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { change([this, position] { form.setCutPoint(position); }); });
    connect(w->CheckBox2, &QCheckBox::toggled, this, [this](bool on) { change([this, on] { form.setAutoCut(on); }); });
    connect(w->CheckBox3, &QCheckBox::toggled, this,
            [this](bool on) { change([this, on] { form.setAutoStart(on); }); });
    connect(w->SpinEdit6, &QSpinBox::valueChanged, this,
            [this](int seconds) { change([this, seconds] { form.setBettingWait(seconds); }); });

    connect(w->Timer1, &QTimer::timeout, this, [this] { handle(&TForm1::Timer1Timer); });
    connect(w->Timer2, &QTimer::timeout, this, [this] { handle(&TForm1::Timer2Timer); });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown)
        return;
    shown = true;
    QTimer::singleShot(0, this, [this] { handle(&TForm1::FormShow); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (closed)
        return;
    closed = true;
    closing = true;
    handle(&TForm1::FormCloseQuery);
    handle(&TForm1::FormClose);
    handle(&TForm1::FormDestroy);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form.windowResized(width(), height());
    placeRegions();
    sync();
}
