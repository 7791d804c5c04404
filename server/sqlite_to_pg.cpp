/*
 * Copies one data folder's SQLite database into an empty PostgreSQL database as a single
 * all-or-nothing step. Both schemas are brought up to date first; then one read transaction on the
 * source feeds one serializable transaction on the target. Rows travel as text: a helper steps
 * through a query and hands each row to a lambda, which binds the values to an insert. At the end
 * the same eight counts and sums are taken on both sides, and the target commits only when they
 * agree. A throw at any earlier point leaves the copied rows uncommitted.
 */
#include "sqlite_to_pg.h"

#include "pg_connection.h"
#include "pg_store.h"
#include "sqlite_store.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tovix_service {

namespace {

// The same sums on both stores: one row of eight numbers.
constexpr const char* kTotals =
    "SELECT (SELECT COUNT(*) FROM members), (SELECT COALESCE(SUM(game_coins), 0) FROM members), "
    "(SELECT COALESCE(SUM(wallet_coins), 0) FROM members), (SELECT COALESCE(SUM(staked), 0) FROM members), "
    "(SELECT COUNT(*) FROM transfers), (SELECT COALESCE(SUM(amount), 0) FROM transfers), "
    "(SELECT COUNT(*) FROM moves), (SELECT COALESCE(SUM(amount), 0) FROM moves)";

using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// Calls `row` with the text of every column of every row of `sql`.
void each_row(sqlite3* db, const char* sql, const std::function<void(const std::vector<std::string>&)>& row)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    // Owns the statement from here on, so it is finalized even when `row` throws, as a failed
    // insert may make it do.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<std::string> values;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            // Asking for the blob makes SQLite turn a number into its text, so 250 arrives as
            // "250". The length is read after this call, since the conversion can change it. NULL
            // and a zero-length value both give a null pointer and become an empty string.
            const auto* text = static_cast<const char*>(sqlite3_column_blob(raw, column));
            values.emplace_back(text ? std::string(text, std::size_t(sqlite3_column_bytes(raw, column))) : "");
        }
        row(values);
    }
    // The loop ends on an error as well as on the last row; without this check a read that broke
    // off would pass for a short table.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
}

// The positions must follow the columns of kTotals and the fields of StoreTotals. COALESCE there
// gives 0 for an empty table, so no empty text reaches stoll, which would throw on it.
StoreTotals totals_of(const std::vector<std::string>& values)
{
    return {std::stoll(values[0]), std::stoll(values[1]), std::stoll(values[2]), std::stoll(values[3]),
            std::stoll(values[4]), std::stoll(values[5]), std::stoll(values[6]), std::stoll(values[7])};
}

StoreTotals pg_totals(PgConnection& db)
{
    const PgResult result = db.exec(kTotals);
    std::vector<std::string> values;
    for (int column = 0; column < 8; ++column)
        values.push_back(result.text(0, column));
    return totals_of(values);
}

}  // namespace

std::string totals_text(const StoreTotals& totals)
{
    return std::to_string(totals.members) + " members, " + std::to_string(totals.gameCoins) + " game coins, " +
           std::to_string(totals.walletCoins) + " wallet coins, " + std::to_string(totals.staked) + " staked, " +
           std::to_string(totals.transfers) + " transfers of " + std::to_string(totals.transferred) + " coins, " +
           std::to_string(totals.moves) + " moves of " + std::to_string(totals.moved) + " coins";
}

