// The service when its database or a host fails: every request still ends inside the game's 5 s
// with a definite answer, a frozen host's locks are freed, the health request follows the store,
// and a failover to a synchronous standby keeps every "ok".
#include "pg_cluster.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace service_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The game's own budget: 3 s for a connection, 5 s in all.
constexpr auto kClientBudget = 5s;

struct Account {
    std::string id, password, address;
    std::string auth() const { return "id=" + encode(id) + "&mqyxx=" + encode(password); }
};

// One request as the game sends it: the status (0 when the budget ran out), the body, how long.
struct Reply {
    int status = 0;
    std::string body;
    Clock::duration took{};
    Clock::time_point at;
};

Reply ask(int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_connection_timeout(3);
    client.set_read_timeout(kClientBudget);
    const auto started = Clock::now();
    const auto result = client.Get(target.c_str());
    Reply reply;
    reply.took = Clock::now() - started;
    reply.at = Clock::now();
    if (result) {
        reply.status = result->status;
        reply.body = result->body;
    }
    return reply;
}

// Members joined through `service` with wallet coins granted through its data folder.
std::vector<Account> add_members(const ServiceProcess& service, const fs::path& data, int count, std::int64_t coins)
{
    std::vector<Account> accounts;
    for (int i = 0; i < count; ++i) {
        Account account{"faults" + std::to_string(i) + "@example.com", "password#" + std::to_string(i), ""};
        EXPECT_EQ(service.get("/member_join.php", {{"id", account.id}, {"mqyxx", account.password}}), "true");
        std::string output;
        EXPECT_EQ(run_tool({"member", "grant", "--data", data.string(), "--id", account.id, "--wallet",
                            std::to_string(coins)},
                           &output),
                  0)
            << output;
        account.address = service.fetch("/member_z.php?" + account.auth()).second;
        accounts.push_back(account);
    }
    return accounts;
}

std::string transfer_target(const Account& from, const Account& to, std::int64_t amount)
{
    return "/tovix_zz.php?mqyxz=" + from.address + "&mqyxzz=" + to.address + "&mqyxc=" + std::to_string(amount) + "&" +
           from.auth();
}

// Makes the primary wait for its standby "standby1" at every commit, and waits until it does. Set
// on the primary only once the standby is made, so the standby never has it: promoted, it would
// wait for a standby of its own at every commit.
void make_synchronous(const PgReader& onPrimary)
{
    onPrimary.text("ALTER SYSTEM SET synchronous_standby_names = 'standby1'");
    onPrimary.text("SELECT pg_reload_conf()");
    for (int i = 0; i < 100 && onPrimary.text("SELECT sync_state FROM pg_stat_replication") != "sync"; ++i)
        std::this_thread::sleep_for(100ms);
}

// A definite answer: done ("ok"), refused by a rule, or a failure word with a failure status.
bool definite(const Reply& reply)
{
    return reply.status == 200 || ((reply.status == 500 || reply.status == 503) && reply.body == "error");
}

// Clients sending unique transfers through `ports` until `stop`; each reply is kept.
class Transfers {
public:
    // `firstSeq`: where this run's amounts start, so runs on the same members never share one.
    Transfers(std::vector<Account> accounts, std::vector<int> ports, std::int64_t firstSeq = 0)
        : accounts_(std::move(accounts)), ports_(std::move(ports)), firstSeq_(firstSeq)
    {
    }

    void run(std::atomic<bool>& stop, int clients)
    {
        ASSERT_LE(clients, 16);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([this, c, &stop] {
                const int from = c % int(accounts_.size());
                const int to = (from + 1) % int(accounts_.size());
                for (std::int64_t seq = 1; !stop; ++seq) {
                    // Small, so no wallet runs dry; the low bits name the client.
                    const std::int64_t amount = (firstSeq_ + seq) * 16 + c;
                    Reply reply = ask(
                        ports_[std::size_t(c) % ports_.size()],
                        transfer_target(accounts_[std::size_t(from)], accounts_[std::size_t(to)], amount));
                    const std::lock_guard lock(mutex_);
                    sent_.push_back({from, to, amount, reply});
                    if (reply.status == 0)
                        std::this_thread::sleep_for(20ms);
                }
            });
        for (auto& thread : threads)
            thread.join();
    }

