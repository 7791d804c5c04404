// Moves a SQLite data folder's members, coins and histories into a new PostgreSQL database,
// in one transaction that commits only when both sides' totals agree.
#pragma once

#include "data_folder.h"

#include <cstdint>
#include <string>

namespace tovix_service {

// Counts and sums that must be equal on both sides.
struct StoreTotals {
    std::int64_t members = 0;
    std::int64_t gameCoins = 0;
    std::int64_t walletCoins = 0;
    std::int64_t staked = 0;
    std::int64_t transfers = 0;
    std::int64_t transferred = 0;
    std::int64_t moves = 0;
    std::int64_t moved = 0;
    bool operator==(const StoreTotals&) const = default;
};

// Throws std::runtime_error (and leaves the database as it was) when the database already holds
// members or histories, or when the totals differ after the copy.
StoreTotals migrate_sqlite_to_postgresql(const DataFolder& from, const std::string& uri);

std::string totals_text(const StoreTotals& totals);

}  // namespace tovix_service
