/*
 * Stores members, coins, shoes, coups, sign-in records and request records in one SQLite database.
 * Reads and some short writes borrow a pooled connection through a Lease. Coin moves, shoes and
 * coups go through write(), which queues a function for the writer thread; that thread runs all
 * queued jobs in one transaction and passes the batch to the answer thread, which wakes the
 * callers. callsEnded_ links the two paths: it rises as work ends, and a thread sharing one read
 * transaction across its reads begins a new one once the count has moved. createTables has to run
 * before the other calls find their tables.
 */
#include "sqlite_store.h"

#include "sqlite_connection.h"
#include "sqlite_migrations.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tovix_service {

using namespace sqlite;

namespace {

// The table of a member's password-change codes: those asked from an address it signed in from
// are kept apart from all others.
const char* codes_table(bool fromDevice)
{
    return fromDevice ? "device_reset_codes" : "reset_codes";
}

// read_member picks these columns by position, 0 to 6, so a change of order here has to be matched
// there.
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

// `where` becomes part of the text under which the connection keeps the statement, so it has to
// come from a small fixed set of clauses with one ?1. Text that varied by call would add a kept
// statement each time.
std::optional<Member> member_where(sqlite3* db, const char* where, const std::string& value)
{
    Statement statement = prepared(db, (std::string(kMemberColumns) + where).c_str());
    statement.bind(1, value);
    return read_member(statement);
}

// Overwrites all three balances with absolute values, so they have to come from a reading made in
// the same write transaction, or a change in between would be lost. A value outside the table's
// CHECK ranges makes step() throw; an unknown id changes no row and raises no error.
void write_balances(sqlite3* db, const std::string& id, const Balances& balances)
{
    prepared(db, "UPDATE members SET game_coins = ?1, wallet_coins = ?2, staked = ?3 WHERE id = ?4")
        .bind(1, balances.game)
        .bind(2, balances.wallet)
        .bind(3, balances.staked)
        .bind(4, id)
        .step();
}

// Callers run this in the same savepoint as write_balances, so the record and the coins stand or
// fall together. SQLite fills in `seq`, the INTEGER PRIMARY KEY left out here.
void write_move(sqlite3* db, const std::string& id, const char* kind, std::int64_t amount, const Balances& after,
                std::int64_t now)
{
    prepared(db,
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
    Statement statement = prepared(db, "PRAGMA user_version");
    return statement.step() ? int(statement.integer(0)) : 0;
}

// When the member's table last dealt a coup, or the last recharge (seconds; 0 for never).
std::int64_t play_time(sqlite3* db, const std::string& id, const char* sql)
{
    Statement statement = prepared(db, sql);
    return statement.bind(1, id).step() ? statement.integer(0) : 0;
}

std::int64_t table_active_at(sqlite3* db, const std::string& id)
{
    return play_time(db, id, "SELECT reported_at FROM play WHERE member = ?1");
}

// The column name is joined into the text because names cannot be bound, so it must be a constant
// of this code. The upsert makes the member's row if there is none and otherwise changes this one
// column: noting a coup leaves recharged_at alone, and noting a recharge leaves reported_at alone.
void write_play_time(sqlite3* db, const std::string& id, const char* column, std::int64_t at)
{
    prepared(db, (std::string("INSERT INTO play(member, ") + column +
                  ") VALUES (?1, ?2) ON CONFLICT(member) DO UPDATE SET " + column + " = excluded." + column)
                     .c_str())
        .bind(1, id)
        .bind(2, at)
        .step();
}

constexpr const char* kShoeColumns =
    "SELECT number, card_order, salt, commitment, cut, usable, next_card, coups, created_at FROM shoes ";

// Reads kShoeColumns by position. No row gives nullopt, but a card order that does not parse or is
// empty throws, so damage is not mistaken for a member without a shoe.
std::optional<ShoeRecord> read_shoe(Statement& statement)
{
    if (!statement.step())
        return std::nullopt;
    ShoeRecord shoe;
    shoe.number = statement.integer(0);
    auto order = parse_codes(statement.text(1));
    if (!order || order->empty())
        throw StoreError("a stored shoe's order is damaged");
    shoe.order = std::move(*order);
    shoe.salt = statement.text(2);
    shoe.commitment = statement.text(3);
    shoe.cut = int(statement.integer(4));
    shoe.usable = int(statement.integer(5));
    shoe.next = int(statement.integer(6));
    shoe.coups = int(statement.integer(7));
    shoe.createdAt = statement.integer(8);
    return shoe;
}

// The highest number is the shoe in play: cutShoe refuses any other, and write_coup advances no
// other.
std::optional<ShoeRecord> newest_shoe(sqlite3* db, const std::string& id)
{
    Statement statement = prepared(
        db, (std::string(kShoeColumns) + "WHERE member = ?1 ORDER BY number DESC LIMIT 1").c_str());
    statement.bind(1, id);
    return read_shoe(statement);
}

constexpr const char* kCoupColumns = "SELECT shoe, coup, cards, bets, returns, bankroll, left_after, at FROM coups ";

// Expects that the caller's step() has just returned true; unlike read_shoe it does not step
// itself, so a loop can call it row after row.
CoupRecord coup_at(const Statement& statement)
{
    CoupRecord coup;
    coup.shoe = statement.integer(0);
    coup.coup = int(statement.integer(1));
    if (!read_coup_texts(coup, {statement.text(2), statement.text(3), statement.text(4)}))
        throw StoreError("a stored coup is damaged");
    coup.bankroll = statement.integer(5);
    coup.left = int(statement.integer(6));
    coup.at = statement.integer(7);
    return coup;
}

std::vector<TransferLine> history(sqlite3* db, const char* sql, const std::string& address, int limit)
{
    Statement statement = prepared(db, sql);
    statement.bind(1, address).bind(2, std::int64_t{limit});
    std::vector<TransferLine> lines;
    while (statement.step())
        lines.push_back({statement.text(0), statement.integer(1), statement.integer(2)});
    return lines;
}

}  // namespace

// open() needs path_, so path_ has to be initialised before writer_. The writer's connection is
// opened here, but afterwards only the writer thread uses it until the destructor closes it.
SqliteStore::SqliteStore(std::string path, std::chrono::microseconds sharedReadAge)
    : path_(std::move(path)), sharedReadAge_(sharedReadAge), writer_(open())
{
    answerThread_ = std::thread([this] { answerLoop(); });
    writerThread_ = std::thread([this] { writerLoop(); });
}

// Shuts down in the order the work flows. The writer empties its queue before it ends, and only
// then is the answer thread told that nothing more will come, so jobs already queued still get
// their answers. The writer's kept statements are thread-local and are finalized as its thread
// ends, before its connection is closed.
SqliteStore::~SqliteStore()
{
    {
        std::lock_guard lock(writeMutex_);
        stopping_ = true;
    }
    writeReady_.notify_one();
    writerThread_.join();
    {
        std::lock_guard lock(answerMutex_);
        writerEnded_ = true;
    }
    answerReady_.notify_one();
    answerThread_.join();
    sqlite3_close_v2(writer_);
}

// The connection has no mutex of its own (NOMUTEX), so only one thread at a time may use it; the
// pool and the single writer thread see to that.
sqlite3* SqliteStore::open() const
{
    // SQLite's count of its memory takes one lock of the whole process at every allocation,
    // which the pool's connections would queue on. Possible only before SQLite's first use.
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noMemoryCount;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // SQLite can hand back a connection even when opening failed: it holds the message and still
    // has to be closed.
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw StoreError("open " + path_ + ": " + message);
    }
    try {
        // Set first, so that the statements after it can wait up to 10 seconds for a lock instead
        // of failing at once.
        sqlite3_busy_timeout(db, 10000);
        // FULL makes every commit reach the disk before the answer "ok" goes out.
        execute(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

// A connection with the statements kept on it. They are finalized before the close, because
// sqlite3_close_v2 puts off the real close while a statement is left.
struct SqliteStore::Pooled {
    explicit Pooled(sqlite3* connection) : db(connection) {}
    ~Pooled()
    {
        statements.finalizeAll();
        sqlite3_close_v2(db);
    }
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

    sqlite3* db;
    KeptStatements statements;
};

// One thread's shared reading: between beginSharedReads and endSharedReads its mayShare leases use
// one connection, inside a read transaction that renewSharedRead replaces when needed.
struct SqliteStore::SharedRead {
    SqliteStore* store = nullptr;  // the store whose reads are shared on this thread
    Pooled* pooled = nullptr;      // taken at the first read
    std::chrono::steady_clock::time_point begun;
    // The value of callsEnded_ loaded before the transaction began. A different value now means
    // that a call has ended whose changes the transaction may not show.
    std::uint64_t callsEndedBefore = 0;
};

thread_local SqliteStore::SharedRead SqliteStore::sharedRead_;

namespace {

// Ends a read transaction; a read-only one cannot fail to end.
void end_read(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

// Hands out the connection returned last, or opens one when none is idle, so the pool grows to the
// greatest number in use at once. all_ owns each Pooled on the heap, which keeps the plain
// pointers in idle_ and in leases valid as more are added.
SqliteStore::Pooled* SqliteStore::take()
{
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            Pooled* pooled = idle_.back();
            idle_.pop_back();
            return pooled;
        }
    }
    // Opened outside the lock, so a slow open does not hold up threads that take or return other
    // connections. It joins all_ but not idle_, as the caller is about to use it.
    auto pooled = std::make_unique<Pooled>(open());
    std::lock_guard lock(mutex_);
    all_.push_back(std::move(pooled));
    return all_.back().get();
}

void SqliteStore::giveBack(Pooled* pooled)
{
    std::lock_guard lock(mutex_);
    idle_.push_back(pooled);
}

// Takes no connection yet; the first mayShare lease does. The state is thread-local, so
// endSharedReads has to run on the same thread. Until then the connection stays out of the pool
// and its read transaction can stay open.
void SqliteStore::beginSharedReads()
{
    sharedRead_.store = this;
}

void SqliteStore::endSharedReads()
{
    if (sharedRead_.store != this)
        return;
    sharedRead_.store = nullptr;
    if (Pooled* pooled = std::exchange(sharedRead_.pooled, nullptr)) {
        // The transaction ends before the connection goes back, since the next borrower may issue
        // its own BEGIN, which fails inside an open transaction.
        end_read(pooled->db);
        giveBack(pooled);
    }
}

// Keeps the current transaction while it is open, no call has ended since it began, and it is
// younger than sharedReadAge_. With an age of 2000 microseconds, a read 1500 after the start
// reuses it and one at 2000 begins anew. A thread that has just written moves the count, so it
// sees its own change whatever the age.
void SqliteStore::renewSharedRead()
{
    sqlite3* db = sharedRead_.pooled->db;
    const auto now = std::chrono::steady_clock::now();
    // Read before the transaction begins: every call ended by now is in what it will see.
    const std::uint64_t callsEnded = callsEnded_.load();
    if (!sqlite3_get_autocommit(db) && callsEnded == sharedRead_.callsEndedBefore &&
        now - sharedRead_.begun < sharedReadAge_)
        return;
    end_read(db);
    execute(db, "BEGIN");
    sharedRead_.begun = now;
    sharedRead_.callsEndedBefore = callsEnded;
}

// start_keeping lets prepared() on this thread find the statements kept for this connection.
// Statements and transactions on the lease have to be declared after it, so that they are ended,
// and kept statements reset, before the connection passes to another thread.
SqliteStore::Lease::Lease(SqliteStore& store, Use use) : store_(store), pooled_(nullptr)
{
    if (use == Use::mayShare && sharedRead_.store == &store) {
        if (!sharedRead_.pooled)
            sharedRead_.pooled = store.take();
        pooled_ = sharedRead_.pooled;
        onSharedRead_ = true;
        store.renewSharedRead();
    } else {
        pooled_ = store.take();
    }
    start_keeping(pooled_->db, pooled_->statements);
}

// Undoes start_keeping first, so this thread no longer refers to a connection that another may
// soon be using. A lease on the shared read hands nothing back; endSharedReads does that.
SqliteStore::Lease::~Lease()
{
    stop_keeping();
    if (onSharedRead_)
        return;
    store_.giveBack(pooled_);
    // Whatever this call committed is now in the store.
    ++store_.callsEnded_;
}

sqlite3* SqliteStore::Lease::db() const
{
    return pooled_->db;
}

// Brings the schema up to date in one write transaction. The version is read after BEGIN IMMEDIATE
// has the write lock, so two processes starting together cannot both run a step. A file at version
// 2 skips steps 1 and 2, runs 3 and 4 and ends stamped 4; an error in either rolls back both and
// leaves it at 2.
void SqliteStore::createTables()
{
    Lease lease(*this);
    // The version lives in the file's header, written in the same transaction as the tables.
    Transaction transaction(lease.db());
    int version = schema_version(lease.db());
    for (const Migration& migration : sqlite_migrations()) {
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

// The reads of every signed-in request: kept prepared on the pooled connections.
std::optional<Member> SqliteStore::findMember(const std::string& id)
{
    static const std::string sql = std::string(kMemberColumns) + "WHERE id = ?1";
    // On a thread that shares its reads the row can be as old as the shared transaction, within
    // the bounds renewSharedRead sets.
    Lease lease(*this, Lease::Use::mayShare);
    Statement statement = prepared(lease.db(), sql);
    statement.bind(1, id);
    return read_member(statement);
}

std::optional<Member> SqliteStore::findByAddress(const std::string& walletAddress)
{
    static const std::string sql = std::string(kMemberColumns) + "WHERE wallet_address = ?1";
    Lease lease(*this, Lease::Use::mayShare);
    Statement statement = prepared(lease.db(), sql);
    statement.bind(1, walletAddress);
    return read_member(statement);
}

// The write lock is held from the start, so nobody can take the id or the address between the
// SELECT and the INSERT. Returning false leaves the transaction to roll back.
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

// The table counts as running until tableActiveSeconds have passed since the last coup: with 60
// seconds and now at 1000, a coup at 941 refuses the move and one at 940 lets it through. A wallet
// grant skips this check. Reading, planning and writing all happen on the writer, so no other
// change can come in between.
Refusal SqliteStore::moveCoins(const std::string& id, MoveKind kind, std::int64_t amount, std::int64_t now,
                               std::int64_t tableActiveSeconds)
{
    return write([&](sqlite3* db) {
        const auto member = member_where(db, "WHERE id = ?1", id);
        if (!member)
            return Refusal::unknown_member;
        if (kind != MoveKind::grant_wallet && table_active_at(db, id) > now - tableActiveSeconds)
            return Refusal::table_running;
        const MoveResult result = move_coins(member->balances, kind, amount);
        if (result.refusal != Refusal::none)
            return result.refusal;
        write_balances(db, id, result.after);
        write_move(db, id, move_name(kind), amount, result.after, now);
        return Refusal::none;
    });
}

// Either member may be missing, and the dereferences after the plan rely on plan_transfer refusing
// in that case. Both balances and the transfer's row are written in one savepoint, so coins cannot
// leave one member without reaching the other.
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
        prepared(db, "INSERT INTO transfers(sender, receiver, amount, at) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, from)
            .bind(2, to)
            .bind(3, amount)
            .bind(4, now)
            .step();
        return Refusal::none;
    });
}

// Gives the new shoe the number after the newest and passes it back through `shoe`. A member whose
// newest is 7 gets 8 even when 7 was never cut and is deleted here, because the number is read
// before the delete.
Refusal SqliteStore::addShoe(const std::string& id, ShoeRecord& shoe)
{
    return write([&](sqlite3* db) {
        if (!member_where(db, "WHERE id = ?1", id))
            return Refusal::unknown_member;
        const auto newest = newest_shoe(db, id);
        shoe.number = newest ? newest->number + 1 : 1;
        // A shoe never cut showed no card: nothing of it is left to check.
        prepared(db, "DELETE FROM shoes WHERE member = ?1 AND (cut < 0 OR number <= ?2)")
            .bind(1, id)
            .bind(2, shoe.number - kShoesKept)
            .step();
        prepared(db,
                 "INSERT INTO shoes(member, number, card_order, salt, commitment, cut, usable, next_card, coups, "
                 "created_at) VALUES (?1, ?2, ?3, ?4, ?5, -1, 0, 0, 0, ?6)")
            .bind(1, id)
            .bind(2, shoe.number)
            .bind(3, codes_text(shoe.order))
            .bind(4, shoe.salt)
            .bind(5, shoe.commitment)
            .bind(6, shoe.createdAt)
            .step();
        return Refusal::none;
    });
}

namespace {

void write_shoe_progress(sqlite3* db, const std::string& id, const ShoeRecord& shoe)
{
    prepared(db, "UPDATE shoes SET cut = ?1, usable = ?2, next_card = ?3, coups = ?4 WHERE member = ?5 AND number = ?6")
        .bind(1, std::int64_t{shoe.cut})
        .bind(2, std::int64_t{shoe.usable})
        .bind(3, std::int64_t{shoe.next})
        .bind(4, std::int64_t{shoe.coups})
        .bind(5, id)
        .bind(6, shoe.number)
        .step();
}

}  // namespace

// Only the newest shoe can be cut, and only once. A repeated request, even with another `cut`,
// writes nothing and gets the shoe back as it is stored.
Refusal SqliteStore::cutShoe(const std::string& id, std::int64_t number, int cut, ShoeRecord& shoe)
{
    return write([&](sqlite3* db) {
        auto newest = newest_shoe(db, id);
        if (!newest || newest->number != number)
            return Refusal::shoe_state;
        if (!newest->isCut()) {
            cut_shoe(*newest, cut);
            write_shoe_progress(db, id, *newest);
        }
        shoe = std::move(*newest);
        return Refusal::none;
    });
}

namespace {

// What a coup is planned on: the member, the coup when it was already dealt, else the newest shoe.
struct CoupState {
    std::optional<Member> member;
    std::optional<CoupRecord> stored;
    std::optional<ShoeRecord> newest;
};

// Looks the coup up by its full key first. When it is there, `newest` stays empty; otherwise
// `newest` is filled if the member has a shoe. An unknown member leaves all three fields empty.
CoupState read_coup_state(sqlite3* db, const std::string& id, std::int64_t shoe, std::int64_t coup)
{
    CoupState state;
    state.member = member_where(db, "WHERE id = ?1", id);
    if (!state.member)
        return state;
    Statement statement = prepared(
        db, (std::string(kCoupColumns) + "WHERE member = ?1 AND shoe = ?2 AND coup = ?3").c_str());
    if (statement.bind(1, id).bind(2, shoe).bind(3, coup).step())
        state.stored = coup_at(statement);
    else
        state.newest = newest_shoe(db, id);
    return state;
}

// Writes a planned new coup; false, having written only what the caller's savepoint undoes, when
// the member's coins or shoe are no longer what the plan was made from.
bool write_coup(sqlite3* db, const std::string& id, const CoupState& state, const CoupPlan& plan, std::int64_t now)
{
    const ShoeRecord& before = *state.newest;
    const ShoeRecord& after = plan.shoeAfter;
    // The WHERE clause repeats the state the plan was made from. Say the plan took the shoe from
    // next_card 10 and 2 coups to 15 and 3: if a crossing request got there first, next_card is
    // already 15, no row matches and the change count is 0. A newer shoe also stops the update.
    prepared(db,
             "UPDATE shoes SET next_card = ?1, coups = ?2 WHERE member = ?3 AND number = ?4 AND next_card = ?5 AND "
             "coups = ?6 AND number = (SELECT max(number) FROM shoes WHERE member = ?3)")
        .bind(1, std::int64_t{after.next})
        .bind(2, std::int64_t{after.coups})
        .bind(3, id)
        .bind(4, before.number)
        .bind(5, std::int64_t{before.next})
        .bind(6, std::int64_t{before.coups})
        .step();
    if (sqlite3_changes(db) != 1)
        return false;
    const Balances& coins = state.member->balances;
    // The same check for the coins; wallet_coins is compared although the coup does not change it.
    // When this one fails the shoe has already been advanced, which is why false has to lead to a
    // rollback.
    prepared(db,
             "UPDATE members SET game_coins = ?1, staked = ?2 WHERE id = ?3 AND game_coins = ?4 AND wallet_coins = ?5 "
             "AND staked = ?6")
        .bind(1, plan.after.game)
        .bind(2, plan.after.staked)
        .bind(3, id)
        .bind(4, coins.game)
        .bind(5, coins.wallet)
        .bind(6, coins.staked)
        .step();
    if (sqlite3_changes(db) != 1)
        return false;
    const CoupRecord& record = plan.record;
    const CoupTexts texts = coup_texts(record);
    // The primary key on (member, shoe, coup) turns a second row for the same coup into an error
    // that throws.
    prepared(db,
             "INSERT INTO coups(member, shoe, coup, cards, bets, returns, bankroll, left_after, at) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(1, id)
        .bind(2, record.shoe)
        .bind(3, std::int64_t{record.coup})
        .bind(4, texts.cards)
        .bind(5, texts.bets)
        .bind(6, texts.returns)
        .bind(7, record.bankroll)
        .bind(8, std::int64_t{record.left})
        .bind(9, now)
        .step();
    write_play_time(db, id, "reported_at", now);
    return true;
}

// A read transaction on a pooled connection: the reads inside it see one moment of the store.
class Snapshot {
public:
    explicit Snapshot(sqlite3* db) : db_(db) { execute(db, "BEGIN"); }
    ~Snapshot() { end_read(db_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    sqlite3* db_;
};

}  // namespace

Refusal SqliteStore::dealCoup(const std::string& id, const std::string& passwordHash, std::int64_t shoe,
                              std::int64_t coup, const CoupBets& bets, const TableLimits& limits, std::int64_t now,
                              CoupRecord& record)
{
    // Read and planned away from the single writer, which then only checks that the coins and
    // the shoe are still what the plan was made from (they are, unless the member's own requests
    // cross) and writes. A refusal or a repeat is the answer at the moment of the reading.
    CoupState state;
    {
        Lease lease(*this);
        const Snapshot snapshot(lease.db());
        state = read_coup_state(lease.db(), id, shoe, coup);
    }
    CoupPlan plan = plan_member_coup(state.member, passwordHash, state.newest, state.stored, shoe, coup, bets, limits,
                                     now);
    if (plan.refusal != Refusal::none)
        return plan.refusal;
    // Set before anything is written, so `record` counts only when the call returns Refusal::none.
    // A repeat needs no write at all.
    record = plan.record;
    if (plan.repeat)
        return Refusal::none;
    bool changed = false;
    const Refusal refusal = write([&](sqlite3* db) {
        if (write_coup(db, id, state, plan, now))
            return Refusal::none;
        // Marks a plan that lost a race, which calls for a new one, and keeps it apart from a
        // refusal that is passed on to the caller.
        changed = true;
        return Refusal::shoe_state;  // undone by the move's savepoint
    });
    if (!changed)
        return refusal;
    // Read, planned and written again, this time all on the writer.
    return write([&](sqlite3* db) {
        // No other write can come between this reading and write_coup, because the batch's
        // transaction holds the write lock. A mismatch here is therefore no crossing request, so
        // it throws.
        state = read_coup_state(db, id, shoe, coup);
        plan = plan_member_coup(state.member, passwordHash, state.newest, state.stored, shoe, coup, bets, limits, now);
        if (plan.refusal != Refusal::none)
            return plan.refusal;
        record = plan.record;
        if (!plan.repeat && !write_coup(db, id, state, plan, now))
            throw StoreError("a coup's state changed under the writer");
        return Refusal::none;
    });
}

std::optional<ShoeRecord> SqliteStore::newestShoe(const std::string& id)
{
    Lease lease(*this, Lease::Use::mayShare);
    return newest_shoe(lease.db(), id);
}

std::optional<ShoeRecord> SqliteStore::findShoe(const std::string& id, std::int64_t number, std::int64_t& newestNumber)
{
    Lease lease(*this);
    Statement statement(lease.db(), (std::string(kShoeColumns) + "WHERE member = ?1 AND number = ?2").c_str());
    auto shoe = read_shoe(statement.bind(1, id).bind(2, number));
    const auto newest = newest_shoe(lease.db(), id);
    newestNumber = newest ? newest->number : 0;
    return shoe;
}

// The move is recorded with the difference: coins going from 150 to 1000 are written as 850.
// recharged_at is set only by a recharge that succeeds, so a refused attempt does not restart the
// interval, and `bankroll` is left alone on a refusal.
Refusal SqliteStore::recharge(const std::string& id, const TableLimits& limits, std::int64_t intervalSeconds,
                              std::int64_t now, std::int64_t& bankroll)
{
    return write([&](sqlite3* db) {
        const auto member = member_where(db, "WHERE id = ?1", id);
        if (!member)
            return Refusal::unknown_member;
        const RechargePlan plan = plan_recharge(member->balances,
                                                play_time(db, id, "SELECT recharged_at FROM play WHERE member = ?1"),
                                                limits, intervalSeconds, now);
        if (plan.refusal != Refusal::none)
            return plan.refusal;
        write_balances(db, id, plan.after);
        write_move(db, id, "recharge", plan.after.game - member->balances.game, plan.after, now);
        write_play_time(db, id, "recharged_at", now);
        bankroll = plan.after.game;
        return Refusal::none;
    });
}

// Takes the newest rows but returns them oldest first: of coups 1 to 5 in one shoe with a limit of
// 3, the query gives 5, 4, 3 and the reversal 3, 4, 5.
std::vector<CoupRecord> SqliteStore::coups(const std::string& id, int limit)
{
    Lease lease(*this);
    Statement statement(
        lease.db(), (std::string(kCoupColumns) + "WHERE member = ?1 ORDER BY shoe DESC, coup DESC LIMIT ?2").c_str());
    statement.bind(1, id).bind(2, std::int64_t{limit});
    std::vector<CoupRecord> found;
    while (statement.step())
        found.push_back(coup_at(statement));
    std::reverse(found.begin(), found.end());
    return found;
}

// Deletes up to `batch` rows from each of the two tables, so the result can reach twice `batch`. A
// member's newest shoe stays however old it is, since addShoe numbers on from it and coups are
// dealt from it.
int SqliteStore::removeOldRecords(std::int64_t before, int batch)
{
    int removed = 0;
    write([&](sqlite3* db) {
        prepared(db, "DELETE FROM coups WHERE rowid IN (SELECT rowid FROM coups WHERE at < ?1 LIMIT ?2)")
            .bind(1, before)
            .bind(2, std::int64_t{batch})
            .step();
        removed += sqlite3_changes(db);
        prepared(db,
                 "DELETE FROM shoes WHERE rowid IN (SELECT rowid FROM shoes AS s WHERE created_at < ?1 AND number < "
                 "(SELECT max(number) FROM shoes AS t WHERE t.member = s.member) LIMIT ?2)")
            .bind(1, before)
            .bind(2, std::int64_t{batch})
            .step();
        removed += sqlite3_changes(db);
        return Refusal::none;
    });
    return removed;
}

bool SqliteStore::healthy()
{
    // Writes the schema version over itself: a real commit through the writer, changing nothing.
    // It lives as long as the process, so the writer may still run it after a late check gave up.
    static const std::function<Refusal(sqlite3*)> rewriteVersion = [](sqlite3* db) {
        execute(db, ("PRAGMA user_version = " + std::to_string(schema_version(db))).c_str());
        return Refusal::none;
    };
    const auto deadline = AnswerBy::current().value_or(AnswerBy::Clock::now() + std::chrono::seconds(1));
    try {
        {
            Lease lease(*this);
            Statement(lease.db(), "SELECT 1 FROM members LIMIT 1").step();
        }
        // Queued here and not through write(), which waits without a limit. The job is shared, so
        // it outlives this call when the wait times out.
        auto job = std::make_shared<Job>();
        job->move = &rewriteVersion;
        auto answer = job->done.get_future();
        {
            std::lock_guard lock(writeMutex_);
            writeQueue_.push_back(job);
        }
        writeReady_.notify_one();
        if (answer.wait_until(deadline) != std::future_status::ready)
            return false;
        answer.get();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Blocks until the move's batch has ended, then returns its refusal or rethrows its error. That
// wait keeps `move`, and what it captures by reference, alive while the writer uses the pointer.
// It must not be called from inside a move, as the writer would wait for itself, nor while this
// thread holds an open write transaction, which would keep the writer from getting the lock.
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

// Takes the whole queue at a time. Jobs that arrive while one batch is being committed form the
// next, so under load many moves share one sync to disk.
void SqliteStore::writerLoop()
{
    // Has to run on this thread, as kept statements are registered per thread.
    keep_statements_on(writer_);
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(writeMutex_);
            writeReady_.wait(lock, [this] { return stopping_ || !writeQueue_.empty(); });
            // Reached empty only when stopping; a stop with jobs still queued runs them first.
            if (writeQueue_.empty())
                return;
            batch.assign(writeQueue_.begin(), writeQueue_.end());
            writeQueue_.clear();
        }
        commitBatch(batch);
        {
            std::lock_guard lock(answerMutex_);
            answerQueue_.push_back(std::move(batch));
        }
        answerReady_.notify_one();
    }
}

void SqliteStore::commitBatch(const Batch& batch)
{
    // Each move runs in a savepoint of its own, so a refused or failed one leaves no trace; the
    // one commit (and its one sync to disk) comes before any of them is answered.
    try {
        Transaction transaction(writer_);
        // Kept prepared, as they run three times a move.
        const auto run = [this](const char* sql) { prepared(writer_, sql).step(); };
        for (const auto& job : batch) {
            run("SAVEPOINT move");
            try {
                // Moves run one after another in queue order, and each sees what earlier ones in
                // the batch have changed. An exception fails this job alone, and the loop goes on.
                job->refusal = (*job->move)(writer_);
                if (job->refusal != Refusal::none)
                    run("ROLLBACK TO move");
            } catch (...) {
                job->error = std::current_exception();
                run("ROLLBACK TO move");
            }
            // ROLLBACK TO undoes the work but leaves the savepoint standing. Without RELEASE the
            // next job's savepoint would nest inside this one.
            run("RELEASE move");
        }
        transaction.commit();
    } catch (...) {
        // Reached when BEGIN, COMMIT or a savepoint statement fails. Nothing of the batch is
        // stored then, so jobs that had succeeded get the error too: with three jobs and a failed
        // commit, all three callers see it.
        for (const auto& job : batch)
            job->error = std::current_exception();
    }
    // Raised before any answer goes out, so a caller that has its answer and then reads through a
    // shared transaction finds the count changed and renews it.
    ++callsEnded_;
}

// Waking the callers happens on this thread so that the writer can start on the next batch
// meanwhile. The loop ends once writerEnded_ is set and the queue is empty.
void SqliteStore::answerLoop()
{
    for (;;) {
        std::vector<Batch> batches;
        {
            std::unique_lock lock(answerMutex_);
            answerReady_.wait(lock, [this] { return writerEnded_ || !answerQueue_.empty(); });
            if (answerQueue_.empty())
                return;
            batches.swap(answerQueue_);
        }
        for (const Batch& batch : batches)
            for (const auto& job : batch) {
                if (job->error)
                    job->done.set_exception(job->error);
                else
                    job->done.set_value(job->refusal);
            }
    }
}

std::vector<TransferLine> SqliteStore::sentFrom(const std::string& address, int limit)
{
    Lease lease(*this, Lease::Use::mayShare);
    return history(lease.db(),
                   "SELECT receiver, amount, at FROM transfers WHERE sender = ?1 ORDER BY seq DESC LIMIT ?2", address,
                   limit);
}

std::vector<TransferLine> SqliteStore::receivedBy(const std::string& address, int limit)
{
    Lease lease(*this, Lease::Use::mayShare);
    return history(lease.db(),
                   "SELECT sender, amount, at FROM transfers WHERE receiver = ?1 ORDER BY seq DESC LIMIT ?2", address,
                   limit);
}

// Allows a code when fewer than perDay were issued in the last 86400 seconds and the latest is at
// least `interval` old. With an interval of 60 and a code at 1000, a request at 1059 is refused
// and one at 1060 may pass. Codes with and without `fromDevice` are counted separately.
bool SqliteStore::putResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                               const CodePolicy& policy, bool fromDevice)
{
    constexpr std::int64_t kDay = 86400;
    Lease lease(*this);
    Transaction transaction(lease.db());
    Statement(lease.db(), "DELETE FROM reset_code_issues WHERE issued_at <= ?1").bind(1, now - kDay).step();
    Statement issued(lease.db(),
                     "SELECT count(*), max(issued_at) FROM reset_code_issues WHERE member = ?1 AND device = ?2");
    issued.bind(1, id).bind(2, std::int64_t{fromDevice}).step();
    // With no rows max() gives NULL, read as 0, so the interval is tested only when the count is
    // above 0.
    if (issued.integer(0) >= policy.perDay || (issued.integer(0) > 0 && issued.integer(1) > now - policy.interval))
        return false;
    Statement(lease.db(), "INSERT INTO reset_code_issues(member, issued_at, device) VALUES (?1, ?2, ?3)")
        .bind(1, id)
        .bind(2, now)
        .bind(3, std::int64_t{fromDevice})
        .step();
    Statement(lease.db(), (std::string("INSERT OR REPLACE INTO ") + codes_table(fromDevice) +
                           "(member, code_hash, issued_at, expires_at, attempts_left) VALUES (?1, ?2, ?3, ?4, ?5)")
                              .c_str())
        .bind(1, id)
        .bindBlob(2, codeHash)
        .bind(3, now)
        .bind(4, now + policy.lifetime)
        .bind(5, std::int64_t{policy.attempts})
        .step();
    transaction.commit();
    return true;
}

namespace {

// Reads the member's code; a wrong `codeHash` uses up one attempt (the caller commits).
CodeCheck spend_attempt(sqlite3* db, const std::string& id, const std::string& codeHash, std::int64_t now,
                        bool fromDevice)
{
    const std::string table = codes_table(fromDevice);
    std::string stored;
    std::int64_t expiresAt = 0;
    std::int64_t attemptsLeft = 0;
    {
        // The inner block finalizes this read before the row is changed below.
        Statement code(db,
                       ("SELECT code_hash, expires_at, attempts_left FROM " + table + " WHERE member = ?1").c_str());
        if (!code.bind(1, id).step())
            return CodeCheck::missing;
        stored = code.text(0);
        expiresAt = code.integer(1);
        attemptsLeft = code.integer(2);
    }
    const CodeDecision decision = check_code(stored, expiresAt, attemptsLeft, codeHash, now);
    if (decision.action == CodeAction::remove)
        Statement(db, ("DELETE FROM " + table + " WHERE member = ?1").c_str()).bind(1, id).step();
    else if (decision.action == CodeAction::spend_attempt)
        Statement(db, ("UPDATE " + table + " SET attempts_left = attempts_left - 1 WHERE member = ?1").c_str())
            .bind(1, id)
            .step();
    return decision.check;
}

}  // namespace

CodeCheck SqliteStore::checkResetCode(const std::string& id, const std::string& codeHash, std::int64_t now,
                                      bool fromDevice)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    const CodeCheck check = spend_attempt(lease.db(), id, codeHash, now, fromDevice);
    transaction.commit();
    return check;
}

CodeCheck SqliteStore::changePassword(const std::string& id, const std::string& codeHash,
                                      const std::string& newPasswordHash, std::int64_t now, bool fromDevice)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    const CodeCheck check = spend_attempt(lease.db(), id, codeHash, now, fromDevice);
    if (check != CodeCheck::matches) {
        // Returning without this commit would roll back the spent attempt, and wrong guesses would
        // cost nothing.
        transaction.commit();
        return check;
    }
    // Codes of both tables go, so one issued earlier by the other route cannot change the password
    // again.
    Statement(lease.db(), "DELETE FROM reset_codes WHERE member = ?1").bind(1, id).step();
    Statement(lease.db(), "DELETE FROM device_reset_codes WHERE member = ?1").bind(1, id).step();
    Statement(lease.db(), "UPDATE members SET password_hash = ?1 WHERE id = ?2")
        .bind(1, newPasswordHash)
        .bind(2, id)
        .step();
    transaction.commit();
    return CodeCheck::changed;
}

std::int64_t SqliteStore::signInBlockedUntil(const std::string& id, const std::string& address)
{
    Lease lease(*this);
    Statement statement(lease.db(), "SELECT blocked_until FROM sign_in_failures WHERE member = ?1 AND address = ?2");
    return statement.bind(1, id).bind(2, address).step() ? statement.integer(0) : 0;
}

// After two earlier failures the row is rewritten with 3 and blocked until now plus the delay for
// 3. The write lock is held from the start, so two failures at once are counted one after the
// other and neither is lost.
void SqliteStore::signInFailed(const std::string& id, const std::string& address, std::int64_t now,
                               const SignInPolicy& policy)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    // Done before the count is read, so a failure after a long enough pause starts again at 1.
    Statement(lease.db(), "DELETE FROM sign_in_failures WHERE last_failure <= ?1")
        .bind(1, now - kForgetFailuresSeconds)
        .step();
    std::int64_t failures = 1;
    {
        Statement before(lease.db(), "SELECT failures FROM sign_in_failures WHERE member = ?1 AND address = ?2");
        if (before.bind(1, id).bind(2, address).step())
            failures = before.integer(0) + 1;
    }
    Statement(lease.db(),
              "INSERT OR REPLACE INTO sign_in_failures(member, address, failures, last_failure, blocked_until) "
              "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, id)
        .bind(2, address)
        .bind(3, failures)
        .bind(4, now)
        .bind(5, now + sign_in_delay(failures, policy))
        .step();
    transaction.commit();
}

void SqliteStore::signInSucceeded(const std::string& id, const std::string& address)
{
    Lease lease(*this);
    Statement(lease.db(), "DELETE FROM sign_in_failures WHERE member = ?1 AND address = ?2")
        .bind(1, id)
        .bind(2, address)
        .step();
}

bool SqliteStore::countRequest(const std::string& kind, const std::string& address, std::int64_t now,
                               std::int64_t window, int limit)
{
    Lease lease(*this);
    // A flood already over its limit is refused without taking the write lock from everyone else.
    {
        Statement already(lease.db(),
                          "SELECT count(*) FROM requests_by_address WHERE kind = ?1 AND address = ?2 AND at > ?3");
        already.bind(1, kind).bind(2, address).bind(3, now - window).step();
        if (already.integer(0) >= limit)
            return false;
    }
    Transaction transaction(lease.db());
    Statement(lease.db(), "DELETE FROM requests_by_address WHERE kind = ?1 AND at <= ?2")
        .bind(1, kind)
        .bind(2, now - window)
        .step();
    // Counted again under the write lock, since others may have been admitted after the first
    // look. No time condition is needed, as the older rows have just been deleted. With a limit of
    // 3 and 2 rows, this request is stored as the third and the next is refused. Refused requests
    // leave no row.
    Statement count(lease.db(), "SELECT count(*) FROM requests_by_address WHERE kind = ?1 AND address = ?2");
    count.bind(1, kind).bind(2, address).step();
    if (count.integer(0) >= limit)
        return false;
    Statement(lease.db(), "INSERT INTO requests_by_address(kind, address, at) VALUES (?1, ?2, ?3)")
        .bind(1, kind)
        .bind(2, address)
        .bind(3, now)
        .step();
    transaction.commit();
    return true;
}

void SqliteStore::rememberDevice(const std::string& id, const std::string& address, std::int64_t now)
{
    Lease lease(*this);
    // Replacing the row renews seen_at, the column removeOld goes by.
    Statement(lease.db(), "INSERT OR REPLACE INTO member_devices(member, address, seen_at) VALUES (?1, ?2, ?3)")
        .bind(1, id)
        .bind(2, address)
        .bind(3, now)
        .step();
}

bool SqliteStore::knownDevice(const std::string& id, const std::string& address)
{
    Lease lease(*this);
    return Statement(lease.db(), "SELECT 1 FROM member_devices WHERE member = ?1 AND address = ?2")
        .bind(1, id)
        .bind(2, address)
        .step();
}

std::int64_t SqliteStore::memberFailures(const std::string& id, std::int64_t since)
{
    Lease lease(*this);
    Statement sum(lease.db(),
                  "SELECT COALESCE(sum(failures), 0) FROM sign_in_failures WHERE member = ?1 AND last_failure > ?2");
    sum.bind(1, id).bind(2, since).step();
    return sum.integer(0);
}

// nullopt means that the key was new and is now claimed; a repeat gets the row's answer, which
// stays at the column default until keepAnswer fills it. The write lock is taken before the
// SELECT, so of two equal requests at once only one can claim the key.
std::optional<std::string> SqliteStore::claimRequestKey(const std::string& id, const std::string& rid, std::int64_t now)
{
    Lease lease(*this);
    Transaction transaction(lease.db());
    {
        Statement kept(lease.db(), "SELECT answer FROM request_keys WHERE member = ?1 AND rid = ?2");
        if (kept.bind(1, id).bind(2, rid).step())
            return kept.text(0);
    }
    Statement(lease.db(), "INSERT INTO request_keys(member, rid, at) VALUES (?1, ?2, ?3)")
        .bind(1, id)
        .bind(2, rid)
        .bind(3, now)
        .step();
    transaction.commit();
    return std::nullopt;
}

void SqliteStore::keepAnswer(const std::string& id, const std::string& rid, const std::string& answer)
{
    Lease lease(*this);
    Statement(lease.db(), "UPDATE request_keys SET answer = ?3 WHERE member = ?1 AND rid = ?2")
        .bind(1, id)
        .bind(2, rid)
        .bind(3, answer)
        .step();
}

// The tables share one budget in the order listed: with a batch of 500 and 300 old moves deleted,
// at most 200 transfers go next, and once 500 are gone the rest wait for a later call. No
// transaction spans the loop, so each DELETE commits alone and other writers can get in between.
int SqliteStore::removeOld(const Retention& retention, std::int64_t now, int batch)
{
    constexpr std::int64_t kDay = 86400;
    // Each table's rows past their time, oldest rows by their own time column.
    const std::pair<const char*, std::int64_t> kinds[] = {
        {"DELETE FROM moves WHERE rowid IN (SELECT rowid FROM moves WHERE at <= ?1 LIMIT ?2)", retention.history},
        {"DELETE FROM transfers WHERE rowid IN (SELECT rowid FROM transfers WHERE at <= ?1 LIMIT ?2)",
         retention.history},
        {"DELETE FROM request_keys WHERE rowid IN (SELECT rowid FROM request_keys WHERE at <= ?1 LIMIT ?2)",
         retention.requestKeys},
        {"DELETE FROM member_devices WHERE rowid IN (SELECT rowid FROM member_devices WHERE seen_at <= ?1 LIMIT ?2)",
         retention.devices},
        {"DELETE FROM requests_by_address WHERE rowid IN (SELECT rowid FROM requests_by_address WHERE at <= ?1 LIMIT "
         "?2)",
         kDay},
        {"DELETE FROM sign_in_failures WHERE rowid IN (SELECT rowid FROM sign_in_failures WHERE last_failure <= ?1 "
         "LIMIT ?2)",
         kForgetFailuresSeconds},
        {"DELETE FROM reset_code_issues WHERE rowid IN (SELECT rowid FROM reset_code_issues WHERE issued_at <= ?1 "
         "LIMIT ?2)",
         kDay},
        {"DELETE FROM reset_codes WHERE rowid IN (SELECT rowid FROM reset_codes WHERE expires_at <= ?1 LIMIT ?2)", 0},
        {"DELETE FROM device_reset_codes WHERE rowid IN (SELECT rowid FROM device_reset_codes WHERE expires_at <= ?1 "
         "LIMIT ?2)",
         0},
    };
    Lease lease(*this);
    int removed = 0;
    for (const auto& [sql, keep] : kinds) {
        if (removed >= batch)
            break;
        // The two code tables store their own expiry time, so their keep time is 0 and the bound
        // is `now` itself.
        Statement(lease.db(), sql).bind(1, now - keep).bind(2, std::int64_t{batch - removed}).step();
        removed += sqlite3_changes(lease.db());
    }
    return removed;
}

}  // namespace tovix_service
