/*
 * Starts the tovix-sim binary as a child process and checks what a caller sees: exit status, JSON
 * or usage text on standard output, and one-line errors. The tests form a chain. A brute-force
 * deal built on the game's own deal_coup and coup_returns checks the exact odds on tiny shoes,
 * fixed figures check them for eight decks, and the exact odds then bound the simulated
 * frequencies. TOVIX_SIM must name the simulator, and the help test also needs TOVIX_SERVICE.
 */
#include "game/cards.h"
#include "game/coup.h"
#include "game/odds.h"
#include "game/payout.h"
#include "table_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// What a finished run left behind. A status of -1 means the process did not exit normally. json()
// parses again at each call and gives an empty object for output that is not a JSON object; its
// numbers then read as 0, so check the status before trusting a figure.
struct SimRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Failures are recorded with EXPECT, not ASSERT, because a function that returns a value cannot
// use ASSERT. The caller therefore still gets a SimRun after a failure here.
SimRun run_sim(const QStringList& args)
{
    ensure_qt_app();
    const QString program = qEnvironmentVariable("TOVIX_SIM");
    EXPECT_FALSE(program.isEmpty()) << "TOVIX_SIM must name the tovix-sim binary";
    QProcess process;
    // The arguments go as a list with no shell between, so an element holding a space or a line
    // break arrives as one argument.
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(300000)) << args.join(u' ').toStdString();
    SimRun run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The order is shared with brute_force_odds, which fills its events array in the order of the
// first list and its boxes array in that of the second. The lists differ: index 2 is banker6 in
// the first and tie in the second.
const char* const kProbabilityKeys[] = {"player", "banker", "banker6", "tie", "player_pair", "banker_pair", "picture"};
const char* const kBoxKeys[] = {"player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture"};

// The odds of the next coup by dealing every ordered draw of six cards from the shoe.
QJsonObject brute_force_odds(const RankCounts& counts)
{
    // The first argument of card_code cycles through 1 to 4, so a fifth card of a rank has the
    // same code as the first. They stay separate cards because used goes by position in this list,
    // not by code.
    std::vector<int> cards;
    for (int rank = 0; rank < kRanks; ++rank)
        for (int i = 0; i < counts[std::size_t(rank)]; ++i)
            cards.push_back(card_code(i % 4 + 1, rank));
    // A stake on all seven boxes lets one deal yield the return of each box at once.
    const Bets bets = Bets::on_every_box(1000);

    // Doubles hold these whole-number sums exactly: twelve cards give 665,280 draws, and at 13,000
    // a draw the sum stays near 8.6e9, far below 2^53.
    double draws = 0;
    std::array<double, 7> seen{}, returned{};
    std::vector<int> order;
    std::vector<bool> used(cards.size());
    // Backtracking search that calls itself through the captured reference. Six cards are drawn
    // even when the coup needs fewer. This does not distort the odds: in a twelve-card shoe a coup
    // of four cards is counted 8 * 7 = 56 times, once for each order of the two unused cards,
    // which is its right share of the 665,280 draws.
    const std::function<void()> extend = [&] {
        if (order.size() == 6) {
            // Hands the drawn cards to deal_coup in order; whatever the coup does not take is left
            // unread.
            std::size_t next = 0;
            Coup coup;
            deal_coup([&] { return order[next++]; }, coup);
            const CoupReturns r = coup_returns(
                {coup.ptotal, coup.btotal, coup.cards[0], coup.cards[1], coup.cards[3], coup.cards[4], coup.cards[5]},
                bets);
            draws += 1;
            // Letter S counts as banker and as banker6, so banker6 is a part of banker and not a
            // fourth outcome beside player, banker and tie.
            const bool events[7] = {r.letter == 'P', r.letter == 'B' || r.letter == 'S',
                                    r.letter == 'S', r.letter == 'T',
                                    r.playerPair,    r.bankerPair,
                                    r.picture};
            const qint64 boxes[7] = {r.player,           r.banker,           r.tie,          r.super6,
                                     r.playerPairReturn, r.bankerPairReturn, r.pictureReturn};
            for (int i = 0; i < 7; ++i) {
                seen[std::size_t(i)] += events[i] ? 1 : 0;
                returned[std::size_t(i)] += double(boxes[i]);
            }
            return;
        }
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (used[i])
                continue;
            used[i] = true;
            order.push_back(cards[i]);
            extend();
            // Both undo steps are needed before the next candidate, or later draws would miss
            // cards or grow past six.
            order.pop_back();
            used[i] = false;
        }
    };
    extend();

    QJsonObject odds, edge;
    for (int i = 0; i < 7; ++i) {
        odds.insert(kProbabilityKeys[i], seen[std::size_t(i)] / draws);
        // Returns include the stake, so the edge is the part of the stake that does not come back.
        // For example, 987.65 returned on average for 1000 staked is an edge of 0.01235.
        edge.insert(kBoxKeys[i], 1 - returned[std::size_t(i)] / (1000 * draws));
    }
    odds.insert("edge", edge);
    return odds;
}

