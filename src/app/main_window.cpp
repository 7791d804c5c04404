/*
 * Copies a TableState into Qt widgets and turns the player's input into calls on TForm1. A click,
 * key, timer tick or changed control goes through handle() or change(), which lets form.run()
 * execute the controller code and then calls sync() to show the state it left. Since sync() runs
 * so often, many of its steps first compare the widget, or a remembered value, with the state.
 * Copying state into a control must not come back as player input, so some writes block signals.
 * The first show queues FormShow, and the first close runs the three closing handlers in a fixed
 * order.
 */
#include "app/main_window.h"

#include "app/drill_views.h"
#include "app/main_window_widgets.h"
#include "app/table_aids.h"
#include "app/tform1.h"
#include "app/training_panel.h"
#include "app/widget_sync.h"
#include "assets/artwork.h"
#include "game/card_text.h"
#include "platform/qt_desktop.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kBetIconDiameter = 26;

void showHint(QWidget* widget, const QString& hint)
{
    // setToolTip() sends a change event even for the same text, so an unchanged hint is left
    // alone.
    if (widget->toolTip() != hint)
        widget->setToolTip(hint);
}

void showSlot(PictureBox* box, const PictureSlot& slot)
{
    // The picture goes in before the visibility, so a box that appears already holds its new
    // image.
    box->setImage(slot.image);
    showIf(box, slot.visible);
}

void showBanner(BannerWidget& banner, const Banner& state)
{
    showText(banner.label, state.caption);
    showIf(banner.label, state.visible);
    // Setting a style sheet makes Qt restyle the label, so it is done only when the colour differs
    // from the remembered one. Caption and visibility are written above this return because they
    // can change while the colour stays.
    if (banner.color == state.color)
        return;
    banner.color = state.color;
    banner.label->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 14pt; font-weight: bold;"
                                               " border: 2px solid #f3d680; border-radius: 8px;")
                                    .arg(state.color.name()));
}

void showTimer(QTimer& timer, const TimerState& state)
{
    // Both tests matter: setInterval() and start() on a running QTimer begin its wait again, so
    // repeating them at each sync() could keep pushing the tick back. The interval is set first so
    // that a timer starting here already uses it.
    if (timer.interval() != state.interval)
        timer.setInterval(state.interval);
    if (timer.isActive() != state.enabled)
        state.enabled ? timer.start() : timer.stop();
}

// Shows new lines of a record list; lines added at either end keep the rows already shown.
void showLines(RecordList& list, const QStringList& lines)
{
    const QStringList& shown = list.shownLines;
    // With {a, b} shown, {a, b, c} gives added = 1 and matches from the front, so c is appended;
    // {c, a, b} matches from offset 1, so c is inserted at row 0. The test added > 0 also keeps
    // std::equal within `lines`, since it reads as many entries as are shown.
    const qsizetype added = lines.size() - shown.size();
    if (added > 0 && std::equal(shown.begin(), shown.end(), lines.begin()))
        list.view->addItems(lines.mid(shown.size()));
    else if (added > 0 && std::equal(shown.begin(), shown.end(), lines.begin() + added))
        list.view->insertItems(0, lines.mid(0, added));
    else {
        // Reached when the list became shorter, kept its length with other content, or changed
        // somewhere other than at one end.
        list.view->clear();
        list.view->addItems(lines);
    }
    // The next comparison starts from this copy, so it must match the rows in the view after each
    // branch.
    list.shownLines = lines;
}

// The chip a bet box's icon shows: the selected one, or the smallest before any is chosen.
int iconChip(qint32 mybet)
{
    const auto found = std::find(kChipValues.begin(), kChipValues.end(), mybet);
    // An amount that is not among kChipValues, such as 0, also falls back to the first entry, so
    // the result is a listed chip value.
    return found == kChipValues.end() ? kChipValues[0] : *found;
}

}  // namespace

