// A connection to PostgreSQL lost once COMMIT was sent leaves the outcome unknown: the call
// fails once and is never tried again, so a move the database did commit is not made twice.
#include "pg_cluster.h"
#include "pg_connection.h"
#include "pg_store.h"
#include "service_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace service_test {
namespace {

using namespace tovix_service;

// A loopback proxy in front of the cluster. Once armed, it passes the next COMMIT on, waits for
// the database's answer, and then drops the client's socket without passing the answer back.
class CommitDroppingProxy {
public:
    explicit CommitDroppingProxy(int serverPort) : serverPort_(serverPort)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the proxy cannot listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CommitDroppingProxy()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

    std::atomic<bool> armed{false};
    std::atomic<int> commitsAfterArming{0};

private:
    // COMMIT as the client names it: its text (ended by its NUL) when it is sent unprepared or
    // prepared, its prepared statement's name when it is run again.
    static bool names_commit(const char* bytes, std::size_t size)
    {
        static const std::string kName = statement_name("COMMIT");
        static constexpr char kCommit[] = "COMMIT";
        return memmem(bytes, size, kCommit, sizeof kCommit) != nullptr ||
               memmem(bytes, size, kName.c_str(), kName.size() + 1) != nullptr;
    }

    int connectToServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(serverPort_));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // One client at a time is enough for a store used from one thread.
    void serve()
    {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = connectToServer();
            if (server >= 0)
                pump(client, server);
            ::close(client);
            if (server >= 0)
                ::close(server);
        }
    }

    void pump(int client, int server)
    {
        char buffer[65536];
        while (!stop_) {
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(fds, 2, 50) <= 0)
                continue;
            for (int side = 0; side < 2; ++side) {
                if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[side].fd, buffer, sizeof buffer);
                if (n <= 0)
                    return;
                const int to = side == 0 ? server : client;
                if (::write(to, buffer, std::size_t(n)) != n)
                    return;
                const bool commit = side == 0 && names_commit(buffer, std::size_t(n));
                if (commit && armed) {
                    ++commitsAfterArming;
                    armed = false;
                    // The database answers the COMMIT; the answer never reaches the client.
                    pollfd answer{server, POLLIN, 0};
                    ::poll(&answer, 1, 5000);
                    return;
                }
            }
        }
    }

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(PgCommit, AConnectionLostAfterCommitWasSentFailsOnceAndIsNotRetried)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    PgCluster& cluster = shared_cluster();
    const std::string direct = cluster.newDatabase();
    const std::string database = direct.substr(direct.rfind('/') + 1);
    CommitDroppingProxy proxy(cluster.port());
    // No TLS through the proxy, so that it can read the queries.
    PgStore store("postgresql://postgres@127.0.0.1:" + std::to_string(proxy.port()) + "/" + database +
                  "?sslmode=disable");
    store.createTables();
    ASSERT_TRUE(store.addMember({"lost@example.com", "hash", "address-1", {0, 1000, 0}, 0}));

    proxy.armed = true;
    EXPECT_THROW(store.moveCoins("lost@example.com", MoveKind::wallet_to_game, 400, 1000), StoreError);
    EXPECT_EQ(proxy.commitsAfterArming, 1) << "the move was tried again";
    // The database did commit it, once.
    PgReader reader(direct);
    EXPECT_EQ(reader.text("SELECT game_coins FROM members WHERE id = 'lost@example.com'"), "400");
    EXPECT_EQ(reader.text("SELECT wallet_coins FROM members WHERE id = 'lost@example.com'"), "600");

    // The store goes on with a fresh connection for the next call.
    EXPECT_EQ(store.moveCoins("lost@example.com", MoveKind::wallet_to_game, 100, 1001), Refusal::none);
    EXPECT_EQ(reader.text("SELECT game_coins FROM members WHERE id = 'lost@example.com'"), "500");
}

}  // namespace
}  // namespace service_test
