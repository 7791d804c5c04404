/*
 * Decides what a transfer, a coup or a password-change code check comes to from values already
 * read, without reading or writing a database itself. The caller reads the rows, asks for the plan
 * and stores what it says, so a refusal leaves nothing to undo. Beside that, a thread-local
 * deadline is set by AnswerBy objects, which nest and put back the one before them.
 */
#include "store.h"

#include <sodium.h>

#include <algorithm>

namespace tovix_service {

namespace {

TransferPlan refused(Refusal refusal)
{
    TransferPlan plan;
    plan.refusal = refusal;
    return plan;
}

// Empty while the thread has no deadline; other threads never see this one's.
thread_local std::optional<AnswerBy::Clock::time_point> answer_by;

}  // namespace

AnswerBy::AnswerBy(Clock::time_point deadline) : outer_(answer_by)
{
    // A nested deadline never extends the one around it.
    answer_by = outer_ ? std::min(*outer_, deadline) : deadline;
}

AnswerBy::~AnswerBy()
{
    // Right only when the objects end in reverse order on the thread that made them, as scoped
    // locals do.
    answer_by = outer_;
}

std::optional<AnswerBy::Clock::time_point> AnswerBy::current()
{
    return answer_by;
}

TransferPlan plan_transfer(const std::optional<Member>& sender, const std::optional<Member>& receiver,
                           const std::string& from, const std::string& to, std::int64_t amount)
{
    if (!sender)
        return refused(Refusal::unknown_member);
    if (sender->walletAddress != from)
        return refused(Refusal::not_owner);
    if (to == from)
        return refused(Refusal::same_wallet);
    if (!receiver)
        return refused(Refusal::unknown_receiver);
    const TransferResult result = transfer_coins(sender->balances.wallet, receiver->balances.wallet, amount);
    if (result.refusal != Refusal::none)
        return refused(result.refusal);
    // Starts from whole copies of both balances, so that only the wallets differ from what was
    // read.
    TransferPlan plan{Refusal::none, sender->balances, receiver->balances};
    plan.senderAfter.wallet = result.senderWallet;
    plan.receiverAfter.wallet = result.receiverWallet;
    return plan;
}

CoupPlan plan_member_coup(const std::optional<Member>& member, const std::string& passwordHash,
                          const std::optional<ShoeRecord>& current, const std::optional<CoupRecord>& stored,
                          std::int64_t shoe, std::int64_t coup, const CoupBets& bets, const TableLimits& limits,
                          std::int64_t now)
{
    if (!member || member->passwordHash != passwordHash) {
        CoupPlan plan;
        plan.refusal = Refusal::unknown_member;
        return plan;
    }
    return plan_coup(member->balances, current, stored, shoe, coup, bets, limits, now);
}

CodeDecision check_code(const std::string& storedHash, std::int64_t expiresAt, std::int64_t attemptsLeft,
                        const std::string& codeHash, std::int64_t now)
{
    if (expiresAt <= now || attemptsLeft < 1)
        return {CodeCheck::missing, CodeAction::remove};
    // sodium_memcmp reads the given length from both sides, so the sizes must match first; its
    // time does not tell where they differ.
    const bool same = storedHash.size() == codeHash.size() &&
                      sodium_memcmp(storedHash.data(), codeHash.data(), storedHash.size()) == 0;
    if (same)
        return {CodeCheck::matches, CodeAction::keep};
    // With 2 attempts left a wrong code spends one; with 1 left it removes the code.
    return {CodeCheck::wrong, attemptsLeft <= 1 ? CodeAction::remove : CodeAction::spend_attempt};
}

const char* move_name(MoveKind kind)
{
    switch (kind) {
    case MoveKind::wallet_to_game: return "wallet_to_game";
    case MoveKind::game_to_wallet: return "game_to_wallet";
    case MoveKind::grant_wallet: return "grant_wallet";
    }
    return "move";
}

}  // namespace tovix_service
