/*
 * Sets up, drives and removes private PostgreSQL servers by running the PostgreSQL command-line
 * programs as child processes, and reads from them through libpq. Each constructor makes a folder,
 * fills its data directory and starts a server, retrying on a new port when the start fails. Later
 * starts and stops go through pg_ctl on that same folder and port, so URIs handed out earlier stay
 * usable after a restart. The abrupt operations bypass pg_ctl and signal the processes found from
 * the pid file and /proc. A flag set by starting and cleared by stopping or killing tells the
 * destructor whether a server remains to be stopped.
 */
#include "pg_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace service_test {

namespace fs = std::filesystem;

namespace {

int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays zero, which makes the kernel choose an unused port at bind; getsockname then
    // reads back which one. The socket is closed before returning, so the number is a candidate
    // and not a reservation.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(fd);
    return ntohs(address.sin_port);
}

fs::path program_folder()
{
    if (const char* bin = std::getenv("TOVIX_PG_BIN"); bin && *bin)
        return bin;
    // Newest first: with both 17 and 15 installed, 17 is used. A folder counts only if it holds
    // initdb, since a client-only installation lacks it.
    for (const char* version : {"17", "16", "15"}) {
        const fs::path candidate = fs::path("/usr/lib/postgresql") / version / "bin";
        if (fs::exists(candidate / "initdb"))
            return candidate;
    }
    throw std::runtime_error("no PostgreSQL programs found; install postgresql or set TOVIX_PG_BIN");
}

// PostgreSQL refuses to run as root: there the programs run as the postgres system user.
const passwd* server_user()
{
    // Null means that no change of user is needed; callers use the result both as that test and
    // for the ids to hand folders to.
    if (::geteuid() != 0)
        return nullptr;
    const passwd* user = ::getpwnam("postgres");
    if (!user)
        throw std::runtime_error("running as root needs the postgres system user");
    return user;
}

// Runs `args` with its output appended to `log`; throws with the log's end when it fails.
void run(std::vector<std::string> args, const fs::path& log)
{
    if (server_user())
        args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    std::vector<char*> argv;
    // These pointers refer into the strings of args, so args must not change from here until the
    // exec; the runuser prefix therefore goes in first.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Opened before the fork, so the child writes through an inherited descriptor even when
    // runuser changes its user. The dup2 copies survive the exec, while this one closes by
    // O_CLOEXEC.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // With the runuser prefix the four words before the program are skipped, so the message names
    // initdb or pg_ctl. The log is shared by all commands of a cluster, hence only its tail: of
    // 5000 bytes, the last 2000.
    throw std::runtime_error(args[server_user() ? 4 : 0] +
                             " failed: " + all.substr(all.size() > 2000 ? all.size() - 2000 : 0));
}

}  // namespace

PgCluster::PgCluster() : bin_(program_folder())
{
    makeFolder();
    run({(bin_ / "initdb").string(), "-D", (root_ / "data").string(), "-A", "trust", "-U", "postgres", "-E", "UTF8",
         "--locale=C", "--no-sync"},
        root_ / "commands.log");
    startOnFreePort();
}

PgCluster::PgCluster(const PgCluster& primary, const std::string& name) : bin_(primary.bin_)
{
    makeFolder();
    // -R writes the standby's connection to the primary, under the standby's name.
    run({(bin_ / "pg_basebackup").string(), "-D", (root_ / "data").string(), "-h", "127.0.0.1", "-p",
         std::to_string(primary.port()), "-U", "postgres", "-X", "stream", "-R", "--no-sync", "-d",
         "application_name=" + name},
        root_ / "commands.log");
    startOnFreePort();
}

