/*
 * Paints and feeds the widgets that quiz a player on the third-card rules: a grid of accuracy per
 * cell, two face-up hands, a bar for calls during play and the practice tab. Control runs in a
 * loop: a click goes through the RunHandler to a TForm1 method, and a later sync reads the form's
 * training state back into the widgets. Each sync remembers what it last showed and returns early
 * when that has not changed, so whatever changes the displayed state must also change
 * drillRevision. The painting widgets keep copies of what they are given and draw from those
 * alone.
 */
#include "app/drill_views.h"

#include "app/training_look.h"
#include "assets/artwork.h"
#include "game/cards.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These two are references, so the drill uses the chart's own colour objects and a change to the
// chart's colours shows here as well.
const QColor& kText = kChartText;
const QColor& kGrid = kChartGrid;
const QColor kHeading(0xff, 0xe9, 0xa3);
const QColor kUnasked(0x14, 0x2e, 0x20);
const QColor kGood(0x2f, 0x6b, 0x3f);
const QColor kFair(0x8a, 0x6d, 0x1f);
const QColor kPoor(0x8b, 0x2d, 0x2d);
const QColor kLit(0xff, 0xd6, 0x5a);
// Accuracy at or above these is shown as good, then as fair; below, as poor.
constexpr int kGoodPercent = 90;
constexpr int kFairPercent = 60;

// Both tables of the tableau share this label column, which keeps their left edges aligned
// although one has ten columns and the other eleven.
constexpr int kLabelWidth = 46;
constexpr int kTitleHeight = 18;
// The tableau's rows: the Player's header and two rows, the Banker's header and eight rows.
constexpr int kTableauRows = 12;
constexpr int kTableauLegend = 46;
// Spent in two halves of 7 pixels, one above the Banker's title and one above the legend.
constexpr int kTableauGaps = 14;

// Keeps one decimal: 2500 ms reads 2.5, followed by the Korean word for seconds.
QString seconds_text(qint64 millis)
{
    return QString::number(double(millis) / 1000.0, 'f', 1) + QStringLiteral("초");
}

}  // namespace

// ---- The tableau --------------------------------------------------------------------------

DrillTableau::DrillTableau(QWidget* parent) : QWidget(parent)
{
    // The height is the paint code's own sum with rows at their lowest height: 36 + 192 + 14 + 46
    // = 288. A row or gap added in paintEvent must be added here too, or the legend loses its
    // room.
    setMinimumSize(300, kTitleHeight * 2 + 16 * kTableauRows + kTableauGaps + kTableauLegend);
}

// Both arguments are copied, so a later repaint does not depend on the caller's map still being
// there. An empty `lit` lights no cell.
void DrillTableau::setCells(const std::map<DrillCell, CellRecord>& cells, std::optional<DrillCell> lit)
{
    cells_ = cells;
    lit_ = lit;
    update();
}

