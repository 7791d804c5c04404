/*
 * Builds a training tab that sets up a simulated run of a staking system, starts or cancels it
 * through the form, and shows what came of it. Input goes one way: a click on the run button reads
 * the fields into a StrategySettings and hands a call on the form to the `run` handler. Results
 * come back through sync(), which compares the form's training state with what the tab last
 * showed. While the job runs, a timer calls sync() again, so progress and the finished report
 * appear without further input; the first sync that finds the job idle stops the timer.
 */
#include "app/strategy_tab.h"

#include "app/strategy_charts.h"
#include "app/training_look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The tab's line for a system: its title and, in brackets, its rule.
QString system_title(const StakingSystemEntry& entry)
{
    // A string_view need not end in a null character, so its length goes along with the pointer.
    const auto utf8 = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    return utf8(entry.title) + QStringLiteral(" (") + utf8(entry.rule) + u')';
}

// Why no staking plan changes the edge, and what the counter does instead.
const QString kWhyNoPlanHelps = QStringLiteral(
    "배팅 방식은 다음에 얼마를 걸지만 정할 뿐 게임마다의 확률과 배당은 바꾸지 못하므로, 건 돈 전체에 대한 "
    "기대 손실의 비율(하우스 엣지)은 어떤 방식으로 걸어도 같고, 방식은 결과가 흩어지는 모양만 바꿉니다.");
const QString kWhyTheCounterDiffers = QStringLiteral(
    " 카드 카운터는 배팅 방식이 아니라 남은 카드라는 정보로, 기대값이 플러스가 된 드문 게임의 박스에만 걸기 "
    "때문에 엣지가 달라집니다.");

// Polls the worker this often while a run goes on.
constexpr int kPollMs = 100;

QSpinBox* spin_box(QWidget* parent, const char* name, int low, int high, int step, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range must come before the value: a new spin box allows 0 to 99, and setting 1000 first
    // would be cut to 99.
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setGroupSeparatorShown(true);
    box->setFocusPolicy(Qt::ClickFocus);  // typing needs the focus; the table keeps it otherwise
    return box;
}

QPushButton* push_button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The same run from the command line.
QString command_line(const StrategySettings& s)
{
    QString line =
        QStringLiteral("tovix-sim strategy --system %1").arg(QLatin1StringView(staking_system_name(s.system)));
    // The side is left out for the counter, just as the tab disables the side field for it.
    if (s.system != StakingSystem::Counter)
        line += QStringLiteral(" --side ") + QLatin1StringView(bet_side_name(s.side));
    return line + QStringLiteral(" --sessions %1 --coups %2 --bankroll %3 --unit %4 --seed %5")
                      .arg(s.sessions)
                      .arg(s.coups)
                      .arg(s.bankroll)
                      .arg(s.unit)
                      .arg(s.seed);
}

