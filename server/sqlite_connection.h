// The SQLite store's connection layer: statements whose values are only ever bound, write
// transactions, and the statements the writer's connection keeps prepared.
#pragma once

#include "store.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tovix_service::sqlite {

// Throws a StoreError naming `what` and the connection's last error.
[[noreturn]] void fail(sqlite3* db, const char* what);

// One prepared statement; values are only ever bound, never spliced into the text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    // A statement the connection keeps: reset for its next use, which also ends its read.
    Statement(sqlite3* db, sqlite3_stmt* kept) : db_(db), stmt_(kept), kept_(true) {}
    ~Statement()
    {
        if (kept_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        } else {
            sqlite3_finalize(stmt_);
        }
    }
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
    Statement& bind(int index, double value)
    {
        check(sqlite3_bind_double(stmt_, index, value));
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
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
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
    bool kept_ = false;
};

// Runs `sql`, which binds nothing.
void execute(sqlite3* db, const char* sql);

// Statements kept prepared on one connection, each made at its first use.
class KeptStatements {
public:
    KeptStatements() = default;
    ~KeptStatements() { finalizeAll(); }
    KeptStatements(const KeptStatements&) = delete;
    KeptStatements& operator=(const KeptStatements&) = delete;
    sqlite3_stmt* get(sqlite3* db, const std::string& sql);
    void finalizeAll();

private:
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// From now on the calling thread's statements on `db` stay prepared in `kept`, until the
// matching `stop_keeping` (calls nest).
void start_keeping(sqlite3* db, KeptStatements& kept);
void stop_keeping();
// The same for good, for the writer's connection on the writer's thread.
void keep_statements_on(sqlite3* writer);
// `sql` prepared on `db`: kept for the next use where the thread keeps `db`'s statements, else
// made for once.
Statement prepared(sqlite3* db, const std::string& sql);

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

}  // namespace tovix_service::sqlite
