/*
 * Chooses the store by the database setting: empty means SQLite at the data folder's database
 * path, anything else must pass the address check and goes to PostgreSQL. Either way the tables
 * are created before the caller gets the store.
 */
#include "open_store.h"

#include "pg_store.h"
#include "sqlite_store.h"

#include <stdexcept>

namespace tovix_service {

bool valid_database_uri(const std::string& uri)
{
    // Searching backwards from position 0 can match only there, so this tests a prefix.
    const bool scheme = uri.rfind("postgresql://", 0) == 0 || uri.rfind("postgres://", 0) == 0;
    for (unsigned char c : uri)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return scheme;
}

std::unique_ptr<Store> open_store(const DataFolder& folder, const Settings& settings)
{
    if (!settings.database.empty() && !valid_database_uri(settings.database))
        throw std::runtime_error(folder.settingsFile().string() +
                                 ": database must be empty or a postgresql:// address without blanks");
    std::unique_ptr<Store> store;
    if (settings.database.empty())
        store = std::make_unique<SqliteStore>(folder.database().string());
    else
        store = std::make_unique<PgStore>(settings.database, settings.databaseConnections,
                                          settings.databasePreparedStatements);
    store->createTables();
    return store;
}

}  // namespace tovix_service
