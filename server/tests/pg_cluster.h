// A throwaway PostgreSQL cluster for tests: initdb into a temporary folder, a server on a free
// loopback port with trust authentication and its own socket folder, removed afterwards. It never
// touches a system cluster. As root the programs run as the postgres system user.
#pragma once

#include <libpq-fe.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace service_test {

class PgCluster {
public:
    PgCluster();
    // A streaming standby of `primary`, from a base backup, under the name `name` (its
    // application_name on the primary, for synchronous_standby_names).
    PgCluster(const PgCluster& primary, const std::string& name);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& root() const { return root_; }
    // postgresql://postgres@127.0.0.1:PORT/DATABASE
    std::string uri(const std::string& database) const;
    // A new empty database with a name of its own; returns its URI.
    std::string newDatabase();

    // `mode`: smart, fast or immediate (a crash as far as the data is concerned).
    void stop(const std::string& mode);
    void start();
    // SIGKILL to the server and every process of it, as when its machine fails.
    void kill9();
    // SIGSTOP (or SIGCONT) to the server and every process of it.
    void freeze(bool frozen);
    // Ends a standby's recovery: it takes writes.
    void promote();

private:
    void makeFolder();
    void startOnFreePort();
    void control(std::initializer_list<std::string> args) const;
    // The server's process and its children.
    std::vector<int> processes() const;
    void signalAll(int signal) const;
    std::filesystem::path root_;
    std::filesystem::path bin_;
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
};

// One connection for reading what the service wrote.
class PgReader {
public:
    explicit PgReader(const std::string& uri);
    ~PgReader();
    PgReader(const PgReader&) = delete;
    PgReader& operator=(const PgReader&) = delete;
    // The first column of the first row as text ("" for none or NULL); $1.. take `values`.
    std::string text(const std::string& sql, std::initializer_list<std::string> values = {}) const;
    // The first column of every row.
    std::vector<std::string> rows(const std::string& sql) const;

private:
    PGconn* conn_;
};

// The cluster of this test program, started at first use and removed at exit.
PgCluster& shared_cluster();

}  // namespace service_test
