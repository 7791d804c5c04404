/*
 * Adds extra buttons, shortcut keys, drawn chips with results, and sounds to a table whose widgets
 * are handed in. Input and display are kept apart: clicks and keys become calls on the form,
 * passed through `change_`, while sync() reads the form's state and brings labels, chips and
 * sounds into line with it. The chip widgets remember what they last showed, so sync() may run
 * often without needless repaints. place() takes its positions from the table's own widgets and so
 * has to follow their layout.
 */
#include "app/table_aids.h"

#include "app/main_window_widgets.h"
#include "app/settings_dialog.h"
#include "app/sound_player.h"
#include "app/widget_sync.h"
#include "assets/artwork.h"
#include "base/number_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
#include <tuple>

namespace {

// The diameters the chip pictures are asked for; a stack that comes out too large for its area is
// shrunk when drawn.
constexpr int kFeltChipDiameter = 44;
constexpr int kBoxChipDiameter = 18;
// The chip bar's aids, after the chips and the recharge button's place.

const QColor kWinColour(120, 230, 140);
const QColor kLossColour(255, 128, 118);
const QColor kEvenColour(240, 232, 200);

}  // namespace

// The chips of one box drawn on the table, with the box's result under or beside them once the
// coup is announced. It takes no clicks: they go to the felt or the box beneath.
class ChipSpot : public QWidget {
public:
    enum class Layout { OnFelt, InBox };

