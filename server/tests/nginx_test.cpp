// The repository's nginx configuration in front of the real service, both on loopback: a login
// and a transfer through TLS, and nginx's own refusals in the service's failure words.
#include "service_process.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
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

// nginx in the foreground with everything (configuration, pid, logs, temporary files) in `prefix`.
class Nginx {
public:
    Nginx(const fs::path& prefix, const std::string& site, int port) : prefix_(prefix)
    {
        std::ofstream(prefix / "site.conf") << site;
        const std::string p = prefix.string();
        std::ofstream(prefix / "nginx.conf")
            // Workers run as root when the test does (nginx would switch them to nobody otherwise).
            << (::geteuid() == 0 ? "user root;\n" : "") << "worker_processes 1;\n"
            << "error_log " << p << "/error.log;\npid " << p << "/nginx.pid;\n"
            << "events { worker_connections 64; }\nhttp {\n"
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

TEST(Nginx, LoginAndTransferThroughTheRepositorysConfiguration)
{
    ASSERT_TRUE(fs::exists(kNginx)) << "nginx is missing; scripts/setup installs it";
    const char* configuration = std::getenv("TOVIX_NGINX_CONF");
    ASSERT_TRUE(configuration && fs::exists(configuration)) << "TOVIX_NGINX_CONF must name the nginx configuration";

    TempFolder folder;
    init_data(folder.path() / "data", "trusted_proxy = 127.0.0.1\n");
    ServiceProcess service(folder.path() / "data");
    const auto [cert, key] = make_certificate(folder.path());

    const int port = free_port();
    std::string site = file_text(configuration);
    replace_once(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
    replace_once(site, "server 127.0.0.1:18420 ", "server 127.0.0.1:" + std::to_string(service.port()) + " ");
    replace_once(site, "/etc/ssl/certs/tovix-service.pem", cert.string());
    replace_once(site, "/etc/ssl/private/tovix-service.key", key.string());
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
        std::string site = file_text(configuration);
        replace_once(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
        replace_once(site, "server 127.0.0.1:18420 ",
                     "server 127.0.0.1:" + std::to_string(brokenPort) + " max_fails=2 fail_timeout=10s;\n" +
                         "    server 127.0.0.1:" + std::to_string(service.port()) + " ");
        replace_once(site, "/etc/ssl/certs/tovix-service.pem", cert.string());
        replace_once(site, "/etc/ssl/private/tovix-service.key", key.string());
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
