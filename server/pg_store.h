// The store on one PostgreSQL database that several service hosts share. A coin move locks the
// members' rows it touches, in the order of their ids, inside one READ COMMITTED transaction;
// a deadlock, a serialization failure or a lock waited on too long is retried, and so is a
// connection lost before COMMIT was sent, until the request's answer is due (AnswerBy). A
// connection lost during COMMIT leaves the outcome unknown: that call fails and is never retried,
// so no move is done twice and none is answered "ok" unless committed.
#pragma once

#include "store.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tovix_service {

class PgConnection;

class PgStore final : public Store {
public:
    // `uri`: postgresql://USER@HOST:PORT/DB (or any libpq connection string). At most
    // `connections` are open at once; a call waits for one until its answer is due. `prepare`:
    // statements prepared once per connection (a pooler must then keep them, as PgBouncer does
    // from 1.21 with max_prepared_statements), or parsed each time.
    explicit PgStore(std::string uri, int connections = 16, bool prepare = true);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    void createTables() override;
    int schemaVersion() override;
    std::string sharedSecret(const std::string& name, const std::string& local) override;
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

private:
    // Runs `body` in one transaction and commits it, under the retry rule above.
    void transaction(const std::function<void(PgConnection&)>& body);
    // Runs `body` (reads only, one statement) on a pooled connection, retried the same way.
    void read(const std::function<void(PgConnection&)>& body);
    // Whether a new connection may be opened when it could outlast the answer deadline.
    enum class Connect { inTime, evenLate };
    // Runs `attempt` on a pooled connection until it succeeds, fails for good, or the time for
    // retries is spent (then StoreUnavailable).
    void withRetries(const std::function<void(PgConnection&)>& attempt, Connect connect = Connect::inTime);
    // The transfers lines of `sql`, which takes the address and the limit.
    std::vector<TransferLine> historyLines(const char* sql, const std::string& address, int limit);
    // An idle connection, or a new one while fewer than the cap are open; waits until `deadline`.
    PgConnection* take(std::chrono::steady_clock::time_point deadline, Connect connect);
    void giveBack(PgConnection* connection);
    void discard(PgConnection* connection);
    // Keeps whether the last connection attempt reached the database.
    void connected(bool reached, bool probe);

    std::string uri_;
    int connections_;
    bool prepare_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<PgConnection*> idle_;
    int open_ = 0;  // idle and lent
    bool unreachable_ = false;
    bool probing_ = false;  // a call is trying to reach the database again
};

}  // namespace tovix_service
