#include "http_server.h"

#include "access_log.h"
#include "client_address.h"
#include "housekeeping.h"
#include "open_store.h"
#include "service.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tovix_service {

namespace {

using Clock = std::chrono::steady_clock;

// Room for one connection's request line, headers and answer headers; a request that does not
// fit is refused while it is read, so no request can grow the process.
constexpr std::size_t kConnectionMemory = 8 * 1024;
constexpr unsigned kHeaderLines = 48;
constexpr int kListenBacklog = 1024;
// How often late connections are closed and the access log written out.
constexpr auto kSweepEvery = std::chrono::milliseconds(250);

std::string address_text(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    if (address->sa_family == AF_UNIX)
        return "local";
    return canonical_address(text).value_or(text);
}

// A listening socket of our own: no SO_REUSEPORT, so a second service on the port fails to bind,
// and a backlog that holds a burst of new connections instead of dropping them.
struct Listener {
    int fd = -1;
    int port = 0;
};

Listener listen_on(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string where = host + ":" + std::to_string(port);
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot listen on " + where + ": unknown host");
    int error = 0;
    Listener listener;
    for (addrinfo* at = found; at && listener.fd < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 && ::listen(fd, kListenBacklog) == 0) {
            listener.fd = fd;
        } else {
            error = errno;
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listener.fd < 0)
        throw std::runtime_error(
            "cannot listen on " + where + ": " +
            (error == EADDRINUSE ? "the port is in use (is another tovix-service running?)" : std::strerror(error)));
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&bound), &size);
    listener.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                      : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return listener;
}

// The folder of a Unix socket must be this user's alone, or another user could take the socket's
// name first, or reach it.
void check_private_folder(const std::filesystem::path& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error("cannot listen on " + folder.string() + ": no such folder");
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throw std::runtime_error("cannot listen in " + folder.string() +
                                 ": the folder must belong to this user with no rights for others (mode 0700)");
}

// A socket file left by a service that ended is removed; one that answers is another service's.
void remove_stale_socket(const std::string& path, const sockaddr_un& address)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return;
    if (!S_ISSOCK(info.st_mode))
        throw std::runtime_error("cannot listen on " + path + ": a file that is not a socket is there");
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered = probe >= 0 &&
                          ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    if (answered)
        throw std::runtime_error("cannot listen on " + path +
                                 ": the socket is in use (is another tovix-service running?)");
    ::unlink(path.c_str());
}

Listener listen_on_socket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        throw std::runtime_error("cannot listen on " + path + ": the path is too long for a socket");
    path.copy(address.sun_path, path.size());
    check_private_folder(std::filesystem::absolute(path).parent_path());
    remove_stale_socket(path, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
    // The socket file itself has no rights for others either.
    const mode_t mask = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(error));
    }
    return {fd, 0};
}

// Runs the route handlers (argon2id, SQLite writes) away from the event thread.
class Workers {
public:
    explicit Workers(int count)
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] { run(); });
    }
    // Finishes every job already posted.
    ~Workers()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_)
            thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// Wakes the event thread from other threads: for a resumed request or a new phase.
class Wakeup {
public:
    Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error(std::string("cannot make an eventfd: ") + std::strerror(errno));
    }
    ~Wakeup() { ::close(fd_); }
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    int fd() const { return fd_; }
    void signal()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
    }
    void drain()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(fd_, &count, sizeof count);
    }

private:
    int fd_;
};

// Every open connection: its address (for the cap per address) and by when its next request
// must have arrived whole. Connections past that time are shut down, which the event thread then
// sees as a closed connection. Used only on the event thread.
class Connections {
public:
    explicit Connections(const Settings& settings) : settings_(settings) {}

    bool admits(const std::string& address) const
    {
        const auto it = perAddress_.find(address);
        return is_trusted_proxy(address, settings_.trustedProxies) || it == perAddress_.end() ||
               it->second < settings_.connectionsPerAddress;
    }
    void opened(MHD_Connection* connection, int fd, const std::string& address)
    {
        open_[connection] = {fd, address, deadline()};
        ++perAddress_[address];
    }
    void closed(MHD_Connection* connection)
    {
        const auto it = open_.find(connection);
        if (it == open_.end())
            return;
        if (--perAddress_[it->second.address] <= 0)
            perAddress_.erase(it->second.address);
        open_.erase(it);
    }
    // The peer's address, as the connection was opened from.
    std::string_view addressOf(MHD_Connection* connection) const
    {
        const auto it = open_.find(connection);
        return it == open_.end() ? std::string_view() : std::string_view(it->second.address);
    }
    // The request's headers are in: the handler's time does not count against the client.
    void requestRead(MHD_Connection* connection) { setDeadline(connection, std::nullopt); }
    // The answer has gone out: the next request must come in time.
    void requestDone(MHD_Connection* connection) { setDeadline(connection, deadline()); }

