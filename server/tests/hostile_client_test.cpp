// A client that guesses, floods and lies, against the real service on loopback: each 127.0.0.x
// address is another client. The member's honest use is answered throughout.
#include "contract.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace service_test {
namespace {

namespace words = tovix_contract::words;
using Clock = std::chrono::steady_clock;

constexpr const char* kId = "player@example.com";
constexpr const char* kPassword = "secret#77";

std::string client(int n)
{
    return "127.0.0." + std::to_string(n);
}

class HostileClient : public ::testing::Test {
protected:
    void start(const std::string& settings)
    {
        init_data(folder.path(), settings);
        service = std::make_unique<ServiceProcess>(folder.path());
        ASSERT_EQ(service->get("/member_join.php", {{"id", kId}, {"mqyxx", kPassword}}), "true");
    }
    std::string asMember(const std::string& path, const std::string& from,
                         std::initializer_list<std::pair<std::string, std::string>> more = {}) const
    {
        std::string target = path + "?id=" + encode(kId) + "&mqyxx=" + encode(kPassword);
        for (const auto& [key, value] : more)
            target += "&" + key + "=" + encode(value);
        return service->fetch(target, from).second;
    }
    std::string tool(std::initializer_list<std::string> args) const
    {
        std::string output;
        EXPECT_EQ(run_tool(args, &output), 0) << output;
        return output;
    }
    std::string memberShow() const { return tool({"member", "show", "--data", folder.path().string(), "--id", kId}); }
    int mails() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder.path() / "spool"))
            count += entry.path().extension() == ".eml";
        return count;
    }

    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(HostileClient, CodeRequestsWithFiveGuessesEachYieldAtMostTheDailyCodes)
{
    start("");
    // Eight clients take turns: ask for a code, burn it with five wrong guesses, ask again.
    for (int round = 0; round < 16; ++round) {
        const std::string from = client(2 + round % 8);
        EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}, from), "ok");
        for (int guess = 0; guess < 5; ++guess) {
            const std::string answer = service->get(
                "/member_pass.php", {{"id", kId}, {"mqyxx", "newpass#1"}, {"code", "0000000" + std::to_string(guess)}},
                from);
            EXPECT_TRUE(is_failure_word(answer)) << answer;
        }
    }
    EXPECT_EQ(mails(), 5);
    EXPECT_EQ(service->get("/member_check2.php", {{"id", kId}, {"mqyxx", kPassword}}), "1\n");
}

class SignInsUnderAttack : public HostileClient {
protected:
    void SetUp() override { start("verified_password_seconds = 1\n"); }
};

TEST_F(SignInsUnderAttack, ThePlayingMemberAndAFirstSignInElsewhereAreAnswered)
{
    ASSERT_EQ(asMember("/member_a.php", client(1)), "0\n");
    std::atomic<bool> stop = false;
    std::atomic<int> guesses = 0;
    std::thread attacker([&] {
        for (int i = 0; i < 400 && !stop; ++i) {
            service->get("/member_check2.php", {{"id", kId}, {"mqyxx", "guess#" + std::to_string(i)}}, client(2));
            ++guesses;
        }
    });
    // The table keeps asking past the remembered password's lifetime while the guesses go on.
    const auto until = Clock::now() + std::chrono::milliseconds(2500);
    int asked = 0;
    while (Clock::now() < until && asked < 100) {
        EXPECT_EQ(asMember("/member_a.php", client(1)), "0\n");
        ++asked;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(asMember("/member_check2.php", client(3)), "1\n");
    stop = true;
    attacker.join();
    EXPECT_GT(guesses, 5);
}

TEST_F(HostileClient, RegistrationFloodIsLimitedPerAddressWhileSignInsGoThrough)
{
    start("registrations_per_address_hour = 5\n");
    std::mutex mutex;
    std::vector<std::string> answers[8];
    std::vector<std::thread> flood;
    for (int c = 0; c < 8; ++c)
        flood.emplace_back([&, c] {
            for (int i = 0; i < 12; ++i) {
                const std::string id = "flood" + std::to_string(c) + "x" + std::to_string(i) + "@example.com";
                const std::string answer = service->get("/member_join.php", {{"id", id}, {"mqyxx", "flood#pass"}},
                                                        client(2 + c));
                std::lock_guard lock(mutex);
                answers[c].push_back(answer);
            }
        });
    EXPECT_EQ(asMember("/member_check2.php", client(20)), "1\n");
    for (auto& thread : flood)
        thread.join();
    for (const auto& each : answers) {
        int joined = 0;
        for (const std::string& answer : each) {
            joined += answer == "true";
            EXPECT_TRUE(answer == "true" || answer == words::kTooMany || answer == words::kBusy) << answer;
        }
        EXPECT_LE(joined, 5);
        EXPECT_EQ(each.back(), words::kTooMany);
    }
}

// tovix-sim play at the real service, in a folder whose settings file remembers the member.
class TableRun {
public:
    TableRun(const fs::path& folder, int port, const std::vector<std::string>& bets, int coups)
        : output_(folder / "sim.out")
    {
        std::ofstream(folder / "ddeffexg.ini") << "[dxgets1]\nid=" << kId << "\npassword=" << kPassword << "\n";
        const char* sim = std::getenv("TOVIX_SIM");
        if (!sim)
            throw std::runtime_error("TOVIX_SIM must name the tovix-sim binary");
        std::vector<std::string> args{sim,          "play",    "--folder",           folder.string(),
                                      "--continue", "--coups", std::to_string(coups)};
        for (const std::string& bet : bets)
            args.insert(args.end(), {"--bet", bet});
        const std::string home = "http://127.0.0.1:" + std::to_string(port);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("TOVIX_HOME_URL", home.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (!std::freopen(output_.c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
                ::_exit(126);
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(sim, argv.data());
            ::_exit(127);
        }
    }
    ~TableRun() { wait(); }
    // The exit status and what the run wrote.
    std::pair<int, std::string> wait()
    {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
        }
        std::ifstream in(output_);
        std::stringstream text;
        text << in.rdbuf();
        return {status_, text.str()};
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    int status_ = -1;
};

class TablePlays : public HostileClient {
protected:
    void SetUp() override
    {
        start("table_active_seconds = 2\n");
        const std::string base = "http://127.0.0.1:" + std::to_string(service->port());
        // The configuration text names the script base the table sends its requests to.
        std::ofstream(folder.path() / "listbox4.txt") << "tovix\n"
                                                      << base << "\nnone\n1000\n1000000\n1000000\n1000000\n"
                                                      << "version 1.8\n"
                                                      << base << "/\n문의\n";
        tool({"member", "grant", "--data", folder.path().string(), "--id", kId, "--wallet", "1000000000"});
        EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "500000000"}}), "ok");
    }
    fs::path gameFolder() const
    {
        const fs::path game = folder.path() / "game";
        fs::create_directories(game);
        return game;
    }
};