MainWindow::MainWindow(TForm1& form, QtDesktop& desktop) : form(form), desktop(desktop), w(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form.state.Caption);
    setWindowFlag(Qt::FramelessWindowHint);
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The window is still hidden, so Qt holds the resize event back until it is shown, and
    // resizeEvent() does not run before the layout is built.
    resize(TableState::kDesignWidth, TableState::kDesignHeight);
    // connectHandlers() and sync() dereference the pointers held in `w`, so the layout has to come
    // first.
    buildLayout();
    connectHandlers();
    sync();
}

// Defined here because the header only declares Widgets, and unique_ptr needs the complete type to
// delete it.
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
    syncDescriptions();
    w->training->sync();
    w->callBar->sync(form);
    w->aids->sync();
}

// What a screen reader says of the roads, the cards and the amounts, from the table state.
void MainWindow::syncDescriptions()
{
    const TableState& s = form.state;
    const auto describe = [](QWidget* widget, const QString& text) {
        // A new description is reported to assistive tools, so the same text is not set again.
        if (widget->accessibleDescription() != text)
            widget->setAccessibleDescription(text);
    };
    // The newest result is line 0 of the game record; a player reads them oldest first.
    QStringList latest = s.gameListBox.mid(0, 12);
    // Lines {c, b, a} are read out as "a b c". With fewer than 12 lines, mid() returns those there
    // are.
    std::reverse(latest.begin(), latest.end());
    const QString results = latest.isEmpty() ? tr("기록 없음") : tr("최근 결과 (오래된 것부터): ") + latest.join(u' ');
    describe(w->DrawGrid1, results);
    describe(w->roads[0], results);
    // The derived roads are described only by how many entries their lists hold; list i belongs to
    // roads[i + 1], because roads[0] got the results above.
    const QStringList* derived[3] = {&s.subbox, &s.subboxx, &s.subboxxx};
    for (int i = 0; i < 3; ++i)
        describe(w->roads[i + 1], tr("표시 %1개").arg(derived[i]->size()));
    const qint32 cards[6] = {s.card1, s.card2, s.card3, s.card4, s.card5, s.card6};
    for (int i = 0; i < 6; ++i) {
        // A card is named only when its picture is on show, its cover is gone and its value is
        // set. Dropping the cover test would let a screen reader give away a card before it is
        // turned.
        const bool faceUp = s.Image31_36[i].visible && !s.cover1_6[i].visible && cards[i] != 0;
        describe(w->cards[i], faceUp ? card_text(cards[i]) : tr("카드 없음"));
        describe(w->covers[i], s.cover1_6[i].visible ? tr("뒷면") : QString());
    }
    describe(w->cash1, s.cash1);
    describe(w->cash2, s.cash2);
    // The amounts are read back from the labels, not from the state, so the labels must be up to
    // date before this runs.
    for (std::size_t i = 0; i < w->betBoxes.size(); ++i)
        describe(w->betBoxes[i].icon, w->betBoxes[i].amount->text());
}

