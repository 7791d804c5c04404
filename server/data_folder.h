// The service's data folder: settings, the configuration text, the database, the secret key,
// the mail spool and the access log.
#pragma once

#include "rules.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tovix_service {

struct Settings {
    std::string publicUrl;
    std::string passwordCost = "interactive";  // interactive, moderate, or minimum (tests only)
    int threads = 16;
    std::string sendmail;  // a command reading one mail on its input; empty: the spool folder
    std::string mailFrom = "tovix-service@localhost";
    std::int64_t resetCodeSeconds = 900;
    std::int64_t resetCodeIntervalSeconds = 60;
    int resetCodeAttempts = 5;
    int resetCodesPerDay = 5;
    int loginFailuresAllowed = 5;  // per member and client address, before the waits begin
    std::int64_t loginDelayMaxSeconds = 3600;
    std::int64_t verifiedPasswordSeconds = 300;
    int registrationsPerAddressHour = 20;
    int passwordChangesPerAddressHour = 20;
    int hashQueueLimit = 2;
    int passwordChecksPerAddress = 2;
    int passwordChecksWaiting = 16;
    int memberFailuresAllowed = 20;  // per member and hour, from addresses it never signed in from
    int idChecksPerAddressHour = 60;
    std::int64_t historyDays = 90;
    std::int64_t spoolDays = 2;
    std::int64_t tableActiveSeconds = 120;
    std::int64_t rechargeHours = 24;  // a member's recharges are at least this far apart
    std::int64_t coupDays = 30;       // how long each coup stays on the record
    // The HTTP side.
    std::vector<std::string> trustedProxies;  // canonical addresses whose X-Forwarded-For is believed
    int connectionsPerAddress = 64;
    int maxConnections = 1000;
    std::int64_t requestSeconds = 5;  // to send a whole request, and to stay idle between two
    std::int64_t accessLogBytes = 10 * 1024 * 1024;
    int accessLogFiles = 5;  // access.log and access.log.1 .. access.log.4
    // Empty: SQLite in the data folder; else the PostgreSQL database several hosts may share.
    std::string database;
    // Connections to that database this host opens at most.
    int databaseConnections = 16;
    // Statements prepared once per database connection, or parsed each time (behind a pooler
    // that does not keep prepared statements).
    bool databasePreparedStatements = true;
};

// An exclusive hold on a data folder for one serving process; released when destroyed.
class FolderLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path settingsFile() const { return root_ / "service.conf"; }
    std::filesystem::path configurationText() const { return root_ / "listbox4.txt"; }
    std::filesystem::path database() const { return root_ / "tovix.sqlite3"; }
    std::filesystem::path secretKeyFile() const { return root_ / "secret.key"; }
    std::filesystem::path spool() const { return root_ / "spool"; }
    std::filesystem::path accessLog() const { return root_ / "access.log"; }
    std::filesystem::path lockFile() const { return root_ / "service.lock"; }

    // Creates what is missing (folder, settings, configuration text, key, spool); keeps what is there.
    // `database`: empty for SQLite in the folder, or a postgresql:// address.
    // `rechargeHours`: the recharge_hours setting of a new settings file.
    void create(const std::string& publicUrl, const std::string& passwordCost, const std::string& database = "",
                std::int64_t rechargeHours = 24) const;
    // Throws std::runtime_error naming the file and line of a bad setting.
    Settings readSettings() const;
    // The key behind the hashes of password-change codes; 32 bytes.
    std::string secretKey() const;
    // The limits and recharge amount of lines 3..6 of the configuration text; defaults where unreadable.
    TableLimits tableLimits() const;
    std::string configurationTextContent() const;
    // Throws std::runtime_error when another process serves this folder.
    FolderLock lockForServing() const;

private:
    std::filesystem::path root_;
};

std::string read_file(const std::filesystem::path& path);
// Writes a new file with owner-only rights; refuses to replace one.
void write_new_file(const std::filesystem::path& path, const std::string& content);

}  // namespace tovix_service
