// The store on one SQLite file in WAL mode: a pool of connections for reads and other writes, and
// one writer thread that commits the coin moves.
#pragma once

#include "store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tovix_service {

class SqliteStore final : public Store {
    // A connection of the pool, with the statements it keeps prepared.
    struct Pooled;
    // A thread's read transaction shared by its reads.
    struct SharedRead;

public:
    // `sharedReadAge`: how old a shared read may grow before it is renewed.
    explicit SqliteStore(std::string path, std::chrono::microseconds sharedReadAge = kSharedReadAge);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void createTables() override;
    int schemaVersion() override;
    std::string sharedSecret(const std::string& name, const std::string& local) override;
    bool readsStayOnHost() const override { return true; }
    void beginSharedReads() override;
    void endSharedReads() override;
    bool healthy() override;
    std::optional<Member> findMember(const std::string& id) override;
    std::optional<Member> findByAddress(const std::string& walletAddress) override;
    bool addMember(const Member& member) override;
    Refusal moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now,
                      std::int64_t tableActiveSeconds = 0) override;
    Refusal transfer(const std::string& id, const std::string& from, const std::string& to, std::int64_t amount,
                     std::int64_t now) override;
    Refusal addShoe(const std::string& id, ShoeRecord& shoe) override;
    Refusal cutShoe(const std::string& id, std::int64_t number, int cut, ShoeRecord& shoe) override;
    Refusal dealCoup(const std::string& id, const std::string& passwordHash, std::int64_t shoe, std::int64_t coup,
                     const CoupBets& bets, const TableLimits& limits, std::int64_t now, CoupRecord& record) override;
    std::optional<ShoeRecord> newestShoe(const std::string& id) override;
    std::optional<ShoeRecord> findShoe(const std::string& id, std::int64_t number, std::int64_t& newestNumber) override;
    Refusal recharge(const std::string& id, const TableLimits& limits, std::int64_t intervalSeconds, std::int64_t now,
                     std::int64_t& bankroll) override;
    std::vector<CoupRecord> coups(const std::string& id, int limit) override;
    int removeOldRecords(std::int64_t before, int batch) override;
    std::vector<TransferLine> sentFrom(const std::string& address, int limit) override;
    std::vector<TransferLine> receivedBy(const std::string& address, int limit) override;
    bool putResetCode(const std::string& id, const std::string& codeHash, std::int64_t now, const CodePolicy& policy,
                      bool fromDevice = false) override;
    CodeCheck checkResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                             bool fromDevice = false) override;
    CodeCheck changePassword(const std::string& id, const std::string& codeHash, const std::string& newPasswordHash,
                             std::int64_t now, bool fromDevice = false) override;
    std::int64_t signInBlockedUntil(const std::string& id, const std::string& address) override;
    void signInFailed(const std::string& id, const std::string& address, std::int64_t now,
                      const SignInPolicy& policy) override;
    void signInSucceeded(const std::string& id, const std::string& address) override;
    bool countRequest(const std::string& kind, const std::string& address, std::int64_t now, std::int64_t window,
                      int limit) override;
    void rememberDevice(const std::string& id, const std::string& address, std::int64_t now) override;
    bool knownDevice(const std::string& id, const std::string& address) override;
    std::int64_t memberFailures(const std::string& id, std::int64_t since) override;
    std::optional<std::string> claimRequestKey(const std::string& id, const std::string& rid,
                                               std::int64_t now) override;
    void keepAnswer(const std::string& id, const std::string& rid, const std::string& answer) override;
    int removeOld(const Retention& retention, std::int64_t now, int batch) override;

    // Lends a connection for one call; returned to the pool when it goes out of scope. A lease
    // that `mayShare` reads on the thread's shared read transaction while there is one.
    class Lease {
    public:
        enum class Use { alone, mayShare };
        explicit Lease(SqliteStore& store, Use use = Use::alone);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        // The connection; its statements stay prepared for the next lease while this one lives.
        sqlite3* db() const;

    private:
        SqliteStore& store_;
        Pooled* pooled_;
        bool onSharedRead_ = false;
    };

private:
    struct Job {
        const std::function<Refusal(sqlite3*)>* move = nullptr;
        Refusal refusal = Refusal::none;
        std::exception_ptr error;
        std::promise<Refusal> done;
    };
    using Batch = std::vector<std::shared_ptr<Job>>;
    sqlite3* open() const;
    Pooled* take();
    void giveBack(Pooled* pooled);
    // Starts the shared read transaction afresh when this process committed since it began, or
    // when it is older than sharedReadAge_.
    void renewSharedRead();
    // Runs `move` on the writer's connection and returns once its commit is on disk. Moves that
    // wait together share one commit.
    Refusal write(const std::function<Refusal(sqlite3*)>& move);
    void writerLoop();
    void commitBatch(const Batch& batch);
    // Wakes the callers of a committed batch on a thread of its own, so the writer goes on to
    // the next batch at once (waking a dozen threads costs as much as running their moves).
    void answerLoop();

    std::string path_;
    std::chrono::microseconds sharedReadAge_;
    std::mutex mutex_;
    std::vector<Pooled*> idle_;
    std::vector<std::unique_ptr<Pooled>> all_;
    // Store calls of this process ended so far; a shared read older than the last one is renewed.
    std::atomic<std::uint64_t> callsEnded_{0};
    static thread_local SharedRead sharedRead_;

    sqlite3* writer_;
    std::mutex writeMutex_;
    std::condition_variable writeReady_;
    std::deque<std::shared_ptr<Job>> writeQueue_;
    bool stopping_ = false;
    std::mutex answerMutex_;
    std::condition_variable answerReady_;
    std::vector<Batch> answerQueue_;
    bool writerEnded_ = false;
    std::thread answerThread_;
    std::thread writerThread_;
};

}  // namespace tovix_service