    void closeLate()
    {
        const auto now = Clock::now();
        for (auto& [connection, entry] : open_)
            if (entry.deadline && *entry.deadline < now) {
                ::shutdown(entry.fd, SHUT_RDWR);
                entry.deadline.reset();
            }
    }

private:
    struct Entry {
        int fd;
        std::string address;
        std::optional<Clock::time_point> deadline;
    };
    Clock::time_point deadline() const { return Clock::now() + std::chrono::seconds(settings_.requestSeconds); }
    void setDeadline(MHD_Connection* connection, std::optional<Clock::time_point> deadline)
    {
        const auto it = open_.find(connection);
        if (it != open_.end())
            it->second.deadline = deadline;
    }

    const Settings& settings_;
    std::unordered_map<MHD_Connection*, Entry> open_;
    std::unordered_map<std::string, int> perAddress_;
};

// One request from its request line to the end of its answer.
struct Request {
    Clock::time_point started = Clock::now();
    std::string target;  // path and query as received
    std::string method;  // empty until the headers are in
    std::optional<Answer> answer;

    std::string_view query() const
    {
        const auto mark = target.find('?');
        return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
    }
};

// The handler's answer, or the refusal of a handler that failed.
template <typename Handler>
auto answer_of(Handler handler) -> decltype(handler())
{
    try {
        return handler();
    } catch (const std::exception&) {
        return Answer{500, words::kInternal};
    }
}

class Server {
public:
    Server(Service& service, Store& store, AccessLog& accessLog, const Settings& settings)
        : service_(service),
          store_(store),
          accessLog_(accessLog),
          settings_(settings),
          connections_(settings),
          // Beyond the threads for requests, one for each password check the lane holds, so a
          // full lane never holds up the others.
          workers_(settings.threads + settings.passwordChecksWaiting)
    {
    }
    ~Server()
    {
        endEvents();
        if (daemon_)
            MHD_stop_daemon(daemon_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void start(int listenFd, const std::string& tlsCert, const std::string& tlsKey)
    {
        // The library's own polling thread can sleep out a whole time-out with connections ready
        // (when a multiple of its 128 events came at once), so the event thread is ours.
        unsigned flags = MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
        std::vector<MHD_OptionItem> options{
            {MHD_OPTION_LISTEN_SOCKET, listenFd, nullptr},
            {MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, nullptr},
            {MHD_OPTION_CONNECTION_LIMIT, settings_.maxConnections, nullptr},
            {MHD_OPTION_CONNECTION_TIMEOUT, settings_.requestSeconds, nullptr},
            {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Server::onRequestLine), this},
            {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Server::onCompleted), this},
            {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Server::onConnection), this},
            {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Server::onLibraryMessage), nullptr},
            {MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1, nullptr},
        };
        if (!tlsCert.empty()) {
            if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
                throw std::runtime_error("this libmicrohttpd has no TLS");
            cert_ = read_file(tlsCert);
            key_ = read_file(tlsKey);
            flags |= MHD_USE_TLS;
            options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, cert_.data()});
            options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, key_.data()});
        }
        options.push_back({MHD_OPTION_END, 0, nullptr});
        daemon_ = MHD_start_daemon(flags, 0, &Server::onAccept, this, &Server::onHeaders, this, MHD_OPTION_ARRAY,
                                   options.data(), MHD_OPTION_END);
        if (!daemon_)
            throw std::runtime_error(tlsCert.empty()
                                         ? "cannot start the HTTP server"
                                         : "cannot use the certificate " + tlsCert + " with the key " + tlsKey);
        events_ = std::thread([this] { runEvents(); });
    }

    // New connections are refused at once; the requests in flight are answered (with
    // "Connection: close"), then every connection is closed.
    void stop()
    {
        setPhase(Phase::refusing);
        // Bounded: an answer a client does not take is dropped after request_seconds.
        std::unique_lock lock(landedMutex_);
        landed_.wait(lock, [this] { return allLanded_; });
        lock.unlock();
        endEvents();
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }

