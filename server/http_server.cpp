#include "http_server.h"

#include "service.h"
#include "sqlite_store.h"

#include <httplib.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace tovix_service {

namespace {

thread_local std::chrono::steady_clock::time_point request_started;

// One line per request: time, method, path of the route table (or "-"), status, milliseconds.
// Queries carry passwords and codes, so they never reach this file.
class AccessLog {
public:
    explicit AccessLog(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + path.string());
    }
    ~AccessLog() { ::close(fd_); }
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void write(const std::string& method, const std::string& path, int status, double milliseconds)
    {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char line[512];
        const int size = std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02dZ %s %s %d %.2fms\n",
                                       utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                                       utc.tm_sec, method.c_str(), path.c_str(), status, milliseconds);
        if (size > 0 && ::write(fd_, line, std::size_t(std::min(size, int(sizeof line) - 1))) < 0) {
            // A full disk must not stop the service; the answer has gone out already.
        }
    }

private:
    int fd_;
};

std::unique_ptr<httplib::Server> make_server(const ServeOptions& options)
{
    if (options.tlsCert.empty())
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
    if (!server->is_valid())
        throw std::runtime_error("cannot use the certificate " + options.tlsCert + " with the key " + options.tlsKey);
    return server;
}

}  // namespace

int serve(const DataFolder& folder, const ServeOptions& options)
{
    const Settings settings = folder.readSettings();
    SqliteStore store(folder.database().string());
    store.createTables();
    const Mailer mailer(folder.spool(), settings.sendmail, settings.mailFrom);
    Service service(folder, settings, store, mailer);
    AccessLog accessLog(folder.accessLog());

    auto server = make_server(options);
    const int threads = settings.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    // Headers and body leave in two writes; without this the second waits for a delayed ACK.
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(100);
    server->set_read_timeout(5);
    server->set_write_timeout(5);
    server->set_payload_max_length(4096);
    server->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        request_started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server->Get(".*", [&service](const httplib::Request& request, httplib::Response& response) {
        const auto mark = request.target.find('?');
        const std::string_view query = mark == std::string::npos ? std::string_view()
                                                                 : std::string_view(request.target).substr(mark + 1);
        const Answer answer = service.handle(request.path, query, request.remote_addr);
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
        response.set_header("Cache-Control", "no-store");
    });
    server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            response.set_content(response.status == 404 ? words::kUnknownPath : words::kBadRequest,
                                 "text/plain; charset=utf-8");
    });
    server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(words::kInternal, "text/plain; charset=utf-8");
    });
    server->set_logger([&service, &accessLog](const httplib::Request& request, const httplib::Response& response) {
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_started).count();
        accessLog.write(request.method, service.knows(request.path) ? request.path : "-", response.status,
                        milliseconds);
    });

    int port = options.port;
    if (port == 0)
        port = server->bind_to_any_port(options.host);
    else if (!server->bind_to_port(options.host, port))
        port = -1;
    if (port <= 0) {
        std::cerr << "tovix-service: cannot listen on " << options.host << ":" << options.port << std::endl;
        return 1;
    }
    const std::string scheme = options.tlsCert.empty() ? "http" : "https";
    const bool loopback = options.host == "127.0.0.1" || options.host == "::1" || options.host == "localhost";
    if (!loopback && scheme == "http")
        std::cerr << "tovix-service: warning: passwords cross the network in the clear without --tls-cert" << std::endl;
    std::cout << "tovix-service: listening on " << scheme << "://" << options.host << ":" << port << std::endl;

    // SIGTERM and SIGINT were blocked in every thread by main; this one waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    std::atomic<bool> stopping = false;
    std::atomic<bool> done = false;
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        stopping = true;
        // A signal that comes before the server runs must still stop it.
        while (!done) {
            server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool clean = server->listen_after_bind();
    done = true;
    if (!stopping)
        pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::cout << "tovix-service: stopped" << std::endl;
    return clean || stopping ? 0 : 1;
}

}  // namespace tovix_service
