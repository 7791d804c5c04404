#include "sqlite_store.h"

#include <sqlite3.h>

namespace tovix_service {

namespace {

// The first migration also finds the tables a data folder made before the list existed, so it
// creates only what is missing.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE IF NOT EXISTS members(
  id TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  wallet_address TEXT NOT NULL UNIQUE,
  game_coins INTEGER NOT NULL DEFAULT 0 CHECK (game_coins BETWEEN 0 AND 2147483647),
  wallet_coins INTEGER NOT NULL DEFAULT 0 CHECK (wallet_coins BETWEEN 0 AND 2147483647),
  staked INTEGER NOT NULL DEFAULT 0 CHECK (staked >= 0),
  joined_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transfers(
  seq INTEGER PRIMARY KEY,
  sender TEXT NOT NULL,
  receiver TEXT NOT NULL,
  amount INTEGER NOT NULL CHECK (amount > 0),
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS transfers_by_sender ON transfers(sender, seq);
CREATE INDEX IF NOT EXISTS transfers_by_receiver ON transfers(receiver, seq);
CREATE TABLE IF NOT EXISTS moves(
  seq INTEGER PRIMARY KEY,
  member TEXT NOT NULL,
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL,
  game_after INTEGER NOT NULL,
  wallet_after INTEGER NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS moves_by_member ON moves(member, seq);
CREATE TABLE IF NOT EXISTS reset_codes(
  member TEXT PRIMARY KEY,
  code_hash BLOB NOT NULL,
  issued_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts_left INTEGER NOT NULL);
)sql"},
};

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One prepared statement; values are only ever bound, never spliced into the text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text)
    {
        check(sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes)
    {
        check(sqlite3_bind_blob(stmt_, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(db_, "step");
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, "execute");
}

// A write transaction that takes the write lock at once; rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        execute(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

constexpr const char* kMemberColumns =
    "SELECT id, password_hash, wallet_address, game_coins, wallet_coins, staked, joined_at FROM members ";

std::optional<Member> read_member(Statement& statement)
{
    if (!statement.step())
        return std::nullopt;
    Member member;
    member.id = statement.text(0);
    member.passwordHash = statement.text(1);
    member.walletAddress = statement.text(2);
    member.balances = {statement.integer(3), statement.integer(4), statement.integer(5)};
    member.joinedAt = statement.integer(6);
    return member;
}

std::optional<Member> member_where(sqlite3* db, const char* where, const std::string& value)
{
    Statement statement(db, (std::string(kMemberColumns) + where).c_str());
    statement.bind(1, value);
    return read_member(statement);
}

void write_balances(sqlite3* db, const std::string& id, const Balances& balances)
{
    Statement(db, "UPDATE members SET game_coins = ?1, wallet_coins = ?2, staked = ?3 WHERE id = ?4")
        .bind(1, balances.game)
        .bind(2, balances.wallet)
        .bind(3, balances.staked)
        .bind(4, id)
        .step();
}

void write_move(sqlite3* db, const std::string& id, const char* kind, std::int64_t amount, const Balances& after,
                std::int64_t now)
{
    Statement(db,
              "INSERT INTO moves(member, kind, amount, game_after, wallet_after, at) VALUES (?1, ?2, ?3, ?4, "
              "?5, ?6)")
        .bind(1, id)
        .bind(2, std::string(kind))
        .bind(3, amount)
        .bind(4, after.game)
        .bind(5, after.wallet)
        .bind(6, now)
        .step();
}

int schema_version(sqlite3* db)
{
    Statement statement(db, "PRAGMA user_version");
    return statement.step() ? int(statement.integer(0)) : 0;
}

std::vector<TransferLine> history(sqlite3* db, const char* sql, const std::string& address, int limit)
{
    Statement statement(db, sql);
    statement.bind(1, address).bind(2, std::int64_t{limit});
    std::vector<TransferLine> lines;
    while (statement.step())
        lines.push_back({statement.text(0), statement.integer(1), statement.integer(2)});
    return lines;
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)), writer_(open())
{
    writerThread_ = std::thread([this] { writerLoop(); });
}

SqliteStore::~SqliteStore()
{
    {
        std::lock_guard lock(writeMutex_);
        stopping_ = true;
    }
    writeReady_.notify_one();
    writerThread_.join();
    sqlite3_close_v2(writer_);
    for (sqlite3* db : all_)
        sqlite3_close_v2(db);
}

sqlite3* SqliteStore::open() const
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw StoreError("open " + path_ + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db, 10000);
        // FULL makes every commit reach the disk before the answer "ok" goes out.
        execute(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

SqliteStore::Lease::Lease(SqliteStore& store) : store_(store), db_(nullptr)
{
    {
        std::lock_guard lock(store.mutex_);
        if (!store.idle_.empty()) {
            db_ = store.idle_.back();
            store.idle_.pop_back();
            return;
        }
    }
    db_ = store.open();
    std::lock_guard lock(store.mutex_);
    store.all_.push_back(db_);
}

SqliteStore::Lease::~Lease()
{
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(db_);
}

void SqliteStore::createTables()
{
    Lease lease(*this);
    // The version lives in the file's header, written in the same transaction as the tables.
    Transaction transaction(lease.db());
    int version = schema_version(lease.db());
    for (const Migration& migration : kMigrations) {
        if (migration.version <= version)
            continue;
        execute(lease.db(), migration.sql);
        version = migration.version;
        execute(lease.db(), ("PRAGMA user_version = " + std::to_string(version)).c_str());
    }
    transaction.commit();
}

int SqliteStore::schemaVersion()
{
    Lease lease(*this);
    return schema_version(lease.db());
}

std::string SqliteStore::sharedSecret(const std::string&, const std::string& local)
{
    // One host has the data folder to itself: its own key is the one every request uses.
    return local;
}

std::optional<Member> SqliteStore::findMember(const std::string& id)
{
    Lease lease(*this);
    return member_where(lease.db(), "WHERE id = ?1", id);
}

std::optional<Member> SqliteStore::findByAddress(const std::string& walletAddress)
{
    Lease lease(*this);
    return member_where(lease.db(), "WHERE wallet_address = ?1", walletAddress);
}

bool SqliteStore::addMember(const Member& member)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    if (Statement(lease.db(), "SELECT 1 FROM members WHERE id = ?1 OR wallet_address = ?2")
            .bind(1, member.id)
            .bind(2, member.walletAddress)
            .step())
        return false;
    Statement(lease.db(),
              "INSERT INTO members(id, password_hash, wallet_address, game_coins, wallet_coins, staked, joined_at) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, member.id)
        .bind(2, member.passwordHash)
        .bind(3, member.walletAddress)
        .bind(4, member.balances.game)
        .bind(5, member.balances.wallet)
        .bind(6, member.balances.staked)
        .bind(7, member.joinedAt)
        .step();
    transaction.commit();
    return true;
}

Refusal SqliteStore::moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now)
{
    return write([&](sqlite3* db) {
        const auto member = member_where(db, "WHERE id = ?1", id);
        if (!member)
            return Refusal::unknown_member;
        const MoveResult result = move_coins(member->balances, kind, amount);
        if (result.refusal != Refusal::none)
            return result.refusal;
        write_balances(db, id, result.after);
        write_move(db, id, move_name(kind), amount, result.after, now);
        return Refusal::none;
    });
}

Refusal SqliteStore::transfer(const std::string& id, const std::string& from, const std::string& to,
                              std::int64_t amount, std::int64_t now)
{
    return write([&](sqlite3* db) {
        const auto sender = member_where(db, "WHERE id = ?1", id);
        const auto receiver = member_where(db, "WHERE wallet_address = ?1", to);
        const TransferPlan plan = plan_transfer(sender, receiver, from, to, amount);
        if (plan.refusal != Refusal::none)
            return plan.refusal;
        write_balances(db, sender->id, plan.senderAfter);
        write_balances(db, receiver->id, plan.receiverAfter);
        Statement(db, "INSERT INTO transfers(sender, receiver, amount, at) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, from)
            .bind(2, to)
            .bind(3, amount)
            .bind(4, now)
            .step();
        return Refusal::none;
    });
}

Refusal SqliteStore::reportBankroll(const std::string& id, std::int64_t bankroll, std::int64_t change,
                                    const TableLimits& limits, std::int64_t now)
{
    return write([&](sqlite3* db) {
        const auto member = member_where(db, "WHERE id = ?1", id);
        if (!member)
            return Refusal::unknown_member;
        const ReportResult result = bankroll_report(member->balances, bankroll, change, limits);
        if (result.refusal != Refusal::none)
            return result.refusal;
        write_balances(db, id, result.after);
        write_move(db, id, result.recharge ? "recharge" : "report", change, result.after, now);
        return Refusal::none;
    });
}

Refusal SqliteStore::write(const std::function<Refusal(sqlite3*)>& move)
{
    // Shared, so the writer may finish answering after this thread has taken the answer and left.
    auto job = std::make_shared<Job>();
    job->move = &move;
    auto answer = job->done.get_future();
    {
        std::lock_guard lock(writeMutex_);
        writeQueue_.push_back(job);
    }
    writeReady_.notify_one();
    return answer.get();
}

void SqliteStore::writerLoop()
{
    for (;;) {
        std::vector<std::shared_ptr<Job>> batch;
        {
            std::unique_lock lock(writeMutex_);
            writeReady_.wait(lock, [this] { return stopping_ || !writeQueue_.empty(); });
            if (writeQueue_.empty())
                return;
            batch.assign(writeQueue_.begin(), writeQueue_.end());
            writeQueue_.clear();
        }
        commitBatch(batch);
    }
}

void SqliteStore::commitBatch(const std::vector<std::shared_ptr<Job>>& batch)
{
    // Each move runs in a savepoint of its own, so a refused or failed one leaves no trace; the
    // one commit (and its one sync to disk) comes before any of them is answered.
    std::vector<Refusal> refusals(batch.size(), Refusal::none);
    std::vector<std::exception_ptr> errors(batch.size());
    try {
        Transaction transaction(writer_);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            execute(writer_, "SAVEPOINT move");
            try {
                refusals[i] = (*batch[i]->move)(writer_);
                if (refusals[i] != Refusal::none)
                    execute(writer_, "ROLLBACK TO move");
            } catch (...) {
                errors[i] = std::current_exception();
                execute(writer_, "ROLLBACK TO move");
            }
            execute(writer_, "RELEASE move");
        }
        transaction.commit();
    } catch (...) {
        for (auto& error : errors)
            error = std::current_exception();
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (errors[i])
            batch[i]->done.set_exception(errors[i]);
        else
            batch[i]->done.set_value(refusals[i]);
    }
}

std::vector<TransferLine> SqliteStore::sentFrom(const std::string& address, int limit)
{
    Lease lease(*this);
    return history(lease.db(),
                   "SELECT receiver, amount, at FROM transfers WHERE sender = ?1 ORDER BY seq DESC LIMIT ?2", address,
                   limit);
}

std::vector<TransferLine> SqliteStore::receivedBy(const std::string& address, int limit)
{
    Lease lease(*this);
    return history(lease.db(),
                   "SELECT sender, amount, at FROM transfers WHERE receiver = ?1 ORDER BY seq DESC LIMIT ?2", address,
                   limit);
}

bool SqliteStore::putResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                               std::int64_t lifetime, int attempts, std::int64_t interval)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    if (Statement(lease.db(), "SELECT 1 FROM reset_codes WHERE member = ?1 AND issued_at > ?2")
            .bind(1, id)
            .bind(2, now - interval)
            .step())
        return false;
    Statement(lease.db(),
              "INSERT OR REPLACE INTO reset_codes(member, code_hash, issued_at, expires_at, attempts_left) "
              "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, id)
        .bindBlob(2, codeHash)
        .bind(3, now)
        .bind(4, now + lifetime)
        .bind(5, std::int64_t{attempts})
        .step();
    transaction.commit();
    return true;
}

bool SqliteStore::hasResetCode(const std::string& id, std::int64_t now)
{
    Lease lease(*this);
    return Statement(lease.db(),
                     "SELECT 1 FROM reset_codes WHERE member = ?1 AND expires_at > ?2 AND attempts_left > 0")
        .bind(1, id)
        .bind(2, now)
        .step();
}

CodeCheck SqliteStore::changePassword(const std::string& id, const std::string& codeHash,
                                      const std::string& newPasswordHash, std::int64_t now)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    std::string stored;
    std::int64_t expiresAt = 0;
    std::int64_t attemptsLeft = 0;
    {
        Statement code(lease.db(), "SELECT code_hash, expires_at, attempts_left FROM reset_codes WHERE member = ?1");
        if (!code.bind(1, id).step())
            return CodeCheck::missing;
        stored = code.text(0);
        expiresAt = code.integer(1);
        attemptsLeft = code.integer(2);
    }
    const CodeDecision decision = check_code(stored, expiresAt, attemptsLeft, codeHash, now);
    if (decision.action == CodeAction::remove)
        Statement(lease.db(), "DELETE FROM reset_codes WHERE member = ?1").bind(1, id).step();
    else if (decision.action == CodeAction::spend_attempt)
        Statement(lease.db(), "UPDATE reset_codes SET attempts_left = attempts_left - 1 WHERE member = ?1")
            .bind(1, id)
            .step();
    if (decision.check == CodeCheck::changed)
        Statement(lease.db(), "UPDATE members SET password_hash = ?1 WHERE id = ?2")
            .bind(1, newPasswordHash)
            .bind(2, id)
            .step();
    transaction.commit();
    return decision.check;
}

}  // namespace tovix_service