void MainWindow::syncWindow()
{
    const TableState& s = form.state;
    // The layout depends on which of these three regions are on, so a change in one places them
    // all again.
    if (w->regionsShown != std::array<bool, 3>{s.Panel41, s.Panel41Fill, s.Panel5})
        placeRegions();
    // showFullScreen() and showNormal() also make a hidden window visible. The constructor and the
    // closing handlers call sync() too, so neither may run before the first show or once a close
    // has begun.
    if (shown && !closing && s.fullScreen != isFullScreen())
        s.fullScreen ? enterFullScreen() : leaveFullScreen();
    if (s.closeRequested && !closing) {
        // Set at once rather than in closeEvent(), so that another sync() before the queued close
        // arrives does not queue a second one.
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
    // enterFullScreen() sets the geometry by hand, so the design size is set outright instead of
    // relying on a window manager to restore it.
    resize(TableState::kDesignWidth, TableState::kDesignHeight);
}

void MainWindow::syncTexts()
{
    const TableState& s = form.state;
    // Each binding pairs a widget with a pointer to a TableState member, and s.*binding.field
    // reads that member from the current state.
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
    // One index serves a card, its cover and an indicator picture. The hints below go to
    // indicators 0, 2 and 4.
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
    // The numbering shifts here: DrawGrid1 has a widget of its own, and roads[0] shows DrawGrid2.
    const RoadSurface* roads[4] = {&s.DrawGrid2, &s.DrawGrid3, &s.DrawGrid4, &s.DrawGrid5};
    for (int i = 0; i < 4; ++i)
        w->roads[i]->setRoad(*roads[i]);
}

void MainWindow::syncTable()
{
    const TableState& s = form.state;
    showBanner(w->Pwin, s.Pwin);
    showBanner(w->Bwin, s.Bwin);

    // The colour is remembered for the same reason as a banner's: setting the style sheet restyles
    // the label.
    if (w->cash1Color != s.cash1Color) {
        w->cash1Color = s.cash1Color;
        w->cash1->setStyleSheet(QStringLiteral("color: %1;").arg(s.cash1Color.name()));
    }
    // Qt disables a panel's children with it, so buttons inside it also stop answering the keys of
    // addKey(), which tests isEnabled().
    if (w->Panel2->isEnabled() != s.Panel2)
        w->Panel2->setEnabled(s.Panel2);

    // A click toggles a checkable button before its handler runs; this puts the marks back in line
    // with mybet. With no matching value, no chip should be checked. setChecked() does not emit
    // clicked(), so the chip handlers are not called again.
    for (int i = 0; i < 5; ++i) {
        if (w->chips[i]->isChecked() != (s.mybet == kChipValues[i]))
            w->chips[i]->setChecked(s.mybet == kChipValues[i]);
    }
    // The chip is drawn only when its value changes, and the one icon is shared by all the bet
    // boxes.
    if (const int chip = iconChip(s.mybet); chip != w->chipIconValue) {
        w->chipIconValue = chip;
        const QIcon icon(QPixmap::fromImage(artwork::chip(chip, kBetIconDiameter)));
        for (BetBoxWidgets& box : w->betBoxes)
            box.icon->setIcon(icon);
    }

    // The state holds only the horizontal position of this panel, so its current y is kept.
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
        // Taken before showLines(), which updates shownLines; a comparison made afterwards would
        // find no difference.
        const bool linesChanged = list.shownLines != lines;
        if (linesChanged)
            showLines(list, lines);
        // An equal index is enough only while the lines are unchanged. If row 0 is selected and a
        // line is inserted on top, Qt moves the current item to row 1, so row 0 has to be selected
        // again.
        if (!linesChanged && list.shownSelected == selected)
            continue;
        list.shownSelected = selected;
        // An index of -1, or one past the end, means no selection.
        if (selected >= 0 && selected < lines.size()) {
            list.view->setCurrentRow(selected);
            list.view->scrollToItem(list.view->item(selected));
        } else {
            list.view->clearSelection();
        }
    }
    // The game log takes its lines at the end and shows the newest.
    RecordList& log = w->records[3];
    // When a valid row is selected, the loop above has handled the scrolling, and that position is
    // left as it is.
    if (log.shownSelected < 0 || log.shownSelected >= log.shownLines.size())
        log.view->scrollToBottom();
}