    struct Sent {
        int from, to;
        std::int64_t amount;
        Reply reply;
    };
    const std::vector<Sent>& sent() const { return sent_; }

    // Every "ok" is in the database once; a 503 surely did nothing; only a 500 may have.
    // `before`: the transfers written before this run.
    void check(const StoreReader& db, std::int64_t total, int before = 0) const
    {
        int oks = 0;
        int unknown = 0;
        for (const Sent& s : sent_) {
            const std::string count = db.text(
                "SELECT COUNT(*) FROM transfers WHERE sender = $1 AND receiver = $2 AND amount = $3",
                {accounts_[std::size_t(s.from)].address, accounts_[std::size_t(s.to)].address,
                 std::to_string(s.amount)});
            if (s.reply.body == "ok") {
                ++oks;
                EXPECT_EQ(count, "1") << s.amount;
            } else if (s.reply.status == 503) {
                EXPECT_EQ(count, "0") << s.amount << " answered 503";
            } else if (s.reply.status == 500) {
                ++unknown;
            }
        }
        const int written = std::stoi(db.text("SELECT COUNT(*) FROM transfers")) - before;
        EXPECT_GE(written, oks);
        EXPECT_LE(written, oks + unknown);
        EXPECT_EQ(db.text("SELECT SUM(game_coins + wallet_coins) FROM members"), std::to_string(total));
    }

private:
    std::vector<Account> accounts_;
    std::vector<int> ports_;
    std::int64_t firstSeq_;
    std::mutex mutex_;
    std::vector<Sent> sent_;
};

TEST(Faults, HealthRequestFollowsTheStore)
{
    TempFolder folder;
    init_data(folder.path());
    ServiceProcess service(folder.path());
    EXPECT_EQ(ask(service.port(), "/healthz").body, "ok");
    if (!on_postgresql())
        return;
    PgCluster& cluster = shared_cluster();
    // Gone (stopped) and silent (frozen): a failure within a second, then "ok" again once it is back.
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "stopped");
        ASSERT_EQ(ask(service.port(), "/healthz").status, 200);
        if (frozen)
            cluster.freeze(true);
        else
            cluster.stop("fast");
        const auto gone = Clock::now();
        Reply reply = ask(service.port(), "/healthz");
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(reply.body, "error");
        EXPECT_LT(reply.at - gone, 1500ms);
        if (frozen)
            cluster.freeze(false);
        else
            cluster.start();
        const auto back = Clock::now();
        while (ask(service.port(), "/healthz").status != 200 && Clock::now() - back < 10s)
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(ask(service.port(), "/healthz").body, "ok");
    }
}

TEST(Faults, DatabaseDownTwelveSecondsGetsDefiniteAnswersInTime)
{
    if (!on_postgresql())
        GTEST_SKIP() << "the database of a host on SQLite is its own folder";
    TempFolder folder;
    init_data(folder.path());
    ServiceProcess service(folder.path());
    const auto accounts = add_members(service, folder.path(), 4, 1000000000);
    PgCluster& cluster = shared_cluster();
    // Stopped (connections refused), then frozen (nothing answers at all).
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "stopped");
        const int before = std::stoi(StoreReader(folder.path()).text("SELECT COUNT(*) FROM transfers"));
        Transfers transfers(accounts, {service.port()}, frozen ? 500000 : 0);
        std::atomic<bool> stop = false;
        std::thread fault([&] {
            std::this_thread::sleep_for(1s);
            frozen ? cluster.freeze(true) : cluster.stop("fast");
            std::this_thread::sleep_for(12s);
            frozen ? cluster.freeze(false) : cluster.start();
            std::this_thread::sleep_for(3s);
            stop = true;
        });
        transfers.run(stop, 4);
        fault.join();
        int late = 0, oks = 0;
        for (const auto& sent : transfers.sent()) {
            EXPECT_TRUE(definite(sent.reply)) << sent.reply.status << " " << sent.reply.body;
            late += sent.reply.took >= 4500ms ? 1 : 0;
            oks += sent.reply.body == "ok" ? 1 : 0;
        }
        EXPECT_EQ(late, 0);
        EXPECT_GT(oks, 20);
        // It serves again once the database is back.
        EXPECT_EQ(transfers.sent().back().reply.body, "ok");
        transfers.check(StoreReader(folder.path()), 4 * 1000000000LL, before);
    }
}

