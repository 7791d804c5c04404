// tovix-service: the web service of the game. Commands: init, serve, member show|grant|coups, migrate.
#include "data_folder.h"
#include "http_server.h"
#include "open_store.h"
#include "service.h"
#include "sqlite_to_pg.h"

#include <sodium.h>

#include <pthread.h>
#include <sys/stat.h>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace tovix_service;

namespace {

// Goes to standard output when help is asked for, and to standard error after a UsageError.
constexpr const char* kUsage =
    "usage:\n"
    "  tovix-service init --data DIR --public-url URL [--password-cost interactive|moderate|minimum]\n"
    "                     [--database postgresql://USER@HOST:PORT/DB] [--recharge-hours HOURS]\n"
    "  tovix-service serve --data DIR [--listen HOST:PORT | --socket PATH] [--tls-cert FILE --tls-key FILE]\n"
    "  tovix-service member show --data DIR --id ID\n"
    "  tovix-service member grant --data DIR --id ID --wallet COINS\n"
    "  tovix-service member coups --data DIR --id ID [--last N]\n"
    "  tovix-service migrate --from-sqlite DIR --database postgresql://USER@HOST:PORT/DB\n";

// Marks a mistake in the command line, as opposed to a failure during the work: main answers it
// with the usage text and status 2, other exceptions with status 1. It derives from std::exception
// through runtime_error, so its handler must stay ahead of the general one.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "--name value" pairs; every name must be one of `allowed`.
std::map<std::string, std::string> options(const std::vector<std::string>& args, std::size_t from,
                                           const std::vector<std::string>& allowed)
{
    std::map<std::string, std::string> found;
    // from skips the command words: 1 for "serve", 2 for "member show". Each step then takes a
    // name and its value.
    for (std::size_t i = from; i < args.size(); i += 2) {
        const std::string& name = args[i];
        // A name at the very end has no value and is refused. The value itself is not looked at,
        // so "--data --id" makes "--id" the folder.
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end() || i + 1 >= args.size())
            throw UsageError("unknown or incomplete option " + name);
        // When an option is repeated, the last value wins.
        found[name] = args[i + 1];
    }
    return found;
}

// An option given with an empty value counts as missing here, whereas the found.count() tests
// elsewhere see it as present.
std::string required(const std::map<std::string, std::string>& found, const std::string& name)
{
    const auto it = found.find(name);
    if (it == found.end() || it->second.empty())
        throw UsageError("missing " + name);
    return it->second;
}

std::string checked_public_url(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // unsigned char matters: as signed values, the bytes of UTF-8 letters would be negative and be
    // taken for control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            throw UsageError("--public-url must not contain blanks or control characters");
    if (!scheme || url.size() <= 8)
        throw UsageError("--public-url must be an http:// or https:// address");
    return url;
}

// Every option, the public address included, is checked before folder.create runs, so a usage
// error stops the command before that step.
int init(const std::vector<std::string>& args)
{
    const auto found = options(args, 1,
                               {"--data", "--public-url", "--password-cost", "--database", "--recharge-hours"});
    const DataFolder folder(required(found, "--data"));
    const std::string cost = found.count("--password-cost") ? found.at("--password-cost") : "interactive";
    if (cost != "interactive" && cost != "moderate" && cost != "minimum")
        throw UsageError("--password-cost must be interactive, moderate or minimum");
    const std::string database = found.count("--database") ? found.at("--database") : "";
    if (!database.empty() && !valid_database_uri(database))
        throw UsageError("--database must be a postgresql://USER@HOST:PORT/DB address without blanks");
    std::int64_t rechargeHours = 24;
    if (found.count("--recharge-hours")) {
        const auto hours = parse_coins(found.at("--recharge-hours"));
        // The upper limit is the hours of a leap year: 24 * 366 = 8784.
        if (!hours || *hours > 24 * 366)
            throw UsageError("--recharge-hours must be a whole number from 0 to 8784");
        rechargeHours = *hours;
    }
    folder.create(checked_public_url(required(found, "--public-url")), cost, database, rechargeHours);
    // The settings are read back from the folder instead of being assumed from the options. If
    // they name another database, the command stops before any store is opened. This also holds
    // when --database is left out for a folder that names one, since the empty string differs too.
    const Settings settings = folder.readSettings();
    if (settings.database != database)
        throw std::runtime_error(folder.settingsFile().string() + " already names another database");
    // A host joining a shared database takes the secrets the first host stored.
    const auto store = open_store(folder, settings);
    store->sharedSecret("reset_code_key", folder.secretKey());
    std::cout << "tovix-service: data folder ready: " << folder.root().string() << std::endl;
    return 0;
}

