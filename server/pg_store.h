// The store on one PostgreSQL database that several service hosts share. A coin move locks the
// members' rows it touches, in the order of their ids, inside one READ COMMITTED transaction;
// a deadlock or a serialization failure is retried, and so is a connection lost before COMMIT
// was sent. A connection lost during COMMIT leaves the outcome unknown: that call fails and is
// never retried, so no move is done twice and none is answered "ok" unless committed.
#pragma once

#include "store.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tovix_service {

class PgConnection;

class PgStore final : public Store {
public:
    // `uri`: postgresql://USER@HOST:PORT/DB (or any libpq connection string).
    explicit PgStore(std::string uri);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    void createTables() override;
    int schemaVersion() override;
    std::string sharedSecret(const std::string& name, const std::string& local) override;
    std::optional<Member> findMember(const std::string& id) override;
    std::optional<Member> findByAddress(const std::string& walletAddress) override;
    bool addMember(const Member& member) override;
    Refusal moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now,
                      std::int64_t tableActiveSeconds = 0) override;
    Refusal transfer(const std::string& id, const std::string& from, const std::string& to, std::int64_t amount,
                     std::int64_t now) override;
    Refusal reportBankroll(const std::string& id, std::int64_t bankroll, std::int64_t change, const TableLimits& limits,
                           std::int64_t now) override;
    LuckRecord luckRecord(const std::string& id) override;
    bool unsuspendReports(const std::string& id) override;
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
    // Runs `attempt` on a pooled connection until it succeeds, fails for good, or the time for
    // retries is spent.
    void withRetries(const std::function<void(PgConnection&)>& attempt);
    // The transfers lines of `sql`, which takes the address and the limit.
    std::vector<TransferLine> historyLines(const char* sql, const std::string& address, int limit);

    std::string uri_;
    std::mutex mutex_;
    std::vector<PgConnection*> idle_;
};

}  // namespace tovix_service
