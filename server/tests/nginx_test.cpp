// The repository's nginx configuration in front of the real service, both on loopback: a login
// and a transfer through TLS, and nginx's own refusals in the service's failure words.
#include "service_process.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace service_test {
namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

std::string file_text(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the one `from` in `text`; fails the test when the configuration no longer has it.
void replace_once(std::string& text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "the nginx configuration has no \"" << from << "\"";
    text.replace(at, from.size(), to);
}

int free_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool answers_on(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The worker settings the README asks for in /etc/nginx/nginx.conf, with which slow clients
// never take the connections a fresh request needs.
constexpr const char* kWorkerSettings = "worker_processes 2;\nworker_rlimit_nofile 16384;\n";
constexpr const char* kEvents = "events { worker_connections 4096; }\n";

// nginx in the foreground with everything (configuration, pid, logs, temporary files) in `prefix`;
// its own error log at level info, more than an operator would keep.
class Nginx {
public:
    Nginx(const fs::path& prefix, const std::string& site, int port) : prefix_(prefix)
    {
        std::ofstream(prefix / "site.conf") << site;
        const std::string p = prefix.string();
        std::ofstream(prefix / "nginx.conf")
            // Workers run as root when the test does (nginx would switch them to nobody otherwise).
            << (::geteuid() == 0 ? "user root;\n" : "") << kWorkerSettings << "error_log " << p
            << "/error.log info;\npid " << p << "/nginx.pid;\n"
            << kEvents << "http {\n"
            << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n"
            << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
            << "  scgi_temp_path " << p << "/scgi;\n  include " << p << "/site.conf;\n}\n";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(kNginx, kNginx, "-p", p.c_str(), "-c", (p + "/nginx.conf").c_str(), "-e",
                    (p + "/error.log").c_str(), "-g", "daemon off;", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100 && !answers_on(port) && running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~Nginx()
    {
        if (running())
            ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string errors() const { return file_text(prefix_ / "error.log"); }

private:
    fs::path prefix_;
    pid_t pid_ = -1;
};

// The repository's configuration with this test's addresses, certificate and log folder; `plainPort`
// also serves it without TLS, for clients that trickle bytes.
std::string test_site(int port, int plainPort, int servicePort, const fs::path& folder, const fs::path& cert,
                      const fs::path& key)
{
    const char* configuration = std::getenv("TOVIX_NGINX_CONF");
    if (!configuration || !fs::exists(configuration))
        return "";
    std::string site = file_text(configuration);
    const std::string listen = "listen 127.0.0.1:" + std::to_string(port) + " ssl;" +
                               (plainPort ? " listen 127.0.0.1:" + std::to_string(plainPort) + ";" : "");
    replace_once(site, "listen 443 ssl;", listen);
    replace_once(site, "server 127.0.0.1:18420 ", "server 127.0.0.1:" + std::to_string(servicePort) + " ");
    replace_once(site, "/etc/ssl/certs/tovix-service.pem", cert.string());
    replace_once(site, "/etc/ssl/private/tovix-service.key", key.string());
    replace_once(site, "/var/log/nginx/tovix-service.log", (folder / "tovix-service.log").string());
    return site;
}

TEST(Nginx, LoginAndTransferThroughTheRepositorysConfiguration)
{
    ASSERT_TRUE(fs::exists(kNginx)) << "nginx is missing; scripts/setup installs it";
    TempFolder folder;
    init_data(folder.path() / "data", "trusted_proxy = 127.0.0.1\n");
    ServiceProcess service(folder.path() / "data");
    const auto [cert, key] = make_certificate(folder.path());

    const int port = free_port();
    const std::string site = test_site(port, 0, service.port(), folder.path(), cert, key);
    ASSERT_FALSE(site.empty()) << "TOVIX_NGINX_CONF must name the nginx configuration";
    const Nginx nginx(folder.path(), site, port);
    ASSERT_TRUE(nginx.running()) << nginx.errors();

    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path(cert.string().c_str());
    client.enable_server_certificate_verification(true);
    client.set_url_encode(false);
    const auto get = [&client](const std::string& target) {
        const auto answer = client.Get(target.c_str());
        return answer ? answer->body : "no answer: " + httplib::to_string(answer.error());
    };
    const std::string auth = "id=" + encode("player@example.com") + "&mqyxx=" + encode("secret#77");
    const std::string otherAuth = "id=" + encode("other@example.com") + "&mqyxx=" + encode("secret#88");
    ASSERT_EQ(get("/member_join.php?" + auth), "true");
    ASSERT_EQ(get("/member_join.php?" + otherAuth), "true");
    std::string output;
    ASSERT_EQ(run_tool({"member", "grant", "--data", (folder.path() / "data").string(), "--id", "player@example.com",
                        "--wallet", "900000"},
                       &output),
              0)
        << output;

    EXPECT_EQ(get("/member_check2.php?" + auth), "1\n");
    const std::string from = get("/member_z.php?" + auth);
    const std::string to = get("/member_z.php?" + otherAuth);
    EXPECT_EQ(get("/tovix_zz.php?mqyxz=" + encode(from) + "&mqyxzz=" + encode(to) + "&mqyxc=1234&" + auth), "ok");
    EXPECT_EQ(get("/member_c.php?" + auth), "898766\n");
    EXPECT_EQ(get("/member_c.php?" + otherAuth), "1234\n");

    // nginx's own refusals carry no status number the game could read as coins.
    const auto posted = client.Post(("/tovix_aacc.php?" + auth + "&mqyxa=1").c_str(), "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->status, 200);
    EXPECT_TRUE(is_failure_word(posted->body)) << posted->body;
    const auto flooded = client.Get(("/member_a.php?" + auth).c_str(), {{"X-Flood", std::string(8000, 'a')}});
    ASSERT_TRUE(flooded);
    EXPECT_NE(flooded->status, 200);
    EXPECT_TRUE(is_failure_word(flooded->body)) << flooded->body;
}

// Every file whose name holds ".log" under `folder`, with what it holds.
std::vector<std::pair<fs::path, std::string>> every_log(const fs::path& folder)
{
    std::vector<std::pair<fs::path, std::string>> logs;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().find(".log") != std::string::npos)
            logs.emplace_back(entry.path(), file_text(entry.path()));
    return logs;
}

// Rate limits, refusals of nginx and an upstream that is down, each with the member's password
// and a code in the query; then no log of the deployment holds either, nor the id.
TEST(Nginx, NoLogHoldsAPasswordOrACode)
{
    ASSERT_TRUE(fs::exists(kNginx)) << "nginx is missing; scripts/setup installs it";
    TempFolder folder;
    init_data(folder.path() / "data", "trusted_proxy = 127.0.0.1\n");
    auto service = std::make_unique<ServiceProcess>(folder.path() / "data");
    const auto [cert, key] = make_certificate(folder.path());
    const int port = free_port();
    const std::string site = test_site(port, 0, service->port(), folder.path(), cert, key);
    ASSERT_FALSE(site.empty()) << "TOVIX_NGINX_CONF must name the nginx configuration";
    const Nginx nginx(folder.path(), site, port);
    ASSERT_TRUE(nginx.running()) << nginx.errors();

    const std::string auth = "id=" + encode("player@example.com") + "&mqyxx=" + encode("secret#77");
    const std::string code = "&code=73910482";
    const auto attack = [&](int threads, int each) {
        std::vector<std::thread> clients;
        std::atomic<int> refused = 0;
        for (int t = 0; t < threads; ++t)
            clients.emplace_back([&] {
                httplib::SSLClient client("127.0.0.1", port);
                client.enable_server_certificate_verification(false);
                client.set_url_encode(false);
                for (int i = 0; i < each; ++i) {
                    const auto answer = client.Get(("/member_pass.php?" + auth + code).c_str());
                    refused += answer && answer->status != 200;
                }
            });
        for (auto& client : clients)
            client.join();
        return int(refused);
    };
    // Far over 10 a second with bursts of 40: most are refused.
    EXPECT_GT(attack(8, 30), 100);
    // nginx's own refusals: a body, headers too large, a request line too long.
    httplib::SSLClient client("127.0.0.1", port);
    client.enable_server_certificate_verification(false);
    client.set_url_encode(false);
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the limit's bucket empties
    EXPECT_TRUE(client.Post(("/tovix_aacc.php?" + auth + code).c_str(), "x", "text/plain"));
    EXPECT_TRUE(client.Get(("/member_a.php?" + auth + code).c_str(), {{"X-Flood", std::string(8000, 'a')}}));
    EXPECT_TRUE(client.Get(("/member_a.php?" + auth + code + "&pad=" + std::string(5000, 'p')).c_str()));
    // The service down: nginx cannot reach its upstream.
    service.reset();
    const auto down = client.Get(("/member_a.php?" + auth + code).c_str());
    ASSERT_TRUE(down);
    EXPECT_EQ(down->body, "error");
    attack(4, 10);

    // The operator still sees what happened: refusals and the upstream's failures, by path and status.
    const std::string operatorLog = file_text(folder.path() / "tovix-service.log");
    EXPECT_NE(operatorLog.find(" REJECTED "), std::string::npos) << operatorLog;
    EXPECT_NE(operatorLog.find(" 503 502 "), std::string::npos) << operatorLog;
    const auto logs = every_log(folder.path());
    EXPECT_GE(logs.size(), 3u);  // nginx's error log, its log of requests, the service's access log
    for (const auto& [path, text] : logs)
        for (const std::string secret : {"secret", "73910482", "player", "mqyxx"})
            EXPECT_EQ(text.find(secret), std::string::npos) << path << " holds " << secret;
}

// Clients that trickle their headers or a body take connections but never a fresh request's:
// every probe is answered while they hold on, and nginx closes them in its time limits.
TEST(Nginx, SlowHeadersAndSlowBodiesLeaveEveryProbeAnswered)
{
    ASSERT_TRUE(fs::exists(kNginx)) << "nginx is missing; scripts/setup installs it";
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    TempFolder folder;
    init_data(folder.path() / "data", "trusted_proxy = 127.0.0.1\n");
    ServiceProcess service(folder.path() / "data");
    const auto [cert, key] = make_certificate(folder.path());
    const int port = free_port();
    const int plainPort = free_port();
    const std::string site = test_site(port, plainPort, service.port(), folder.path(), cert, key);
    ASSERT_FALSE(site.empty()) << "TOVIX_NGINX_CONF must name the nginx configuration";
    const Nginx nginx(folder.path(), site, port);
    ASSERT_TRUE(nginx.running()) << nginx.errors();

    // More slow clients than Debian's 768 worker connections, from twenty addresses.
    constexpr int kSlow = 450;
    const std::string header = "GET /member_zz.php?mqyxz=tvx0 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-a: ";
    const std::string post = "POST /tovix_aacc.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 900\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> slowHeaders, slowBodies;
    for (int i = 0; i < kSlow; ++i) {
        const std::string from = "127.0.0." + std::to_string(2 + i % 20);
        slowHeaders.push_back(std::make_unique<RawConnection>(from, plainPort));
        slowHeaders.back()->send(header);
        slowBodies.push_back(std::make_unique<RawConnection>(from, plainPort));
        slowBodies.back()->send(post);
    }
    int probes = 0;
    int answered = 0;
    for (int round = 0; round < 12; ++round) {
        for (auto& connection : slowHeaders)
            connection->send("a");
        for (auto& connection : slowBodies)
            connection->send("b");
        httplib::Client probe("127.0.0.1", plainPort);
        probe.set_connection_timeout(3);
        probe.set_read_timeout(3);
        const auto answer = probe.Get("/member_zz.php?mqyxz=tvx0");
        ++probes;
        answered += answer && answer->status == 200 && answer->body == "0\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(answered, probes) << nginx.errors().substr(0, 2000);
    // The header time limit (5 s) and the discarded body's (5 s) close them, bounded.
    int closed = 0;
    for (auto& connection : slowHeaders)
        closed += connection->closedWithin(std::chrono::milliseconds(8000));
    // A body's request is refused as soon as its headers are in; its connection ends after that answer.
    for (auto& connection : slowBodies) {
        const std::string refusal = connection->receive(std::chrono::milliseconds(100));
        EXPECT_NE(refusal.find("Connection: close"), std::string::npos) << refusal;
        closed += connection->closedWithin(std::chrono::milliseconds(3000));
    }
    EXPECT_EQ(closed, 2 * kSlow);
}

// A host that answers 503 (its database out of reach, the request surely not done) is passed
// over, and its requests go to the next host; a 500 (the outcome unknown) is never sent twice.
TEST(Nginx, AHostWithoutItsDatabaseIsPassedOverAndNoRequestIsSentTwiceAfterA500)
{
    const char* configuration = std::getenv("TOVIX_NGINX_CONF");
    ASSERT_TRUE(configuration && fs::exists(configuration)) << "TOVIX_NGINX_CONF must name the nginx configuration";
    TempFolder folder;
    init_data(folder.path() / "data", "trusted_proxy = 127.0.0.1\n");
    ServiceProcess service(folder.path() / "data");
    const auto [cert, key] = make_certificate(folder.path());
    for (const int status : {503, 500}) {
        SCOPED_TRACE(status);
        // The other host: every request answered `status` with the service's failure word.
        httplib::Server broken;
        std::atomic<int> asked = 0;
        broken.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
            ++asked;
            response.status = status;
            response.set_content("error", "text/plain; charset=utf-8");
        });
        const int brokenPort = broken.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { broken.listen_after_bind(); });
        while (!broken.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        const int port = free_port();
        std::string site = test_site(port, 0, service.port(), folder.path(), cert, key);
        const std::string served = "server 127.0.0.1:" + std::to_string(service.port()) + " ";
        replace_once(
            site, served,
            "server 127.0.0.1:" + std::to_string(brokenPort) + " max_fails=2 fail_timeout=10s;\n    " + served);
        fs::remove_all(folder.path() / "nginx");
        fs::create_directories(folder.path() / "nginx");
        {
            const Nginx nginx(folder.path() / "nginx", site, port);
            ASSERT_TRUE(nginx.running()) << nginx.errors();
            httplib::SSLClient client("127.0.0.1", port);
            client.enable_server_certificate_verification(false);
            int answered = 0;
            for (int i = 0; i < 8; ++i) {
                const auto answer = client.Get("/member_check.php?id=player%40example.com");
                answered += answer && answer->status == 200 && answer->body == "0\n" ? 1 : 0;
            }
            if (status == 503) {
                EXPECT_EQ(answered, 8);
                EXPECT_EQ(asked, 2);  // max_fails, then passed over for fail_timeout
            } else {
                EXPECT_EQ(answered + asked, 8);
                EXPECT_GT(asked, 0);
            }
        }
        broken.stop();
        serving.join();
    }
}

}  // namespace
}  // namespace service_test