// Keeps a reference to the form, so the form has to outlive the tab. The tab holds no results of
// its own beyond the last report shown; it can be brought up to date by sync() at any time after
// construction.
class StrategyTab : public TrainingTab {
public:
    StrategyTab(TForm1& form, const RunHandler& run) : TrainingTab(nullptr), form_(form)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(5);
        layout->addLayout(buildSettings());
        layout->addLayout(buildRunRow(run));
        problem_ = label("strategyProblem");
        problem_->setStyleSheet(QStringLiteral("color: #ff8a7a;"));
        problem_->hide();
        layout->addWidget(problem_);
        auto* charts = new QHBoxLayout;
        histogram_ = new FinalBankrollHistogram(this);
        histogram_->setObjectName(QStringLiteral("strategyHistogram"));
        bands_ = new BankrollBandsChart(this);
        bands_->setObjectName(QStringLiteral("strategyBands"));
        charts->addWidget(histogram_, 1);
        charts->addWidget(bands_, 1);
        layout->addLayout(charts, 1);
        figures_ = label("strategyFigures");
        figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(figures_);
        why_ = label("strategyWhy");
        why_->setText(kWhyNoPlanHelps);
        layout->addWidget(why_);
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, [this] { sync(form_); });
        // Connected only after buildSettings() has filled the list: adding the first item already
        // changes the index, and side_ does not exist at that moment.
        connect(system_, &QComboBox::currentIndexChanged, this, [this] { side_->setEnabled(!counterChosen()); });
    }

    void sync(const TForm1& form) override
    {
        const TrainingState& t = form.training;
        // The mark is taken over even when there are no settings to show. Loaded settings thus
        // reach the fields once per load, and the user's edits survive the later syncs, which come
        // about ten times a second during a run.
        if (t.strategySettingsLoaded != settingsLoaded_) {
            settingsLoaded_ = t.strategySettingsLoaded;
            if (t.strategyLastSettings)
                showSettings(*t.strategyLastSettings);
        }
        // The label starts empty and hidden, which already matches a state without a problem.
        if (problem_->text() != t.strategyProblem) {
            problem_->setText(t.strategyProblem);
            problem_->setVisible(!t.strategyProblem.isEmpty());
        }
        const StrategyJob& job = t.strategy;
        // Read before the report: should the job finish between the two reads, `running` is still
        // true and the poll comes round once more. In the other order, no report together with an
        // idle job would stop the timer and leave the result undrawn.
        const bool running = job.running();
        runButton_->setEnabled(!running);
        cancelButton_->setEnabled(running);
        // A run going on has no report yet: the last run's figures go when it starts.
        const std::shared_ptr<const StrategyReport> report = job.report();
        // Comparing the pointers is enough, since shown_ keeps the old report alive and a new one
        // cannot turn up at the same address.
        if (report != shown_) {
            shown_ = report;
            if (report)
                showReport(*report, job.seconds());
            else
                clearReport();
        }
        if (running) {
            // Starting an active timer would restart its interval, so frequent syncs from
            // elsewhere could keep putting the next poll off.
            if (!poll_.isActive())
                poll_.start();
            showProgress(job);
        } else {
            poll_.stop();
        }
    }

