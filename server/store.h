// The store of members, coins and histories. Handlers see only this interface: SQLite in the data
// folder or PostgreSQL shared by several hosts take each other's place. Every coin move runs the
// rule inside one transaction with its history rows and is durable when the call returns.
#pragma once

#include "dealing.h"
#include "rules.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovix_service {

// How stale a shared read may be for another process's commits (see Store::beginSharedReads).
constexpr auto kSharedReadAge = std::chrono::milliseconds(1);

// A failure of the database itself (not a refusal of the rules); the request answers "error".
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store failure that surely changed nothing (the database could not be reached, or kept
// refusing until the answer was due): the request may be sent to another host.
class StoreUnavailable : public StoreError {
public:
    using StoreError::StoreError;
};

// By when the calling thread's request must be answered: store calls stop retrying and waiting
// then. Set for the length of one request; calls without one (commands, start-up) take their time.
class AnswerBy {
public:
    using Clock = std::chrono::steady_clock;
    explicit AnswerBy(Clock::time_point deadline);
    ~AnswerBy();
    AnswerBy(const AnswerBy&) = delete;
    AnswerBy& operator=(const AnswerBy&) = delete;
    static std::optional<Clock::time_point> current();

private:
    std::optional<Clock::time_point> outer_;
};

struct Member {
    std::string id;
    std::string passwordHash;
    std::string walletAddress;
    Balances balances;
    std::int64_t joinedAt = 0;  // seconds since the epoch
};

// One transfer as either history shows it: the other side's address, the amount, the time.
struct TransferLine {
    std::string otherAddress;
    std::int64_t amount = 0;
    std::int64_t at = 0;
};

enum class CodeCheck { changed, matches, wrong, missing };

// How password-change codes are issued: each lives `lifetime` seconds for `attempts` tries; a new
// one comes at the earliest `interval` seconds after the last, and at most `perDay` in 24 hours.
struct CodePolicy {
    std::int64_t lifetime = 900;
    int attempts = 5;
    std::int64_t interval = 60;
    int perDay = 5;
};

// How long rows that every request may add are kept, in seconds.
struct Retention {
    std::int64_t history = 90 * 86400;   // moves, reports and transfers
    std::int64_t requestKeys = 86400;    // the answers kept for request keys
    std::int64_t devices = 180 * 86400;  // addresses a member signed in from
    std::int64_t coups = 30 * 86400;     // coups dealt, and the shoes no longer dealt from
};

// One step of a store's schema. Each store applies its numbered list in order and never changes
// a released entry: a change to the tables is a new entry at the end.
struct Migration {
    int version;
    const char* sql;
};

// What a transfer would do, from the rows of both sides; the same rule order on every store.
struct TransferPlan {
    Refusal refusal = Refusal::none;
    Balances senderAfter;
    Balances receiverAfter;
};
TransferPlan plan_transfer(const std::optional<Member>& sender, const std::optional<Member>& receiver,
                           const std::string& from, const std::string& to, std::int64_t amount);

// A coup of the member read (plan_coup), refused as of an unknown member when there is none or
// its password hash is no longer `passwordHash`, the one the caller verified the password with.
CoupPlan plan_member_coup(const std::optional<Member>& member, const std::string& passwordHash,
                          const std::optional<ShoeRecord>& current, const std::optional<CoupRecord>& stored,
                          std::int64_t shoe, std::int64_t coup, const CoupBets& bets, const TableLimits& limits,
                          std::int64_t now);

// What a password-change code check does to the stored code.
enum class CodeAction { keep, spend_attempt, remove };
struct CodeDecision {
    CodeCheck check = CodeCheck::missing;
    CodeAction action = CodeAction::keep;
};
CodeDecision check_code(const std::string& storedHash, std::int64_t expiresAt, std::int64_t attemptsLeft,
                        const std::string& codeHash, std::int64_t now);

// The name a coin move has in the moves history.
const char* move_name(MoveKind kind);

class Store {
public:
    virtual ~Store() = default;

    // Applies the numbered schema migrations not applied yet, in order; keeps every row.
    virtual void createTables() = 0;
    // The newest migration applied.
    virtual int schemaVersion() = 0;
    // The secret `name` that every host of this store uses: the one stored, or `local` when none
    // is stored yet (then stored, where the store is shared).
    virtual std::string sharedSecret(const std::string& name, const std::string& local) = 0;
    // True when a read is answered on this host (a file in its page cache), never across the
    // network, so it may run on a thread that serves other connections meanwhile.
    virtual bool readsStayOnHost() const { return false; }
    // From `beginSharedReads` to `endSharedReads`, the member and transfer reads of the calling
    // thread may share one read transaction, where a store keeps one on this host. A read still sees
    // every commit of this process that ended before it, and misses a commit of another process by
    // at most kSharedReadAge.
    virtual void beginSharedReads() {}
    virtual void endSharedReads() {}
    // True when the store answered a read and took a durable write before the calling thread's
    // answer is due (AnswerBy); false on any failure.
    virtual bool healthy() = 0;

    virtual std::optional<Member> findMember(const std::string& id) = 0;
    virtual std::optional<Member> findByAddress(const std::string& walletAddress) = 0;
    // False when the id or the wallet address is taken.
    virtual bool addMember(const Member& member) = 0;

    // Refuses a move between wallet and game coins while the member's table dealt a coup within
    // the last `tableActiveSeconds` (the coins on the table are the table's until it stops).
    virtual Refusal moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now,
                              std::int64_t tableActiveSeconds = 0) = 0;
    // Moves wallet coins from the member's own address `from` to `to`.
    virtual Refusal transfer(const std::string& id, const std::string& from, const std::string& to, std::int64_t amount,
                             std::int64_t now) = 0;

    // Stores `shoe` (built beforehand, outside any lock) as the member's newest, numbered one
    // above the newest before it, whose shoes never cut are dropped. Sets `shoe.number`.
    virtual Refusal addShoe(const std::string& id, ShoeRecord& shoe) = 0;
    // Cuts the member's newest shoe `number` at `cut`, unless it is cut already; `shoe` is then
    // the shoe as stored.
    virtual Refusal cutShoe(const std::string& id, std::int64_t number, int cut, ShoeRecord& shoe) = 0;
    // Deals coup `coup` of shoe `shoe` by plan_coup and commits the coup, the shoe, the game
    // coins, the grade and the table's activity in one transaction; `record` is the answer.
    // `passwordHash` is the member's as the caller verified the password against it: when the
    // member's is another by now, the coup is refused as of an unknown member.
    virtual Refusal dealCoup(const std::string& id, const std::string& passwordHash, std::int64_t shoe,
                             std::int64_t coup, const CoupBets& bets, const TableLimits& limits, std::int64_t now,
                             CoupRecord& record) = 0;
    // The member's newest shoe, and the shoe `number` with the newest number beside it.
    virtual std::optional<ShoeRecord> newestShoe(const std::string& id) = 0;
    virtual std::optional<ShoeRecord> findShoe(const std::string& id, std::int64_t number,
                                               std::int64_t& newestNumber) = 0;
    // The recharge by plan_recharge, with its move on the history.
    virtual Refusal recharge(const std::string& id, const TableLimits& limits, std::int64_t intervalSeconds,
                             std::int64_t now, std::int64_t& bankroll) = 0;
    // The member's newest `limit` coups, oldest first.
    virtual std::vector<CoupRecord> coups(const std::string& id, int limit) = 0;
    // Removes up to `batch` coups dealt before `before` and as many shoes made before it that
    // are no member's newest; returns how many rows went.
    virtual int removeOldRecords(std::int64_t before, int batch) = 0;

    // Newest first, at most `limit` lines.
    virtual std::vector<TransferLine> sentFrom(const std::string& address, int limit) = 0;
    virtual std::vector<TransferLine> receivedBy(const std::string& address, int limit) = 0;

    // Keeps one password-change code per member, replacing an older one; false (the older code
    // stays) when the policy allows no code yet. Codes spent or used up still count.
    // A member asking from an address it signed in from (`fromDevice`) has codes, counts and
    // attempts of its own, which requests from anywhere else never use up.
    virtual bool putResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                              const CodePolicy& policy, bool fromDevice = false) = 0;
    // `matches` when `codeHash` is the member's unexpired code, which stays; a wrong code uses up
    // one attempt. Asked before any new password is hashed.
    virtual CodeCheck checkResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                                     bool fromDevice = false) = 0;
    // Spends the member's unexpired code if it equals `codeHash` and sets the new password hash in
    // the same transaction; a wrong code uses up one attempt.
    virtual CodeCheck changePassword(const std::string& id, const std::string& codeHash,
                                     const std::string& newPasswordHash, std::int64_t now, bool fromDevice = false) = 0;

    // Failed password checks of one member from one client address: until when the next check
    // from there waits (seconds since the epoch; 0 for no wait).
    virtual std::int64_t signInBlockedUntil(const std::string& id, const std::string& address) = 0;
    virtual void signInFailed(const std::string& id, const std::string& address, std::int64_t now,
                              const SignInPolicy& policy) = 0;
    virtual void signInSucceeded(const std::string& id, const std::string& address) = 0;

    // Counts one request of `kind` from `address`; false, and not counted, when `limit` such
    // requests came in the last `window` seconds.
    virtual bool countRequest(const std::string& kind, const std::string& address, std::int64_t now,
                              std::int64_t window, int limit) = 0;

    // The addresses a member signed in from, each with when it last did: guesses from elsewhere
    // never hold up a sign-in from one of them.
    virtual void rememberDevice(const std::string& id, const std::string& address, std::int64_t now) = 0;
    virtual bool knownDevice(const std::string& id, const std::string& address) = 0;
    // Failed password checks of the member from every address, counted by failures last seen after `since`.
    virtual std::int64_t memberFailures(const std::string& id, std::int64_t since) = 0;

    // Takes the member's request key `rid` and gives nullopt when it is new; otherwise the answer
    // kept for it, empty while its first request is still running (or ended without one).
    virtual std::optional<std::string> claimRequestKey(const std::string& id, const std::string& rid,
                                                       std::int64_t now) = 0;
    virtual void keepAnswer(const std::string& id, const std::string& rid, const std::string& answer) = 0;

    // Removes at most `batch` rows kept longer than `retention` allows; how many it removed.
    virtual int removeOld(const Retention& retention, std::int64_t now, int batch) = 0;
};

}  // namespace tovix_service