TEST(Faults, AHostStoppedWhileTheDatabaseIsFrozenEndsWithinSeconds)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    TempFolder folder;
    init_data(folder.path());
    auto service = std::make_unique<ServiceProcess>(folder.path());
    const auto accounts = add_members(*service, folder.path(), 2, 1000000);
    PgCluster& cluster = shared_cluster();
    cluster.freeze(true);
    std::vector<std::thread> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.emplace_back([&, i] { ask(service->port(), transfer_target(accounts[0], accounts[1], i + 1)); });
    std::this_thread::sleep_for(500ms);
    const auto stopping = Clock::now();
    EXPECT_EQ(service->stop(), 0);
    EXPECT_LT(Clock::now() - stopping, 5s);
    cluster.freeze(false);
    for (auto& thread : waiting)
        thread.join();
}

// A host frozen in the middle of its transactions: the database ends them, and the other host
// moves the same members' coins again within the answer's time.
TEST(Faults, FrozenHostReleasesItsMembers)
{
    if (!on_postgresql())
        GTEST_SKIP() << "several hosts share a PostgreSQL database";
    TempFolder first, second;
    init_data(first.path());
    const std::string database = database_setting(first.path());
    init_data(second.path(), "", database);
    ServiceProcess frozen(first.path());
    ServiceProcess other(second.path());
    const auto accounts = add_members(frozen, first.path(), 2, 1000000000);
    const PgReader db(database);
    const std::string openOfFrozen = "SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'tovix-service/" +
                                     std::to_string(frozen.pid()) + "' AND state = 'idle in transaction'";

    Transfers load(accounts, {frozen.port()});
    std::atomic<bool> stop = false;
    std::thread clients([&] { load.run(stop, 8); });
    // Frozen at a moment one of its transactions is open (most moments, under this load).
    bool caught = false;
    for (int attempt = 0; attempt < 50 && !caught; ++attempt) {
        std::this_thread::sleep_for(50ms);
        ::kill(frozen.pid(), SIGSTOP);
        std::this_thread::sleep_for(30ms);
        caught = db.text(openOfFrozen) != "0";
        if (!caught)
            ::kill(frozen.pid(), SIGCONT);
    }
    ASSERT_TRUE(caught);
    const auto frozenAt = Clock::now();
    Reply reply = ask(other.port(), transfer_target(accounts[0], accounts[1], 7));
    EXPECT_EQ(reply.body, "ok");
    EXPECT_LT(reply.at - frozenAt, 4s);
    EXPECT_EQ(db.text(openOfFrozen), "0");
    ::kill(frozen.pid(), SIGCONT);
    stop = true;
    clients.join();
    EXPECT_EQ(db.text("SELECT SUM(game_coins + wallet_coins) FROM members"), std::to_string(2 * 1000000000LL));
    for (const auto& sent : load.sent()) {
        if (sent.reply.body == "ok") {
            EXPECT_EQ(db.text("SELECT COUNT(*) FROM transfers WHERE amount = $1", {std::to_string(sent.amount)}), "1");
        }
    }
}