// Writes the thirteen counts in rank order, the form the --counts option takes.
QString counts_text(const RankCounts& counts)
{
    QStringList parts;
    for (int c : counts)
        parts.append(QString::number(c));
    return parts.join(u',');
}

}  // namespace

// Whole outputs are compared byte for byte, so simulate may not print anything that changes
// between runs, such as a time. The last check guards against a seed that is accepted but ignored.
TEST(TovixSimSimulate, SameSeedSameOutput)
{
    const QStringList args{"simulate", "--coups", "20000", "--seed", "42"};
    const SimRun first = run_sim(args);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(run_sim(args).out, first.out);
    EXPECT_TRUE(first.out.endsWith('\n'));
    EXPECT_EQ(first.out.count('\n'), 1);
    EXPECT_NE(run_sim({"simulate", "--coups", "20000", "--seed", "43"}).out, first.out);
}

// Checks sums that must hold for any seed, on three shoe sizes, so a failure points at the
// bookkeeping and not at chance.
TEST(TovixSimSimulate, CountsAddUp)
{
    for (int decks : {8, 1, 3}) {
        const SimRun run = run_sim({"simulate", "--coups", "30000", "--seed", "5", "--decks", QString::number(decks)});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject o = run.json();
        const qint64 coups = o["coups"].toInteger(), player = o["player"].toInteger(), banker = o["banker"].toInteger();
        const qint64 banker6 = o["banker6"].toInteger(), tie = o["tie"].toInteger();
        EXPECT_EQ(coups, 30000);
        EXPECT_EQ(player + banker + tie, coups);
        EXPECT_LE(banker6, banker);
        // A coup takes at least four cards, so eight decks give at most 416 / 4 = 104 coups a
        // shoe, and 30,000 coups need more than 288 shoes.
        EXPECT_GT(o["shoes"].toInteger(), 30000 / (decks * 52 / 4));
        const QJsonObject returns = o["returns"].toObject();
        // The stake is 1000 a box and a tie gives it back on player and banker. With 10 banker
        // wins, 2 of them banker6, and 1 tie, the banker line gives 2000 * 8 + 1500 * 2 + 1000 =
        // 20,000.
        EXPECT_EQ(returns["player"].toInteger(), 2000 * player + 1000 * tie);
        EXPECT_EQ(returns["banker"].toInteger(), 2000 * (banker - banker6) + 1500 * banker6 + 1000 * tie);
        EXPECT_EQ(returns["tie"].toInteger(), 9000 * tie);
        EXPECT_EQ(returns["super6"].toInteger(), 13000 * banker6);
        EXPECT_EQ(returns["player_pair"].toInteger(), 12000 * o["player_pair"].toInteger());
        EXPECT_EQ(returns["banker_pair"].toInteger(), 12000 * o["banker_pair"].toInteger());
        EXPECT_EQ(returns["picture"].toInteger(), 9000 * o["picture"].toInteger());
    }
}

// Neither run names a deck count, so this holds only while both commands default to the same shoe.
// The fixed seed makes the outcome repeatable.
TEST(TovixSimSimulate, AgreesWithTheExactOdds)
{
    const SimRun exact = run_sim({"exact"});
    // 600,000 coups take about 5 s of processor time under the sanitizers (2,000,000 took 16 s).
    const SimRun sim = run_sim({"simulate", "--coups", "600000", "--seed", "2718"});
    ASSERT_EQ(exact.status, 0);
    ASSERT_EQ(sim.status, 0);
    const QJsonObject o = sim.json(), e = exact.json();
    const double coups = double(o["coups"].toInteger());
    for (const char* key : kProbabilityKeys) {
        const double p = e[key].toDouble();
        // Standard deviation of an observed frequency over this many coups. For banker, p = 0.4586
        // gives about 0.00064, so the tolerance below comes to about 0.004.
        const double sigma = std::sqrt(p * (1 - p) / coups);
        // 5 sigma, widened 20% as coups of one shoe are not independent, plus 1e-4 for dealing to the cut (7e-5 seen over 1.2e8 coups).
        EXPECT_NEAR(double(o[key].toInteger()) / coups, p, 5 * 1.2 * sigma + 1e-4) << key;
    }
}

