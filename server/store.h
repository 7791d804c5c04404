// The store of members, coins and histories. Handlers see only this interface: SQLite in the data
// folder or PostgreSQL shared by several hosts take each other's place. Every coin move runs the
// rule inside one transaction with its history rows and is durable when the call returns.
#pragma once

#include "rules.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovix_service {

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

enum class CodeCheck { changed, wrong, missing };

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

    virtual std::optional<Member> findMember(const std::string& id) = 0;
    virtual std::optional<Member> findByAddress(const std::string& walletAddress) = 0;
    // False when the id or the wallet address is taken.
    virtual bool addMember(const Member& member) = 0;

    virtual Refusal moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now) = 0;
    // Moves wallet coins from the member's own address `from` to `to`.
    virtual Refusal transfer(const std::string& id, const std::string& from, const std::string& to, std::int64_t amount,
                             std::int64_t now) = 0;
    virtual Refusal reportBankroll(const std::string& id, std::int64_t bankroll, std::int64_t change,
                                   const TableLimits& limits, std::int64_t now) = 0;

    // Newest first, at most `limit` lines.
    virtual std::vector<TransferLine> sentFrom(const std::string& address, int limit) = 0;
    virtual std::vector<TransferLine> receivedBy(const std::string& address, int limit) = 0;

    // Keeps one password-change code per member, replacing an older one; false when a code was
    // issued less than `interval` seconds ago (that code stays).
    virtual bool putResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                              std::int64_t lifetime, int attempts, std::int64_t interval) = 0;
    // True when the member holds a code that is neither expired nor used up.
    virtual bool hasResetCode(const std::string& id, std::int64_t now) = 0;
    // Spends the member's unexpired code if it equals `codeHash` and sets the new password hash in
    // the same transaction; a wrong code uses up one attempt.
    virtual CodeCheck changePassword(const std::string& id, const std::string& codeHash,
                                     const std::string& newPasswordHash, std::int64_t now) = 0;
};

}  // namespace tovix_service
