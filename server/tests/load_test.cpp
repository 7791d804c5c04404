// Many clients at once, and a kill in the middle: coins are conserved and every move answered
// "ok" is in the database exactly once. On PostgreSQL also over two hosts of one database while
// a host, or the database server itself, is stopped at once and started again.
#include "pg_cluster.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace service_test {
namespace {

constexpr int kMembers = 4;
constexpr std::int64_t kGrant = 200000000;

struct Account {
    std::string id, password, address;
    std::string auth() const { return "id=" + encode(id) + "&mqyxx=" + encode(password); }
};

// One operation answered "ok": kind 0 transfer, 1 wallet to game, 2 game to wallet.
struct Done {
    int kind;
    int from;
    int to;
    std::int64_t amount;
};

class Load : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_data(folder.path());
        service = std::make_unique<ServiceProcess>(folder.path());
        ports = {service->port()};
        addMembers();
    }

    void addMembers()
    {
        for (int i = 0; i < kMembers; ++i) {
            Account account{"member" + std::to_string(i) + "@example.com", "password#" + std::to_string(i), ""};
            ASSERT_EQ(service->get("/member_join.php", {{"id", account.id}, {"mqyxx", account.password}}), "true");
            std::string output;
            ASSERT_EQ(run_tool({"member", "grant", "--data", folder.path().string(), "--id", account.id, "--wallet",
                                std::to_string(kGrant)},
                               &output),
                      0)
                << output;
            account.address = service->fetch("/member_z.php?" + account.auth()).second;
            accounts.push_back(account);
        }
    }

    // Runs `count` clients until `stop`, spread over the hosts of `ports`; each records what was
    // answered "ok". Amounts are unique per operation so the database can be searched for each one.
    void runClients(std::atomic<bool>& stop, int count = 8)
    {
        clients = count;
        std::vector<std::thread> threads;
        for (int c = 0; c < count; ++c) {
            threads.emplace_back([this, c, &stop] {
                std::mt19937 random{unsigned(c)};
                httplib::Client client("127.0.0.1", ports[std::size_t(c) % ports.size()]);
                client.set_url_encode(false);
                client.set_connection_timeout(2);
                client.set_read_timeout(30);
                const int me = c % kMembers;
                for (std::int64_t seq = 0; !stop; ++seq) {
                    const int kind = int(random() % 3);
                    const int other = (me + 1 + int(random() % (kMembers - 1))) % kMembers;
                    const std::int64_t amount = std::int64_t(c + 1) * 1000000 + seq + 1;
                    std::string target;
                    if (kind == 0)
                        target = "/tovix_zz.php?mqyxz=" + accounts[me].address + "&mqyxzz=" + accounts[other].address +
                                 "&mqyxc=" + std::to_string(amount) + "&" + accounts[me].auth();
                    else
                        target = std::string(kind == 1 ? "/tovix_aacc.php?" : "/tovix_ccaa.php?") +
                                 accounts[me].auth() + (kind == 1 ? "&mqyxa=" : "&mqyxc=") + std::to_string(amount);
                    const auto result = client.Get(target.c_str());
                    if (result && result->status == 200 && result->body == "ok") {
                        std::lock_guard lock(mutex);
                        done.push_back({kind, me, other, amount});
                    } else if (!result) {
                        // A host being restarted: try again a moment later.
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
    }

    // Everything answered "ok" is there once, and nothing else moved.
    void checkDatabase()
    {
        StoreReader db(folder.path());
        if (!on_postgresql()) {
            EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
        }
        EXPECT_EQ(db.text("SELECT SUM(game_coins + wallet_coins) FROM members"), std::to_string(kMembers * kGrant));
        EXPECT_EQ(db.text("SELECT COUNT(*) FROM members WHERE game_coins < 0 OR wallet_coins < 0"), "0");
        int transfers = 0;
        for (const Done& d : done) {
            if (d.kind == 0) {
                ++transfers;
                EXPECT_EQ(db.text("SELECT COUNT(*) FROM transfers WHERE sender = $1 AND receiver = $2 AND amount = $3",
                                  {accounts[d.from].address, accounts[d.to].address, std::to_string(d.amount)}),
                          "1")
                    << d.amount;
            } else {
                EXPECT_EQ(db.text("SELECT COUNT(*) FROM moves WHERE member = $1 AND kind = $2 AND amount = $3",
                                  {accounts[d.from].id, d.kind == 1 ? "wallet_to_game" : "game_to_wallet",
                                   std::to_string(d.amount)}),
                          "1")
                    << d.amount;
            }
        }
        // A transfer in flight at a kill may have been written without its answer reaching the client.
        const int written = std::stoi(db.text("SELECT COUNT(*) FROM transfers"));
        EXPECT_GE(written, transfers);
        EXPECT_LE(written, transfers + clients);
    }

    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
    std::vector<int> ports;
    int clients = 0;
    std::vector<Account> accounts;
    std::mutex mutex;
    std::vector<Done> done;
};

TEST_F(Load, ManyClientsConserveCoinsAndWriteOneHistoryLineEachSide)
{
    std::atomic<bool> stop = false;
    std::thread timer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        stop = true;
    });
    runClients(stop);
    timer.join();
    ASSERT_GT(done.size(), 50u);

    std::int64_t total = 0;
    for (const Account& account : accounts) {
        const std::string game = service->fetch("/member_a.php?" + account.auth()).second;
        const std::string wallet = service->fetch("/member_c.php?" + account.auth()).second;
        ASSERT_FALSE(game.empty() || game[0] == '-') << game;
        ASSERT_FALSE(wallet.empty() || wallet[0] == '-') << wallet;
        total += std::stoll(game) + std::stoll(wallet);
    }
    EXPECT_EQ(total, kMembers * kGrant);
    checkDatabase();
    const std::size_t transfers = std::size_t(
        std::count_if(done.begin(), done.end(), [](const Done& d) { return d.kind == 0; }));
    EXPECT_EQ(StoreReader(folder.path()).text("SELECT COUNT(*) FROM transfers"), std::to_string(transfers));
    EXPECT_EQ(service->stop(), 0);
}

TEST_F(Load, StopDuringLoadAnswersEveryRequestInFlight)
{
    std::atomic<bool> stop = false;
    int status = -1;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        status = service->stop();
        stop = true;
    });
    runClients(stop);
    stopper.join();
    EXPECT_EQ(status, 0);
    ASSERT_GT(done.size(), 20u);
    checkDatabase();
    // A clean stop answers what it took on, so every transfer written was answered "ok".
    const std::size_t transfers = std::size_t(
        std::count_if(done.begin(), done.end(), [](const Done& d) { return d.kind == 0; }));
    EXPECT_EQ(StoreReader(folder.path()).text("SELECT COUNT(*) FROM transfers"), std::to_string(transfers));
}