void MainWindow::syncControls()
{
    const TableState& s = form.state;
    if (w->TrackBar1->value() != s.TrackBar1) {
        // Without the blocker, setValue() would emit valueChanged, and change() would call the
        // setter and a nested sync() in the middle of this one. The check boxes and the betting
        // wait below are blocked for the same reason.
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
    // The maximum goes first because a slider clamps its value to its range: going from maximum 50
    // to 80 with value 70, the reverse order would leave it at 50.
    if (w->TrackBar2->maximum() != s.TrackBar2Max)
        w->TrackBar2->setMaximum(s.TrackBar2Max);
    if (w->TrackBar2->value() != s.TrackBar2)
        w->TrackBar2->setValue(s.TrackBar2);
}

void MainWindow::syncTimers()
{
    // Handlers change only the TimerState, and the real timer follows at the next sync().
    // FormDestroy() sets {false, 0}, which stops a running timer here.
    showTimer(*w->Timer1, form.state.Timer1);
    showTimer(*w->Timer2, form.state.Timer2);
}

// A key of the table: it acts as a click on the first of `buttons` that is on show and enabled.
void MainWindow::addKey(const QKeySequence& key, const char* name, std::initializer_list<QAbstractButton*> buttons)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setObjectName(QLatin1String(name));
    // The buttons are copied into a vector because the array behind an initializer_list does not
    // outlive the call.
    connect(shortcut, &QShortcut::activated, this, [this, list = std::vector<QAbstractButton*>(buttons)] {
        for (QAbstractButton* button : list) {
            // Visibility and enabling are tested when the key is pressed, not when it is bound.
            // The return after the click matters: the click may bring the next button of the list
            // on show, and one press would then trigger both.
            if (button->isVisibleTo(this) && button->isEnabled()) {
                button->click();
                return;
            }
        }
    });
}

void MainWindow::connectKeys()
{
    // Qt's digit keys have consecutive codes, so i = 4 gives Key_5 and the fifth chip.
    for (int i = 0; i < 5; ++i)
        addKey(QKeySequence(Qt::Key_1 + i), "chipKey", {w->chips[i]});
    for (BetBoxWidgets& box : w->betBoxes)
        addKey(box.key, "betKey", {box.icon});
    addKey(QKeySequence(Qt::Key_Delete), "cancelKey", {w->zero_betting});
    // Both buttons run autogame1Click, so the key works with whichever of them is on show.
    addKey(QKeySequence(Qt::Key_F5), "autoKey", {w->autogame1, w->autogame11});
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_R), "rechargeKey", {w->SpeedButton16});
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Q), "exitKey", {w->SpeedButton3});
    // Enter confirms the cut, then starts the game after the burn.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        addKey(QKeySequence(enter), "startKey", {w->BitBtn2, w->SpeedButton2});
    // The cut point moves by ten cards a key while the cut panel is shown.
    for (const auto& [key, step] : {std::pair{Qt::Key_Left, -10}, std::pair{Qt::Key_Right, 10}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QStringLiteral("cutPointKey"));
        // Signals are not blocked here, so moving the slider reaches setCutPoint() just as
        // dragging it does. The slider clamps a step that would pass either end.
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            if (w->Panel44->isVisible())
                w->TrackBar1->setValue(w->TrackBar1->value() + step);
        });
    }
    // The training centre's tabs, while it is open.
    for (const auto& [key, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                    std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        // Qt reports Shift+Tab as Key_Backtab, which is why the backward step is bound to that
        // key.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(QStringLiteral("trainingTabKey"));
        connect(shortcut, &QShortcut::activated, this, [this, step] { w->training->stepTab(step); });
    }
    // The betting wait gives the keys back: the table's keys pass it by, and Enter or Esc returns
    // to the table.
    w->SpinEdit6->installEventFilter(this);
    // The editor inside the spin box is a widget of its own, so it needs the filter as well. A
    // QSpinBox owns a QLineEdit, so the lookup finds one.
    w->SpinEdit6->findChild<QLineEdit*>()->installEventFilter(this);
}

