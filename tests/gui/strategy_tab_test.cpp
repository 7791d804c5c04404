// The training centre's strategy tester in the real window: a run on its worker reports its
// progress while the table goes on, agrees with tovix-sim strategy on the same seed, and stops
// promptly when cancelled.
#include "gui_harness.h"

#include "app/training_look.h"
#include "app/training_panel.h"
#include "storage/file_io.h"
#include "storage/ini_text.h"

#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Puts one set of run settings both into the strategy tab of a live window and onto a simulator
// command line, so that the two sides answer the same question. A test opens the tab, fills the
// fields, presses the run button and polls the job until it is idle and holds a report; only then
// are figures compared. The job, the widgets and the training.ini file in the game folder carry
// state from one step to the next, so the order of steps inside a test matters.
struct RunFields {
    StakingSystem system;
    BetSide side;
    int sessions, coups, bankroll, unit, seed;
};

class StrategyTester : public ProgramFixture {
protected:
    // Starts the table with the panel open on the strategy tab.
    void openTab()
    {
        ASSERT_TRUE(startAnswering(QMessageBox::No));
        ASSERT_TRUE(activate());
        if (!program->form.training.panelOpen)  // a restart brings it back open
            click(QStringLiteral("trainingButton"));
        const auto& tabs = training_tabs();
        // The page is looked up by its object name, so the tab can move in the list without
        // breaking these tests. Going through string_view compares the characters, not the
        // addresses.
        const auto entry = std::find_if(tabs.begin(), tabs.end(), [](const TrainingTabEntry& e) {
            return e.objectName == std::string_view("strategyTab");
        });
        ASSERT_NE(entry, tabs.end());
        // The position in training_tabs() serves as the page index, which holds only while the tab
        // widget adds its pages in the order of that list.
        find<QTabWidget>(QStringLiteral("trainingTabs"))->setCurrentIndex(int(entry - tabs.begin()));
        program->window.sync();
        ASSERT_TRUE(find(QStringLiteral("strategyTab"))->isVisible());
    }

    void fill(const RunFields& f)
    {
        // Picks an entry by the value stored with it, not by its caption or position, so the combo
        // box must keep the enum's number as item data. A value it does not hold gives index -1,
        // which leaves the box with nothing selected.
        const auto choose = [this](const char* name, int data) {
            auto* box = find<QComboBox>(QLatin1String(name));
            box->setCurrentIndex(box->findData(data));
        };
        choose("strategySystem", int(f.system));
        choose("strategySide", int(f.side));
        const struct {
            const char* name;
            int value;
        } numbers[] = {{"strategySessions", f.sessions},
                       {"strategyCoups", f.coups},
                       {"strategyBankroll", f.bankroll},
                       {"strategyUnit", f.unit},
                       {"strategySeed", f.seed}};
        // A spin box pulls a value outside its range to the nearest limit without a word, so
        // settings used here must lie inside the ranges of the form.
        for (const auto& n : numbers)
            find<QSpinBox>(QLatin1String(n.name))->setValue(n.value);
    }

    const StrategyJob& job() const { return program->form.training.strategy; }
    QString text(const char* name) const { return find<QLabel>(QLatin1String(name))->text(); }
    int progress() const { return find<QProgressBar>(QStringLiteral("strategyProgress"))->value(); }
    // Both halves are needed: a job that was never started is not running either, and a report
    // alone may belong to an earlier run.
    bool ended() const { return !job().running() && job().report(); }

    // What tovix-sim strategy prints for the same run.
    static QJsonObject simulated(const RunFields& f)
    {
        QProcess sim;
        sim.start(
            qEnvironmentVariable("TOVIX_SIM"),
            {QStringLiteral("strategy"), QStringLiteral("--system"), QLatin1StringView(staking_system_name(f.system)),
             QStringLiteral("--side"), QLatin1StringView(bet_side_name(f.side)), QStringLiteral("--sessions"),
             QString::number(f.sessions), QStringLiteral("--coups"), QString::number(f.coups),
             QStringLiteral("--bankroll"), QString::number(f.bankroll), QStringLiteral("--unit"),
             QString::number(f.unit), QStringLiteral("--seed"), QString::number(f.seed)});
        // These checks do not end the test, because a function that returns a value cannot use the
        // fatal kind. Output that is no JSON gives an empty object, whose numbers read as 0 in the
        // comparisons that follow.
        EXPECT_TRUE(sim.waitForFinished(300000));
        EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(sim.readAllStandardOutput()).object();
    }
};