    ChipSpot(QWidget* parent, const char* name, Layout layout, int diameter)
        : QWidget(parent), layout_(layout), diameter_(diameter)
    {
        setObjectName(QLatin1String(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAccessibleName(QStringLiteral("칩"));
    }

    // Repeated calls with the same values end here, which lets every sync() call this for each box
    // without causing a repaint.
    void showChips(qint64 amount, const QString& tag, const QColor& tagColour)
    {
        if (amount == amount_ && tag == tag_ && tagColour == tagColour_)
            return;
        amount_ = amount;
        tag_ = tag;
        tagColour_ = tagColour;
        setToolTip(amount > 0 ? format_money(checked_amount(amount)) : QString());
        setAccessibleDescription((amount > 0 ? format_money(checked_amount(amount)) : QStringLiteral("0")) +
                                 (tag.isEmpty() ? QString() : u' ' + tag));
        // What it shows, for the tools that read the table.
        setProperty("amount", amount);
        setProperty("tag", tag);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QImage stack = artwork::chip_stack(amount_, diameter_);
        QFont font = painter.font();
        font.setBold(true);
        font.setPointSize(layout_ == Layout::OnFelt ? 10 : 8);
        painter.setFont(font);
        // Measured after the font is set, because the areas below are cut to this height.
        const int textHeight = painter.fontMetrics().height();
        // At a height of 100 and a text height of 16, the stack gets the top 82 rows and the
        // result the bottom 16, with 2 between. The room is kept even without a result, so the
        // stack does not jump when one appears.
        if (layout_ == Layout::OnFelt) {
            // The stack stands above the result, both centred, the stack shrunk to fit.
            const QRect stackArea(0, 0, width(), height() - textHeight - 2);
            drawFitted(painter, stack, stackArea, Qt::AlignHCenter | Qt::AlignBottom);
            if (!tag_.isEmpty())
                drawTag(painter, QRect(0, height() - textHeight, width(), textHeight), Qt::AlignCenter);
            return;
        }
        // In a box: the stack at its left, the result after it.
        const QRect stackArea(2, 1, diameter_ + 8, height() - 2);
        const int stackWidth = drawFitted(painter, stack, stackArea, Qt::AlignLeft | Qt::AlignVCenter);
        // A stack 18 wide fills columns 2 to 19 and the text starts at 24. The text area reaches
        // past the widget's right edge, where drawing is clipped.
        if (!tag_.isEmpty())
            drawTag(painter, QRect(4 + stackWidth + 2, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    // Draws `image` inside `area` at its size or smaller; gives the width it took.
    static int drawFitted(QPainter& painter, const QImage& image, const QRect& area, Qt::Alignment align)
    {
        // Giving 0 for a missing picture lets the in-box layout start its text near the left edge.
        if (image.isNull() || area.width() <= 0 || area.height() <= 0)
            return 0;
        // The bounded size equals the picture's own only if it fits both ways, so a picture is
        // shrunk but not enlarged. One of 44 by 60 in an area of 100 by 40 becomes 29 by 40.
        const QSize size = image.size().boundedTo(area.size()) == image.size()
                               ? image.size()
                               : image.size().scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        const int x = align & Qt::AlignLeft ? area.left() : area.left() + (area.width() - size.width()) / 2;
        // QRect::bottom() is the last row inside the area, hence the 1 added. In an area of rows 0
        // to 81, a picture 60 high starts at 22 and ends on row 81.
        const int y = align & Qt::AlignBottom ? area.bottom() - size.height() + 1
                                              : area.top() + (area.height() - size.height()) / 2;
        target.moveTopLeft({x, y});
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
        return size.width();
    }

    void drawTag(QPainter& painter, const QRect& area, Qt::Alignment align)
    {
        // A dark outline keeps the figure readable on the felt and on the box.
        painter.setPen(QColor(0, 0, 0, 200));
        for (const QPoint offset : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1), QPoint(-1, -1)})
            painter.drawText(area.translated(offset), int(align), tag_);
        // The coloured text goes on last, over the four dark copies.
        painter.setPen(tagColour_);
        painter.drawText(area, int(align), tag_);
    }

    Layout layout_;
    int diameter_;
    // No stake is negative, so the first showChips() counts as a change and sets the properties
    // even for an empty box.
    qint64 amount_ = -1;
    QString tag_;
    QColor tagColour_;
};

namespace {

// syncSpots() uses a box's position in this list as the index into the last coup's stakes and
// returns, so the order here has to match that of their all().
const TForm1::BetBox* const kBoxesInOrder[7] = {
    &TForm1::kBetBoxes.player,  &TForm1::kBetBoxes.banker,      &TForm1::kBetBoxes.tie,
    &TForm1::kBetBoxes.super6,  &TForm1::kBetBoxes.player_pair, &TForm1::kBetBoxes.banker_pair,
    &TForm1::kBetBoxes.picture,
};

QPushButton* aidButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A click on one of these buttons leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setAccessibleDescription(tip);
    return button;
}

// A box's result as the player reads it: what it won or lost, or even.
std::pair<QString, QColor> result_tag(qint64 stake, qint64 returned)
{
    // `returned` includes the stake itself. For a stake of 1000, 2000 back shows as a win of 1000,
    // 1000 back as even and 0 back as a loss of 1000. The sign is written by hand, so the amount
    // formatted is positive in both cases.
    const qint64 net = returned - stake;
    if (net > 0)
        return {u'+' + format_money(checked_amount(net)), kWinColour};
    if (net < 0)
        return {u'-' + format_money(checked_amount(-net)), kLossColour};
    return {QStringLiteral("±0"), kEvenColour};
}

}  // namespace

// `widgets` is copied, but it holds only pointers: the widgets and the card and box arrays must
// stay alive as long as this object. Only `overBoxes` may be null. The buttons, labels and chips
// made here are children of the table's widgets, which delete them. Their positions are not set
// until place() runs.
TableAids::TableAids(QWidget* window, TForm1& form, const TableAidsWidgets& widgets, Change change)
    : QObject(window), window_(window), form_(form), w_(widgets), change_(std::move(change))
{
    settingsButton_ = aidButton(w_.header, "settingsButton", QStringLiteral("설정"),
                                QStringLiteral("배팅 대기시간, 딜 속도, 결과 표시 시간, 소리 (F10)"));
    connect(settingsButton_, &QPushButton::clicked, this, &TableAids::openSettings);
    rebet_ = aidButton(w_.chipBar, "rebetButton", QStringLiteral("재배팅"),
                       QStringLiteral("지난 게임의 배팅을 다시 합니다 (R)"));
    undoChip_ = aidButton(w_.chipBar, "undoChipButton", QStringLiteral("한 칩 취소"),
                          QStringLiteral("마지막에 놓은 칩을 거둡니다 (Backspace). 상자를 오른쪽 클릭하면 그 "
                                         "상자의 배팅을 거둡니다."));
    connect(rebet_, &QPushButton::clicked, this, [this] { change_([this] { form_.rebetClick(); }); });
    connect(undoChip_, &QPushButton::clicked, this, [this] { change_([this] { form_.undoChipClick(); }); });

    // The shortcuts belong to the window, so they work whichever of its widgets has the focus,
    // unless a field claims the key for typing.
    const auto key = [&](const QKeySequence& sequence, const char* name, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(sequence, window_);
        shortcut->setObjectName(QLatin1String(name));
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_R), "rebetShortcut", [this] { change_([this] { form_.rebetClick(); }); });
    key(QKeySequence(Qt::Key_Backspace), "undoChipShortcut", [this] { change_([this] { form_.undoChipClick(); }); });
    key(QKeySequence(Qt::Key_F10), "settingsShortcut", [this] { openSettings(); });

    beforeDeal_ = new QLabel(w_.chipBar);
    beforeDeal_->setObjectName(QStringLiteral("cash1BeforeDeal"));
    beforeDeal_->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    beforeDeal_->setStyleSheet(QStringLiteral("color: #d9c98f; font-weight: bold;"));
    beforeDeal_->setToolTip(QStringLiteral("딜 전 보유금액: 결과가 발표되면 새 금액이 보입니다."));
    beforeDeal_->setAttribute(Qt::WA_TransparentForMouseEvents);
    beforeDeal_->hide();

    feltSpots_[0] = new ChipSpot(w_.felts[0], "playerFeltChips", ChipSpot::Layout::OnFelt, kFeltChipDiameter);
    feltSpots_[1] = new ChipSpot(w_.felts[1], "bankerFeltChips", ChipSpot::Layout::OnFelt, kFeltChipDiameter);
    for (QWidget* felt : w_.felts) {
        felt->installEventFilter(this);
        felt->setCursor(Qt::PointingHandCursor);
    }
    for (int i = 0; i < 7; ++i) {
        BetBoxWidgets& box = (*w_.boxes)[static_cast<std::size_t>(i)];
        const QByteArray name = box.amount->objectName().toLatin1() + "Chips";
        // The chips share the amount's parent, which is what lets place() copy the amount's
        // geometry unchanged.
        boxSpots_[std::size_t(i)] = new ChipSpot(box.amount->parentWidget(), name.constData(), ChipSpot::Layout::InBox,
                                                 kBoxChipDiameter);
        // A new child lies on top of its siblings, so without this the chips would cover that bar.
        if (w_.overBoxes)
            boxSpots_[std::size_t(i)]->stackUnder(w_.overBoxes);
        for (QWidget* part :
             {static_cast<QWidget*>(box.caption), static_cast<QWidget*>(box.icon), static_cast<QWidget*>(box.amount)})
            part->installEventFilter(this);
        box.caption->setCursor(Qt::PointingHandCursor);
    }
    sounds_ = new SoundPlayer(this);
    // Starting from the present state keeps the first sync() from playing sounds for what happened
    // earlier.
    heard_ = SoundMarks::of(form_.state);
}

TableAids::~TableAids() = default;

// Pairs a box on the screen with its entry in the form by their shared click handler, so the order
// of the widgets may differ from kBoxesInOrder. Without a match it gives the first entry, Player.
const TForm1::BetBox& TableAids::boxOf(int index) const
{
    const BetBoxWidgets& widgets = (*w_.boxes)[static_cast<std::size_t>(index)];
    for (const TForm1::BetBox* box : kBoxesInOrder)
        if (box->click == widgets.iconClick)
            return *box;
    return *kBoxesInOrder[0];
}

// Clicks on the felts and the boxes: the left button bets the chosen chip as the box's own
// control does, the right takes the box's bet back.
bool TableAids::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a double click is an event of its own kind and passes on, but its
    // release is handled below, so two quick clicks both count.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const TForm1::BetBox* box = nullptr;
    bool leftClickIsOurs = false;
    if (watched == w_.felts[0] || watched == w_.felts[1]) {
        box = watched == w_.felts[0] ? &TForm1::kBetBoxes.player : &TForm1::kBetBoxes.banker;
        leftClickIsOurs = true;
    }
    // Skipped when a felt was hit, as `box` is then already set.
    for (int i = 0; i < 7 && !box; ++i) {
        const BetBoxWidgets& widgets = (*w_.boxes)[static_cast<std::size_t>(i)];
        if (watched == widgets.caption || watched == widgets.icon || watched == widgets.amount) {
            box = &boxOf(i);
            leftClickIsOurs = watched == widgets.caption;  // the icon and the amount bet on their own
        }
    }
    if (!box)
        return false;
    const bool right = mouse->button() == Qt::RightButton;
    if (!right && !(leftClickIsOurs && mouse->button() == Qt::LeftButton))
        return false;
    // The press is swallowed without any effect, and the action waits for the release. Letting go
    // outside the widget therefore cancels the click. Both events end here, so the widget does not
    // act on them as well.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
        if (right)
            change_([this, box] { form_.takeBackClick(*box); });
        else
            change_([this, box] { form_.run(box->click); });
    }
    return true;
}