TEST_F(Load, KillDuringLoadThenRestart)
{
    std::atomic<bool> stop = false;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        service->kill9();
        stop = true;
    });
    runClients(stop);
    killer.join();
    ASSERT_GT(done.size(), 20u);

    service = std::make_unique<ServiceProcess>(folder.path());
    ports = {service->port()};
    checkDatabase();
    // The restarted service answers from the same coins.
    std::int64_t total = 0;
    for (const Account& account : accounts)
        total += std::stoll(service->fetch("/member_a.php?" + account.auth()).second) +
                 std::stoll(service->fetch("/member_c.php?" + account.auth()).second);
    EXPECT_EQ(total, kMembers * kGrant);
}

// Two hosts of one PostgreSQL database, 16 clients spread over both.
class LoadOnTwoHosts : public Load {
protected:
    void SetUp() override
    {
        if (!on_postgresql())
            GTEST_SKIP() << "several hosts share a PostgreSQL database";
        Load::SetUp();
        init_data(second.path(), "", database_setting(folder.path()));
        other = std::make_unique<ServiceProcess>(second.path());
        ports.push_back(other->port());
    }

    // Runs the clients for `seconds` while `disturb` runs once after a second.
    void runDisturbed(const std::function<void()>& disturb)
    {
        std::atomic<bool> stop = false;
        std::thread disturber([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            disturb();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            stop = true;
        });
        runClients(stop, 16);
        disturber.join();
        ASSERT_GT(done.size(), 20u);
        checkDatabase();
    }

    TempFolder second;
    std::unique_ptr<ServiceProcess> other;
};

TEST_F(LoadOnTwoHosts, OneHostKilledAndRestarted)
{
    runDisturbed([&] {
        const int port = other->port();
        other->kill9();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other = std::make_unique<ServiceProcess>(second.path(), std::pair<fs::path, fs::path>{}, port);
    });
}

TEST_F(LoadOnTwoHosts, DatabaseServerStoppedAtOnceAndStarted)
{
    runDisturbed([&] {
        shared_cluster().stop("immediate");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        shared_cluster().start();
    });
    // Both hosts serve again from the same coins.
    for (const std::unique_ptr<ServiceProcess>* host : {&service, &other})
        EXPECT_EQ((*host)->fetch("/member_c.php?" + accounts[0].auth()).first, 200);
}

}  // namespace
}  // namespace service_test