TEST_F(StrategyTester, ARunAgreesWithTheSimulatorOnTheSameSeed)
{
    openTab();
    // With plain doubling from 1,000, seven losses in a row cost 127,000 and leave 73,000 of the
    // 200,000, less than the 128,000 the next stake would take.
    const RunFields fields{StakingSystem::Martingale, BetSide::Player, 300, 200, 200000, 1000, 4242};
    fill(fields);
    click(QStringLiteral("strategyRun"));
    ASSERT_TRUE(wait_until([&] { return ended(); }, 300000));
    program->window.sync();
    QTest::qWait(50);

    const auto report = job().report();
    const QJsonObject cli = simulated(fields);
    EXPECT_FALSE(report->cancelled);
    EXPECT_EQ(qint64(report->sessions.size()), cli[u"sessions"].toInteger());
    EXPECT_EQ(report->coups, cli[u"coups"].toInteger());
    EXPECT_EQ(report->shoes, cli[u"shoes"].toInteger());
    EXPECT_EQ(report->staked, cli[u"staked"].toInteger());
    EXPECT_EQ(report->result, cli[u"result"].toInteger());
    EXPECT_EQ(report->ruined, cli[u"ruined"].toInteger());
    EXPECT_NEAR(report->edgeExact, cli[u"edge_exact"].toDouble(), 1e-12) << "printed to 12 digits";
    // The percentiles are worked out again from the report's own final bankrolls, so this checks
    // the sessions themselves and not just the totals above.
    const Percentiles p = percentiles_of(final_bankrolls(*report));
    const QJsonObject finals = cli[u"final_bankroll"].toObject();
    EXPECT_DOUBLE_EQ(p.p5, finals[u"p5"].toDouble());
    EXPECT_DOUBLE_EQ(p.p50, finals[u"p50"].toDouble());
    EXPECT_DOUBLE_EQ(p.p95, finals[u"p95"].toDouble());

    // The tab shows those figures, and the command that gives them.
    const QString figures = text("strategyFigures");
    EXPECT_TRUE(figures.contains(QStringLiteral("순손익 ") + money(report->result))) << figures.toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("총 배팅 ") + money(report->staked))) << figures.toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("파산 위험 ") +
                                 percent(double(report->ruined) / double(report->sessions.size()), 1)));
    // A percentile is a fraction in general, since it can fall between two bankrolls, while the
    // tab shows whole money; hence the rounding before formatting.
    EXPECT_TRUE(figures.contains(QStringLiteral("p50 ") + money(qRound64(p.p50))));
    EXPECT_EQ(
        find(QStringLiteral("strategyFigures"))->toolTip(),
        QStringLiteral("같은 결과: tovix-sim strategy --system martingale --side player --sessions 300 --coups 200 "
                       "--bankroll 200000 --unit 1000 --seed 4242"));
    EXPECT_TRUE(text("strategyWhy").contains(QStringLiteral("하우스 엣지")));
    EXPECT_EQ(progress(), 1000);
    // For 200 coups, every other one gives 100 points, and the start adds one more.
    EXPECT_EQ(report->bands.size(), 101u) << "a band point at every other coup and at the start";
    saveScreenshot(QStringLiteral("training_strategy.png"));
}

