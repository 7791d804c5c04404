// tovix-service: the web service of the game. Commands: init, serve, member show|grant|unsuspend, migrate.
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

constexpr const char* kUsage =
    "usage:\n"
    "  tovix-service init --data DIR --public-url URL [--password-cost interactive|moderate|minimum]\n"
    "                     [--database postgresql://USER@HOST:PORT/DB]\n"
    "  tovix-service serve --data DIR [--listen HOST:PORT | --socket PATH] [--tls-cert FILE --tls-key FILE]\n"
    "  tovix-service member show --data DIR --id ID\n"
    "  tovix-service member grant --data DIR --id ID --wallet COINS\n"
    "  tovix-service member unsuspend --data DIR --id ID\n"
    "  tovix-service migrate --from-sqlite DIR --database postgresql://USER@HOST:PORT/DB\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "--name value" pairs; every name must be one of `allowed`.
std::map<std::string, std::string> options(const std::vector<std::string>& args, std::size_t from,
                                           const std::vector<std::string>& allowed)
{
    std::map<std::string, std::string> found;
    for (std::size_t i = from; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end() || i + 1 >= args.size())
            throw UsageError("unknown or incomplete option " + name);
        found[name] = args[i + 1];
    }
    return found;
}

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
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            throw UsageError("--public-url must not contain blanks or control characters");
    if (!scheme || url.size() <= 8)
        throw UsageError("--public-url must be an http:// or https:// address");
    return url;
}

int init(const std::vector<std::string>& args)
{
    const auto found = options(args, 1, {"--data", "--public-url", "--password-cost", "--database"});
    const DataFolder folder(required(found, "--data"));
    const std::string cost = found.count("--password-cost") ? found.at("--password-cost") : "interactive";
    if (cost != "interactive" && cost != "moderate" && cost != "minimum")
        throw UsageError("--password-cost must be interactive, moderate or minimum");
    const std::string database = found.count("--database") ? found.at("--database") : "";
    if (!database.empty() && !valid_database_uri(database))
        throw UsageError("--database must be a postgresql://USER@HOST:PORT/DB address without blanks");
    folder.create(checked_public_url(required(found, "--public-url")), cost, database);
    const Settings settings = folder.readSettings();
    if (settings.database != database)
        throw std::runtime_error(folder.settingsFile().string() + " already names another database");
    // A host joining a shared database takes the secrets the first host stored.
    const auto store = open_store(folder, settings);
    store->sharedSecret("reset_code_key", folder.secretKey());
    std::cout << "tovix-service: data folder ready: " << folder.root().string() << std::endl;
    return 0;
}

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
        const auto colon = listen.rfind(':');
        if (colon == std::string::npos || colon == 0)
            throw UsageError("--listen must be HOST:PORT");
        serveOptions.host = listen.substr(0, colon);
        const auto port = parse_coins(listen.substr(colon + 1));
        if (!port || *port > 65535)
            throw UsageError("--listen must end with a port number from 0 to 65535");
        serveOptions.port = int(*port);
    }
    if (found.count("--tls-cert") != found.count("--tls-key"))
        throw UsageError("--tls-cert and --tls-key go together");
    if (found.count("--tls-cert")) {
        serveOptions.tlsCert = found.at("--tls-cert");
        serveOptions.tlsKey = found.at("--tls-key");
    }
    if (!std::filesystem::exists(folder.settingsFile()))
        throw std::runtime_error(folder.root().string() + " is not a data folder; run tovix-service init first");
    return serve(folder, serveOptions);
}

int member_command(const std::vector<std::string>& args)
{
    if (args.size() < 2 || (args[1] != "show" && args[1] != "grant" && args[1] != "unsuspend"))
        throw UsageError("member needs show, grant or unsuspend");
    const bool grant = args[1] == "grant";
    const auto found = options(
        args, 2,
        grant ? std::vector<std::string>{"--data", "--id", "--wallet"} : std::vector<std::string>{"--data", "--id"});
    const DataFolder folder(required(found, "--data"));
    if (!std::filesystem::exists(folder.settingsFile()))
        throw std::runtime_error(folder.root().string() + " is not a data folder; run tovix-service init first");
    const auto store = open_store(folder, folder.readSettings());
    const std::string id = lower_ascii(required(found, "--id"));
    if (grant) {
        const auto amount = parse_amount(required(found, "--wallet"));
        if (!amount)
            throw UsageError("--wallet must be a whole number from 1 to 2147483647");
        const Refusal refusal = store->moveCoins(id, MoveKind::grant_wallet, *amount, std::int64_t(std::time(nullptr)));
        if (refusal == Refusal::unknown_member)
            throw std::runtime_error("no member " + id);
        if (refusal != Refusal::none)
            throw std::runtime_error("the wallet would pass 2147483647 coins; nothing granted");
    }
    // Lifting a suspension also starts the member's luck record afresh.
    if (args[1] == "unsuspend" && !store->unsuspendReports(id))
        throw std::runtime_error("no member " + id);
    const auto member = store->findMember(id);
    if (!member)
        throw std::runtime_error("no member " + id);
    std::cout << "id: " << member->id << "\n"
              << "game coins: " << member->balances.game << "\n"
              << "wallet coins: " << member->balances.wallet << "\n"
              << "grade: " << grade(member->balances.staked) << "\n"
              << "wallet address: " << member->walletAddress << "\n"
              << "reports: " << (store->luckRecord(id).suspended ? "suspended" : "allowed") << "\n";
    return 0;
}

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

int main(int argc, char** argv)
{
    ::umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    // Every thread inherits this mask; the server's waiter takes the stop signals with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (sodium_init() < 0) {
        std::cerr << "tovix-service: libsodium cannot start" << std::endl;
        return 1;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty())
            throw UsageError("no command");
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
        std::cerr << "tovix-service: " << error.what() << std::endl;
        return 1;
    }
}