TEST(TovixSimExact, EightDecks)
{
    const SimRun run = run_sim({"exact", "--decks", "8"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Pins the default of exact to eight decks.
    EXPECT_EQ(run.out, run_sim({"exact"}).out);
    const QJsonObject o = run.json();
    EXPECT_EQ(o["cards"].toInt(), 416);
    // Published figures for eight decks.
    EXPECT_NEAR(o["banker"].toDouble(), 0.458597, 5e-7);
    EXPECT_NEAR(o["player"].toDouble(), 0.446247, 5e-7);
    EXPECT_NEAR(o["tie"].toDouble(), 0.095156, 5e-7);
    // This enumeration's figures, agreed to 1e-13 by the brute force below on small shoes.
    const struct {
        const char* key;
        double value;
    } tight[] = {{"player", 0.44624660934359683}, {"banker", 0.45859742263276299}, {"banker6", 0.053863715857769889},
                 {"tie", 0.095155968023640194},   {"player_pair", 31.0 / 415.0},   {"banker_pair", 31.0 / 415.0},
                 {"picture", 0.10041242973770841}};
    // The pair chance can be checked by hand: after the first card 415 remain, and 8 * 4 - 1 = 31
    // of them share its rank. The tolerance leaves room for rounding of doubles and nothing more.
    for (const auto& t : tight)
        EXPECT_NEAR(o[t.key].toDouble(), t.value, 1e-14) << t.key;
    // These follow from the chances above and the returns in CountsAddUp. Player is 1 - (2 *
    // 0.446247 + 0.095156) = 0.01235, and a pair is 1 - 12 * 31 / 415 = 0.1036.
    const QJsonObject edge = o["edge"].toObject();
    const struct {
        const char* key;
        double value;
    } edges[] = {{"player", 0.012350813289166138},     {"banker", 0.014581044639718807},
                 {"tie", 0.14359628778723826},         {"super6", 0.29977169384899144},
                 {"player_pair", 0.10361445783132531}, {"banker_pair", 0.10361445783132531},
                 {"picture", 0.096288132360624348}};
    for (const auto& t : edges)
        EXPECT_NEAR(edge[t.key].toDouble(), t.value, 1e-14) << t.key;
}

TEST(TovixSimExact, MatchesBruteForceOnSmallShoes)
{
    // Keep these shoes small and at six cards or more: the brute force visits n * (n-1) * ... *
    // (n-5) draws, which is 720 for six cards and 665,280 for twelve.
    const RankCounts shoes[] = {
        {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1},  // six cards: every draw takes the whole shoe
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {3, 0, 0, 0, 0, 3, 0, 0, 0, 2, 1, 0, 1},
        {0, 0, 1, 1, 1, 0, 0, 0, 0, 3, 0, 2, 0}, {0, 2, 0, 1, 0, 0, 1, 0, 2, 0, 1, 1, 1},
    };
    for (const RankCounts& counts : shoes) {
        SCOPED_TRACE(counts_text(counts).toStdString());
        const SimRun run = run_sim({"exact", "--counts", counts_text(counts)});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject exact = run.json();
        const QJsonObject brute = brute_force_odds(counts);
        for (const char* key : kProbabilityKeys)
            EXPECT_NEAR(exact[key].toDouble(), brute[key].toDouble(), 1e-13) << key;
        // An edge multiplies a chance by its return, up to 13 times the stake, so rounding errors
        // grow with it and the tolerance is ten times that of the chances.
        for (const char* key : kBoxKeys)
            EXPECT_NEAR(exact["edge"].toObject()[key].toDouble(), brute["edge"].toObject()[key].toDouble(), 1e-12)
                << key;
    }
}

TEST(TovixSimArguments, BadArgumentsGiveOneLineAndStatusTwo)
{
    // One count more than the thirteen ranks.
    const QString fourteen = "4,4,4,4,4,4,4,4,4,4,4,4,4,4";
    // Several cases sit just past a limit that SmallestShoesAreAccepted tests from the inside: 25
    // decks against 24, five cards against six, seed -1 against 0. In the row of 200s no single
    // count is higher than that, but the total is 1,600 cards.
    const QList<QStringList> cases{
        {},
        {"deal"},
        {"simulate"},
        {"simulate", "--coups"},
        {"simulate", "--coups", "abc"},
        {"simulate", "--coups", "0"},
        {"simulate", "--coups", "-5"},
        {"simulate", "--coups", "99999999999"},
        {"simulate", "--coups", "10", "--coups", "20"},
        {"simulate", "--coups", "10", "--decks", "0"},
        {"simulate", "--coups", "10", "--decks", "1000"},
        {"simulate", "--coups", "10", "--seed", "x"},
        {"simulate", "--coups", "10", "--seed", "-1"},
        {"simulate", "--coups", "10", "--speed", "1"},
        {"simulate", "--coups", "10", "extra"},
        {"simulate", "coups", "10"},
        {"exact", "--decks"},
        {"exact", "--decks", "0"},
        {"exact", "--decks", "8.5"},
        {"exact", "--decks", "25"},
        {"exact", "--counts", "1,2,3"},
        {"exact", "--counts", fourteen},
        {"exact", "--counts", "4,4,4,4,4,4,4,4,4,4,4,4,-1"},
        {"exact", "--counts", "4,4,4,4,4,4,4,4,4,4,4,4,x"},
        {"exact", "--counts", "4,4,4,4,4,4,4,4,4,4,4,4,"},
        {"exact", "--counts", "1,1,1,1,1,0,0,0,0,0,0,0,0"},
        {"exact", "--counts", "0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"exact", "--counts", "1449,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"exact", "--counts", "200,200,200,200,200,200,200,200,0,0,0,0,0"},
        {"exact", "--decks", "8", "--counts", "4,4,4,4,4,4,4,4,4,4,4,4,4"},
        {"exact", "--counts", "4,4,4,4,4,4,4,4,4,4,4,4,4\n5"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const SimRun run = run_sim(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("tovix-sim: ")) << run.err.toStdString();
        // The case with a line break inside --counts makes this matter: a message that echoed the
        // value raw would take two lines.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith('\n'));
    }
}

// Help that was asked for is a success, so it goes to standard output and leaves standard error
// empty, the reverse of a refused command.
TEST(TovixSimArguments, HelpPrintsTheUsageOfEveryCommandAndExitsZero)
{
    for (const char* help : {"--help", "-h", "help"}) {
        const SimRun run = run_sim({QString::fromLatin1(help)});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        for (const char* command : {"simulate", "exact", "strategy", "roads", "play", "icon"})
            EXPECT_TRUE(run.out.contains(QByteArray("tovix-sim ") + command)) << command;
    }
    // run_sim starts the simulator alone, so the service's usage is read through a process of its
    // own.
    const QString service = qEnvironmentVariable("TOVIX_SERVICE");
    ASSERT_FALSE(service.isEmpty());
    QProcess process;
    process.start(service, {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    for (const char* command : {"init", "serve", "member show", "member grant", "migrate"})
        EXPECT_TRUE(out.contains(QByteArray("tovix-service ") + command)) << command;
}

// The accepted side of the limits. Six cards are the most one coup can take. At most 13 coups fit
// in one deck, so 500 coups also force dozens of reshuffles.
TEST(TovixSimArguments, SmallestShoesAreAccepted)
{
    EXPECT_EQ(run_sim({"exact", "--counts", "0,0,0,0,0,6,0,0,0,0,0,0,0"}).status, 0);
    EXPECT_EQ(run_sim({"simulate", "--coups", "500", "--decks", "1", "--seed", "0"}).status, 0);
    const SimRun big = run_sim({"exact", "--decks", "24"});
    EXPECT_EQ(big.status, 0) << big.err.toStdString();
    EXPECT_EQ(big.json()["cards"].toInt(), 24 * 52);
}

TEST(TovixSimStrategy, PrintsTheFiguresAndOneCsvRowPerSession)
{
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("sessions.csv"));
    const QStringList args{"strategy", "--system",   "dalembert", "--side", "player", "--sessions", "30", "--coups",
                           "200",      "--bankroll", "50000",     "--unit", "5000",   "--seed",     "9"};
    // The CSV option is added to this run and left out of the repeat at the end, so the last
    // comparison also shows that writing the file does not change the figures.
    const SimRun run = run_sim(args + QStringList{"--sessions-csv", csvPath});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject o = run.json();
    EXPECT_EQ(o["system"].toString(), "dalembert");
    EXPECT_EQ(o["side"].toString(), "player");
    EXPECT_EQ(o["sessions"].toInt(), 30);
    EXPECT_NEAR(o["edge_exact"].toDouble(), 0.012350813289166138, 1e-11);
    const double staked = o["staked"].toDouble(), result = o["result"].toDouble();
    // The sign turns because result is the player's gain: losing 100 on 10,000 staked is an edge
    // of 0.01.
    EXPECT_NEAR(o["edge_observed"].toDouble(), -result / staked, 1e-11);
    const QJsonObject finals = o["final_bankroll"].toObject();
    EXPECT_LE(finals["p5"].toDouble(), finals["p50"].toDouble());
    EXPECT_LE(finals["p50"].toDouble(), finals["p95"].toDouble());
    EXPECT_TRUE(o.contains("seconds"));

    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 32);  // header, 30 rows, the empty text after the last line break
    EXPECT_EQ(lines[0], "session,coups,staked,result,final_bankroll,lowest_bankroll,ruined");
    qint64 rowsStaked = 0, rowsResult = 0, rowsRuined = 0;
    for (int i = 1; i <= 30; ++i) {
        const QList<QByteArray> f = lines[i].split(',');
        ASSERT_EQ(f.size(), 7) << lines[i].toStdString();
        EXPECT_EQ(f[0].toInt(), i);
        rowsStaked += f[2].toLongLong();
        rowsResult += f[3].toLongLong();
        EXPECT_EQ(f[4].toLongLong(), 50000 + f[3].toLongLong());
        EXPECT_LE(f[5].toLongLong(), f[4].toLongLong());
        rowsRuined += f[6].toInt();
        // A session stops short of its 200 coups exactly when it is marked ruined.
        EXPECT_EQ(f[6] == "1", f[1].toInt() < 200);
    }
    EXPECT_EQ(rowsStaked, qint64(staked));
    EXPECT_EQ(rowsResult, qint64(result));
    EXPECT_EQ(rowsRuined, o["ruined"].toInt());

    // The same seed gives the same figures.
    QJsonObject again = run_sim(args).json(), first = o;
    // The one field that is dropped before comparing, since elapsed time differs between equal
    // runs.
    again.remove("seconds");
    first.remove("seconds");
    EXPECT_EQ(again, first);
}

TEST(TovixSimStrategy, TheCounterReportsItsBetsAndIgnoresTheSide)
{
    const SimRun run = run_sim({"strategy", "--system", "counter", "--sessions", "1", "--coups", "60", "--bankroll",
                                "1000000", "--unit", "1000", "--seed", "6"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject o = run.json();
    // The key must be present with a null value; a missing key would read as undefined and fail
    // here.
    EXPECT_TRUE(o["side"].isNull());
    qint64 boxBets = 0;
    for (const char* key : kBoxKeys)
        boxBets += o["box_bets"].toObject()[key].toInteger();
    EXPECT_EQ(boxBets, o["bets"].toInteger());
    EXPECT_EQ(o["staked"].toInteger(), 1000 * o["bets"].toInteger());
    EXPECT_LE(o["positive_coups"].toInteger(), o["coups"].toInteger());
    // The tolerance admits a figure rounded to one decimal.
    EXPECT_NEAR(o["result_per_shoe"].toDouble(), o["result"].toDouble() / o["shoes"].toDouble(), 0.05);
}

TEST(TovixSimStrategy, RefusesBadArguments)
{
    // Valid options as name and value pairs, used to complete each bad case.
    const QStringList base{"--sessions", "2", "--coups", "10", "--bankroll", "100000", "--unit", "1000"};
    const QList<QStringList> bad{
        {"--system", "labouchere", "--side", "banker"},
        {"--system", "flat", "--side", "tie"},
        {"--system", "flat"},
        {"--system", "flat", "--side", "banker", "--unit", "1500"},
        {"--system", "flat", "--side", "banker", "--sessions", "0"},
    };
    for (const QStringList& extra : bad) {
        QStringList args{"strategy"};
        args += extra;
        // An option the case sets itself is not added again, so a repeated option cannot become
        // the reason for the refusal. With --unit 1500, the base --unit 1000 is left out.
        for (qsizetype i = 0; i < base.size(); i += 2)
            if (!extra.contains(base[i]))
                args += {base[i], base[i + 1]};
        const SimRun run = run_sim(args);
        EXPECT_EQ(run.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // An unknown system is named as such, even before the options still missing.
    const SimRun unknown = run_sim({"strategy", "--system", "labouchere"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("--system must be flat")) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains("'labouchere'")) << unknown.err.toStdString();
    const SimRun unwritable = run_sim({"strategy", "--system", "flat", "--side", "banker", "--sessions", "1", "--coups",
                                       "5", "--bankroll", "10000", "--unit", "1000", "--sessions-csv",
                                       "/nonexistent-folder/s.csv"});
    // Arguments that are valid but a file that cannot be opened give status 1, apart from the 2 of
    // a bad command line.
    EXPECT_EQ(unwritable.status, 1);
}
