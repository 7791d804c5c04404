#include "sqlite_connection.h"

#include <utility>
#include <vector>

namespace tovix_service::sqlite {

namespace {

// The connection whose statements this thread keeps, and where: a batch of coups runs each
// statement many times, and preparing them anew would be most of the work.
thread_local std::vector<std::pair<sqlite3*, KeptStatements*>> tl_kept;

}  // namespace

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, "execute");
}

sqlite3_stmt* KeptStatements::get(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt*& kept = statements_[sql];
    if (!kept && sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK) {
        statements_.erase(sql);
        fail(db, "prepare");
    }
    return kept;
}

void KeptStatements::finalizeAll()
{
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
}

void start_keeping(sqlite3* db, KeptStatements& kept)
{
    tl_kept.emplace_back(db, &kept);
}

void stop_keeping()
{
    tl_kept.pop_back();
}

void keep_statements_on(sqlite3* writer)
{
    thread_local KeptStatements writerStatements;
    start_keeping(writer, writerStatements);
}

Statement prepared(sqlite3* db, const std::string& sql)
{
    for (auto kept = tl_kept.rbegin(); kept != tl_kept.rend(); ++kept)
        if (kept->first == db)
            return Statement(db, kept->second->get(db, sql));
    return Statement(db, sql.c_str());
}

}  // namespace tovix_service::sqlite
