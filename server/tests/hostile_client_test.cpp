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
    // Called by each test, or its SetUp, before anything touches service. The settings must be in
    // the folder before the process starts on it, and the member joins last.
    void start(const std::string& settings)
    {
        init_data(folder.path(), settings);
        service = std::make_unique<ServiceProcess>(folder.path());
        ASSERT_EQ(service->get("/member_join.php", {{"id", kId}, {"mqyxx", kPassword}}), "true");
    }
    std::string asMember(const std::string& path, const std::string& from,
                         std::initializer_list<std::pair<std::string, std::string>> more = {}) const
    {
        // Both values are encoded because a raw '#', as in kPassword, would end the query there.
        // The keys in `more` are added as they are.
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
        // Each comparison adds 0 or 1, so other files in the spool do not count.
        for (const auto& entry : fs::directory_iterator(folder.path() / "spool"))
            count += entry.path().extension() == ".eml";
        return count;
    }

    // Declared before service, so it is destroyed after it and the folder outlives the process
    // handle.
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
    // All 16 requests were answered "ok", yet only five mails exist: the limit shows in the spool
    // and not in the answer.
    EXPECT_EQ(mails(), 5);
    // The old password still signs in, so none of the 80 guesses set newpass#1 or locked the
    // member out.
    EXPECT_EQ(service->get("/member_check2.php", {{"id", kId}, {"mqyxx", kPassword}}), "1\n");
}

class SignInsUnderAttack : public HostileClient {
protected:
    // One second is well inside the 2.5 seconds the test keeps asking, so the remembered password
    // runs out during the attack.
    void SetUp() override { start("verified_password_seconds = 1\n"); }
};

TEST_F(SignInsUnderAttack, ThePlayingMemberAndAFirstSignInElsewhereAreAnswered)
{
    // Signs in from client(1) before the guessing starts, so that address already has a success
    // behind it.
    ASSERT_EQ(asMember("/member_a.php", client(1)), "0\n");
    std::atomic<bool> stop = false;
    std::atomic<int> guesses = 0;
    // The thread uses locals by reference and must be joined before the test returns.
    std::thread attacker([&] {
        for (int i = 0; i < 400 && !stop; ++i) {
            service->get("/member_check2.php", {{"id", kId}, {"mqyxx", "guess#" + std::to_string(i)}}, client(2));
            ++guesses;
        }
    });
    // The table keeps asking past the remembered password's lifetime while the guesses go on.
    const auto until = Clock::now() + std::chrono::milliseconds(2500);
    int asked = 0;
    // Each turn sleeps at least 100 ms, so the clock ends the loop after 25 turns at most, before
    // the cap of 100.
    while (Clock::now() < until && asked < 100) {
        // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable and
        // end the whole program.
        EXPECT_EQ(asMember("/member_a.php", client(1)), "0\n");
        ++asked;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Asked before stop is set, from an address that has not signed in until now.
    EXPECT_EQ(asMember("/member_check2.php", client(3)), "1\n");
    stop = true;
    attacker.join();
    // Guards against a pass in which hardly any guessing took place.
    EXPECT_GT(guesses, 5);
}

TEST_F(HostileClient, RegistrationFloodIsLimitedPerAddressWhileSignInsGoThrough)
{
    start("registrations_per_address_hour = 5\n");
    std::mutex mutex;
    std::vector<std::string> answers[8];
    std::vector<std::thread> flood;
    // c is captured by value, since the loop changes it while earlier threads are running.
    for (int c = 0; c < 8; ++c)
        flood.emplace_back([&, c] {
            for (int i = 0; i < 12; ++i) {
                const std::string id = "flood" + std::to_string(c) + "x" + std::to_string(i) + "@example.com";
                const std::string answer = service->get("/member_join.php", {{"id", id}, {"mqyxx", "flood#pass"}},
                                                        client(2 + c));
                // Taken only after the answer is in, so the requests themselves overlap.
                std::lock_guard lock(mutex);
                answers[c].push_back(answer);
            }
        });
    // Sent while the flood threads may still be running, from an address outside their range of 2
    // to 9.
    EXPECT_EQ(asMember("/member_check2.php", client(20)), "1\n");
    for (auto& thread : flood)
        thread.join();
    for (const auto& each : answers) {
        int joined = 0;
        for (const std::string& answer : each) {
            joined += answer == "true";
            EXPECT_TRUE(answer == "true" || answer == words::kTooMany || answer == words::kBusy) << answer;
        }
        // An upper bound only, because a try answered kBusy did not join.
        EXPECT_LE(joined, 5);
        // Twelve tries against a limit of five: the last one must meet the limit itself, not
        // kBusy.
        EXPECT_EQ(each.back(), words::kTooMany);
    }
}

}  // namespace
}  // namespace service_test
