/*
 * Plays a staking system over many sessions and reports the outcome as one line of JSON, with an
 * optional CSV table of the single sessions. read_settings turns the options into checked
 * settings, run_strategy does the timed work, and both outputs are built from the one report it
 * returns. The CSV is written before the JSON is printed, so a file that cannot be written leaves
 * stdout empty and gives exit code 1.
 */
#include "commands.h"
#include "options.h"

#include "training/strategy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string usage()
{
    return "usage: tovix-sim strategy --system " + staking_system_names("|", "|") +
           " --side banker|player --sessions N --coups M --bankroll B --unit U [--seed S] [--sessions-csv FILE]";
}

StrategySettings read_settings(const Options& options)
{
    // A system named but unknown is said so first, before the options still missing.
    const auto system = staking_system_named(option_text(options, "system"));
    // A system that was not given passes this test and is caught by the loop below with the full
    // usage text. After that loop the optional must hold a value, which is why it can be
    // dereferenced.
    if (options.contains("system") && !system)
        throw OptionError("--system must be " + staking_system_names(", ", " or ") + ", not " +
                          quoted_argument(option_text(options, "system")));
    for (const char* required : {"system", "sessions", "coups", "bankroll", "unit"})
        if (!options.contains(required))
            throw OptionError(usage());
    StrategySettings s;
    s.system = *system;
    // The counter chooses its own boxes; every other system needs its side.
    if (s.system != StakingSystem::Counter || options.contains("side")) {
        // A side given along with the counter is still checked and stored, although print_report
        // shows null for it.
        const auto side = bet_side_named(option_text(options, "side"));
        if (!side)
            throw OptionError("--side must be banker or player, not " + quoted_argument(option_text(options, "side")));
        s.side = *side;
    }
    constexpr qint32 most = std::numeric_limits<qint32>::max();
    s.sessions = option_number(options, "sessions", 1, 10000000);
    s.coups = option_number(options, "coups", 1, most);
    s.bankroll = option_number(options, "bankroll", 1, most);
    s.unit = option_number(options, "unit", 1, most);
    s.seed = options.contains("seed")
                 ? static_cast<quint32>(option_number(options, "seed", 0, most))
                 : static_cast<quint32>(std::chrono::system_clock::now().time_since_epoch().count());
    // The limits above look at one option at a time; this check sees the settings together, and an
    // empty text means there is no objection.
    const std::string problem = strategy_settings_problem(s);
    if (!problem.empty())
        throw OptionError(problem);
    return s;
}

// One row per session: session,coups,staked,result,final_bankroll,lowest_bankroll,ruined.
std::string sessions_csv(const StrategyReport& report)
{
    using std::to_string;
    std::string csv = "session,coups,staked,result,final_bankroll,lowest_bankroll,ruined\n";
    for (std::size_t i = 0; i < report.sessions.size(); ++i) {
        const SessionResult& r = report.sessions[i];
        // Sessions are numbered from 1, and the fields are plain numbers, so nothing needs CSV
        // quoting.
        csv += to_string(i + 1) + ',' + to_string(r.coups) + ',' + to_string(r.staked) + ',' + to_string(r.result) +
               ',' + to_string(r.finalBankroll) + ',' + to_string(r.lowestBankroll) + ',' + (r.ruined ? '1' : '0') +
               '\n';
    }
    return csv;
}

