// The store of members, coins and histories. Handlers see only this interface, so another
// database can take SQLite's place. Every coin move runs the rule inside one transaction
// with its history rows and is durable when the call returns.
#pragma once

#include "rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovix_service {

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

class Store {
public:
    virtual ~Store() = default;

    // Creates what is missing of the tables; keeps every row.
    virtual void createTables() = 0;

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