// The betting wait keeps the digits, the arrows and the editing keys; Enter, Esc and Tab end the
// edit and return to the table; every other key (the drill's D, S and Space, the table's
// letters) is the table's.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it tries the shortcuts: accepting it delivers the key to
    // the focused widget as a KeyPress, ignoring it lets a matching QShortcut fire.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (!shortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool edits = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Up || key == Qt::Key_Down ||
                       key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Backspace ||
                       key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right;
    // The box handles these itself, so typing 3 edits the number instead of choosing the third
    // chip.
    if (edits)
        return QWidget::eventFilter(watched, event);
    const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab;
    // D is ignored here and fires drawShortcut; Enter is accepted and comes back as a KeyPress,
    // handled below. Returning true keeps the box from changing that decision.
    if (shortcutOverride) {
        // Enter here ends the edit, not the table's Enter; the other keys go to the table's keys.
        leaves ? event->accept() : event->ignore();
        return true;
    }
    if (leaves) {
        // Commits what was typed before the focus moves; a changed value reaches setBettingWait()
        // through valueChanged.
        w->SpinEdit6->interpretText();
        setFocus(Qt::OtherFocusReason);
    }
    // A key that matched no shortcut ends here, so the box does not receive it as text.
    return true;
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // A click on the table takes the focus back from the betting wait; a click on the wait
    // itself comes here too, since the box passes on presses outside its arrows.
    const QWidget* under = childAt(event->position().toPoint());
    // childAt() returns null over the bare window, which counts as outside the box.
    if (under != w->SpinEdit6 && !w->SpinEdit6->isAncestorOf(under))
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void MainWindow::handle(TForm1::Handler handler)
{
    // sync() comes after run(), so the widgets show whatever state the handler left.
    form.run(handler);
    sync();
}

void MainWindow::change(const std::function<void()>& setter)
{
    // Serves setters that take a value, which a plain Handler pointer cannot carry.
    form.run(setter);
    sync();
}

void MainWindow::connectHandlers()
{
    // The connection keeps its own copy of the handler, so this local helper may go out of scope.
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
        // The choice is made at each press: a pending call wins even with the drill tab open, and
        // with neither on show the key does nothing.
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
    // Space only moves the drill on; while a call is pending it leaves the question unanswered.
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
    // The icon and the amount of one box have separate handlers.
    for (BetBoxWidgets& box : w->betBoxes) {
        onClick(box.icon, box.iconClick);
        box.amount->onClick = [this, handler = box.amountClick] { handle(handler); };
    }
    const TForm1::Handler coverClicks[6] = {&TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover3Click,
                                            &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::cover6Click};
    for (int i = 0; i < 6; ++i)
        w->covers[i]->onClick = [this, handler = coverClicks[i]] { handle(handler); };
    w->Panel41->onDoubleClick = [this] { handle(&TForm1::Panel41DblClick); };

    // These signals stand for changes by the player, including the cut point keys, because
    // syncControls() blocks them during its own writes.
    connect(w->TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { change([this, position] { form.setCutPoint(position); }); });
    connect(w->CheckBox2, &QCheckBox::toggled, this, [this](bool on) { change([this, on] { form.setAutoCut(on); }); });
    connect(w->CheckBox3, &QCheckBox::toggled, this,
            [this](bool on) { change([this, on] { form.setAutoStart(on); }); });
    connect(w->SpinEdit6, &QSpinBox::valueChanged, this,
            [this](int seconds) { change([this, seconds] { form.setBettingWait(seconds); }); });

    connectKeys();
    // The sync() after each tick applies any new interval or stop that the handler wrote to the
    // state.
    connect(w->Timer1, &QTimer::timeout, this, [this] { handle(&TForm1::Timer1Timer); });
    connect(w->Timer2, &QTimer::timeout, this, [this] { handle(&TForm1::Timer2Timer); });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends further show events, for instance after the window was hidden, but FormShow may run
    // only once.
    if (shown)
        return;
    shown = true;
    // FormShow opens the login window and asks questions, so it is left to the event loop instead
    // of holding up the show event.
    QTimer::singleShot(0, this, [this] { handle(&TForm1::FormShow); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A second close is accepted but does not repeat the handlers.
    if (closed)
        return;
    // Both flags are set before the handlers run, because each is followed by a sync(). `closing`
    // is needed here too, since a close may come from the window system without closeRequested.
    closed = true;
    closing = true;
    // The order counts: the first two save the picture and open the web address, while FormDestroy
    // stops the timers, releases the hotkeys and may end the process.
    handle(&TForm1::FormCloseQuery);
    handle(&TForm1::FormClose);
    handle(&TForm1::FormDestroy);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controller learns the new size first, so the placement and the sync() work from state
    // that fits it. syncWindow() places the regions only when their flags change, so a new size
    // needs its own placeRegions().
    form.windowResized(width(), height());
    placeRegions();
    sync();
}