// The mode a new file gets: what the user's umask leaves of rw-rw-rw-, or the old file's.
mode_t file_mode(const std::string& path)
{
    struct stat old {};
    // The mask drops the file-type bits and keeps the permissions: 0100644 becomes 0644.
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    // umask can only be read by setting it, so it is cleared and put straight back. It belongs to
    // the whole process, so a file made by another thread in between would miss the mask. With a
    // umask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the whole file or leaves what was there: a half-written table would read as fewer
// sessions. The text goes to a new file beside it, which then takes the file's name.
bool write_file(const std::string& path, const std::string& bytes)
{
    // Keeping the temporary file in the target's folder keeps both on one file system, which
    // rename needs. mkstemp replaces the six X's in this string, so it then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file for its owner alone, so the intended mode has to be set explicitly.
    bool written = fchmod(fd, file_mode(path)) == 0;
    // write may take only part of the data: if 4096 of 10000 bytes go out, the next call starts at
    // byte 4096 with 5904 left. A return of 0 or -1 ends the loop as a failure, and empty text
    // skips it and yields an empty file.
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // close stands first so that the descriptor is released even after a failed write, and its own
    // error counts too. The rename is reached only when everything before it worked.
    written = close(fd) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        unlink(temporary.c_str());
    return written;
}

// A number in printf's `format`, as text.
template <class T>
std::string formatted(const char* format, T value)
{
    // Text beyond 63 characters would be cut off. The format must suit T, since snprintf does not
    // convert a mismatched argument.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string json_percentiles(const Percentiles& p)
{
    return "{\"p5\":" + formatted("%.1f", p.p5) + ",\"p25\":" + formatted("%.1f", p.p25) +
           ",\"p50\":" + formatted("%.1f", p.p50) + ",\"p75\":" + formatted("%.1f", p.p75) +
           ",\"p95\":" + formatted("%.1f", p.p95) + '}';
}

void print_report(const StrategyReport& r, double seconds)
{
    using std::to_string;
    const StrategySettings& s = r.settings;
    const bool counter = s.system == StakingSystem::Counter;
    std::string json = "{\"system\":\"" + std::string(staking_system_name(s.system)) + "\",\"side\":" +
                       (counter ? std::string("null") : '"' + std::string(bet_side_name(s.side)) + '"') +
                       ",\"seed\":" + to_string(s.seed) + ",\"sessions\":" + to_string(r.sessions.size()) +
                       ",\"coups_per_session\":" + to_string(s.coups) + ",\"coups\":" + to_string(r.coups) +
                       ",\"shoes\":" + to_string(r.shoes) + ",\"staked\":" + to_string(r.staked) +
                       ",\"result\":" + to_string(r.result) + ",\"ruined\":" + to_string(r.ruined) +
                       ",\"edge_exact\":" + formatted("%.12g", r.edgeExact) +
                       ",\"edge_observed\":" + formatted("%.12g", r.edgeObserved()) +
                       ",\"final_bankroll\":" + json_percentiles(percentiles_of(final_bankrolls(r)));
    if (counter) {
        const PerBox<qint64>& b = r.boxBets;
        // Without the test for zero shoes the division could print nan or inf, which JSON does not
        // allow. A result of 1500 over 4 shoes prints as 375.0.
        json += ",\"bets\":" + to_string(r.bets) + ",\"positive_coups\":" + to_string(r.positiveCoups) +
                ",\"result_per_shoe\":" + formatted("%.1f", r.shoes > 0 ? double(r.result) / double(r.shoes) : 0.0) +
                ",\"box_bets\":{\"player\":" + to_string(b.player) + ",\"banker\":" + to_string(b.banker) +
                ",\"tie\":" + to_string(b.tie) + ",\"super6\":" + to_string(b.super6) +
                ",\"player_pair\":" + to_string(b.player_pair) + ",\"banker_pair\":" + to_string(b.banker_pair) +
                ",\"picture\":" + to_string(b.picture) + '}';
    }
    json += ",\"seconds\":" + formatted("%.3f", seconds) + "}\n";
    std::fputs(json.c_str(), stdout);
}

}  // namespace

int run_strategy_command(const Arguments& args)
{
    try {
        const Options options = read_options(
            args, {"system", "side", "sessions", "coups", "bankroll", "unit", "seed", "sessions-csv"});
        const StrategySettings settings = read_settings(options);
        // The steady clock is not moved by changes to the system time, and the span covers
        // run_strategy alone, not the CSV or the percentiles.
        const auto start = std::chrono::steady_clock::now();
        const StrategyReport report = run_strategy(settings);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string csvPath = option_text(options, "sessions-csv");
        if (options.contains("sessions-csv") && !write_file(csvPath, sessions_csv(report))) {
            std::fprintf(stderr, "tovix-sim: cannot write %s\n", quoted_argument(csvPath).c_str());
            return 1;
        }
        print_report(report, seconds);
        return 0;
    } catch (const OptionError& e) {
        return usage_error(e.what());
    }
}
