// The tabs of the training centre: odds, statistics, chart, log, the drill, strategy and help.
#include "app/cached_painting.h"
#include "app/drill_views.h"
#include "app/strategy_tab.h"
#include "app/training_chart.h"
#include "app/training_look.h"
#include "app/training_panel.h"
#include "base/number_text.h"
#include "game/card_text.h"
#include "game/cards.h"
#include "game/payout.h"
#include "game/third_card.h"
#include "training/statistics.h"
#include "training/unseen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kFavourable(255, 214, 90);

// Builds a table with headers and no rows; the caller sets the row count before filling cells.
// Editing, selection and focus are off, so the table only shows figures and key presses stay with
// whatever has the focus.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setItemDelegate(new CellPainter(t));
    t->setShowGrid(false);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->setDefaultSectionSize(24);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Columns that share the table's width while their texts fit in it; on a narrower table they
// take their texts' widths and the table scrolls sideways, so no figure is cut short.
class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTableWidget* table) : QObject(table), table_(table) { table->installEventFilter(this); }

    // Picks one resize mode for the whole header by measuring captions and cell texts. It has to
    // be called again after cell texts change, as the tabs do at the end of sync(), because
    // nothing here listens to the model.
    void refit()
    {
        QHeaderView* header = table_->horizontalHeader();
        const QFontMetrics metrics(table_->font());
        // Stretched columns share the width evenly, so the widest column decides.
        int widest = 0;
        for (int c = 0; c < table_->columnCount(); ++c) {
            widest = std::max(widest, header->sectionSizeHint(c));
            for (int row = 0; row < table_->rowCount(); ++row)
                if (const QTableWidgetItem* item = table_->item(row, c))
                    widest = std::max(widest, metrics.horizontalAdvance(item->text()) + 12);
        }
        // With five columns and a widest need of 120 pixels, 5 * 120 = 600 fits a 640 pixel
        // viewport and the columns stretch; in a 560 pixel one each column takes the width of its
        // own contents.
        const auto mode = widest * table_->columnCount() <= table_->viewport()->width() ? QHeaderView::Stretch
                                                                                        : QHeaderView::ResizeToContents;
        // The call below sets all columns alike, so the first one speaks for the rest. Returning
        // here avoids laying the header out again when the mode stands.
        if (header->sectionResizeMode(0) == mode)
            return;
        header->setSectionResizeMode(mode);
        header->setStretchLastSection(mode == QHeaderView::Stretch);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            refit();
        return false;
    }

private:
    QTableWidget* table_;
};

// Writes one cell, creating its item the first time and reusing it afterwards. The row and column
// must already exist in the table. An invalid background, the default, means an unmarked cell.
void set_cell(QTableWidget* t, int row, int column, const QString& text, const QColor& background = QColor())
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, column, item);
    }
    // Setting a text makes the model report a change, and columns fitted to their contents may
    // then be measured again, so equal texts are left alone.
    if (item->text() != text)
        item->setText(text);
    if (item->background().color() != background)
        item->setBackground(background.isValid() ? QBrush(background) : QBrush());
    // Black text reads on the bright mark; without a mark the text returns to the light colour.
    item->setForeground(background.isValid() ? QColor(Qt::black) : QColor(0xf1, 0xe4, 0xbd));
}

// What the session's views were drawn from: the log's changes and the statistics' start.
using SessionKey = std::array<qint64, 3>;

// True, and `shown` updated, when the log or the session's start changed since `shown`.
bool session_changed(const TrainingState& t, SessionKey& shown)
{
    // Three numbers decide: the log's revision, and the shoe and coup where the session starts. A
    // new start therefore counts as a change even when the log stands still.
    const SessionKey key{t.revision, t.statsFromShoe, t.statsFromCoup};
    if (key == shown)
        return false;
    // Storing the key uses the change up: a caller that gets true has to redraw at once, since the
    // next call with the same state returns false.
    shown = key;
    return true;
}

