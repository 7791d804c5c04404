// The service facing clients that misbehave on purpose: slow, idle and flooding connections, a
// second instance, and an access log that must not grow without end.
#include "service_process.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace service_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProbe = "/member_zz.php?mqyxz=tvx0";

std::string request_for(const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

bool answered(const std::string& answer, const std::string& body)
{
    return answer.rfind("HTTP/1.1 200 ", 0) == 0 && answer.size() >= body.size() &&
           answer.compare(answer.size() - body.size(), body.size(), body) == 0;
}

// A line such as "VmHWM:  12345 kB" of /proc/PID/status, in KiB.
long status_kib(pid_t pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

TEST(PublicHost, SlowAndIdleClientsNeverStarveAFreshOne)
{
    TempFolder folder;
    init_data(folder.path(), "request_seconds = 2\n");
    ServiceProcess service(folder.path());
    const std::string request = request_for(kProbe);
    std::vector<std::unique_ptr<RawConnection>> trickling, idle, slow;
    for (int i = 0; i < 48; ++i) {
        trickling.push_back(std::make_unique<RawConnection>("127.0.0.2", service.port()));
        idle.push_back(std::make_unique<RawConnection>("127.0.0.3", service.port()));
    }
    for (int i = 0; i < 16; ++i)
        slow.push_back(std::make_unique<RawConnection>("127.0.0.4", service.port()));

    // Rounds of a quarter second: the trickling clients send one more byte of a request, the slow
    // ones a whole request every second on the same connection, and a fresh client asks once.
    for (std::size_t round = 0; round < 16; ++round) {
        for (auto& connection : trickling)
            connection->send(request.substr(round, 1));
        if (round % 4 == 0)
            for (auto& connection : slow) {
                ASSERT_TRUE(connection->send(request));
                EXPECT_TRUE(answered(connection->receive(10s), "0\n")) << "round " << round;
            }
        EXPECT_EQ(service.fetch(kProbe), std::make_pair(200, std::string("0\n"))) << "round " << round;
        std::this_thread::sleep_for(250ms);
    }
    // Past request_seconds, a request still unfinished and a connection that never spoke are closed.
    for (auto& connection : trickling)
        EXPECT_TRUE(connection->closedWithin(10s));
    for (auto& connection : idle)
        EXPECT_TRUE(connection->closedWithin(10s));
    EXPECT_EQ(service.stop(), 0);
}

TEST(PublicHost, ConnectionsPerAddressAreCapped)
{
    TempFolder folder;
    init_data(folder.path(), "connections_per_address = 8\n");
    ServiceProcess service(folder.path());
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < 12; ++i)
        connections.push_back(std::make_unique<RawConnection>("127.0.0.5", service.port()));
    int served = 0;
    for (auto& connection : connections)
        if (connection->send(request_for(kProbe)) && answered(connection->receive(10s), "0\n"))
            ++served;
    EXPECT_EQ(served, 8);
    // Another address is not held back by them.
    EXPECT_EQ(service.fetch(kProbe), std::make_pair(200, std::string("0\n")));
}

TEST(PublicHost, ManyKeptAliveConnectionsAskingAtOnceAreAllAnswered)
{
    TempFolder folder;
    // Idle connections are closed only after a long while, so a stalled event loop shows as
    // answers that do not come, rather than as connections closed and opened anew.
    init_data(folder.path(), "request_seconds = 60\nconnections_per_address = 300\n");
    ServiceProcess service(folder.path());
    // Multiples of the library's 128 events a turn, and one past them.
    for (const std::size_t count : {128u, 256u, 257u}) {
        std::vector<std::unique_ptr<RawConnection>> connections;
        for (std::size_t i = 0; i < count; ++i)
            connections.push_back(std::make_unique<RawConnection>("127.0.0.6", service.port()));
        for (int round = 0; round < 8; ++round) {
            for (auto& connection : connections)
                ASSERT_TRUE(connection->send(request_for(kProbe)));
            int answers = 0;
            for (auto& connection : connections)
                answers += answered(connection->receive(10s), "0\n") ? 1 : 0;
            ASSERT_EQ(answers, int(count)) << count << " connections, round " << round;
        }
    }
    EXPECT_EQ(service.stop(), 0);
}

TEST(PublicHost, HeaderFloodsAreRefusedEarlyAndMemoryStaysSmall)
{
    TempFolder folder;
    init_data(folder.path());
    ServiceProcess service(folder.path());
    ASSERT_EQ(service.fetch(kProbe).first, 200);
    const long before = status_kib(service.pid(), "VmRSS");
    ASSERT_GT(before, 0);

    constexpr std::size_t kFlood = 32 << 20;
    std::vector<std::thread> flooders;
    std::vector<std::string> answers(4);
    std::vector<std::size_t> sentBytes(4, 0);
    for (std::size_t f = 0; f < 4; ++f)
        flooders.emplace_back([&, f] {
            RawConnection connection("127.0.0.6", service.port());
            std::string lines;
            while (lines.size() < 64 * 1024)
                lines += "X-Flood: a\r\n";
            if (!connection.send("GET " + std::string(kProbe) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"))
                return;
            while (sentBytes[f] < kFlood && connection.send(lines))
                sentBytes[f] += lines.size();
            answers[f] = connection.receive(10s);
        });
    for (auto& flooder : flooders)
        flooder.join();
    for (std::size_t f = 0; f < 4; ++f) {
        EXPECT_LT(sentBytes[f], kFlood) << "flood " << f << " was read to its end";
        EXPECT_EQ(answers[f].find("HTTP/1.1 200"), std::string::npos) << answers[f];
    }
    // The peak resident size, not only the present one, stayed near where it was.
    const long peak = status_kib(service.pid(), "VmHWM");
    EXPECT_LT(peak - before, 32 * 1024) << "before " << before << " KiB, peak " << peak << " KiB";
    EXPECT_EQ(service.fetch(kProbe), std::make_pair(200, std::string("0\n")));
    EXPECT_EQ(service.stop(), 0);
}

TEST(PublicHost, OneServicePerDataFolderAndPerPort)
{
    TempFolder folder;
    TempFolder other;
    init_data(folder.path());
    init_data(other.path());
    ServiceProcess first(folder.path());

    std::string output;
    EXPECT_EQ(run_tool({"serve", "--data", folder.path().string(), "--listen", "127.0.0.1:0"}, &output, 30s), 1);
    EXPECT_NE(output.find("another tovix-service is already serving"), std::string::npos) << output;
    EXPECT_EQ(
        run_tool({"serve", "--data", other.path().string(), "--listen", "127.0.0.1:" + std::to_string(first.port())},
                 &output, 30s),
        1);
    EXPECT_NE(output.find("the port is in use"), std::string::npos) << output;

    EXPECT_EQ(first.fetch(kProbe), std::make_pair(200, std::string("0\n")));
    EXPECT_EQ(first.stop(), 0);
    // Once the first has stopped, the folder and the port are free again.
    ServiceProcess second(folder.path());
    EXPECT_EQ(second.fetch(kProbe), std::make_pair(200, std::string("0\n")));
}

TEST(PublicHost, AccessLogRotatesBySizeAndKeepsNoQuery)
{
    TempFolder folder;
    init_data(folder.path(), "access_log_bytes = 4096\naccess_log_files = 3\n");
    ServiceProcess service(folder.path());
    ASSERT_EQ(service.get("/member_join.php", {{"id", "player@example.com"}, {"mqyxx", "secret#word"}}), "true");
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(service.get("/member_a.php", {{"id", "player@example.com"}, {"mqyxx", "secret#word"}}), "0\n");
    EXPECT_EQ(service.stop(), 0);

    std::string all;
    for (const char* name : {"access.log", "access.log.1", "access.log.2"}) {
        const fs::path file = folder.path() / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_LE(fs::file_size(file), 4096u) << name;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    EXPECT_FALSE(fs::exists(folder.path() / "access.log.3"));
    EXPECT_NE(all.find(" GET /member_a.php 200 "), std::string::npos);
    EXPECT_EQ(all.find("mqyxx"), std::string::npos);
    EXPECT_EQ(all.find("secret"), std::string::npos);
    EXPECT_EQ(all.find("example.com"), std::string::npos);
}

// The game's own service listens on a Unix socket: in a folder that others may enter it refuses
// to start; in one of this user's alone it answers there, and the socket file is gone after it.
TEST(LocalSocket, ServesOnlyInAFolderOfThisUserAlone)
{
    TempFolder folder;
    init_data(folder.path() / "data");
    const fs::path place = folder.path() / "run";
    fs::create_directory(place);
    const fs::path socket = place / "service.sock";
    fs::permissions(place, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string output;
    EXPECT_NE(run_tool({"serve", "--data", (folder.path() / "data").string(), "--socket", socket.string()}, &output,
                       std::chrono::seconds(20)),
              0);
    EXPECT_NE(output.find("mode 0700"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(socket));

    fs::permissions(place, fs::perms::owner_all);
    std::thread serving([&] {
        run_tool({"serve", "--data", (folder.path() / "data").string(), "--socket", socket.string()}, &output,
                 std::chrono::seconds(5));
    });
    std::string answer;
    for (auto until = std::chrono::steady_clock::now() + 4s; answer.empty() && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string request = request_for(kProbe);
            if (::write(fd, request.data(), request.size()) == ssize_t(request.size())) {
                char buffer[1024];
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                answer.assign(buffer, got > 0 ? std::size_t(got) : 0);
            }
            struct stat info {};
            ::stat(socket.c_str(), &info);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
        ::close(fd);
    }
    serving.join();
    EXPECT_TRUE(answered(answer, "0\n")) << answer;
    EXPECT_FALSE(fs::exists(socket)) << output;
}

}  // namespace
}  // namespace service_test