// A primary with a synchronous standby under two hosts given both addresses: the primary is
// killed, the standby promoted, and every "ok" is on it.
TEST(Failover, ToASynchronousStandbyKeepsEveryOk)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    PgCluster primary;
    const std::string created = primary.newDatabase();
    const std::string database = created.substr(created.rfind('/') + 1);
    PgCluster standby(primary, "standby1");
    const PgReader onPrimary(primary.uri("postgres"));
    make_synchronous(onPrimary);
    ASSERT_EQ(onPrimary.text("SELECT sync_state FROM pg_stat_replication"), "sync");

    const std::string both = "postgresql://postgres@127.0.0.1:" + std::to_string(primary.port()) +
                             ",127.0.0.1:" + std::to_string(standby.port()) + "/" + database +
                             "?target_session_attrs=read-write";
    TempFolder first, second;
    init_data(first.path(), "", both);
    init_data(second.path(), "", both);
    ServiceProcess one(first.path());
    ServiceProcess two(second.path());
    const auto accounts = add_members(one, first.path(), 4, 1000000000);

    Transfers transfers(accounts, {one.port(), two.port()});
    std::atomic<bool> stop = false;
    Clock::time_point killedAt;
    std::thread fault([&] {
        std::this_thread::sleep_for(1500ms);
        killedAt = Clock::now();
        primary.kill9();
        standby.promote();
        std::this_thread::sleep_for(3s);
        stop = true;
    });
    transfers.run(stop, 8);
    fault.join();

    // The time without an "ok" around the kill.
    std::vector<Clock::time_point> oks;
    for (const auto& sent : transfers.sent()) {
        EXPECT_TRUE(definite(sent.reply)) << sent.reply.status << " " << sent.reply.body;
        if (sent.reply.body == "ok")
            oks.push_back(sent.reply.at);
    }
    std::sort(oks.begin(), oks.end());
    Clock::duration gap{};
    for (std::size_t i = 1; i < oks.size(); ++i)
        if (oks[i] > killedAt)
            gap = std::max(gap, oks[i] - oks[i - 1]);
    std::cout << "failover: " << std::chrono::duration_cast<std::chrono::milliseconds>(gap).count()
              << " ms without an ok" << std::endl;
    ASSERT_FALSE(oks.empty());
    EXPECT_GT(oks.back(), killedAt);
    transfers.check(StoreReader(first.path()), 4 * 1000000000LL);
}

// With the synchronous standby gone a commit waits for it; the answer falls due first, and the
// request must not say "ok" for a commit the standby never confirmed.
TEST(Failover, ACommitTheStandbyNeverConfirmedIsNeverOk)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    PgCluster primary;
    const std::string database = primary.newDatabase();
    PgCluster standby(primary, "standby1");
    const PgReader onPrimary(primary.uri("postgres"));
    make_synchronous(onPrimary);
    ASSERT_EQ(onPrimary.text("SELECT sync_state FROM pg_stat_replication"), "sync");
    TempFolder folder;
    init_data(folder.path(), "", database);
    ServiceProcess service(folder.path());
    const auto accounts = add_members(service, folder.path(), 2, 1000000);

    standby.stop("fast");
    const Reply reply = ask(service.port(), transfer_target(accounts[0], accounts[1], 321));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "error");
    EXPECT_LT(reply.took, 4500ms);
    EXPECT_EQ(ask(service.port(), "/healthz").status, 503);
    // Back, the standby takes the commit that waited for it; a move is "ok" again.
    standby.start();
    Reply again;
    for (int i = 0; i < 50 && again.body != "ok"; ++i)
        again = ask(service.port(), transfer_target(accounts[0], accounts[1], 654));
    EXPECT_EQ(again.body, "ok");
    EXPECT_EQ(ask(service.port(), "/healthz").body, "ok");
}

}  // namespace
}  // namespace service_test