// The span owns no records, so it has to be used before the log changes. Both callers hand it
// straight to a calculation and do not store it.
std::span<const CoupRecord> session_coups(const TrainingState& t)
{
    return coups_since(t.log.records(), t.statsFromShoe, t.statsFromCoup);
}

QVBoxLayout* column(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    return layout;
}

QLabel* note(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

// ---- 확률: the exact odds of the next coup ------------------------------------------------------

class OddsTab : public TrainingTab {
public:
    OddsTab() : TrainingTab(nullptr)
    {
        QVBoxLayout* layout = column(this);
        heading = note(this, "oddsHeading");
        odds = table(this, "oddsTable",
                     {QStringLiteral("다음 게임"), QStringLiteral("확률"), QStringLiteral("새 슈"),
                      QStringLiteral("하우스 엣지"), QStringLiteral("새 슈 엣지")});
        // Seven matches the entries of the rows array in sync() and the two loops there that count
        // to 7; a new box has to change all of them.
        odds->setRowCount(7);
        odds->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        oddsFit = new ColumnFit(odds);
        ranks = note(this, "oddsRanks");
        layout->addWidget(heading);
        layout->addWidget(odds, 1);
        layout->addWidget(ranks);
    }

    void sync(const TForm1& form) override
    {
        const TrainingState& t = form.training;
        if (shownKnown == t.odds.has_value() && (!t.odds || shownCounts == t.oddsCounts))
            return;
        shownKnown = t.odds.has_value();
        shownCounts = t.oddsCounts;
        const CoupOdds& fresh = fresh_shoe_odds();
        if (!t.odds) {
            heading->setText(
                QStringLiteral("이 슈에서 나온 카드를 알 수 없어 확률을 계산하지 않습니다. 다음 슈부터 "
                               "계산합니다."));
            for (int row = 0; row < 7; ++row)
                for (int c = 1; c < 5; ++c)
                    set_cell(odds, row, c, QStringLiteral("-"));
            ranks->clear();
            return;
        }
        const CoupOdds& o = *t.odds;
        heading->setText(QStringLiteral("남은 카드 %1장 (보지 않은 카드)으로 계산한 다음 게임의 정확한 확률. 엣지가 "
                                        "음수인 박스(★)는 기대값이 플레이어에게 유리합니다.")
                             .arg(o.cards));
        // One entry for each table row, in display order. The banker six row joins two sources:
        // the chance comes from banker6 and the edge from super6, the box that pays when the
        // banker wins with a six.
        const struct {
            QString name;
            double p, freshP, edge, freshEdge;
        } rows[] = {
            {QStringLiteral("플레이어"), o.player, fresh.player, o.edge.player, fresh.edge.player},
            {QStringLiteral("뱅커"), o.banker, fresh.banker, o.edge.banker, fresh.edge.banker},
            {QStringLiteral("뱅커 6 (수퍼6)"), o.banker6, fresh.banker6, o.edge.super6, fresh.edge.super6},
            {QStringLiteral("타이"), o.tie, fresh.tie, o.edge.tie, fresh.edge.tie},
            {QStringLiteral("플레이어페어"), o.player_pair, fresh.player_pair, o.edge.player_pair,
             fresh.edge.player_pair},
            {QStringLiteral("뱅커페어"), o.banker_pair, fresh.banker_pair, o.edge.banker_pair, fresh.edge.banker_pair},
            {QStringLiteral("픽처"), o.picture, fresh.picture, o.edge.picture, fresh.edge.picture},
        };
        for (int row = 0; row < 7; ++row) {
            const auto& r = rows[row];
            // An edge is 1 minus the expected return on one staked coin, so a value below zero
            // favours the bettor. An expected return of 1.02 gives -0.02: the row shows -2.000%,
            // starred and coloured. An edge of exactly 0 gets no mark.
            const bool favourable = r.edge < 0;
            const QColor mark = favourable ? kFavourable : QColor();
            set_cell(odds, row, 0, favourable ? QStringLiteral("★ ") + r.name : r.name, mark);
            set_cell(odds, row, 1, percent(r.p), mark);
            set_cell(odds, row, 2, percent(r.freshP), mark);
            set_cell(odds, row, 3, percent(r.edge), mark);
            set_cell(odds, row, 4, percent(r.freshEdge), mark);
        }
        oddsFit->refit();
        // The order must follow the indexes of oddsCounts, because the name at an index is printed
        // with the count at that same index.
        static const char* kNames[kRanks] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        QStringList counts;
        for (int r = 0; r < kRanks; ++r)
            counts.append(QStringLiteral("%1: %2").arg(QLatin1String(kNames[r])).arg(t.oddsCounts[std::size_t(r)]));
        ranks->setText(QStringLiteral("남은 카드 (32장 중): ") + counts.join(QStringLiteral("  ")));
    }

private:
    QLabel* heading = nullptr;
    QTableWidget* odds = nullptr;
    ColumnFit* oddsFit = nullptr;
    QLabel* ranks = nullptr;
    bool shownKnown = false;
    RankCounts shownCounts{-1};
};

// ---- 통계: this shoe and the session beside exact chance -----------------------------------------

class StatisticsTab : public TrainingTab {
public:
    StatisticsTab(TForm1& form, const RunHandler& run) : TrainingTab(nullptr)
    {
        QVBoxLayout* layout = column(this);
        stats = table(
            this, "statisticsTable",
            {QStringLiteral("항목"), QStringLiteral("이번 슈"), QStringLiteral("세션 (기록 시작 또는 초기화 이후)")});
        stats->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        statsFit = new ColumnFit(stats);
        auto* reset = new QPushButton(QStringLiteral("통계 초기화 (기록은 지우지 않음)"), this);
        reset->setObjectName(QStringLiteral("resetStatistics"));
        reset->setFocusPolicy(Qt::NoFocus);
        // run is copied because the click can come long after the constructor's argument is gone;
        // form is held by reference, so the controller must outlive this tab. The log tab's export
        // button follows the same rule.
        connect(reset, &QPushButton::clicked, this, [&form, run] { run([&form] { form.resetStatisticsClick(); }); });
        layout->addWidget(stats, 1);
        layout->addWidget(reset, 0, Qt::AlignRight);
    }
    void sync(const TForm1& f) override
    {
        const TrainingState& t = f.training;
        if (!session_changed(t, shown))
            return;
        const CoupStatistics shoe = coup_statistics(coups_of_shoe(t.log.records(), t.shoe));
        const CoupStatistics session = coup_statistics(session_coups(t));
        // Each line formats both columns with the same function, so shoe and session cannot differ
        // in style. The row count follows the list, and a line added in lines() needs no change
        // here.
        const QList<std::pair<QString, std::function<QString(const CoupStatistics&)>>> rows = lines();
        stats->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            set_cell(stats, row, 0, rows[row].first);
            set_cell(stats, row, 1, rows[row].second(shoe));
            set_cell(stats, row, 2, rows[row].second(session));
        }
        statsFit->refit();
    }

private:
    using Line = std::pair<QString, std::function<QString(const CoupStatistics&)>>;
    // Returns captions paired with functions from CoupStatistics to text, in display order. The
    // functions run after this method has returned, so what they need from it, such as i and
    // share, is captured by value.
    static QList<Line> lines()
    {
        // Index i names results[i] and expectedResults[i], so the order here must be the order of
        // those arrays.
        static const QString kResultNames[4] = {QStringLiteral("플레이어 승 (P)"), QStringLiteral("뱅커 승 (B)"),
                                                QStringLiteral("수퍼6 (S)"), QStringLiteral("타이 (T)")};
        // The order must match all() of boxStaked, boxReturned and boxExpectedReturn, or a return
        // rate would stand under another box's name.
        static const QString kBoxNames[7] = {
            QStringLiteral("플레이어"),     QStringLiteral("뱅커"),     QStringLiteral("타이"), QStringLiteral("수퍼6"),
            QStringLiteral("플레이어페어"), QStringLiteral("뱅커페어"), QStringLiteral("픽처")};
        // Formats an observed count beside its expected one, both also as shares of the coups.
        // With n = 45, expected = 44.6 and 100 coups it gives 45 (45.0%) and 44.6 (44.6%). No
        // coups gives a dash, which also avoids dividing by zero.
        const auto share = [](int n, double expected, int coups) {
            if (coups == 0)
                return QStringLiteral("-");
            return QStringLiteral("%1 (%2) · 기대 %3 (%4)")
                .arg(n)
                .arg(percent(double(n) / coups, 1))
                .arg(expected, 0, 'f', 1)
                .arg(percent(expected / coups, 1));
        };
        QList<Line> l;
        l.append({QStringLiteral("게임 수"), [](const CoupStatistics& s) { return QString::number(s.coups); }});
        for (int i = 0; i < 4; ++i)
            l.append({kResultNames[i], [=](const CoupStatistics& s) {
                          return share(s.results[std::size_t(i)], s.expectedResults[std::size_t(i)], s.coups);
                      }});
        l.append(
            {QStringLiteral("내추럴 (8·9)"), [=](const CoupStatistics& s) {
                 return s.coups
                            ? QStringLiteral("%1 (%2)").arg(s.naturals).arg(percent(double(s.naturals) / s.coups, 1))
                            : QStringLiteral("-");
             }});
        l.append({QStringLiteral("플레이어페어"),
                  [=](const CoupStatistics& s) { return share(s.playerPairs, s.expectedPlayerPairs, s.coups); }});
        l.append({QStringLiteral("뱅커페어"),
                  [=](const CoupStatistics& s) { return share(s.bankerPairs, s.expectedBankerPairs, s.coups); }});
        l.append({QStringLiteral("픽처"),
                  [=](const CoupStatistics& s) { return share(s.pictures, s.expectedPictures, s.coups); }});
        l.append({QStringLiteral("최장 연속 (P / B)"), [](const CoupStatistics& s) {
                      return QStringLiteral("%1 / %2").arg(s.streaks.longestPlayer).arg(s.streaks.longestBanker);
                  }});
        // A current side of 0 means no run and gives a dash; 'P' is the player and any other value
        // is shown as the banker. Side 'P' with a run of 3 reads 플레이어 3연속.
        l.append({QStringLiteral("현재 연속"), [](const CoupStatistics& s) {
                      return s.streaks.currentSide == 0
                                 ? QStringLiteral("-")
                                 : QStringLiteral("%1 %2연속")
                                       .arg(s.streaks.currentSide == 'P' ? QStringLiteral("플레이어")
                                                                         : QStringLiteral("뱅커"))
                                       .arg(s.streaks.current);
                  }});
        l.append({QStringLiteral("총 배팅액"), [](const CoupStatistics& s) { return money(s.staked); }});
        // The net result is in whole coins but the expected one is fractional, so it is rounded to
        // the nearest coin for money(): -1234.4 becomes -1,234.
        l.append({QStringLiteral("순손익 · 기대 손익"), [](const CoupStatistics& s) {
                      return QStringLiteral("%1 · 기대 %2").arg(money(s.net), money(qRound64(s.expectedNet)));
                  }});
        for (int i = 0; i < 7; ++i)
            l.append({QStringLiteral("환수율: ") + kBoxNames[i], [=](const CoupStatistics& s) {
                          // A box without stakes has no return rate, so it shows a dash instead of
                          // dividing by zero. With 100,000 staked, 95,000 returned and 98,800
                          // expected back, the line reads 95.00% and 98.80%.
                          const qint64 staked = s.boxStaked.all()[std::size_t(i)];
                          if (staked == 0)
                              return QStringLiteral("-");
                          return QStringLiteral("%1 · 엣지대로면 %2")
                              .arg(percent(double(s.boxReturned.all()[std::size_t(i)]) / staked, 2))
                              .arg(percent(s.boxExpectedReturn.all()[std::size_t(i)] / staked, 2));
                      }});
        l.append({QStringLiteral("최대 승 / 최대 패"), [](const CoupStatistics& s) {
                      return QStringLiteral("%1 / %2").arg(money(s.biggestWin), money(s.biggestLoss));
                  }});
        l.append({QStringLiteral("최대 낙폭"), [](const CoupStatistics& s) { return money(s.largestDrawdown); }});
        return l;
    }

    QTableWidget* stats = nullptr;
    ColumnFit* statsFit = nullptr;
    // No key with a revision of zero or more equals this, so the first sync() fills the table even
    // when the log is empty.
    SessionKey shown{-1, -1, -1};
};