// The settings of the last run started come back with the game; settings that could not run
// are forgotten, and the tab opens with its defaults.
TEST_F(StrategyTester, TheLastSettingsRunComeBackAfterARestart)
{
    openTab();
    const RunFields fields{StakingSystem::Paroli, BetSide::Player, 20, 30, 300000, 2000, 777};
    fill(fields);
    click(QStringLiteral("strategyRun"));
    ASSERT_TRUE(wait_until([&] { return ended(); }, 300000));
    // Each field differs from the run above, so settings saved on editing instead of on starting
    // would show up in the comparisons after the restart.
    fill({StakingSystem::Flat, BetSide::Banker, 5, 5, 50000, 1000, 1});  // changed, not run

    restart();
    openTab();
    const auto shown = [this](const char* name) { return find<QSpinBox>(QLatin1String(name))->value(); };
    EXPECT_EQ(find<QComboBox>(QStringLiteral("strategySystem"))->currentData().toInt(), int(fields.system));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("strategySide"))->currentData().toInt(), int(fields.side));
    EXPECT_EQ(shown("strategySessions"), fields.sessions);
    EXPECT_EQ(shown("strategyCoups"), fields.coups);
    EXPECT_EQ(shown("strategyBankroll"), fields.bankroll);
    EXPECT_EQ(shown("strategyUnit"), fields.unit);
    EXPECT_EQ(shown("strategySeed"), fields.seed);

    // A unit of 0 cannot run.
    const QString training = QDir(folder.path()).filePath(QStringLiteral("training.ini"));
    const QByteArray text = file_io::read_file(training, file_io::kIniLimit).value_or(QByteArray());
    // The key must already be there under this name; otherwise the edit below would add an entry
    // that nobody reads, and the check for defaults would test nothing.
    ASSERT_TRUE(ini_text::value(text, QStringLiteral("training"), QStringLiteral("strategy_unit")));
    file_io::replace_file(training, ini_text::with_values(text, QStringLiteral("training"),
                                                          {{QStringLiteral("strategy_unit"), QStringLiteral("0")}}));
    restart();
    openTab();
    // Only the unit was spoiled, yet the system returns to its default as well: the saved settings
    // are taken or dropped as one set.
    EXPECT_EQ(find<QComboBox>(QStringLiteral("strategySystem"))->currentIndex(), 0) << "the first system";
    EXPECT_EQ(shown("strategyUnit"), 10000);
}

TEST_F(StrategyTester, ALongRunReportsProgressWhileTheTableGoesOnAndStopsWhenCancelled)
{
    openTab();
    // Twenty million coups: far longer than this test waits.
    fill({StakingSystem::Fibonacci, BetSide::Banker, 100000, 200, 5000000, 1000, 7});
    click(QStringLiteral("strategyRun"));
    ASSERT_TRUE(job().running());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("strategyRun"))->isEnabled());
    ASSERT_TRUE(wait_until([&] { return progress() > 0; }, 60000)) << "the bar shows the run's progress";
    EXPECT_TRUE(text("strategyStatus").startsWith(QStringLiteral("실행 중: 세션 ")));

    // The round timer and the window go on meanwhile.
    const QString count = state().cash5;
    // cash5 is the countdown of the betting time, so a changed text means that a tick of the round
    // was handled during the run.
    EXPECT_TRUE(wait_until([&] { return state().cash5 != count; }, 5000)) << "the round timer kept running";
    // Checked again after the wait, because a tick seen after the run had ended would prove
    // nothing.
    ASSERT_TRUE(job().running());
    saveScreenshot(QStringLiteral("training_strategy_running.png"));

    click(QStringLiteral("strategyCancel"));
    ASSERT_TRUE(wait_until([&] { return ended(); }, 60000));
    program->window.sync();
    // Kept for the later checks, which must tell this report from the one of the next run.
    const auto cancelled = job().report();
    EXPECT_TRUE(cancelled->cancelled);
    // A cancelled run still delivers a report, holding fewer sessions than were asked for.
    EXPECT_LT(cancelled->sessions.size(), 100000u);
    EXPECT_TRUE(text("strategyStatus").startsWith(QStringLiteral("취소했습니다")))
        << text("strategyStatus").toStdString();
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("strategyRun"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("strategyCancel"))->isEnabled());

    // Settings that cannot run say why and start nothing; the tab then runs again.
    fill({StakingSystem::Flat, BetSide::Banker, 20, 50, 500000, 1500, 7});
    // The unit of 1,500 is the only difference from the settings that run further down, where it
    // is 1,000.
    click(QStringLiteral("strategyRun"));
    EXPECT_FALSE(job().running());
    EXPECT_TRUE(find(QStringLiteral("strategyProblem"))->isVisible());
    EXPECT_TRUE(text("strategyProblem").startsWith(QStringLiteral("단위 금액은")))
        << text("strategyProblem").toStdString();
    // A refused start leaves the earlier report in place.
    EXPECT_EQ(job().report(), cancelled);

    fill({StakingSystem::Flat, BetSide::Banker, 20, 50, 500000, 1000, 7});
    click(QStringLiteral("strategyRun"));
    EXPECT_FALSE(find(QStringLiteral("strategyProblem"))->isVisible());
    // The report of the cancelled run would satisfy ended() by itself, so the wait also asks for a
    // different one.
    ASSERT_TRUE(wait_until([&] { return ended() && job().report() != cancelled; }, 60000));
    EXPECT_FALSE(job().report()->cancelled);
    EXPECT_EQ(job().report()->sessions.size(), 20u);
}

}  // namespace