// Turns the options into ServeOptions; whatever is not given keeps the default of that struct. The
// status returned by serve becomes that of the process.
int serve_command(const std::vector<std::string>& args)
{
    const auto found = options(args, 1, {"--data", "--listen", "--socket", "--tls-cert", "--tls-key"});
    const DataFolder folder(required(found, "--data"));
    ServeOptions serveOptions;
    if (found.count("--listen") && found.count("--socket"))
        throw UsageError("--listen and --socket exclude each other");
    if (found.count("--socket"))
        serveOptions.socket = found.at("--socket");
    if (found.count("--listen")) {
        const std::string listen = found.at("--listen");
        // The last colon separates the port, so an IPv6 host keeps its own: "[::1]:8080" gives
        // host "[::1]", brackets included, and port 8080.
        const auto colon = listen.rfind(':');
        // A colon in first place would mean an empty host, which is refused.
        if (colon == std::string::npos || colon == 0)
            throw UsageError("--listen must be HOST:PORT");
        serveOptions.host = listen.substr(0, colon);
        const auto port = parse_coins(listen.substr(colon + 1));
        // The range check comes before the cast to int below, so the cast cannot lose anything.
        if (!port || *port > 65535)
            throw UsageError("--listen must end with a port number from 0 to 65535");
        serveOptions.port = int(*port);
    }
    // In a map count is 0 or 1, so the two differ exactly when one of the pair is given without
    // the other.
    if (found.count("--tls-cert") != found.count("--tls-key"))
        throw UsageError("--tls-cert and --tls-key go together");
    if (found.count("--tls-cert")) {
        serveOptions.tlsCert = found.at("--tls-cert");
        serveOptions.tlsKey = found.at("--tls-key");
    }
    // Checked before serving, so a mistyped --data ends with a hint to run init.
    if (!std::filesystem::exists(folder.settingsFile()))
        throw std::runtime_error(folder.root().string() + " is not a data folder; run tovix-service init first");
    return serve(folder, serveOptions);
}

// Handles "member coups". The store is already open when --last is checked, and id arrives in
// lower case from member_command.
void print_coups(Store& store, const std::string& id, const std::map<std::string, std::string>& found)
{
    int last = 50;
    if (found.count("--last")) {
        const auto n = parse_amount(found.at("--last"));
        if (!n || *n > 1000000)
            throw UsageError("--last must be a whole number from 1 to 1000000");
        last = int(*n);
    }
    // An unknown id is told apart from a member without coups: the first is an error, the second
    // prints a line saying so and succeeds.
    if (!store.findMember(id))
        throw std::runtime_error("no member " + id);
    const auto coups = store.coups(id, last);
    std::cout << "coups of " << id << ", oldest first (cards: card1..card6; bets and returns: Player, Banker, "
              << "Tie, Super 6, Player Pair, Banker Pair, Picture):\n";
    for (const CoupRecord& coup : coups)
        std::cout << coup_line(coup);
    if (coups.empty())
        std::cout << "no coups on the record\n";
}

