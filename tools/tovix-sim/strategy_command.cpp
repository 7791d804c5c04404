#include "commands.h"
#include "options.h"

#include "training/strategy.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr auto kUsage =
    "usage: tovix-sim strategy --system flat|martingale|paroli|dalembert|fibonacci|1326|counter "
    "--side banker|player --sessions N --coups M --bankroll B --unit U [--seed S] [--sessions-csv FILE]";

StrategySettings read_settings(const QMap<QString, QString>& options)
{
    for (const char* required : {"system", "sessions", "coups", "bankroll", "unit"})
        if (!options.contains(QLatin1String(required)))
            throw OptionError(QString::fromLatin1(kUsage));
    StrategySettings s;
    const auto system = staking_system_named(options.value(QStringLiteral("system")));
    if (!system)
        throw OptionError(QStringLiteral("--system must be flat, martingale, paroli, dalembert, fibonacci, 1326 or "
                                         "counter, not %1")
                              .arg(quoted(options.value(QStringLiteral("system")))));
    s.system = *system;
    // The counter chooses its own boxes; every other system needs its side.
    if (s.system != StakingSystem::Counter || options.contains(QStringLiteral("side"))) {
        const auto side = bet_side_named(options.value(QStringLiteral("side")));
        if (!side)
            throw OptionError(QStringLiteral("--side must be banker or player, not %1")
                                  .arg(quoted(options.value(QStringLiteral("side")))));
        s.side = *side;
    }
    constexpr qint32 most = std::numeric_limits<qint32>::max();
    s.sessions = option_number(options, QStringLiteral("sessions"), 1, 10000000);
    s.coups = option_number(options, QStringLiteral("coups"), 1, most);
    s.bankroll = option_number(options, QStringLiteral("bankroll"), 1, most);
    s.unit = option_number(options, QStringLiteral("unit"), 1, most);
    s.seed = options.contains(QStringLiteral("seed"))
                 ? static_cast<quint32>(option_number(options, QStringLiteral("seed"), 0, most))
                 : static_cast<quint32>(std::chrono::system_clock::now().time_since_epoch().count());
    const QString problem = strategy_settings_problem(s);
    if (!problem.isEmpty())
        throw OptionError(problem);
    return s;
}

// One row per session: session,coups,staked,result,final_bankroll,lowest_bankroll,ruined.
QByteArray sessions_csv(const StrategyReport& report)
{
    QByteArray csv = "session,coups,staked,result,final_bankroll,lowest_bankroll,ruined\n";
    for (std::size_t i = 0; i < report.sessions.size(); ++i) {
        const SessionResult& r = report.sessions[i];
        csv += QByteArray::number(qulonglong(i + 1)) + ',' + QByteArray::number(r.coups) + ',' +
               QByteArray::number(r.staked) + ',' + QByteArray::number(r.result) + ',' +
               QByteArray::number(r.finalBankroll) + ',' + QByteArray::number(r.lowestBankroll) + ',' +
               (r.ruined ? '1' : '0') + '\n';
    }
    return csv;
}

// Writes the whole file or leaves what was there: a half-written table would read as fewer
// sessions.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray json_percentiles(const Percentiles& p)
{
    return QStringLiteral(R"({"p5":%1,"p25":%2,"p50":%3,"p75":%4,"p95":%5})")
        .arg(p.p5, 0, 'f', 1)
        .arg(p.p25, 0, 'f', 1)
        .arg(p.p50, 0, 'f', 1)
        .arg(p.p75, 0, 'f', 1)
        .arg(p.p95, 0, 'f', 1)
        .toUtf8();
}

void print_report(const StrategyReport& r, double seconds)
{
    const StrategySettings& s = r.settings;
    std::vector<qint64> finals;
    finals.reserve(r.sessions.size());
    for (const SessionResult& session : r.sessions)
        finals.push_back(session.finalBankroll);
    const bool counter = s.system == StakingSystem::Counter;
    QByteArray json = "{\"system\":\"" + staking_system_name(s.system).toUtf8() +
                      "\",\"side\":" + (counter ? QByteArray("null") : '"' + bet_side_name(s.side).toUtf8() + '"') +
                      ",\"seed\":" + QByteArray::number(s.seed) +
                      ",\"sessions\":" + QByteArray::number(qulonglong(r.sessions.size())) +
                      ",\"coups_per_session\":" + QByteArray::number(s.coups) +
                      ",\"coups\":" + QByteArray::number(r.coups) + ",\"shoes\":" + QByteArray::number(r.shoes) +
                      ",\"staked\":" + QByteArray::number(r.staked) + ",\"result\":" + QByteArray::number(r.result) +
                      ",\"ruined\":" + QByteArray::number(r.ruined) +
                      ",\"edge_exact\":" + QByteArray::number(r.edgeExact, 'g', 12) +
                      ",\"edge_observed\":" + QByteArray::number(r.edgeObserved(), 'g', 12) +
                      ",\"final_bankroll\":" + json_percentiles(percentiles_of(finals));
    if (counter) {
        const PerBox<qint64>& b = r.boxBets;
        json += ",\"bets\":" + QByteArray::number(r.bets) +
                ",\"positive_coups\":" + QByteArray::number(r.positiveCoups) + ",\"result_per_shoe\":" +
                QByteArray::number(r.shoes > 0 ? double(r.result) / double(r.shoes) : 0.0, 'f', 1) +
                QStringLiteral(R"(,"box_bets":{"player":%1,"banker":%2,"tie":%3,"super6":%4,)"
                               R"("player_pair":%5,"banker_pair":%6,"picture":%7})")
                    .arg(b.player)
                    .arg(b.banker)
                    .arg(b.tie)
                    .arg(b.super6)
                    .arg(b.player_pair)
                    .arg(b.banker_pair)
                    .arg(b.picture)
                    .toUtf8();
    }
    json += ",\"seconds\":" + QByteArray::number(seconds, 'f', 3) + "}\n";
    std::fputs(json.constData(), stdout);
}

}  // namespace

int run_strategy_command(const QStringList& args)
{
    try {
        const auto options = read_options(
            args, {QStringLiteral("system"), QStringLiteral("side"), QStringLiteral("sessions"),
                   QStringLiteral("coups"), QStringLiteral("bankroll"), QStringLiteral("unit"), QStringLiteral("seed"),
                   QStringLiteral("sessions-csv")});
        const StrategySettings settings = read_settings(options);
        const auto start = std::chrono::steady_clock::now();
        const StrategyReport report = run_strategy(settings);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (options.contains(QStringLiteral("sessions-csv")) &&
            !write_file(options.value(QStringLiteral("sessions-csv")), sessions_csv(report))) {
            std::fprintf(stderr, "tovix-sim: cannot write %s\n",
                         qPrintable(quoted(options.value(QStringLiteral("sessions-csv")))));
            return 1;
        }
        print_report(report, seconds);
        return 0;
    } catch (const OptionError& e) {
        return usage_error(e.message());
    }
}
