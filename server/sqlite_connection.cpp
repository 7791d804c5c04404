#include "sqlite_connection.h"

#include <unordered_map>

namespace tovix_service::sqlite {

namespace {

// The writer's connection, on the writer's thread, keeps its statements prepared: a batch of coups
// runs each statement many times, and preparing them anew would be most of the writer's work.
thread_local sqlite3* tl_writer = nullptr;
struct WriterStatements {
    std::unordered_map<std::string, sqlite3_stmt*> kept;
    ~WriterStatements()
    {
        for (auto& [sql, statement] : kept)
            sqlite3_finalize(statement);
    }
};
thread_local WriterStatements tl_writerStatements;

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

void keep_statements_on(sqlite3* writer)
{
    tl_writer = writer;
}

Statement prepared(sqlite3* db, const std::string& sql)
{
    if (db != tl_writer)
        return Statement(db, sql.c_str());
    sqlite3_stmt*& kept = tl_writerStatements.kept[sql];
    if (!kept && sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    return Statement(db, kept);
}

}  // namespace tovix_service::sqlite
