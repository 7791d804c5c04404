// The store a data folder's settings name: SQLite in the folder, or a PostgreSQL database.
#pragma once

#include "data_folder.h"
#include "store.h"

#include <memory>
#include <string>

namespace tovix_service {

// True for a postgresql:// (or postgres://) address without blanks or control characters.
bool valid_database_uri(const std::string& uri);

// Opens the store and brings its schema to the newest version.
std::unique_ptr<Store> open_store(const DataFolder& folder, const Settings& settings);

}  // namespace tovix_service
