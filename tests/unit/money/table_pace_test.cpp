#include "game/round_cycle.h"
#include "storage/ini_file.h"
#include "table_fixture.h"

#include <vector>

namespace {

using namespace round_cycle;

// A table in play whose every tick is timed as the timer would run it: the interval the state
// asks for after a tick is the time to the next one, and the animations' pauses run on the
// fake clock.
class TablePace : public TableFixture {
protected:
    TablePace()
    {
        for (int i = 0; i < 40; ++i)
            for (int code : {13, 24, 35, 102, 41, 27, 30, 16, 203, 38})
                s.ListBox3.append(QString::number(code));
        s.SpinEdit6 = 15;
        s.cash5 = QStringLiteral("15");
        s.autogame1 = true;
        s.Panel2 = true;
    }

    struct Moment {
        qint32 marker;
        qint64 atMs;
    };
    // Plays from betting open to the next betting open and gives the time each step ran at.
    std::vector<Moment> playOneCycle()
    {
        std::vector<Moment> moments;
        qint64 at = 0;
        for (int tick = 0; tick < 200; ++tick) {
            at += s.Timer1.interval;
            const qint32 before = s.timer_i_num;
            form.Timer1Timer();
            if (s.timer_i_num != before)
                moments.push_back({s.timer_i_num, at});
            if (s.timer_i_num == kBettingOpened)
                break;
        }
        return moments;
    }
    static qint64 at(const std::vector<Moment>& moments, qint32 marker)
    {
        for (const Moment& m : moments)
            if (m.marker == marker)
                return m.atMs;
        return -1;
    }
};

TEST_F(TablePace, TheDefaultsKeepTheTablesOwnSecond)
{
    const auto moments = playOneCycle();
    EXPECT_EQ(at(moments, kBettingClosed), 15'000);
    EXPECT_EQ(at(moments, kAnnounced), 28'000);
    EXPECT_EQ(at(moments, kBettingOpened), 31'000) << "a cycle of W + 16 seconds";
    EXPECT_EQ(s.Timer1.interval, 1000);
}

TEST_F(TablePace, AFasterDealTickShortensTheDealOnly)
{
    for (const qint32 tick : {500, 250}) {
        s.timer_i_num = 0;
        s.cash5 = QStringLiteral("15");
        s.Panel2 = true;
        s.Timer1.interval = 1000;
        form.applySettings(15, {.dealTickMs = tick});
        const auto moments = playOneCycle();
        EXPECT_EQ(at(moments, kBettingClosed), 15'000) << "the betting wait stays in seconds";
        EXPECT_EQ(at(moments, kAnnounced), 15'000 + 13 * tick) << tick;
        EXPECT_EQ(at(moments, kBettingOpened), 15'000 + 13 * tick + 3'000) << "the result stays three seconds";
        EXPECT_GE(s.ListBox5.size(), 1);
    }
}

TEST_F(TablePace, ALongerResultHoldsTheCountBeforeBettingOpens)
{
    form.applySettings(20, {.resultSeconds = 8});
    s.cash5 = QStringLiteral("20");
    const auto moments = playOneCycle();
    EXPECT_EQ(at(moments, kBettingClosed), 20'000);
    EXPECT_EQ(at(moments, kBettingOpened) - at(moments, kAnnounced), 8'000);
    EXPECT_EQ(moments.size(), 11u) << "every step once, in the table's order";
    EXPECT_TRUE(s.lastCoup.shown) << "the result stays up until the table clears";
    form.Timer1Timer();
    EXPECT_EQ(s.timer_i_num, kTableCleared);
    EXPECT_FALSE(s.lastCoup.shown);
}

TEST_F(TablePace, TheSettingsAreKeptInTheGameFolder)
{
    form.applySettings(40, {.dealTickMs = 250, .resultSeconds = 6, .sound = false, .volume = 30});
    EXPECT_EQ(s.SpinEdit6, 40);
    TForm1 reopened(desktop, folder.path());
    EXPECT_EQ(reopened.state.settings,
              (TableSettings{.dealTickMs = 250, .resultSeconds = 6, .sound = false, .volume = 30}));

    // Out of range or unknown values read as the nearest the table allows, a tick as its own.
    IniFile(form.gameFile(QStringLiteral("table.ini")), QStringLiteral("table"))
        .writeAll({{QStringLiteral("deal_tick_ms"), QStringLiteral("1")},
                   {QStringLiteral("result_seconds"), QStringLiteral("99")},
                   {QStringLiteral("volume"), QStringLiteral("x")}});
    TForm1 damaged(desktop, folder.path());
    EXPECT_EQ(damaged.state.settings.dealTickMs, 1000);
    EXPECT_EQ(damaged.state.settings.resultSeconds, TableSettings::kResultSecondsMost);
    EXPECT_EQ(damaged.state.settings.volume, TableSettings::kVolumeDefault);
}

}  // namespace
