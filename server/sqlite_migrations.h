// The SQLite store's schema, one numbered step at a time.
#pragma once

#include "store.h"

#include <span>

namespace tovix_service {

// Every migration of the SQLite store, in order. A released entry never changes.
std::span<const Migration> sqlite_migrations();

}  // namespace tovix_service
