// The store of members, coins and histories. Handlers see only this interface: SQLite in the data
// folder or PostgreSQL shared by several hosts take each other's place. Every coin move runs the
// rule inside one transaction with its history rows and is durable when the call returns.
#pragma once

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

// What a password-change code check does to the stored code.
enum class CodeAction { keep, spend_attempt, remove };
struct CodeDecision {
    CodeCheck check = CodeCheck::missing;
    CodeAction action = CodeAction::keep;
};
CodeDecision check_code(const std::string& storedHash, std::int64_t expiresAt, std::int64_t attemptsLeft,
                        const std::string& codeHash, std::int64_t now);

// A member's play: the luck record and when the table last reported (seconds since the epoch).
struct Play {
    LuckRecord luck;
    std::int64_t reportedAt = 0;
};
// What a bankroll report does, the same on every store: with `refusal` none the balances, the
// move and `play` are written; with a new suspension only `play` is.
struct ReportPlan {
    Refusal refusal = Refusal::none;
    ReportResult result;
    Play play;
    bool writePlay = false;
};
ReportPlan plan_report(const Balances& before, const Play& play, std::int64_t bankroll, std::int64_t change,
                       const TableLimits& limits, std::int64_t now);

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

    virtual std::optional<Member> findMember(const std::string& id) = 0;
    virtual std::optional<Member> findByAddress(const std::string& walletAddress) = 0;
    // False when the id or the wallet address is taken.
    virtual bool addMember(const Member& member) = 0;

    // Refuses a move between wallet and game coins while the member's table reported within the
    // last `tableActiveSeconds` (a running table would write its bankroll over the move).
    virtual Refusal moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now,
                              std::int64_t tableActiveSeconds = 0) = 0;
    // Moves wallet coins from the member's own address `from` to `to`.
    virtual Refusal transfer(const std::string& id, const std::string& from, const std::string& to, std::int64_t amount,
                             std::int64_t now) = 0;
    // Also sums the coup into the member's luck record; a coup that takes the record beyond chance
    // is refused and suspends the member's reports until an operator lifts it.
    virtual Refusal reportBankroll(const std::string& id, std::int64_t bankroll, std::int64_t change,
                                   const TableLimits& limits, std::int64_t now) = 0;
    virtual LuckRecord luckRecord(const std::string& id) = 0;
    // Lifts a suspension and starts the member's luck record afresh; false for an unknown member.
    virtual bool unsuspendReports(const std::string& id) = 0;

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