void PgCluster::makeFolder()
{
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards. The data
    // folder is not made here: initdb or pg_basebackup creates it, as the user the server will run
    // as.
    std::string pattern = (fs::temp_directory_path() / "tovix-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    fs::create_directories(root_ / "socket");
    if (const passwd* user = server_user())
        for (const fs::path& path : {root_, root_ / "socket"})
            if (::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
                throw std::runtime_error("cannot hand " + path.string() + " to postgres");
}

void PgCluster::startOnFreePort()
{
    // A port found free may be taken again before the server binds it; another try takes another.
    for (int attempt = 0;; ++attempt) {
        port_ = free_loopback_port();
        try {
            start();
            return;
        } catch (const std::exception&) {
            // Attempts 0 to 3 make four tries, whatever the reason for the failure. This runs
            // inside a constructor, and a constructor that throws gets no destructor call, so the
            // folder must be removed here.
            if (attempt == 3) {
                std::error_code ignored;
                fs::remove_all(root_, ignored);
                throw;
            }
        }
    }
}

PgCluster::~PgCluster()
{
    // An exception leaving a destructor would end the test program, so a failed stop is dropped
    // and the folder is removed all the same.
    try {
        if (running_)
            stop("immediate");
    } catch (const std::exception&) {
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string PgCluster::uri(const std::string& database) const
{
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PgCluster::newDatabase()
{
    // The counter rises before use: the first database is tovix_1, the next tovix_2. It belongs to
    // this cluster object, so names are unique within one cluster only.
    const std::string name = "tovix_" + std::to_string(++databases_);
    // A file copy of the empty template is quicker than writing it through the log.
    PgReader(uri("postgres")).text("CREATE DATABASE " + name + " STRATEGY = FILE_COPY");
    return uri(name);
}

void PgCluster::control(std::initializer_list<std::string> args) const
{
    std::vector<std::string> all{(bin_ / "pg_ctl").string(), "-D", (root_ / "data").string()};
    all.insert(all.end(), args);
    run(all, root_ / "commands.log");
}

void PgCluster::start()
{
    // fsync stays off: a test stops the server, never the machine, and the kernel keeps what was written.
    control({"-w", "-t", "60", "-l", (root_ / "server.log").string(), "-o",
             "-p " + std::to_string(port_) + " -k " + (root_ / "socket").string() +
                 " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200",
             "start"});
    // Reached only when pg_ctl reported success; control throws otherwise and the flag keeps its
    // old value.
    running_ = true;
}

void PgCluster::stop(const std::string& mode)
{
    control({"-w", "-m", mode, "stop"});
    running_ = false;
}

std::vector<int> PgCluster::processes() const
{
    std::ifstream pidFile(root_ / "data" / "postmaster.pid");
    int postmaster = 0;
    // The first line of postmaster.pid is the server's process id. Without a readable one the list
    // is empty, and signalling does nothing.
    if (!(pidFile >> postmaster) || postmaster <= 0)
        return {};
    std::vector<int> found{postmaster};
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (command) state ppid ...": the parent follows the last ')'.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "412 (postgres) S 400 ..." the rest is " S 400 ...", giving state S and parent 400.
        // Searching from the right matters because a command name may itself contain spaces or
        // parentheses.
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == postmaster)
            found.push_back(std::stoi(name));
    }
    return found;
}

void PgCluster::signalAll(int signal) const
{
    // The postmaster comes first in the list, so a freeze halts it before its children and it
    // cannot start new ones meanwhile.
    for (const int pid : processes())
        ::kill(pid, signal);
}

void PgCluster::kill9()
{
    // Listed once, before any signal: when the postmaster dies its children get another parent and
    // could no longer be found through it.
    const std::vector<int> all = processes();
    for (const int pid : all)
        ::kill(pid, SIGKILL);
    // Gone when /proc no longer lists them (they are not our children).
    for (int i = 0; i < 500; ++i) {
        bool alive = false;
        // Signal 0 delivers nothing and only tests whether the process exists. The wait is bounded
        // at 500 rounds of 10 ms, about five seconds.
        for (const int pid : all)
            alive = alive || ::kill(pid, 0) == 0;
        if (!alive)
            break;
        ::usleep(10000);
    }
    running_ = false;
}

void PgCluster::freeze(bool frozen)
{
    signalAll(frozen ? SIGSTOP : SIGCONT);
}

void PgCluster::promote()
{
    control({"-w", "-t", "60", "promote"});
}

PgReader::PgReader(const std::string& uri) : conn_(PQconnectdb(uri.c_str()))
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. Even a failed
        // connection has to be finished, and the destructor will not run after this throw.
        const std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error("cannot connect: " + message);
    }
}

PgReader::~PgReader()
{
    PQfinish(conn_);
}

std::string PgReader::text(const std::string& sql, std::initializer_list<std::string> values) const
{
    std::vector<const char*> params;
    for (const auto& value : values)
        params.push_back(value.c_str());
    // PQexec accepts several statements in one string and returns the last result; PQexecParams
    // takes a single statement. So SQL with values must be one statement. The null types leave the
    // server to infer them, and the final 0 asks for text results.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        params.empty()
            ? PQexec(conn_, sql.c_str())
            : PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0),
        &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return "";
    return PQgetvalue(result.get(), 0, 0);
}

std::vector<std::string> PgReader::rows(const std::string& sql) const
{
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_, sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
    std::vector<std::string> out;
    // A NULL comes out as an empty string here, because PQgetvalue returns one for it.
    for (int row = 0; row < PQntuples(result.get()); ++row)
        out.push_back(PQgetvalue(result.get(), row, 0));
    return out;
}

PgCluster& shared_cluster()
{
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    static PgCluster cluster;
    return cluster;
}

}  // namespace service_test
