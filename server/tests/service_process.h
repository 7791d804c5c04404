// The real tovix-service in a child process on a free loopback port, with a fresh data folder.
#pragma once

#include <httplib.h>

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace service_test {

namespace fs = std::filesystem;

// A temporary folder removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs tovix-service with `args`; returns its exit status and fills `output` with stdout and stderr.
// A run still going after `limit` is ended with SIGTERM.
int run_tool(const std::vector<std::string>& args, std::string* output = nullptr,
             std::chrono::seconds limit = std::chrono::seconds(120));

// A self-signed certificate for 127.0.0.1 made by openssl in `folder`: the certificate and key files.
std::pair<fs::path, fs::path> make_certificate(const fs::path& folder);

// True when this run's data folders use PostgreSQL (TOVIX_TEST_STORE=postgresql): the same
// tests then run on the other store.
bool on_postgresql();

// Creates a data folder with the cheapest password hashing and the settings lines `extra`; on
// PostgreSQL each folder gets a new database of the test program's throwaway cluster, or
// `database` when given.
void init_data(const fs::path& data, const std::string& extra = "", const std::string& database = "");

// The database line of a data folder's settings; empty for SQLite.
std::string database_setting(const fs::path& data);

// Reads what the service of a data folder wrote, from its SQLite file or its PostgreSQL database.
class StoreReader {
public:
    explicit StoreReader(const fs::path& data);
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;
    // The first column of the first row as text; $1, $2.. take `values` in order.
    std::string text(const std::string& sql, std::initializer_list<std::string> values = {}) const;
    // The first column of every row.
    std::vector<std::string> rows(const std::string& sql) const;

private:
    struct Source;
    std::unique_ptr<Source> source_;
};

class ServiceProcess {
public:
    // `tls`: the certificate and key files, for HTTPS; `port` 0 for any free one.
    explicit ServiceProcess(fs::path data, std::pair<fs::path, fs::path> tls = {}, int port = 0);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Status and body of a GET of `target` (path and encoded query, sent as they are), from the
    // loopback address `client` (127.0.0.1 unless given): each 127.0.0.x is another client.
    std::pair<int, std::string> fetch(const std::string& target, const std::string& client = "") const;
    // The body of a request of `path` with `keys` percent-encoded as the client encodes them.
    std::string get(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> keys,
                    const std::string& client = "") const;
    // SIGTERM, then the exit status (0 after a clean stop).
    int stop();
    void kill9();

private:
    fs::path data_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A plain TCP connection to the service from a chosen loopback address, for clients that
// misbehave on purpose. Every read waits at most `wait`.
class RawConnection {
public:
    RawConnection(const std::string& from, int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the service has closed the connection (or refused the bytes).
    bool send(const std::string& bytes);
    // What arrives within `wait`; empty when nothing did. `closed` tells whether the service closed.
    std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr);
    // True when the service closes the connection within `wait`.
    bool closedWithin(std::chrono::milliseconds wait);

private:
    int fd_ = -1;
};

std::string encode(const std::string& value);
// True for a failure word: no "ok", no "true", no digit, not empty.
bool is_failure_word(const std::string& body);

}  // namespace service_test