private:
    QLabel* label(const char* name)
    {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    }

    QGridLayout* buildSettings()
    {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        system_ = new QComboBox(this);
        system_->setObjectName(QStringLiteral("strategySystem"));
        system_->setFocusPolicy(Qt::ClickFocus);
        // Each item carries its system's number as data. showSettings() finds the item by that
        // number and settingsShown() reads it back, so the order of the list does not matter.
        for (const StakingSystemEntry& entry : kStakingSystems)
            system_->addItem(system_title(entry), int(entry.system));
        side_ = new QComboBox(this);
        side_->setObjectName(QStringLiteral("strategySide"));
        side_->setFocusPolicy(Qt::ClickFocus);
        side_->addItem(QStringLiteral("뱅커"), int(BetSide::Banker));
        side_->addItem(QStringLiteral("플레이어"), int(BetSide::Player));
        const StrategySettings defaults;
        // A spin box holds an int, so the starting bankroll and the seed stop at 2147483647 here.
        constexpr int most = std::numeric_limits<qint32>::max();
        sessions_ = spin_box(this, "strategySessions", 1, kMostStrategySessions, 100, 1000);
        coups_ = spin_box(this, "strategyCoups", 1, kMostStrategyCoups, 50, 200);
        bankroll_ = spin_box(this, "strategyBankroll", defaults.minBet, most, 100000, 1000000);
        unit_ = spin_box(this, "strategyUnit", defaults.minBet, defaults.maxBet, defaults.minBet, 10000);
        seed_ = spin_box(this, "strategySeed", 0, most, 1, int(QRandomGenerator::global()->bounded(most)));
        seed_->setGroupSeparatorShown(false);
        // `column` is the label's column and the field starts in the next one. The system's label,
        // for example, stands in column 0 and its field spans columns 1 to 3, so the next label on
        // that row can start at 4.
        const struct {
            const char* text;
            QWidget* field;
            int row, column, span;
        } fields[] = {
            {"방식", system_, 0, 0, 3},        {"배팅", side_, 0, 4, 1},      {"세션", sessions_, 0, 6, 1},
            {"시작 금액", bankroll_, 1, 0, 1}, {"단위 금액", unit_, 1, 2, 1}, {"세션당 게임", coups_, 1, 4, 1},
            {"시드", seed_, 1, 6, 1},
        };
        for (const auto& f : fields) {
            grid->addWidget(new QLabel(QString::fromUtf8(f.text), this), f.row, f.column, Qt::AlignRight);
            grid->addWidget(f.field, f.row, f.column + 1, 1, f.span);
        }
        // The odd columns hold the fields; they share the spare width while the labels keep their
        // own.
        for (int column : {1, 3, 5, 7})
            grid->setColumnStretch(column, 1);
        return grid;
    }

    QHBoxLayout* buildRunRow(const RunHandler& run)
    {
        auto* row = new QHBoxLayout;
        auto* newSeed = push_button(this, "strategyNewSeed", QStringLiteral("새 시드"));
        runButton_ = push_button(this, "strategyRun", QStringLiteral("실행"));
        cancelButton_ = push_button(this, "strategyCancel", QStringLiteral("취소"));
        cancelButton_->setEnabled(false);
        progress_ = new QProgressBar(this);
        progress_->setObjectName(QStringLiteral("strategyProgress"));
        // Counted in thousandths, the unit strategy_permille() gives; a completed run sets 1000.
        progress_->setRange(0, 1000);
        progress_->setValue(0);
        progress_->setTextVisible(false);
        progress_->setFixedWidth(160);
        status_ = label("strategyStatus");
        status_->setWordWrap(false);
        status_->setText(QStringLiteral("방식과 금액을 고르고 실행을 누르세요. 시뮬레이션은 테이블과 따로 돕니다."));
        row->addWidget(runButton_);
        row->addWidget(cancelButton_);
        row->addWidget(progress_);
        row->addWidget(status_, 1);
        row->addWidget(newSeed);
        connect(newSeed, &QPushButton::clicked, this, [this] {
            seed_->setValue(int(QRandomGenerator::global()->bounded(std::numeric_limits<qint32>::max())));
        });
        // The handler is captured by copy, because the reference passed to the constructor may be
        // gone by the time of a click.
        connect(runButton_, &QPushButton::clicked, this, [this, run] {
            // The fields are read at the click and travel by value, so later edits cannot change
            // the run that was asked for.
            const StrategySettings settings = settingsShown();
            run([this, settings] { form_.strategyRunClick(settings); });
        });
        connect(cancelButton_, &QPushButton::clicked, this,
                [this, run] { run([this] { form_.strategyCancelClick(); }); });
        return row;
    }

    bool counterChosen() const { return StakingSystem(system_->currentData().toInt()) == StakingSystem::Counter; }

    void showSettings(const StrategySettings& s)
    {
        // A change of index fires the signal connected in the constructor, which also enables or
        // disables the side field to suit the loaded system.
        system_->setCurrentIndex(system_->findData(int(s.system)));
        side_->setCurrentIndex(side_->findData(int(s.side)));
        sessions_->setValue(s.sessions);
        coups_->setValue(s.coups);
        bankroll_->setValue(int(s.bankroll));
        unit_->setValue(s.unit);
        seed_->setValue(int(s.seed));
    }

    StrategySettings settingsShown() const
    {
        StrategySettings s;
        s.system = StakingSystem(system_->currentData().toInt());
        // Filled in for the counter too: its side field is only disabled and still has a current
        // item.
        s.side = BetSide(side_->currentData().toInt());
        s.sessions = sessions_->value();
        s.coups = coups_->value();
        s.bankroll = bankroll_->value();
        s.unit = unit_->value();
        s.seed = quint32(seed_->value());
        return s;
    }

    void showProgress(const StrategyJob& job)
    {
        const StrategyProgress p = job.progress();
        // Measured against the job's own settings, since the fields can still be edited while it
        // runs.
        const int permille = strategy_permille(p, job.settings());
        if (progress_->value() != permille)
            progress_->setValue(permille);
        status_->setText(QStringLiteral("실행 중: 세션 %1 / %2 · 게임 %3")
                             .arg(money(p.sessions), money(job.settings().sessions), money(p.coups)));
    }

    void clearReport()
    {
        // Empties the charts and figures of the last run. The progress bar and the status text are
        // left alone: when a run has just started, showProgress() writes both later in the same
        // sync().
        histogram_->setFigures({}, 0, 0);
        bands_->setFigures({}, 0, 0);
        figures_->clear();
        figures_->setToolTip({});
        status_->setToolTip({});
        why_->setText(kWhyNoPlanHelps);
    }

    void showReport(const StrategyReport& r, double seconds)
    {
        const StrategySettings& s = r.settings;
        // After a cancel this can be less than the sessions asked for, so the ruin share below is
        // taken of the sessions played.
        const auto played = qint64(r.sessions.size());
        progress_->setValue(r.cancelled ? strategy_permille({qint32(played), r.coups, 0}, s) : 1000);
        const QString games = QStringLiteral("게임 %1, 슈 %2개").arg(money(r.coups), money(r.shoes));
        status_->setText(
            r.cancelled ? QStringLiteral("취소했습니다: 끝난 세션 %1개의 결과입니다 (%2).").arg(money(played), games)
                        : QStringLiteral("완료: %1 (%2초)").arg(games).arg(seconds, 0, 'f', 1));
        // The same figures from the command line, for whoever wants to check them.
        const QString same = QStringLiteral("같은 결과: ") + command_line(s);
        status_->setToolTip(same);
        figures_->setToolTip(same);
        const std::vector<qint64> finals = final_bankrolls(r);
        // The charts are set before the check for an empty result, so a run cancelled before its
        // first finished session does not leave older charts standing.
        histogram_->setFigures(histogram_of(finals, 40), s.bankroll, played);
        bands_->setFigures(r.bands, s.coups, s.bankroll);
        // With no finished session there is nothing to take percentiles of, and the ruin share
        // below would divide by zero.
        if (finals.empty()) {
            figures_->setText(QStringLiteral("끝난 세션이 없어 보여 줄 결과가 없습니다."));
            return;
        }
        const Percentiles p = percentiles_of(finals);
        const bool counter = s.system == StakingSystem::Counter;
        // The values go into one arg() call, which replaces all the markers in a single pass; with
        // chained calls, a percent sign in an inserted figure could be taken for a marker. The
        // numbers give the argument, not the place: %3, the sessions played, stands before %2, the
        // ruined ones. With 37 ruined of 1000 the share is 0.037.
        QString text =
            QStringLiteral(
                "<b>파산 위험 %1</b> (세션 %3개 중 %2개) · <b>관측 엣지 %4</b> · 정확한 엣지 %5<br>총 배팅 %6 · "
                "순손익 %7 · ")
                .arg(percent(double(r.ruined) / double(played), 1), money(r.ruined), money(played),
                     percent(r.edgeObserved()), percent(r.edgeExact), money(r.staked), money(r.result)) +
            QStringLiteral("최종 잔액 p5 %1 · p25 %2 · p50 %3 · p75 %4 · p95 %5")
                .arg(money(qRound64(p.p5)), money(qRound64(p.p25)), money(qRound64(p.p50)), money(qRound64(p.p75)),
                     money(qRound64(p.p95)));
        // Both ratios fall back to 0 when no coup or shoe was played. A result of -12500 over 60
        // shoes is -208.33 a shoe and shows as -208.
        if (counter)
            text += QStringLiteral("<br>카운터: 배팅 %1번, 플러스 기대값이 나온 게임 %2개 (%3), 슈당 손익 %4")
                        .arg(money(r.bets), money(r.positiveCoups),
                             percent(r.coups ? double(r.positiveCoups) / double(r.coups) : 0, 2),
                             money(r.shoes ? qRound64(double(r.result) / double(r.shoes)) : 0));
        figures_->setText(text);
        why_->setText(counter ? kWhyNoPlanHelps + kWhyTheCounterDiffers : kWhyNoPlanHelps);
    }

    TForm1& form_;
    // The constructor and its build functions set these pointers before any sync() can run. The
    // widgets belong to the tab through Qt's parent links, so nothing here deletes them.
    QComboBox* system_ = nullptr;
    QComboBox* side_ = nullptr;
    QSpinBox* sessions_ = nullptr;
    QSpinBox* coups_ = nullptr;
    QSpinBox* bankroll_ = nullptr;
    QSpinBox* unit_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* problem_ = nullptr;
    FinalBankrollHistogram* histogram_ = nullptr;
    BankrollBandsChart* bands_ = nullptr;
    QLabel* figures_ = nullptr;
    QLabel* why_ = nullptr;
    QTimer poll_;
    std::shared_ptr<const StrategyReport> shown_;
    qint32 settingsLoaded_ = 0;  // the last settings read from the game folder are shown
};

}  // namespace

TrainingTab* make_strategy_tab(TForm1& form, const RunHandler& run)
{
    // The tab has no parent yet: the caller owns it until it is put into a parent widget.
    return new StrategyTab(form, run);
}
