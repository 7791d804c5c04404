// tovix-sim: the engine's commands run here, without Qt, so they start at once. The commands
// that paint or play the table need Qt Gui and the whole table: for them this program becomes
// tovix-sim-table, with the same arguments.
#include "commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kTableProgram = "tovix-sim-table";

bool is_table_command(std::string_view command)
{
    return command == "roads" || command == "play" || command == "icon";
}

// The table program: beside this one in a build, in ../libexec/tovix once installed.
std::filesystem::path table_program()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path beside = folder / kTableProgram;
    const std::filesystem::path installed = folder / ".." / "libexec" / "tovix" / kTableProgram;
    return access(beside.c_str(), X_OK) == 0 ? beside : installed;
}

// Replaces this process by the table program; returns only when that cannot start.
int run_in_table_program(char* argv[])
{
    const std::filesystem::path program = table_program();
    execv(program.c_str(), argv);
    std::fprintf(stderr, "tovix-sim: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

constexpr const char* kUsage =
    "usage:\n"
    "  tovix-sim simulate --coups N [--decks D] [--seed S]\n"
    "  tovix-sim exact (--decks D | --counts A,2,3,4,5,6,7,8,9,10,J,Q,K)\n"
    "  tovix-sim strategy --system flat|martingale|paroli|dalembert|fibonacci|1326|counter\n"
    "                     --side banker|player --sessions N --coups M --bankroll B --unit U\n"
    "                     [--seed S] [--sessions-csv FILE]\n"
    "  tovix-sim roads --results LETTERS [--pictures DIR]\n"
    "  tovix-sim play --folder DIR (--new | --continue) [--coups N] [--bankroll N]\n"
    "                 [--bet BOX:AMOUNT]... [--state] [--export FILE]\n"
    "  tovix-sim icon --size 16..1024 --out FILE.png|FILE.svg\n"
    "Each command prints one JSON object; bad arguments give a one-line error and exit status 2.\n";

bool asks_for_help(std::string_view word)
{
    return word == "--help" || word == "-h" || word == "help";
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return usage_error("usage: tovix-sim simulate|exact|strategy|roads|play|icon [options] (--help tells more)");
    const std::string command = argv[1];
    if (asks_for_help(command)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (is_table_command(command))
        return run_in_table_program(argv);
    const Arguments args(argv + 2, argv + argc);
    if (command == "simulate")
        return run_simulate(args);
    if (command == "exact")
        return run_exact(args);
    if (command == "strategy")
        return run_strategy_command(args);
    return usage_error("unknown command '" + command + "' (simulate, exact, strategy, roads, play or icon)");
}