StoreTotals migrate_sqlite_to_postgresql(const DataFolder& from, const std::string& uri)
{
    // Checked before the lock and the schema steps, so a folder without a database is refused
    // before either side is touched.
    if (!std::filesystem::exists(from.database()))
        throw std::runtime_error(from.root().string() + " holds no database");
    // No service may write to the folder while it moves; its schema is brought up to date first.
    const FolderLock lock = from.lockForServing();
    SqliteStore(from.database().string()).createTables();
    // Runs outside the copy's transaction: a migration that fails later can leave the tables in
    // place, but without the copied rows.
    PgStore(uri).createTables();

    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(from.database().c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails, so it gets its owner before `rc`
    // is looked at.
    const SqliteHandle source(opened, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open " + from.database().string());
    // One read transaction: every row and the totals come from the same moment.
    each_row(source.get(), "BEGIN", [](const auto&) {});

    PgConnection target(uri);
    target.exec("BEGIN ISOLATION LEVEL SERIALIZABLE");
    // Keeps other sessions from writing these three tables until the transaction ends, while plain
    // reads go on. Taken before the count below, so no row can slip in between that check and the
    // commit.
    target.exec("LOCK TABLE members, transfers, moves IN EXCLUSIVE MODE");
    if (pg_totals(target) != StoreTotals{})
        throw std::runtime_error("the database already holds members or histories; migrate into a new database");
    each_row(source.get(),
             "SELECT id, password_hash, wallet_address, game_coins, wallet_coins, staked, joined_at FROM members",
             [&](const auto& v) {
                 target.exec(
                     "INSERT INTO members(id, password_hash, wallet_address, game_coins, wallet_coins, staked, "
                     "joined_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                     {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
             });
    // In their order, so the newest lines stay the newest.
    each_row(source.get(), "SELECT sender, receiver, amount, at FROM transfers ORDER BY seq", [&](const auto& v) {
        // `seq` is not copied; the order of the inserts alone carries it over. Lines with seq 3, 7
        // and 9 go in first, second and third.
        target.exec("INSERT INTO transfers(sender, receiver, amount, at) VALUES ($1, $2, $3, $4)",
                    {v[0], v[1], v[2], v[3]});
    });
    each_row(source.get(), "SELECT member, kind, amount, game_after, wallet_after, at FROM moves ORDER BY seq",
             [&](const auto& v) {
                 target.exec(
                     "INSERT INTO moves(member, kind, amount, game_after, wallet_after, at) VALUES ($1, $2, "
                     "$3, $4, $5, $6)",
                     {v[0], v[1], v[2], v[3], v[4], v[5]});
             });
    // The table's last coup and the last recharge hold across hosts, so they move too; short-lived
    // counts do not. The columns of the retired luck record move as they are.
    each_row(source.get(),
             "SELECT member, staked, returned, stake_squares, largest_stake, suspended, reported_at, recharged_at "
             "FROM play",
             [&](const auto& v) {
                 target.exec(
                     "INSERT INTO play(member, staked, returned, stake_squares, largest_stake, suspended, "
                     "reported_at, recharged_at) VALUES ($1, $2, $3, $4::double precision, $5, $6, $7, $8)",
                     {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
             });
    // Every member's shoes and coups on the record, so each table goes on with its shoe.
    each_row(
        source.get(),
        "SELECT member, number, card_order, salt, commitment, cut, usable, next_card, coups, created_at FROM shoes",
        [&](const auto& v) {
            // Shoes and coups carry their own numbers within a member, so unlike transfers and
            // moves they need no ORDER BY.
            target.exec(
                "INSERT INTO shoes(member, number, card_order, salt, commitment, cut, usable, next_card, coups, "
                "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        });
    each_row(source.get(), "SELECT member, shoe, coup, cards, bets, returns, bankroll, left_after, at FROM coups",
             [&](const auto& v) {
                 target.exec(
                     "INSERT INTO coups(member, shoe, coup, cards, bets, returns, bankroll, left_after, at) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                     {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]});
             });
    // A key already stored under this name stays as it is; the folder's key goes in only when
    // there is none.
    target.exec("INSERT INTO shared_secrets(name, value) VALUES ('reset_code_key', $1) ON CONFLICT (name) DO NOTHING",
                {PgParam::bytes(from.secretKey())});

    StoreTotals before;
    each_row(source.get(), kTotals, [&](const auto& v) { before = totals_of(v); });
    const StoreTotals after = pg_totals(target);
    // The target's sums see its own uncommitted inserts, and the source's come from the same read
    // transaction as the rows. Only members, transfers and moves are compared, so a table added to
    // the copy is not covered until kTotals and StoreTotals include it.
    if (after != before)
        throw std::runtime_error("the totals differ, nothing was moved: SQLite " + totals_text(before) +
                                 "; PostgreSQL " + totals_text(after));
    target.commit();
    return after;
}

}  // namespace tovix_service