private:
    enum class Phase { serving, refusing, ending };

    // The event thread: sleeps until a socket, a resumed request or a time-out wants the library,
    // then lets it accept, read, answer and write without blocking.
    void runEvents()
    {
        const auto* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD);
        pollfd ready[2] = {{info->epoll_fd, POLLIN, 0}, {wakeup_.fd(), POLLIN, 0}};
        Phase done = Phase::serving;
        auto nextSweep = Clock::now();
        for (;;) {
            const Phase phase = phase_;
            if (phase == Phase::ending)
                return;
            if (phase == Phase::refusing && done == Phase::serving) {
                refuseNewConnections();
                done = Phase::refusing;
            }
            if (done == Phase::refusing && inFlight_ == 0)
                reportAllLanded();
            ::poll(ready, 2, waitMilliseconds(nextSweep));
            if (ready[1].revents != 0)
                wakeup_.drain();
            // The requests answered at once in this pass may read one snapshot, which saves the
            // store's locking for each of them.
            store_.beginSharedReads();
            MHD_run(daemon_);
            store_.endSharedReads();
            if (Clock::now() >= nextSweep) {
                connections_.closeLate();
                accessLog_.flush();
                nextSweep = Clock::now() + kSweepEvery;
            }
        }
    }

    // Until the library wants to run, or the next sweep of late connections at the latest.
    int waitMilliseconds(Clock::time_point nextSweep)
    {
        const auto untilSweep = std::chrono::ceil<std::chrono::milliseconds>(nextSweep - Clock::now()).count();
        MHD_UNSIGNED_LONG_LONG wait = std::max<std::int64_t>(untilSweep, 0);
        MHD_UNSIGNED_LONG_LONG libraryWait = 0;
        if (MHD_get_timeout(daemon_, &libraryWait) == MHD_YES)
            wait = std::min(wait, libraryWait);
        return int(wait);
    }

    void reportAllLanded()
    {
        {
            const std::lock_guard lock(landedMutex_);
            if (allLanded_)
                return;
            allLanded_ = true;
        }
        landed_.notify_all();
    }

    // On the event thread, so the library is never entered from two threads at once.
    void refuseNewConnections()
    {
        const MHD_socket listenFd = MHD_quiesce_daemon(daemon_);
        if (listenFd != MHD_INVALID_SOCKET)
            ::close(listenFd);
    }

    void setPhase(Phase phase)
    {
        phase_ = phase;
        wakeup_.signal();
    }

    void endEvents()
    {
        if (!events_.joinable())
            return;
        setPhase(Phase::ending);
        events_.join();
    }

    static MHD_Result onAccept(void* self, const sockaddr* address, socklen_t)
    {
        return static_cast<Server*>(self)->connections_.admits(address_text(address)) ? MHD_YES : MHD_NO;
    }

    static void onConnection(void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
    {
        auto& connections = static_cast<Server*>(self)->connections_;
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            connections.closed(connection);
            return;
        }
        const auto* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const auto* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        connections.opened(connection, fd ? fd->connect_fd : -1, peer ? address_text(peer->client_addr) : "");
    }

    static void* onRequestLine(void*, const char* target, MHD_Connection*)
    {
        auto* request = new Request;
        request->target = target;
        return request;
    }

    static void onCompleted(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
    {
        auto* server = static_cast<Server*>(self);
        std::unique_ptr<Request> request(static_cast<Request*>(*context));
        *context = nullptr;
        if (!request)
            return;
        server->connections_.requestDone(connection);
        server->log(*request);
        if (request->answer)
            --server->inFlight_;
    }

    static void onLibraryMessage(void*, const char*, va_list) {}

    static MHD_Result onHeaders(void* self, MHD_Connection* connection, const char* path, const char* method,
                                const char*, const char*, size_t* uploadSize, void** context)
    {
        auto* server = static_cast<Server*>(self);
        auto* request = static_cast<Request*>(*context);
        if (!request)
            return MHD_NO;
        if (request->answer)
            return server->send(connection, *request->answer);
        if (*uploadSize != 0)
            return MHD_NO;             // a body after a refusal already queued: close the connection
        if (!request->method.empty())  // the second call: the request is whole
            return server->dispatch(connection, *request, path);
        server->connections_.requestRead(connection);
        request->method = method;
        if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
            return server->refuse(connection, *request, MHD_HTTP_METHOD_NOT_ALLOWED);
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) ||
            (length && std::strcmp(length, "0") != 0))
            return server->refuse(connection, *request, MHD_HTTP_CONTENT_TOO_LARGE);
        if (MHD_get_connection_values(connection, MHD_HEADER_KIND, nullptr, nullptr) > int(kHeaderLines))
            return server->refuse(connection, *request, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE);
        return MHD_YES;
    }

    MHD_Result refuse(MHD_Connection* connection, Request& request, unsigned status)
    {
        ++inFlight_;
        request.answer = Answer{int(status), words::kBadRequest};
        return send(connection, *request.answer);
    }

    // A request that needs nothing but reads on this host is answered at once. Any other runs on
    // a worker while its connection sleeps, so hashing and commits hold up no other connection.
    MHD_Result dispatch(MHD_Connection* connection, Request& request, const char* path)
    {
        ++inFlight_;
        const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
        std::string client = client_address(std::string(connections_.addressOf(connection)), forwarded ? forwarded : "",
                                            settings_.trustedProxies);
        request.answer = answer_of([&] { return service_.answerAtOnce(path, request.query(), client); });
        if (request.answer)
            return send(connection, *request.answer);
        MHD_suspend_connection(connection);
        workers_.post([this, connection, &request, path = std::string(path), client = std::move(client)] {
            // The store gives up waiting in time for an answer the client still takes.
            const AnswerBy answerBy(request.started + kAnswerWithin);
            request.answer = answer_of([&] { return service_.handle(path, request.query(), client); });
            MHD_resume_connection(connection);
            // The library polls only when our event thread asks it to.
            wakeup_.signal();
        });
        return MHD_YES;
    }

    MHD_Result send(MHD_Connection* connection, const Answer& answer)
    {
        MHD_Response* response = MHD_create_response_from_buffer(
            answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
        MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
        if (answer.status == MHD_HTTP_METHOD_NOT_ALLOWED)
            MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, MHD_HTTP_METHOD_GET);
        if (phase_ != Phase::serving)
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    void log(const Request& request)
    {
        const std::string path = request.target.substr(0, request.target.find('?'));
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - request.started).count();
        // A request the library refused (headers over the cap, a broken request) has no answer of ours.
        accessLog_.write(request.method.empty() ? "-" : request.method, service_.knows(path) ? path : "-",
                         request.answer ? request.answer->status : 400, milliseconds);
    }

    Service& service_;
    Store& store_;
    AccessLog& accessLog_;
    const Settings& settings_;
    Connections connections_;
    Wakeup wakeup_;  // before the workers, which signal it until they end
    Workers workers_;
    MHD_Daemon* daemon_ = nullptr;
    std::atomic<Phase> phase_ = Phase::serving;
    std::thread events_;
    std::string cert_;
    std::string key_;
    int inFlight_ = 0;  // answers begun and not yet sent; kept by the event thread
    std::mutex landedMutex_;
    std::condition_variable landed_;
    bool allLanded_ = false;  // refusing, with every answer sent
};