// ---- 차트: the bankroll and its expected path --------------------------------------------------

class ChartTab : public TrainingTab {
public:
    ChartTab() : TrainingTab(nullptr)
    {
        QVBoxLayout* layout = column(this);
        chart = new BankrollChart(this);
        chart->setObjectName(QStringLiteral("bankrollChart"));
        layout->addWidget(chart, 1);
    }
    void sync(const TForm1& form) override
    {
        const TrainingState& t = form.training;
        // setPath() scans and places the whole path, so it runs only on a change; between changes
        // the chart repaints and resizes from the path it keeps.
        if (session_changed(t, shown))
            chart->setPath(bankroll_path(session_coups(t)));
    }

private:
    BankrollChart* chart = nullptr;
    SessionKey shown{-1, -1, -1};
};

// ---- 기록: the last coups and the export --------------------------------------------------------

class LogTab : public TrainingTab {
public:
    // The table shows at most this many of the newest coups, which bounds the cells rewritten on
    // each change; the log itself may hold more.
    static constexpr int kRowsShown = 200;

    LogTab(TForm1& form, const RunHandler& run) : TrainingTab(nullptr)
    {
        QVBoxLayout* layout = column(this);
        coups = table(this, "coupTable",
                      {QStringLiteral("슈"), QStringLiteral("게임"), QStringLiteral("플레이어"), QStringLiteral("뱅커"),
                       QStringLiteral("결과"), QStringLiteral("배팅"), QStringLiteral("손익"), QStringLiteral("잔액")});
        coups->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        summary = note(this, "coupSummary");
        auto* exportButton = new QPushButton(QStringLiteral("CSV 내보내기"), this);
        exportButton->setObjectName(QStringLiteral("exportCoups"));
        exportButton->setFocusPolicy(Qt::NoFocus);
        connect(exportButton, &QPushButton::clicked, this, [&form, run] { run([&form] { form.exportCoupsClick(); }); });
        auto* row = new QHBoxLayout;
        row->addWidget(summary, 1);
        row->addWidget(exportButton);
        layout->addWidget(coups, 1);
        layout->addLayout(row);
    }
    void sync(const TForm1& f) override
    {
        const TrainingState& t = f.training;
        // Only the revision is compared: the rows come from the whole log, so moving the session's
        // start changes nothing in them.
        if (t.revision == shown)
            return;
        shown = t.revision;
        const std::vector<CoupRecord>& records = t.log.records();
        const int rows = int(std::min<std::size_t>(records.size(), kRowsShown));
        QString text = QStringLiteral("기록된 게임 %1개 (최근 %2개 표시, 최대 %3개 보관)")
                           .arg(records.size())
                           .arg(rows)
                           .arg(CoupLog::kMostCoups);
        // The fairness check of the service's last shoe.
        if (!t.shoeChecks.isEmpty())
            text += u'\n' + t.shoeChecks.first();
        summary->setText(text);
        // Must stay before the signals are blocked: the view has to hear of added and removed
        // rows, and only the cell changes may be held back.
        coups->setRowCount(rows);
        // The cells change quietly and the view hears of them once: its columns fit their contents,
        // and fitting them again after every cell costs seconds a coup with a full table.
        QAbstractItemModel* model = coups->model();
        QSignalBlocker quiet(model);
        static const QString kResults[] = {QStringLiteral("플레이어"), QStringLiteral("뱅커"),
                                           QStringLiteral("뱅커(수퍼6)"), QStringLiteral("타이")};
        for (int row = 0; row < rows; ++row) {
            // Row 0 is the newest coup. With 1,000 records, 200 rows run from index 999 down to
            // 800; with 3 records, from 2 down to 0. As rows is never more than the record count,
            // the unsigned subtraction cannot wrap.
            const CoupRecord& r = records[records.size() - 1 - std::size_t(row)];
            const auto hand = [](const std::array<int, 3>& cards, int total) {
                return hand_text(cards) + QStringLiteral(" (%1)").arg(total);
            };
            // Finds the position of the result's letter in kResultLetters, whose order kResults
            // has to share. An unlisted letter gives the array's length, and a position of 4 or
            // more shows the letter itself instead of reading past the names.
            const int result = int(std::find(std::begin(kResultLetters), std::end(kResultLetters), r.result) -
                                   std::begin(kResultLetters));
            QString side = result < 4 ? kResults[result] : QString(QChar::fromLatin1(r.result));
            if (r.playerPair)
                side += QStringLiteral(" P페어");
            if (r.bankerPair)
                side += QStringLiteral(" B페어");
            if (r.picture)
                side += QStringLiteral(" 픽처");
            set_cell(coups, row, 0, QString::number(r.shoe));
            set_cell(coups, row, 1, QString::number(r.coup));
            set_cell(coups, row, 2, hand(r.player, r.playerTotal));
            set_cell(coups, row, 3, hand(r.banker, r.bankerTotal));
            set_cell(coups, row, 4, side);
            set_cell(coups, row, 5, money(r.staked));
            set_cell(coups, row, 6, money(r.net()));
            set_cell(coups, row, 7, money(r.bankrollAfter));
        }
        // Unblocking comes first, or the single dataChanged below would be swallowed too. With no
        // rows there is no last cell to name, so nothing is sent.
        quiet.unblock();
        if (rows > 0)
            emit model->dataChanged(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
    }

private:
    QTableWidget* coups = nullptr;
    QLabel* summary = nullptr;
    qint64 shown = -1;
};

// ---- 도움말: the rules, the tableau, the payouts, the roads and the keys -----------------------

QString tableau_html()
{
    // Asks banker_draws() for each square rather than spelling the chart out, so the help follows
    // a change in that function. The first column is a standing player, the next ten are the
    // values of a third card.
    QString html = QStringLiteral(
        "<table border='1' cellspacing='0' cellpadding='3'><tr><th>뱅커 두 장 합</th><th>플레이어 스탠드</th>");
    for (int p3 = 0; p3 <= 9; ++p3)
        html += QStringLiteral("<th>P3=%1</th>").arg(p3);
    html += QStringLiteral("</tr>");
    // Banker totals stop at 7 because a two-card 8 or 9 is a natural and ends the drawing for both
    // hands.
    for (int b2 = 0; b2 <= 7; ++b2) {
        html += QStringLiteral("<tr><td align='center'>%1</td>").arg(b2);
        const auto cell = [](bool draws) {
            return draws ? QStringLiteral("<td align='center' bgcolor='#2f6b3f'>D</td>")
                         : QStringLiteral("<td align='center'>S</td>");
        };
        // A player total of 6, with -1 for the missing third card, represents a player who stood.
        html += cell(banker_draws(6, b2, -1));
        // A two-card total of 0 represents a player who drew; p3 is the point value of the drawn
        // card, 0 for a ten or a picture card.
        for (int p3 = 0; p3 <= 9; ++p3)
            html += cell(banker_draws(0, b2, p3));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// Builds the help page as one HTML text. The payouts are written by hand while the edges come from
// fresh_shoe_odds(), so a changed payout needs its text edited here. The rules and keys are plain
// text as well and have to follow the code that handles them.
QString help_html()
{
    const CoupOdds& fresh = fresh_shoe_odds();
    const struct {
        QString box, pays;
        double edge;
    } boxes[] = {
        {QStringLiteral("플레이어"), QStringLiteral("1 : 1"), fresh.edge.player},
        {QStringLiteral("뱅커"), QStringLiteral("1 : 1 (수수료 없음, 뱅커가 6으로 이기면 1 : 0.5)"), fresh.edge.banker},
        {QStringLiteral("타이"), QStringLiteral("8 : 1 (플레이어·뱅커 배팅은 돌려받음)"), fresh.edge.tie},
        {QStringLiteral("수퍼6"), QStringLiteral("12 : 1 (뱅커가 6으로 이길 때)"), fresh.edge.super6},
        {QStringLiteral("플레이어페어"), QStringLiteral("11 : 1 (플레이어 첫 두 장이 같은 숫자)"),
         fresh.edge.player_pair},
        {QStringLiteral("뱅커페어"), QStringLiteral("11 : 1 (뱅커 첫 두 장이 같은 숫자)"), fresh.edge.banker_pair},
        {QStringLiteral("픽처"), QStringLiteral("8 : 1 (뱅커의 세 번째 카드가 J·Q·K)"), fresh.edge.picture},
    };
    QString payouts = QStringLiteral(
        "<table border='1' cellspacing='0' cellpadding='3'><tr><th>박스</th><th>배당</th><th>하우스 엣지 "
        "(8덱)</th></tr>");
    for (const auto& b : boxes)
        payouts += QStringLiteral("<tr><td>%1</td><td>%2</td><td align='right'>%3</td></tr>")
                       .arg(b.box, b.pays, percent(b.edge, 4));
    payouts += QStringLiteral("</table>");

    // The drawing chart replaces %1 and the payout table %2, both in one arg() call at the end, so
    // neither inserted text is searched for markers. Another percent sign followed by a digit in
    // this text would be taken for a marker.
    return QStringLiteral(
               "<h3>게임 진행</h3>"
               "<p>8덱(416장)을 섞어 커팅하고, 첫 카드를 열어 그 숫자만큼(10·J·Q·K는 10장) 버립니다. 게임마다 "
               "플레이어, 뱅커, 플레이어, 뱅커 순으로 두 장씩 나누고, 아래 규칙에 따라 세 번째 카드를 받습니다. "
               "카드 점수는 A=1, 2~9는 숫자, 10·J·Q·K=0이며 합의 일의 자리가 점수입니다. 9에 가까운 쪽이 "
               "이깁니다. 슈에 남은 카드가 12장 미만이면 마지막 게임입니다.</p>"
               "<h3>세 번째 카드 규칙</h3>"
               "<p>어느 한쪽이라도 두 장으로 8 또는 9(내추럴)이면 둘 다 멈춥니다. 플레이어는 0~5에서 한 장 "
               "받고 6·7에서 멈춥니다. 플레이어가 멈추면 뱅커는 0~5에서 받고 6·7에서 멈춥니다. 플레이어가 "
               "받았으면 뱅커는 아래 표를 따릅니다 (D=받음, S=멈춤, P3=플레이어 세 번째 카드 점수).</p>%1"
               "<h3>배당과 하우스 엣지</h3><p>엣지는 8덱 새 슈에서 엔진이 정확히 계산한 값입니다 (1 − 배팅 1당 "
               "기대 환수, 양수면 하우스 유리).</p>%2"
               "<h3>출목표 읽는 법</h3>"
               "<p><b>메인 출목표</b>: 같은 쪽이 이기면 아래로, 바뀌면 오른쪽 새 줄로 기록합니다. 빨강은 "
               "뱅커, 파랑은 플레이어, 타이는 표시만 남깁니다. <b>6줄 출목표</b>: 결과를 위에서 아래로 "
               "여섯 칸씩 차례로 채웁니다. <b>파생 출목표 세 개</b>: 메인 출목표의 줄이 앞선 줄(1번은 한 줄, "
               "2번은 두 줄, 3번은 세 줄 앞)과 같은 모양으로 이어지는지 보여 줍니다. 빨강은 규칙적, "
               "파랑은 불규칙입니다. 출목표는 지난 결과의 기록일 뿐, 다음 결과를 예측하지 않습니다.</p>"
               "<h3>단축키</h3>"
               "<p><b>테이블</b>: 1~5 칩 선택 (1,000 · 10,000 · 100,000 · 1,000,000 · 10,000,000) · P 플레이어 · "
               "B 뱅커 · T 타이 · Shift+S 수퍼6 · Shift+P 플레이어페어 · Shift+B 뱅커페어 · I 픽처 (고른 칩을 "
               "놓음) · R 재배팅 (지난 게임의 배팅) · Backspace 한 칩 취소 · Delete 배팅 모두 취소 · 상자나 펠트를 "
               "오른쪽 클릭하면 그 상자의 배팅 취소 · F5 자동/수동 · Shift+R 재충전 · F10 설정 (대기시간, 딜 속도, "
               "결과 시간, 소리) · Ctrl+Q 종료</p>"
               "<p><b>커팅과 시작</b>: ←/→ 커팅 지점 · Enter 커팅 확인, 번 카드 뒤 게임시작</p>"
               "<p><b>훈련센터</b>: F9 열기/닫기 · Ctrl+Tab / Ctrl+Shift+Tab 다음/이전 탭 · 연습 탭과 게임 중 "
               "콜에서 D 받음 · S 멈춤 · Space 다음</p>"
               "<p><b>배팅 대기시간</b>: 클릭한 뒤 숫자나 ↑/↓로 바꾸고 Enter나 Esc로 테이블에 돌아갑니다 (다른 "
               "키는 테이블이 받습니다).</p>"
               "<p><b>출목표 (다른 프로그램이 앞에 있어도)</b>: Ctrl+F1 플레이어 · Ctrl+F2 뱅커 · Ctrl+F3 수퍼6 · "
               "Ctrl+F4 타이 (메인 출목표에 표시) · Ctrl+F8 출목표·기록·슈 초기화 (훈련 기록은 남음)</p>")
        .arg(tableau_html(), payouts);
}

// Shows text that does not depend on the controller's state: the constructor builds it once, and
// sync() has nothing to update.
class HelpTab : public TrainingTab {
public:
    HelpTab() : TrainingTab(nullptr)
    {
        QVBoxLayout* layout = column(this);
        auto* text = new StillTextBrowser(this);
        text->setObjectName(QStringLiteral("helpText"));
        text->setFocusPolicy(Qt::NoFocus);
        text->setHtml(help_html());
        layout->addWidget(text);
    }
    void sync(const TForm1&) override {}
};

}  // namespace

// Builds the list on the first call and returns that same list afterwards. Captions are translated
// at that moment, so a translator has to be installed before it.
const std::vector<TrainingTabEntry>& training_tabs()
{
    // A place in the list is the tab index the panel passes to the controller and reads back from
    // the state, so inserting an entry renumbers those after it. Each factory returns a new page
    // without a parent, which the caller must give an owner.
    static const std::vector<TrainingTabEntry> tabs{
        {"oddsTab", QCoreApplication::translate("TrainingPanel", "확률"),
         [](TForm1&, const RunHandler&) { return new OddsTab; }},
        {"statisticsTab", QCoreApplication::translate("TrainingPanel", "통계"),
         [](TForm1& form, const RunHandler& run) { return new StatisticsTab(form, run); }},
        {"chartTab", QCoreApplication::translate("TrainingPanel", "차트"),
         [](TForm1&, const RunHandler&) { return new ChartTab; }},
        {"logTab", QCoreApplication::translate("TrainingPanel", "기록"),
         [](TForm1& form, const RunHandler& run) { return new LogTab(form, run); }},
        {"drillTab", QCoreApplication::translate("TrainingPanel", "연습"), make_drill_tab},
        {"strategyTab", QCoreApplication::translate("TrainingPanel", "전략"), make_strategy_tab},
        {"helpTab", QCoreApplication::translate("TrainingPanel", "도움말"),
         [](TForm1&, const RunHandler&) { return new HelpTab; }},
    };
    return tabs;
}