// show and unsuspend go straight to the printout, grant moves coins first and then prints the
// same, and coups prints its own list and returns early.
int member_command(const std::vector<std::string>& args)
{
    // unsuspend lifted a suspension of bankroll reports, which no longer exists: kept, so
    // operators' scripts still run, and it only shows the member.
    const std::vector<std::string> commands{"show", "grant", "coups", "unsuspend"};
    if (args.size() < 2 || std::find(commands.begin(), commands.end(), args[1]) == commands.end())
        throw UsageError("member needs show, grant or coups");
    const bool grant = args[1] == "grant";
    // The list of allowed options grows with the subcommand, so --wallet is refused for show and
    // --last for grant.
    std::vector<std::string> allowed{"--data", "--id"};
    if (grant)
        allowed.push_back("--wallet");
    if (args[1] == "coups")
        allowed.push_back("--last");
    const auto found = options(args, 2, allowed);
    const DataFolder folder(required(found, "--data"));
    if (!std::filesystem::exists(folder.settingsFile()))
        throw std::runtime_error(folder.root().string() + " is not a data folder; run tovix-service init first");
    const auto store = open_store(folder, folder.readSettings());
    // The id is lowered before any lookup, so operators may type it in either case.
    const std::string id = lower_ascii(required(found, "--id"));
    if (args[1] == "coups") {
        print_coups(*store, id, found);
        return 0;
    }
    if (grant) {
        const auto amount = parse_amount(required(found, "--wallet"));
        if (!amount)
            throw UsageError("--wallet must be a whole number from 1 to 2147483647");
        // The outcome comes back as a Refusal, not as an exception. An unknown member gets its own
        // message, and any other refusal is reported as the wallet limit.
        const Refusal refusal = store->moveCoins(id, MoveKind::grant_wallet, *amount, std::int64_t(std::time(nullptr)));
        if (refusal == Refusal::unknown_member)
            throw std::runtime_error("no member " + id);
        if (refusal != Refusal::none)
            throw std::runtime_error("the wallet would pass 2147483647 coins; nothing granted");
    }
    // Read after the grant, so the balances printed already include the coins just added.
    const auto member = store->findMember(id);
    if (!member)
        throw std::runtime_error("no member " + id);
    // A member may have no shoe yet; the printout then says "none" instead of reading through an
    // empty result.
    const auto shoe = store->newestShoe(id);
    std::cout << "id: " << member->id << "\n"
              << "game coins: " << member->balances.game << "\n"
              << "wallet coins: " << member->balances.wallet << "\n"
              << "grade: " << grade(member->balances.staked) << "\n"
              << "wallet address: " << member->walletAddress << "\n"
              << "shoe: "
              << (shoe ? std::to_string(shoe->number) + " (" + std::to_string(shoe->coups) + " coups, " +
                             std::to_string(shoe->left()) + " cards left)"
                       : std::string("none"))
              << "\n";
    return 0;
}

// Both options are required, and the target address is checked before the migration starts. The
// totals printed are those the migration returns, and the text after them tells the operator which
// setting to change to serve from the new database.
int migrate_command(const std::vector<std::string>& args)
{
    const auto found = options(args, 1, {"--from-sqlite", "--database"});
    const DataFolder from(required(found, "--from-sqlite"));
    const std::string database = required(found, "--database");
    if (!valid_database_uri(database))
        throw UsageError("--database must be a postgresql://USER@HOST:PORT/DB address without blanks");
    const StoreTotals totals = migrate_sqlite_to_postgresql(from, database);
    std::cout << "tovix-service: moved and checked: " << totals_text(totals) << "\n"
              << "Set database = " << database << " in " << from.settingsFile().string()
              << " (or init new data folders with --database) to serve from it." << std::endl;
    return 0;
}

}  // namespace

// Sets up what belongs to the whole process before any command runs: the umask, so that new files
// and folders are open to this user alone, then the signals, then libsodium. After that it
// dispatches on the first word and turns exceptions into exit statuses.
int main(int argc, char** argv)
{
    ::umask(077);
    // Writing to a closed pipe or connection then returns an error instead of ending the process;
    // the mailer's write loop relies on this.
    std::signal(SIGPIPE, SIG_IGN);
    // Every thread inherits this mask; the server's waiter takes the stop signals with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This has to come before any thread is started, since a thread takes over the mask its
    // creator has at that moment.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Only a negative result is a failure; 1 means the library was already initialised. It must
    // run before the random bytes and encodings of the mailer are used.
    if (sodium_init() < 0) {
        std::cerr << "tovix-service: libsodium cannot start" << std::endl;
        return 1;
    }
    // The program's own name is left out, so args[0] is the command and its options begin at index
    // 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty())
            throw UsageError("no command");
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            std::cout << kUsage;
            return 0;
        }
        if (args[0] == "init")
            return init(args);
        if (args[0] == "serve")
            return serve_command(args);
        if (args[0] == "member")
            return member_command(args);
        if (args[0] == "migrate")
            return migrate_command(args);
        throw UsageError("unknown command " + args[0]);
    } catch (const UsageError& error) {
        std::cerr << "tovix-service: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        // Failures during the work, such as a missing data folder or an unknown member, print the
        // message without the usage text, since the command line itself was well formed.
        std::cerr << "tovix-service: " << error.what() << std::endl;
        return 1;
    }
}