void DrillTableau::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The rows take the height there is, within reason.
    const int rowHeight = std::clamp((height() - 2 * kTitleHeight - kTableauGaps - kTableauLegend) / kTableauRows, 16,
                                     26);
    QFont small = font();
    small.setPointSizeF(8.5);
    QFont bold = small;
    bold.setBold(true);

    // Draws one cell from its record; a cell with no record, or one never asked, gets the neutral
    // fill and a dot. The painter's pen, font and brush are shared by all these lambdas, so each
    // sets what it needs before drawing.
    const auto drawCell = [&](QRect box, const DrillCell& cell) {
        const auto found = cells_.find(cell);
        const bool asked = found != cells_.end() && found->second.asked > 0;
        // The `asked` test also keeps this from dividing by zero. The colour is chosen from the
        // rounded value, so 179 right of 200 is 89.5, rounds to 90 and is shown as good, in
        // agreement with the number printed in the cell.
        const int percent = asked ? qRound(100.0 * found->second.right / found->second.asked) : 0;
        const QColor fill = !asked                    ? kUnasked
                            : percent >= kGoodPercent ? kGood
                            : percent >= kFairPercent ? kFair
                                                      : kPoor;
        p.fillRect(box, fill);
        p.setPen(kGrid);
        // A one-pixel outline covers one column and one row more than its rectangle's size, so the
        // box is shrunk by one to keep the line from spilling into the next cell.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const bool lit = lit_ == cell;
        p.setFont(lit ? bold : small);
        p.setPen(lit ? kLit : kText);
        QString text = asked ? QString::number(percent) : QStringLiteral("·");
        // The rule's answer takes the place of the percentage in the lit cell, while the fill
        // still shows the accuracy.
        if (lit)
            text = drill_answer(cell) ? QStringLiteral("D") : QStringLiteral("S");
        p.drawText(box, Qt::AlignCenter, text);
        // `asked` has to come first: it is true only when the record was found, which makes
        // `found` valid to read here.
        if (asked && found->second.review) {
            p.setBrush(QColor(0xff, 0x5a, 0x4a));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRect(box.right() - 5, box.top() + 2, 4, 4));
            // Without this the red brush would stay set, and the next drawRect, for the lit border
            // or the following cell, would fill the whole cell over its text.
            p.setBrush(Qt::NoBrush);
        }
        if (lit) {
            // A two-pixel pen straddles its rectangle's edge, so the border is moved inwards to
            // stay inside the cell.
            p.setPen(QPen(kLit, 2));
            p.drawRect(box.adjusted(1, 1, -1, -1));
        }
    };
    const auto drawHeader = [&](QRect box, const QString& text) {
        p.fillRect(box, QColor(0x17, 0x36, 0x26));
        p.setPen(kGrid);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(kHeading);
        p.setFont(bold);
        p.drawText(box, Qt::AlignCenter, text);
    };
    const auto drawTitle = [&](int y, const QString& text) {
        p.setPen(kHeading);
        p.setFont(bold);
        p.drawText(QRect(0, y, width(), kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    // Columns after the label column share the width left.
    const auto columnBox = [&](int column, int columns, int y) {
        // Both edges come from the running share of the width, multiplied before dividing, so
        // neighbours meet exactly and the rounding is spread out. With width 300 and ten columns,
        // 254 pixels are shared: the first columns span 46 to 71, 71 to 96 and 96 to 122, and the
        // last ends at 300.
        const int left = kLabelWidth + (width() - kLabelWidth) * column / columns;
        const int right = kLabelWidth + (width() - kLabelWidth) * (column + 1) / columns;
        return QRect(left, y, right - left, rowHeight);
    };

    // `y` is the top of the row being drawn. The row loops advance it before drawing, so after a
    // loop it still points at the last row, and the next block adds a row height as well as its
    // gap.
    int y = 0;
    drawTitle(y, QStringLiteral("플레이어: 두 장의 합 (P2)"));
    y += kTitleHeight;
    drawHeader(QRect(0, y, kLabelWidth, rowHeight), QStringLiteral("P2"));
    for (int total = 0; total <= 9; ++total)
        drawHeader(columnBox(total, 10, y), QString::number(total));
    // For the Player's question the cell's third field is no card: it is 1 when the Banker holds a
    // natural and 0 otherwise. These keys must match the ones the records are stored under, or the
    // cells would look unasked.
    for (int natural = 0; natural <= 1; ++natural) {
        y += rowHeight;
        drawHeader(QRect(0, y, kLabelWidth, rowHeight), natural ? QStringLiteral("B 8·9") : QStringLiteral("보통"));
        for (int total = 0; total <= 9; ++total)
            drawCell(columnBox(total, 10, y), {DrillQuestion::PlayerDraws, total, natural});
    }
    y += rowHeight + kTableauGaps / 2;
    drawTitle(y, QStringLiteral("뱅커: 두 장의 합 (B2) × 플레이어 세 번째 카드 (P3)"));
    y += kTitleHeight;
    drawHeader(QRect(0, y, kLabelWidth, rowHeight), QStringLiteral("B2"));
    drawHeader(columnBox(0, 11, y), QStringLiteral("멈춤"));
    for (int third = 0; third <= 9; ++third)
        drawHeader(columnBox(third + 1, 11, y), QString::number(third));
    // The rows stop at 7 because a Banker total of 8 or 9 is a natural, which ends the coup with
    // no draw to decide.
    for (int total = 0; total <= 7; ++total) {
        y += rowHeight;
        drawHeader(QRect(0, y, kLabelWidth, rowHeight), QString::number(total));
        // A third of -1 means the Player stood. It falls in column 0 and the card values 0 to 9 in
        // columns 1 to 10, hence the shift by one and the eleven columns.
        for (int third = -1; third <= 9; ++third)
            drawCell(columnBox(third + 1, 11, y), {DrillQuestion::BankerDraws, total, third});
    }
    y += rowHeight + kTableauGaps / 2;
    p.setFont(small);
    p.setPen(kText);
    // The legend takes all the height left over. At the minimum size it starts at 242 and has the
    // 46 pixels reserved for it; once the rows reach their maximum of 26, further height ends up
    // here.
    p.drawText(QRect(0, y, width(), height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("숫자: 칸의 정답률(%) · 초록 90% 이상, 노랑 60% 이상, 빨강 그 아래 · 빨간 점: 복습 "
                              "중 · 금색 테두리: 방금 답한 칸 (D 받음, S 멈춤) · 멈춤: 플레이어가 멈췄을 때"));
}

// ---- The hands ----------------------------------------------------------------------------

namespace {
// Cards are drawn at three quarters of the table's size, each one overlapping the last so
// that its index corner stays in view.
constexpr QSize kCardShown{63, 84};
constexpr int kCardStep = 42;
// Room for three cards: 63 + 2 * 42 = 147 pixels.
constexpr int kHandWidth = kCardShown.width() + 2 * kCardStep;

int hand_total(const std::array<int, 3>& cards)
{
    int total = 0;
    // A code of 0 is an empty place and is skipped before card_value is asked. Only the last digit
    // of the sum counts, so values of 7 and 8 make 15 and a total of 5.
    for (int code : cards)
        total += code ? card_value(code) : 0;
    return total % 10;
}
}  // namespace

DrillHands::DrillHands(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(2 * kHandWidth + 40, kTitleHeight + kCardShown.height() + 8);
}

void DrillHands::setHands(const std::array<int, 3>& player, const std::array<int, 3>& banker, bool totals)
{
    // Equal hands cause no repaint, so a caller may pass the same ones repeatedly at little cost.
    if (player == player_ && banker == banker_ && totals == totals_)
        return;
    player_ = player;
    banker_ = banker;
    totals_ = totals;
    update();
}

void DrillHands::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont caption = font();
    caption.setPointSizeF(10.5);
    caption.setBold(true);
    p.setFont(caption);
    // Half of the spare width separates the hands and the rest stays to the right of the Banker's.
    // At the minimum width of 334 the spare is 40, so the Banker's hand starts at 147 + 20 = 167.
    const int gap = std::max(20, width() - 2 * kHandWidth) / 2;
    // The entries refer to the member arrays instead of copying them, which is fine as the table
    // lives only for this paint.
    const struct {
        const std::array<int, 3>& cards;
        QString name;
        QColor colour;
        int left;
    } hands[] = {
        {player_, QStringLiteral("플레이어"), QColor(0x6f, 0xa8, 0xff), 0},
        {banker_, QStringLiteral("뱅커"), QColor(0xff, 0x7a, 0x6e), kHandWidth + gap},
    };
    for (const auto& hand : hands) {
        QString title = hand.name;
        if (totals_)
            title += QStringLiteral("  %1").arg(hand_total(hand.cards));
        p.setPen(hand.colour);
        p.drawText(QRect(hand.left, 0, kHandWidth, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        int x = hand.left;
        for (int code : hand.cards) {
            // A code without a picture is passed over before `x` advances, so it leaves no hole in
            // the hand.
            const QImage face = artwork::card_face(code);
            if (face.isNull())
                continue;
            p.drawImage(QRect(QPoint(x, kTitleHeight + 4), kCardShown), face);
            x += kCardStep;
        }
    }
}

// ---- Texts --------------------------------------------------------------------------------

QString drill_cell_text(const DrillCell& cell)
{
    // The meaning of `third` depends on the question: for the Player it flags a Banker natural,
    // for the Banker it is the value of the Player's card, or -1 when he stood. The question must
    // therefore be tested first.
    if (cell.question == DrillQuestion::PlayerDraws)
        return QStringLiteral("플레이어 %1%2")
            .arg(cell.total)
            .arg(cell.third ? QStringLiteral(" · 뱅커 내추럴") : QString());
    if (cell.third < 0)
        return QStringLiteral("뱅커 %1 · 플레이어 멈춤").arg(cell.total);
    return QStringLiteral("뱅커 %1 · P3 %2").arg(cell.total).arg(cell.third);
}

QString drill_feedback_html(const DrillFeedback& feedback, qint64 millis)
{
    // This is the answer the rule gives, not the one the player chose; `right` tells whether the
    // two agreed.
    const QString answer = feedback.answer ? QStringLiteral("받음") : QStringLiteral("멈춤");
    const QString verdict = feedback.right
                                ? QStringLiteral(
                                      "<span style='color:#7be08f; font-weight:bold'>✔ 맞았습니다</span> (%1 → %2, %3)")
                                      .arg(drill_cell_text(feedback.cell), answer, seconds_text(millis))
                                : QStringLiteral(
                                      "<span style='color:#ff7a6e; font-weight:bold'>✘ 틀렸습니다</span> (%1 → 정답은 "
                                      "<b>%2</b>, %3)")
                                      .arg(drill_cell_text(feedback.cell), answer, seconds_text(millis));
    // The rule is plain text put into rich text, so it is escaped to keep a character such as <
    // from being read as markup. The cell's text needs no escaping, as it is built from fixed
    // words and numbers.
    return verdict + QStringLiteral("<br>") + drill_rule_text(feedback.cell).toHtmlEscaped();
}

namespace {

QPushButton* answer_button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A focused push button takes the Space key as a click on itself. Without focus the buttons
    // leave the keyboard with whichever widget had it, also after a mouse click.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(30);
    return button;
}

QLabel* line(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

QString calls_score_text(const CallState& c)
{
    return QStringLiteral("게임 중 콜: 맞힘 %1 · 틀림 %2 · 놓침 %3").arg(c.right).arg(c.wrong).arg(c.missed);
}

QString question_text(DrillQuestion question)
{
    return question == DrillQuestion::PlayerDraws ? QStringLiteral("플레이어가 세 번째 카드를 받을까요?")
                                                  : QStringLiteral("뱅커가 세 번째 카드를 받을까요?");
}

}  // namespace

// ---- The call bar -------------------------------------------------------------------------

CallBar::CallBar(TForm1& form, const RunHandler& run, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("callBar"));
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    question = line(this, "callQuestion");
    draw = answer_button(this, "callDraw", QStringLiteral("받음 (D)"));
    stand = answer_button(this, "callStand", QStringLiteral("멈춤 (S)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(draw);
    buttons->addWidget(stand);
    feedback = line(this, "callFeedback");
    feedback->setTextFormat(Qt::RichText);
    feedback->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    score = line(this, "callScore");
    layout->addWidget(question);
    layout->addLayout(buttons);
    layout->addWidget(feedback, 1);
    layout->addWidget(score);
    // The handler is copied into the connection but the form is held by reference, so the form
    // must outlive this bar.
    connect(draw, &QPushButton::clicked, this, [&form, run] { run([&form] { form.callAnswerClick(true); }); });
    connect(stand, &QPushButton::clicked, this, [&form, run] { run([&form] { form.callAnswerClick(false); }); });
    // A child hidden explicitly stays hidden when its parent is shown, so the bar appears only
    // once sync asks for it.
    hide();
}

void CallBar::sync(const TForm1& form)
{
    const CallState& c = form.training.calls;
    // Requiring a pending or a last call also protects the code below, which reads `c.last`
    // without a test when nothing is pending.
    const bool visible = c.on && !form.state.Panel2 && (c.pending || c.last);
    if (isVisible() != visible)
        setVisible(visible);
    // The countdown text is part of the key because the question quotes it: a tick that changes
    // only cash5 must still refresh the label. The key is not stored while the bar is hidden.
    const std::pair<qint64, QString> key{form.training.drillRevision, form.state.cash5};
    if (!visible || key == shown)
        return;
    shown = key;
    draw->setEnabled(c.pending.has_value());
    stand->setEnabled(c.pending.has_value());
    if (c.pending) {
        question->setText(
            QStringLiteral("콜: %1 (남은 시간 %2초)").arg(question_text(c.pending->question), form.state.cash5));
        feedback->setText(
            QStringLiteral("받음(D) 또는 멈춤(S)으로 답하세요. 답하지 않으면 놓친 콜이 되고 게임은 "
                           "계속됩니다."));
    } else {
        question->setText(QStringLiteral("콜: %1").arg(question_text(c.last->cell.question)));
        // A missed call was never answered and has no answer time to show, so its text is built
        // here and not by drill_feedback_html, which prints one.
        feedback->setText(c.lastMissed
                              ? QStringLiteral("<span style='color:#ff7a6e; font-weight:bold'>⏱ 놓쳤습니다</span> "
                                               "(%1 → 정답은 <b>%2</b>)<br>%3")
                                    .arg(drill_cell_text(c.last->cell),
                                         c.last->answer ? QStringLiteral("받음") : QStringLiteral("멈춤"),
                                         drill_rule_text(c.last->cell).toHtmlEscaped())
                              : drill_feedback_html(*c.last, c.lastMillis));
    }
    score->setText(calls_score_text(c));
}

// ---- 연습: the drill tab ------------------------------------------------------------------

namespace {

// Holds no drill state of its own beyond the revision last shown: clicks go out to the form, and
// sync is what changes the labels and buttons afterwards.
class DrillTab : public TrainingTab {
public:
    DrillTab(TForm1& form, const RunHandler& run) : TrainingTab(nullptr)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(6);
        hands = new DrillHands(this);
        hands->setObjectName(QStringLiteral("drillHands"));
        question = line(this, "drillQuestion");
        question->setStyleSheet(QStringLiteral("font-size: 11.5pt; font-weight: bold; color: #ffe9a3;"));
        draw = answer_button(this, "drillDraw", QStringLiteral("받음 (D)"));
        stand = answer_button(this, "drillStand", QStringLiteral("멈춤 (S)"));
        next = answer_button(this, "drillNext", QStringLiteral("다음 (Space)"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(draw);
        buttons->addWidget(stand);
        buttons->addWidget(next);
        feedback = line(this, "drillFeedback");
        feedback->setTextFormat(Qt::RichText);
        feedback->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        score = line(this, "drillScore");
        // Kept in a local because sync never touches it: the button stays enabled in every state,
        // and the tab owns it as its parent.
        auto* reset = answer_button(this, "drillReset", QStringLiteral("연습 기록 초기화"));
        calls = new QCheckBox(QStringLiteral("게임 중 콜"), this);
        calls->setObjectName(QStringLiteral("drillCalls"));
        calls->setFocusPolicy(Qt::NoFocus);
        calls->setToolTip(
            QStringLiteral("켜면 게임에서 첫 네 장이 열린 뒤, 세 번째 카드 전에 플레이어와 뱅커가 "
                           "받는지 맞힙니다 (배팅 대기시간만큼 기다림)."));
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(calls);
        bottom->addStretch(1);
        bottom->addWidget(reset);
        left->addWidget(hands);
        left->addWidget(question);
        left->addLayout(buttons);
        left->addWidget(feedback, 1);
        left->addWidget(score);
        left->addLayout(bottom);
        tableau = new DrillTableau(this);
        tableau->setObjectName(QStringLiteral("drillTableau"));
        layout->addLayout(left, 1);
        layout->addWidget(tableau, 1);

        connect(draw, &QPushButton::clicked, this, [&form, run] { run([&form] { form.drillAnswerClick(true); }); });
        connect(stand, &QPushButton::clicked, this, [&form, run] { run([&form] { form.drillAnswerClick(false); }); });
        connect(next, &QPushButton::clicked, this, [&form, run] { run([&form] { form.drillNextClick(); }); });
        connect(reset, &QPushButton::clicked, this, [&form, run] { run([&form] { form.drillResetClick(); }); });
        connect(calls, &QCheckBox::toggled, this, [&form, run](bool on) { run([&form, on] { form.setCalls(on); }); });
    }

    void sync(const TForm1& f) override
    {
        const TrainingState& t = f.training;
        // The revision is the only thing compared here, so a change to the calls setting or score
        // must raise it as well to become visible.
        if (t.drillRevision == shown)
            return;
        shown = t.drillRevision;
        const DrillState& d = t.drill;
        if (calls->isChecked() != t.calls.on) {
            // setChecked emits toggled just as a click does. Unblocked, copying the state into the
            // box would call setCalls again as if the player had switched it.
            const QSignalBlocker blocker(calls);
            calls->setChecked(t.calls.on);
        }
        // With no questions there is no hand to read, so the method leaves before touching the
        // hands, feedback, score and tableau. The revision is already recorded, so the questions'
        // arrival must come with a new one.
        if (!d.questions) {
            question->setText(QStringLiteral("게임을 불러오면 연습을 시작합니다."));
            draw->setEnabled(false);
            stand->setEnabled(false);
            next->setEnabled(false);
            return;
        }
        const bool done = d.finished.has_value();
        // Once a hand is answered through, it is read from `finished` and its step is the number
        // of its cells; until then the hand and step come from the question source. The reference
        // is used only within this call.
        const DrillHand& hand = done ? *d.finished : d.questions->hand();
        const std::size_t step = done ? hand.cells.size() : d.questions->step();
        // The Player's three cards come first, then the Banker's three, with 0 for a card not
        // taken. A card still to be kept secret is passed on as 0 too.
        const auto& c = hand.coup.cards;
        // The Player's third card is on show from the Banker's question on; the Banker's once
        // the hand is answered through.
        hands->setHands({c[0], c[1], step >= 1 ? c[2] : 0}, {c[3], c[4], done ? c[5] : 0}, done);
        question->setText(questionText(hand, step, done));
        // Answering and moving on exclude each other: the answer buttons work until the hand is
        // finished, and only then does the next button.
        draw->setEnabled(!done);
        stand->setEnabled(!done);
        next->setEnabled(done);
        feedback->setText(d.feedback ? drill_feedback_html(*d.feedback, d.millis)
                                     : QStringLiteral("받음(D) 또는 멈춤(S)으로 답하세요. 틀린 칸은 세 번 연속 맞힐 "
                                                      "때까지 더 자주 나옵니다."));
        score->setText(scoreText(d) + u'\n' + calls_score_text(t.calls));
        // The cell of the latest feedback is the one lit; before any answer there is none.
        tableau->setCells(d.questions->progress().cells, d.feedback ? std::optional(d.feedback->cell) : std::nullopt);
    }

private:
    static QString questionText(const DrillHand& hand, std::size_t step, bool done)
    {
        if (done) {
            const Coup& coup = hand.coup;
            const QString winner = coup.ptotal > coup.btotal   ? QStringLiteral("플레이어 승")
                                   : coup.btotal > coup.ptotal ? QStringLiteral("뱅커 승")
                                                               : QStringLiteral("타이");
            return QStringLiteral("플레이어 %1 : 뱅커 %2, %3. 다음 (Space)으로 새 카드를 받습니다.")
                .arg(coup.ptotal)
                .arg(coup.btotal)
                .arg(winner);
        }
        if (step == 0)
            return question_text(DrillQuestion::PlayerDraws);
        // Whether the Player drew is read from the dealt card, so the wording follows the rules
        // even when the question about the Player was answered wrongly.
        return hand.coup.cards[2] ? QStringLiteral("플레이어가 한 장을 받았습니다. 뱅커가 세 번째 카드를 받을까요?")
                                  : QStringLiteral("플레이어는 멈췄습니다. 뱅커가 세 번째 카드를 받을까요?");
    }

    static QString scoreText(const DrillState& d)
    {
        const DrillProgress& p = d.questions->progress();
        const int asked = p.asked();
        // Both the percentage and the average time below divide by this count, so zero has to
        // leave here.
        if (asked == 0)
            return QStringLiteral("아직 답한 문제가 없습니다.");
        const int review = int(
            std::count_if(p.cells.begin(), p.cells.end(), [](const auto& entry) { return entry.second.review; }));
        // With 17 right of 20 and 50000 ms in all, this reads 85% and an average of 2.5 seconds.
        // The last two numbers cover the current session, the others the whole record.
        return QStringLiteral("점수 %1 / %2 (정답률 %3%) · 평균 답 시간 %4 · 복습할 칸 %5개 · 이번 연습 %6 / %7")
            .arg(p.right())
            .arg(asked)
            .arg(qRound(100.0 * p.right() / asked))
            .arg(seconds_text(p.millis() / asked))
            .arg(review)
            .arg(d.sessionRight)
            .arg(d.sessionAsked);
    }

    DrillHands* hands = nullptr;
    QLabel* question = nullptr;
    QPushButton* draw = nullptr;
    QPushButton* stand = nullptr;
    QPushButton* next = nullptr;
    QLabel* feedback = nullptr;
    QLabel* score = nullptr;
    QCheckBox* calls = nullptr;
    DrillTableau* tableau = nullptr;
    // Starts at -1 so that the first sync fills the tab, as long as real revisions are not
    // negative.
    qint64 shown = -1;
};

}  // namespace

TrainingTab* make_drill_tab(TForm1& form, const RunHandler& run)
{
    // The tab is created without a parent, so the caller has to place it in a widget that takes
    // ownership, or delete it.
    return new DrillTab(form, run);
}
