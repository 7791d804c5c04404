// The store on a real SQLite file in a temporary folder, with the time given by the caller.
#include "sqlite_store.h"

#include "dealing.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tovix_service {
namespace {

// A fresh store file that is removed with the object.
class StoreFile {
public:
    StoreFile()
        : folder_(std::filesystem::temp_directory_path() /
                  ("tovix-store-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)))
    {
        std::filesystem::create_directories(folder_);
    }
    ~StoreFile() { std::filesystem::remove_all(folder_); }
    std::string path() const { return (folder_ / "service.db").string(); }

private:
    static inline int count_ = 0;
    std::filesystem::path folder_;
};

// A code made at 1000 that lives 60 seconds is good through 1059 and gone at 1060.
TEST(ResetCodes, ExpireInTheSecondTheirLifetimeEnds)
{
    const StoreFile file;
    SqliteStore store(file.path());
    store.createTables();
    ASSERT_TRUE(store.addMember({"kim@example.com", "old-hash", "TVX-0001", {}, 900}));

    const struct {
        std::int64_t at;
        bool valid;
    } cases[] = {{1000, true}, {1059, true}, {1060, false}, {1061, false}};
    const CodePolicy policy{.lifetime = 60, .attempts = 5, .interval = 0, .perDay = 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(store.putResetCode("kim@example.com", "code-hash", 1000, policy));
        EXPECT_EQ(store.checkResetCode("kim@example.com", "code-hash", c.at),
                  c.valid ? CodeCheck::matches : CodeCheck::missing);
        EXPECT_EQ(store.changePassword("kim@example.com", "code-hash", "new-hash", c.at),
                  c.valid ? CodeCheck::changed : CodeCheck::missing);
        EXPECT_EQ(store.checkResetCode("kim@example.com", "code-hash", c.at), CodeCheck::missing)
            << "a code serves once";
    }
    EXPECT_EQ(store.findMember("kim@example.com")->passwordHash, "new-hash");
}

// The event thread's reads share one read transaction. A commit of this store, from this thread
// or another, is seen by the very next read; another store's (another process's) once the shared
// read is older than its age; and every commit once the sharing ends. The age here is long, so
// only the rules, not the clock, can make a read see a commit.
constexpr auto kLongAge = std::chrono::hours(1);

class SharedReads : public ::testing::Test {
protected:
    SharedReads() : store(file.path(), kLongAge), elsewhere(file.path())
    {
        store.createTables();
        EXPECT_TRUE(store.addMember({"kim@example.com", "hash", "TVX-0001", {}, 900}));
    }
    ~SharedReads() override { store.endSharedReads(); }

    std::int64_t wallet() { return store.findMember("kim@example.com")->balances.wallet; }
    static void grant(SqliteStore& to, std::int64_t coins)
    {
        ASSERT_EQ(to.moveCoins("kim@example.com", MoveKind::grant_wallet, coins, 1000), Refusal::none);
    }

    const StoreFile file;
    SqliteStore store;
    SqliteStore elsewhere;
};

TEST_F(SharedReads, SeeEveryCommitOfTheirOwnStoreAtOnce)
{
    store.beginSharedReads();
    ASSERT_EQ(wallet(), 0);
    grant(store, 100);
    EXPECT_EQ(wallet(), 100);
    std::thread worker([this] { grant(store, 20); });
    worker.join();
    EXPECT_EQ(wallet(), 120);
    EXPECT_EQ(store.findByAddress("TVX-0001")->balances.wallet, 120);
}

TEST_F(SharedReads, SeeAnotherStoresCommitOnceTheSharingEnds)
{
    store.beginSharedReads();
    ASSERT_EQ(wallet(), 0);
    grant(elsewhere, 100);
    EXPECT_EQ(wallet(), 0) << "one snapshot for the whole age";
    store.endSharedReads();
    EXPECT_EQ(wallet(), 100);
}

TEST(SharedRead, SeesAnotherStoresCommitOnceItsAgeHasPassed)
{
    const StoreFile file;
    const auto age = std::chrono::milliseconds(1);
    SqliteStore store(file.path(), age);
    SqliteStore elsewhere(file.path());
    store.createTables();
    ASSERT_TRUE(store.addMember({"kim@example.com", "hash", "TVX-0001", {}, 900}));
    store.beginSharedReads();
    ASSERT_EQ(store.findMember("kim@example.com")->balances.wallet, 0);
    ASSERT_EQ(elsewhere.moveCoins("kim@example.com", MoveKind::grant_wallet, 100, 1000), Refusal::none);
    std::this_thread::sleep_for(age * 2);
    EXPECT_EQ(store.findMember("kim@example.com")->balances.wallet, 100);
    store.endSharedReads();
}

// A coup is planned on a reading beside the writer, which then writes it only if the member's
// coins and shoe are still what was read. Here every coup is asked from several threads at once,
// while coins move from the wallet to the table one by one: each coup is dealt once, every thread
// is answered with it, and no moved coin is lost under a coup's bankroll.
TEST(Coups, CrossingRequestsOfOneMemberDealEachCoupOnceAndLoseNoCoin)
{
    const StoreFile file;
    SqliteStore store(file.path());
    store.createTables();
    const std::string id = "kim@example.com";
    constexpr std::int64_t kGame = 1'000'000, kWallet = 300, kNow = 2000;
    ASSERT_TRUE(store.addMember({id, "hash", "TVX-0001", {kGame, kWallet, 0}, 900}));
    ShoeRecord shoe = build_shoe(0, kNow);
    ASSERT_EQ(store.addShoe(id, shoe), Refusal::none);
    ASSERT_EQ(store.cutShoe(id, shoe.number, 250, shoe), Refusal::none);

    constexpr int kCoups = 30, kAskers = 6;
    const CoupBets bets{0, 1000, 0, 0, 0, 0, 0};
    std::vector<std::vector<CoupRecord>> answers(kAskers, std::vector<CoupRecord>(kCoups + 1));
    std::vector<std::thread> threads;
    for (int asker = 0; asker < kAskers; ++asker)
        threads.emplace_back([&, asker] {
            for (int coup = 1; coup <= kCoups; ++coup)
                for (;;) {
                    const Refusal refusal = store.dealCoup(id, "hash", shoe.number, coup, bets, {}, kNow,
                                                           answers[asker][coup]);
                    if (refusal == Refusal::none)
                        break;
                    ASSERT_EQ(refusal, Refusal::coup_number) << "only a coup asked before the last one is dealt";
                    std::this_thread::yield();
                }
        });
    threads.emplace_back([&] {
        for (int coin = 0; coin < kWallet; ++coin)
            ASSERT_EQ(store.moveCoins(id, MoveKind::wallet_to_game, 1, kNow), Refusal::none);
    });
    for (auto& thread : threads)
        thread.join();

    const auto dealt = store.coups(id, 2 * kCoups);
    ASSERT_EQ(dealt.size(), std::size_t{kCoups});
    std::int64_t net = 0;
    for (const CoupRecord& coup : dealt) {
        for (int asker = 0; asker < kAskers; ++asker) {
            EXPECT_EQ(answers[asker][coup.coup].cards, coup.cards) << "coup " << coup.coup;
            EXPECT_EQ(answers[asker][coup.coup].bankroll, coup.bankroll) << "coup " << coup.coup;
        }
        for (std::size_t box = 0; box < bets.size(); ++box)
            net += coup.returns[box] - coup.bets[box];
    }
    const Member member = *store.findMember(id);
    EXPECT_EQ(member.balances.wallet, 0);
    EXPECT_EQ(member.balances.game, kGame + kWallet + net);
    EXPECT_EQ(member.balances.staked, kCoups * 1000);
    EXPECT_EQ(store.newestShoe(id)->coups, kCoups);
}

}  // namespace
}  // namespace tovix_service