void TableAids::openSettings()
{
    // The callback goes through `change_` like the other actions and carries its values by copy.
    auto* dialog = new SettingsDialog(window_, form_.state.SpinEdit6, form_.state.settings,
                                      [this](int wait, const TableSettings& settings) {
                                          change_([this, wait, settings] { form_.applySettings(wait, settings); });
                                      });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and the table keeps running behind the dialog, so the dialog lives on
    // the heap and deletes itself when closed.
    dialog->open();
}

void TableAids::place()
{
    const QRect training = w_.trainingButton->geometry();
    // With the training button at 500, this one covers 428 to 491, which leaves a gap of 8.
    settingsButton_->setGeometry(training.left() - 8 - 64, training.top(), 64, training.height());
    const QRect recharge = w_.recharge->geometry();
    // QRect::right() is the last column inside, so 1 is added before the gap. The undo button is
    // placed the same way from this one, so the order of the two calls matters.
    rebet_->setGeometry(QRect({recharge.right() + 1 + layout::kBetAidGap, recharge.top()}, layout::kRebetButton));
    undoChip_->setGeometry(
        QRect({rebet_->geometry().right() + 1 + layout::kBetAidGap, recharge.top()}, layout::kUndoChipButton));
    beforeDeal_->setGeometry(w_.cash1->geometry());

    // The chips of Player and Banker lie beside the cards, on the side of the betting area.
    const std::array<PictureBox*, 6>& cards = *w_.cards;
    // Card 2 bounds Player's chips and card 3 Banker's. Both geometries are used as positions
    // inside the felts.
    const QRect playerLast = cards[2]->geometry();
    const int right = playerLast.right() + 5;
    // In a felt 400 wide with the card ending at column 250, the chips start at 255 and are 139
    // wide, which leaves 6 at the edge. In a narrow felt the width stops at 0 instead of going
    // negative.
    feltSpots_[0]->setGeometry(right, playerLast.top(), std::max(0, w_.felts[0]->width() - right - 6),
                               playerLast.height());
    const QRect bankerFirst = cards[3]->geometry();
    // The mirror image: with the card at 150, the chips cover 6 to 144 and stay 5 short of it.
    feltSpots_[1]->setGeometry(6, bankerFirst.top(), std::max(0, bankerFirst.left() - 11), bankerFirst.height());
    for (std::size_t i = 0; i < 7; ++i) {
        boxSpots_[i]->setGeometry((*w_.boxes)[i].amount->geometry());
    }
}

