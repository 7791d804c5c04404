/*
 * Runs the real service binary as a child process and gives tests ways to drive and inspect it. A
 * data folder is first prepared by init_data, which runs the binary to its end; ServiceProcess
 * then serves that folder and learns its port from the first line of output. Requests go to that
 * port through an HTTP client or a bare socket, while StoreReader looks at the stored data
 * directly, in whichever database the folder's settings name. Each child must be waited for once,
 * and a pid_ of -1 marks that none is left to signal.
 */
#include "service_process.h"

#include "pg_cluster.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace service_test {

namespace {

std::string binary()
{
    // Unset and empty are treated alike, so a missing setting shows up as this message and not as
    // a failed exec.
    const char* path = std::getenv("TOVIX_SERVICE");
    if (!path || !*path)
        throw std::runtime_error("TOVIX_SERVICE must name the tovix-service binary");
    return path;
}

// Starts the binary with stdout (and stderr when asked) on one pipe; returns the pid and the pipe's read end.
std::pair<pid_t, int> spawn(const std::vector<std::string>& args, bool withStderr)
{
    int fds[2];
    // O_CLOEXEC closes both ends at exec, while the dup2 copies on stdout and stderr stay open.
    // Children started later do not inherit the pipe, so they cannot hold it open and delay its
    // end.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const std::string program = binary();
    // Built before the fork so that the child only has to call dup2, execv and _exit, which is all
    // that is allowed if the test program has other threads. The pointers stay valid because
    // program and args outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and stdio buffers copied from the test program. A binary that
    // cannot be executed shows up as status 127.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (withStderr)
            ::dup2(fds[1], STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// True once `text` holds a status line, headers and the body their Content-Length names.
bool whole_answer(const std::string& text)
{
    const auto end = text.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    const auto length = text.find("Content-Length: ");
    // Without the header, or with its name only in the body, length is not below end and the body
    // counts as 0 bytes. 16 is the length of the header name with its colon and blank. With end at
    // 100 and a length of 5, the answer is whole at 109 bytes.
    const std::size_t body = length < end ? std::stoul(text.substr(length + 16)) : 0;
    return text.size() >= end + 4 + body;
}

int wait_status(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal becomes 128 plus its number, as in a shell: SIGKILL gives 137, SIGTERM
    // 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TempFolder::TempFolder()
{
    std::random_device random;
    path_ = fs::temp_directory_path() / ("tovix-service-test-" + std::to_string(random()));
    fs::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

int run_tool(const std::vector<std::string>& args, std::string* output, std::chrono::seconds limit)
{
    auto [pid, fd] = spawn(args, true);
    std::string text;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Output is drained before the child is waited for; a child blocked on a full pipe would never
    // exit. The 100 ms poll gives a silent child's deadline a regular check. After SIGTERM the
    // loop goes on to the end of the pipe, so the last output is kept.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                ::kill(pid, SIGTERM);
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (output)
        *output = text;
    return wait_status(pid);
}

std::pair<fs::path, fs::path> make_certificate(const fs::path& folder)
{
    const fs::path cert = folder / "cert.pem";
    const fs::path key = folder / "key.pem";
    // The address is also given as subjectAltName, where clients that verify an IP address look
    // for it. -nodes leaves the key without a passphrase, so nothing has to prompt for one.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key.string() + " -out " + cert.string() + " 2>/dev/null";
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("openssl could not make a certificate");
    return {cert, key};
}

bool on_postgresql()
{
    const char* store = std::getenv("TOVIX_TEST_STORE");
    return store && std::string(store) == "postgresql";
}

void init_data(const fs::path& data, const std::string& extra, const std::string& database)
{
    std::vector<std::string> args{
        "init", "--data", data.string(), "--public-url", "http://127.0.0.1:18420", "--password-cost", "minimum"};
    // A new database is made only when none was given, so passing the same name twice puts two
    // folders on one database.
    if (!database.empty() || on_postgresql())
        args.insert(args.end(), {"--database", database.empty() ? shared_cluster().newDatabase() : database});
    std::string output;
    // ASSERT_EQ returns from this function only; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_EQ(run_tool(args, &output), 0) << output;
    // Appended after init has run. The interval of 0 lets a test ask for reset codes back to back.
    std::ofstream settings(data / "service.conf", std::ios::app);
    settings << "reset_code_interval_seconds = 0\n" << extra;
}

ServiceProcess::ServiceProcess(fs::path data, std::pair<fs::path, fs::path> tls, int port) : data_(std::move(data))
{
    std::vector<std::string> args{"serve", "--data", data_.string(), "--listen", "127.0.0.1:" + std::to_string(port)};
    if (!tls.first.empty())
        args.insert(args.end(), {"--tls-cert", tls.first.string(), "--tls-key", tls.second.string()});
    // Its error stream stays the test's, so sanitizer reports show in the test output.
    auto [pid, fd] = spawn(args, false);
    pid_ = pid;
    // The first line names the port; the rest of the output is left in the pipe's buffer.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the loop condition, which holds the
        // 60-second deadline.
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char c;
        // The pipe ended before a full line, as when the service exits at startup; the missing
        // marker below then reports it.
        if (::read(fd, &c, 1) != 1)
            break;
        line += c;
    }
    ::close(fd);
    const std::string marker = tls.first.empty() ? "listening on http://127.0.0.1:" : "listening on https://127.0.0.1:";
    const auto at = line.find(marker);
    if (at == std::string::npos) {
        // A destructor does not run for an object whose constructor throws, so the child has to be
        // ended and reaped here.
        kill9();
        throw std::runtime_error("tovix-service did not start: " + line);
    }
    port_ = std::stoi(line.substr(at + marker.size()));
}

ServiceProcess::~ServiceProcess()
{
    if (pid_ > 0)
        stop();
}

std::pair<int, std::string> ServiceProcess::fetch(const std::string& target, const std::string& from) const
{
    httplib::Client client("127.0.0.1", port_);
    // Binding the client's end to another loopback address makes the service see a different
    // client.
    if (!from.empty())
        client.set_interface(from);
    // The target is already encoded; a second pass would turn %40 into %2540.
    client.set_url_encode(false);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const auto result = client.Get(target.c_str());
    // Status 0 stands for no answer at all, since no HTTP status is 0.
    if (!result)
        return {0, ""};
    return {result->status, result->body};
}

std::string ServiceProcess::get(const std::string& path,
                                std::initializer_list<std::pair<std::string, std::string>> keys,
                                const std::string& client) const
{
    std::string target = path;
    // Values are encoded, names are not: path /p with a = "x y" and b = "1" becomes
    // /p?a=x%20y&b=1.
    char separator = '?';
    for (const auto& [key, value] : keys) {
        target += separator + key + "=" + encode(value);
        separator = '&';
    }
    return fetch(target, client).second;
}

int ServiceProcess::stop()
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    const int status = wait_status(pid_);
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
    return status;
}

void ServiceProcess::kill9()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    // SIGKILL gives the service no chance to shut down in order. Waiting here makes sure it is
    // gone before a test starts another on the same folder.
    wait_status(pid_);
    pid_ = -1;
}

RawConnection::RawConnection(const std::string& from, int port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &address.sin_addr);
    // Binding before connecting fixes the source address; the port is still 0, so the kernel picks
    // a free one. The same struct then serves as the destination.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind a client socket to " + from);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    address.sin_port = htons(std::uint16_t(port));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect from " + from);
}

RawConnection::~RawConnection()
{
    ::close(fd_);
}

bool RawConnection::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would
        // end the test program. A send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

std::string RawConnection::receive(std::chrono::milliseconds wait, bool* closed)
{
    std::string text;
    if (closed)
        *closed = false;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        pollfd p{fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The cast drops fractions, so 0.4 ms left would poll with 0 and spin; the added 1
        // prevents that.
        if (::poll(&p, 1, int(left.count()) + 1) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (closed)
                *closed = true;
            break;
        }
        text.append(buffer, std::size_t(n));
        // Ends the wait early on a connection the service keeps open, which would otherwise cost
        // the full time for every answer.
        if (whole_answer(text))
            break;
    }
    return text;
}

bool RawConnection::closedWithin(std::chrono::milliseconds wait)
{
    bool closed = false;
    receive(wait, &closed);
    return closed;
}

// One of the two is in use: a set pg selects PostgreSQL in every read, otherwise sqlite is open.
// With pg, sqlite stays null, which sqlite3_close accepts.
struct StoreReader::Source {
    std::unique_ptr<PgReader> pg;
    sqlite3* sqlite = nullptr;
};

std::string database_setting(const fs::path& data)
{
    std::ifstream settings(data / "service.conf");
    std::string line;
    std::string database;
    while (std::getline(settings, line))
        if (line.rfind("database = ", 0) == 0)
            database = line.substr(11);
    return database;
}

StoreReader::StoreReader(const fs::path& data) : source_(std::make_unique<Source>())
{
    const std::string database = database_setting(data);
    if (!database.empty())
        source_->pg = std::make_unique<PgReader>(database);
    else if (sqlite3_open_v2((data / "tovix.sqlite3").c_str(), &source_->sqlite, SQLITE_OPEN_READONLY, nullptr) !=
             SQLITE_OK)
        throw std::runtime_error("cannot open " + (data / "tovix.sqlite3").string());
}

StoreReader::~StoreReader()
{
    sqlite3_close(source_->sqlite);
}

std::string StoreReader::text(const std::string& sql, std::initializer_list<std::string> values) const
{
    if (source_->pg)
        return source_->pg->text(sql, values);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(source_->sqlite, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(source_->sqlite));
    int index = 1;
    // SQLite treats $1 and $2 as names and numbers them by first appearance, so a query must first
    // mention them in order. SQLITE_TRANSIENT makes it copy each value.
    for (const auto& value : values)
        sqlite3_bind_text(statement, index++, value.c_str(), -1, SQLITE_TRANSIENT);
    std::string result;
    // No row and a NULL both give an empty string. The text is copied before finalize, which frees
    // the column's memory.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return result;
}

std::vector<std::string> StoreReader::rows(const std::string& sql) const
{
    if (source_->pg)
        return source_->pg->rows(sql);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(source_->sqlite, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(source_->sqlite));
    std::vector<std::string> out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* value = sqlite3_column_text(statement, 0);
        // A NULL is kept as an empty string, so the result has one entry per row read.
        out.push_back(value ? reinterpret_cast<const char*>(value) : "");
    }
    sqlite3_finalize(statement);
    return out;
}

std::string encode(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps isalnum defined and the shift non-negative for bytes above 127. '@' is
    // 0x40, so its halves 4 and 0 give %40; a UTF-8 character becomes one escape per byte.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool is_failure_word(const std::string& body)
{
    // These are substring searches, so a word such as "broken" does not count as a failure word
    // because it contains "ok".
    if (body.empty() || body.find("ok") != std::string::npos || body.find("true") != std::string::npos)
        return false;
    for (char c : body)
        if (c >= '0' && c <= '9')
            return false;
    return true;
}

}  // namespace service_test