TEST_F(TablePlays, AMoveIsRefusedWhileTheTableRunsAndTakenAfterItStops)
{
    TableRun table(gameFolder(), service->port(), {"banker:10000"}, 12);
    // Wait for the table's first report (the grade counts its stakes).
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (asMember("/member_b.php", client(2)) == "0\n" && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(asMember("/tovix_aacc.php", client(2), {{"mqyxa", "500000"}}), words::kTableRunning);
    EXPECT_EQ(asMember("/tovix_ccaa.php", client(2), {{"mqyxc", "500000"}}), words::kTableRunning);
    const auto [status, output] = table.wait();
    ASSERT_EQ(status, 0) << output;
    const std::string game = asMember("/member_a.php", client(2));

    std::string answer;
    const auto quiet = Clock::now() + std::chrono::seconds(30);
    while ((answer = asMember("/tovix_aacc.php", client(2), {{"mqyxa", "500000"}})) != "ok" && Clock::now() < quiet)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(std::stoll(asMember("/member_a.php", client(2))), std::stoll(game) + 500000);
}

TEST_F(TablePlays, ACheatingClientIsSuspendedWhileAnHonestRunOnTheRiskiestBoxesIsNot)
{
    TableRun honest(gameFolder(), service->port(),
                    {"super6:10000", "tie:10000", "player_pair:10000", "banker_pair:10000", "picture:10000"}, 20);
    const auto [status, output] = honest.wait();
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(memberShow().find("reports: allowed"), std::string::npos);

    // The best claim the rules let through, every coup: a full table's stake and its best return.
    const auto held = [&] { return std::stoll(asMember("/member_a.php", client(1))); };
    std::string answer = "ok";
    int reports = 0;
    for (; answer == "ok" && reports < 200; ++reports) {
        const std::int64_t stake = std::min<std::int64_t>(held(), 7000000);
        const std::int64_t credit = *tovix_contract::largest_return_for_stake(stake, 1000000, 1000000);
        const std::int64_t bankroll = held() - stake + credit;
        if (bankroll > 2000000000)
            break;
        answer = asMember("/point_a.php", client(1),
                          {{"mqyxa", std::to_string(bankroll)}, {"levelx", std::to_string(credit)}});
    }
    EXPECT_EQ(answer, words::kReportsSuspended) << reports << " reports";
    const std::int64_t kept = held();
    EXPECT_EQ(asMember("/point_a.php", client(1), {{"mqyxa", std::to_string(kept)}, {"levelx", "0"}}),
              words::kReportsSuspended);
    EXPECT_NE(memberShow().find("reports: suspended"), std::string::npos);

    tool({"member", "unsuspend", "--data", folder.path().string(), "--id", kId});
    EXPECT_NE(memberShow().find("reports: allowed"), std::string::npos);
    EXPECT_EQ(asMember("/point_a.php", client(1), {{"mqyxa", std::to_string(kept)}, {"levelx", "0"}}), "ok");
}

}  // namespace
}  // namespace service_test