// Enough descriptors for every connection the settings allow.
void raise_descriptor_limit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int serve(const DataFolder& folder, const ServeOptions& options)
{
    const Settings settings = folder.readSettings();
    const FolderLock lock = folder.lockForServing();
    raise_descriptor_limit();
    const auto store = open_store(folder, settings);
    const Mailer mailer(folder.spool(), settings.sendmail, settings.mailFrom);
    Service service(folder, settings, *store, mailer);
    AccessLog accessLog(folder.accessLog(), settings.accessLogBytes, settings.accessLogFiles);
    constexpr std::int64_t kDay = 86400;
    Housekeeping housekeeping(*store, {settings.historyDays * kDay, kDay, 180 * kDay, settings.coupDays * kDay},
                              folder.spool(), std::chrono::seconds(settings.spoolDays * kDay));

    const bool onSocket = !options.socket.empty();
    const Listener listener = onSocket ? listen_on_socket(options.socket) : listen_on(options.host, options.port);
    Server server(service, *store, accessLog, settings);
    server.start(listener.fd, options.tlsCert, options.tlsKey);

    const std::string scheme = options.tlsCert.empty() ? "http" : "https";
    const bool loopback = options.host == "127.0.0.1" || options.host == "::1" || options.host == "localhost";
    if (!onSocket && !loopback && scheme == "http")
        std::cerr << "tovix-service: warning: passwords cross the network in the clear without --tls-cert" << std::endl;
    if (onSocket)
        std::cout << "tovix-service: listening on " << scheme << " at the socket " << options.socket << std::endl;
    else
        std::cout << "tovix-service: listening on " << scheme << "://" << options.host << ":" << listener.port
                  << std::endl;

    // SIGTERM and SIGINT were blocked in every thread by main; this thread takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    if (onSocket)
        ::unlink(options.socket.c_str());
    std::cout << "tovix-service: stopped" << std::endl;
    return 0;
}

}  // namespace tovix_service