void TableAids::sync()
{
    const TableState& s = form_.state;
    // The bankroll figure may have moved since the last place(), and this label has to lie exactly
    // over it.
    if (beforeDeal_->geometry() != w_.cash1->geometry())
        beforeDeal_->setGeometry(w_.cash1->geometry());
    // The state has no separate flag read here: black as the figure's colour is the sign that it
    // is hidden.
    const bool hidden = s.cash1Color == QColor(Qt::black);
    // The hidden figure still holds the bankroll from before the deal; the credit shows at the
    // announcement.
    showText(beforeDeal_, QStringLiteral("딜 전 ") + s.cash1);
    showIf(beforeDeal_, hidden);
    if (hidden)
        beforeDeal_->raise();
    syncSpots();
    playSounds();
}

// The chips on each box: the bets of this betting time, or the announced coup's stakes with
// what each box won or lost until the table clears.
void TableAids::syncSpots()
{
    const TableState& s = form_.state;
    const LastCoup& coup = s.lastCoup;
    for (int i = 0; i < 7; ++i) {
        const TForm1::BetBox& box = boxOf(i);
        // `i` follows the order of the widgets and `slot` that of kBoxesInOrder. Comparing
        // addresses works because boxOf() returns one of the listed objects, so the search
        // succeeds and `slot` lies between 0 and 6.
        const std::size_t slot = static_cast<std::size_t>(
            std::find(std::begin(kBoxesInOrder), std::end(kBoxesInOrder), &box) - std::begin(kBoxesInOrder));
        const qint64 stake = coup.shown ? coup.stakes.all()[slot] : s.*box.stake;
        QString tag;
        QColor colour;
        // A box without a stake gets no tag; otherwise 0 staked and 0 returned would show as an
        // even result.
        if (coup.shown && stake > 0)
            std::tie(tag, colour) = result_tag(stake, coup.returns.all()[slot]);
        boxSpots_[std::size_t(i)]->showChips(stake, tag, colour);
        // Player's and Banker's chips are drawn twice, in their box and on their felt, from the
        // same values.
        if (&box == &TForm1::kBetBoxes.player)
            feltSpots_[0]->showChips(stake, tag, colour);
        if (&box == &TForm1::kBetBoxes.banker)
            feltSpots_[1]->showChips(stake, tag, colour);
    }
}

void TableAids::playSounds()
{
    const TableState& s = form_.state;
    const SoundMarks now = SoundMarks::of(s);
    // Quiet until a game runs: the restore at start moves the table without the player.
    const bool playing = s.autogame1 || s.autogame11;
    if (playing && s.settings.sound)
        for (const sound_effects::Effect effect : sounds_between(heard_, now))
            sounds_->play(effect, s.settings.volume);
    // Moved on even when nothing was played, so turning the sound on or starting a game does not
    // set off the sounds missed until then.
    heard_ = now;
}
