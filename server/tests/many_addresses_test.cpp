// Attackers spread over many loopback addresses (each 127.0.0.x is another client) against the
// real service: floods of wrong passwords, guesses across addresses, blocked recoveries, repeated
// moves and rows that would pile up. The member's honest use is answered throughout.
#include "contract.h"
#include "service_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace service_test {
namespace {

namespace words = tovix_contract::words;
using Clock = std::chrono::steady_clock;

// Both values hold characters that are special in a URL ("@", and "#", which would start a
// fragment), so targets built by hand must pass them through encode().
constexpr const char* kId = "player@example.com";
constexpr const char* kPassword = "secret#77";

std::string client(int n)
{
    return "127.0.0." + std::to_string(n);
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each derived fixture picks the service's settings by calling start() from its SetUp(); the
// member has then joined before the test body runs.
class ManyAddresses : public ::testing::Test {
protected:
    // Returns void because ASSERT_EQ needs it. A failed join leaves only this function, but
    // GoogleTest then skips the test body.
    void start(const std::string& settings)
    {
        init_data(folder.path(), settings);
        restart();
        ASSERT_EQ(service->get("/member_join.php", {{"id", kId}, {"mqyxx", kPassword}}), "true");
    }
    // The old process is released first: a plain assignment would build the new one while the old
    // still ran on the same folder.
    void restart()
    {
        service.reset();
        service = std::make_unique<ServiceProcess>(folder.path());
    }
    // Sends a request with the member's credentials from address `from` and returns the body
    // alone, so a check on the status must call fetch() itself. Values in `more` are encoded, but
    // keys go in as they are.
    std::string asMember(const std::string& path, const std::string& from,
                         std::initializer_list<std::pair<std::string, std::string>> more = {},
                         const std::string& password = kPassword) const
    {
        std::string target = path + "?id=" + encode(kId) + "&mqyxx=" + encode(password);
        for (const auto& [key, value] : more)
            target += "&" + key + "=" + encode(value);
        return service->fetch(target, from).second;
    }
    std::string signIn(const std::string& from, const std::string& password = kPassword) const
    {
        return service->get("/member_check2.php", {{"id", kId}, {"mqyxx", password}}, from);
    }
    // Runs the tool against the data folder while the service is up. A failure is reported with
    // the tool's output, and the test goes on.
    void grant(const std::string& id, const std::string& wallet) const
    {
        std::string output;
        EXPECT_EQ(
            run_tool({"member", "grant", "--data", folder.path().string(), "--id", id, "--wallet", wallet}, &output), 0)
            << output;
    }
    // The codes of the spool's mails, oldest first.
    std::vector<std::string> mailedCodes() const
    {
        std::vector<std::pair<fs::file_time_type, std::string>> found;
        for (const auto& entry : fs::directory_iterator(folder.path() / "spool")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string mail = text.str();
            std::smatch match;
            // Mails without a line of exactly eight digits ended by CRLF are skipped. The code
            // stays text, so leading zeros survive.
            if (std::regex_search(mail, match, std::regex("암호변경코드: ([0-9]{8})\r\n")))
                found.emplace_back(fs::last_write_time(entry), match[1]);
        }
        // Directory order is unspecified; the pairs sort by write time first, which is what makes
        // codes.back() the latest mail's code.
        std::sort(found.begin(), found.end());
        std::vector<std::string> codes;
        for (const auto& [at, code] : found)
            codes.push_back(code);
        return codes;
    }
    std::string stored(const std::string& sql) const { return StoreReader(folder.path()).text(sql); }
    // Runs a statement that changes rows, with the service stopped.
    void change(const std::string& sql) const
    {
        // With PostgreSQL there is no database file in the folder to open, so the statement goes
        // through the reader's connection.
        if (on_postgresql()) {
            StoreReader(folder.path()).text(sql);
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / "tovix.sqlite3").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        // The message is allocated by SQLite and must be freed by it; for a null pointer this does
        // nothing.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Declared before `service` so that it is destroyed after it: the process ends before its
    // folder goes.
    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
};

// Ten addresses keep sixty wrong passwords in flight, with the costly hashing of a real host.
class PasswordFlood : public ManyAddresses {
protected:
    void SetUp() override { start("password_cost = interactive\nverified_password_seconds = 300\n"); }
};

TEST_F(PasswordFlood, KeepsTheTableGoingAndLetsAFirstSignInElsewhereThrough)
{
    grant(kId, "1000000");
    // Done before the flood starts, so client(1) is already an address from which the right
    // password has come.
    ASSERT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "1000000"}}), "ok");
    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0;
    std::atomic<int> signedIn = 0;
    std::vector<std::thread> flood;
    // Six threads share each of client(2) to client(11); client(1) and client(40) stay out of the
    // flood because their times are measured.
    for (int c = 0; c < 60; ++c)
        flood.emplace_back([&, c] {
            // The cap of 200 ends the flood even if `stop` is never set. It also keeps guesses
            // distinct: thread 3 sends guess#3000 to guess#3199, and thread 4 starts at
            // guess#4000.
            for (int i = 0; i < 200 && !stop; ++i) {
                signedIn += signIn(client(2 + c % 10), "guess#" + std::to_string(c * 1000 + i)) == "1\n";
                ++answered;
            }
        });
    // Gives the flood time to fill the service before anything is timed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The playing member's reports (writes) and a first sign-in from an address that is not flooding.
    double slowestReport = 0;
    for (int coup = 0; coup < 10; ++coup) {
        const auto started = Clock::now();
        // EXPECT rather than ASSERT while the threads run: an early return would destroy joinable
        // threads, which terminates the whole test program.
        EXPECT_EQ(asMember("/point_a.php", client(1), {{"mqyxa", "1000000"}, {"levelx", "0"}}), "ok");
        slowestReport = std::max(slowestReport, seconds_since(started));
    }
    const auto started = Clock::now();
    EXPECT_EQ(signIn(client(40)), "1\n");
    const double firstSignIn = seconds_since(started);
    // Set only after both measurements, so the flood lasts through them. Each thread finishes its
    // current request, and the joins must come before the counters are read.
    stop = true;
    for (auto& thread : flood)
        thread.join();
    EXPECT_EQ(signedIn, 0);
    // Counts every reply, whatever it says. More than one per thread on average shows that the
    // service kept answering the flood too, instead of leaving it hanging.
    EXPECT_GT(answered, 60);
    // The table stops when a report takes 5 s; bounds well above what a quiet host needs.
    EXPECT_LT(slowestReport, 5.0);
    EXPECT_LT(firstSignIn, 5.0);
    RecordProperty("slowest_report_ms", int(slowestReport * 1000));
    RecordProperty("first_sign_in_ms", int(firstSignIn * 1000));
}

class Guessing : public ManyAddresses {
protected:
    void SetUp() override
    {
        // The low limits let a few requests cross them: the 40 guesses below are five times the 8
        // failures allowed for a member.
        start("verified_password_seconds = 0\nmember_failures_allowed = 8\nid_checks_per_address_hour = 5\n");
    }
};

TEST_F(Guessing, AcrossAddressesHoldsStrangersButNeverAnAddressTheMemberUsed)
{
    // Must come before the guesses: this sign-in is what sets client(1) apart from the addresses
    // that are held later.
    ASSERT_EQ(signIn(client(1)), "1\n");
    // Twenty addresses, two guesses each: under each address's own limit, far over the member's.
    for (int c = 0; c < 20; ++c)
        for (int guess = 0; guess < 2; ++guess)
            EXPECT_EQ(signIn(client(10 + c), "guess#" + std::to_string(c * 10 + guess)), "0\n");
    // The right password from a new address is held like a guess; from the member's own it passes.
    EXPECT_EQ(signIn(client(60)), "0\n");
    // A second unused address, to show that the hold covers requests for coins as well as the
    // sign-in page.
    EXPECT_EQ(asMember("/member_a.php", client(61)), words::kCredentials);
    EXPECT_EQ(signIn(client(1)), "1\n");
    EXPECT_EQ(asMember("/member_a.php", client(1)), "0\n");
}

TEST_F(Guessing, TheDuplicateCheckIsLimitedPerAddress)
{
    // Five different unknown ids use up client(2)'s hourly allowance, so it is the address that is
    // counted and not the id.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            service->get("/member_check.php", {{"id", "someone" + std::to_string(i) + "@example.com"}}, client(2)),
            "0\n");
    // The sixth check is refused although this id exists; client(3), with its own count, still
    // learns that it is taken.
    EXPECT_EQ(service->get("/member_check.php", {{"id", kId}}, client(2)), words::kTooMany);
    EXPECT_EQ(service->get("/member_check.php", {{"id", kId}}, client(3)), "1\n");
}

class Recovery : public ManyAddresses {
protected:
    void SetUp() override { start("reset_codes_per_day = 5\n"); }
};

TEST_F(Recovery, StrangersUseUpTheirCodesButNeverTheMembersOwn)
{
    // Makes client(1) an address the member has signed in from, which its own recovery request
    // below depends on.
    ASSERT_EQ(signIn(client(1)), "1\n");
    // Five strangers each ask for a code and burn it with five wrong tries, twice over.
    for (int round = 0; round < 10; ++round) {
        // Rounds 0 to 4 use client(10) to client(14), and rounds 5 to 9 use the same five again.
        const std::string from = client(10 + round % 5);
        EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}, from), "ok");
        for (int guess = 0; guess < 5; ++guess)
            EXPECT_EQ(
                service->get("/member_pass.php",
                             {{"id", kId}, {"mqyxx", "stolen#1"}, {"code", "0000000" + std::to_string(guess)}}, from),
                words::kCodeWrong);
    }
    const std::size_t strangersMails = mailedCodes().size();
    // Ten requests were answered "ok" but only five mails were written, the number set by
    // reset_codes_per_day; the answer does not tell the asker that no mail was sent.
    EXPECT_EQ(strangersMails, 5u);
    // The member asks from where it signed in, and a stranger guesses meanwhile: the code works.
    EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}, client(1)), "ok");
    const auto codes = mailedCodes();
    // Fatal on failure, since codes.back() below needs a new mail to exist and to be the member's.
    ASSERT_EQ(codes.size(), strangersMails + 1);
    // The stranger even sends the right code, as many times as it takes to burn one above. The
    // answers are not checked here; the two sign-ins at the end show whether a try took effect.
    for (int guess = 0; guess < 5; ++guess)
        service->get("/member_pass.php", {{"id", kId}, {"mqyxx", "stolen#1"}, {"code", codes.back()}}, client(10));
    EXPECT_EQ(
        service->get("/member_pass.php", {{"id", kId}, {"mqyxx", "renewed#1"}, {"code", codes.back()}}, client(1)),
        "ok");
    EXPECT_EQ(signIn(client(1), "renewed#1"), "1\n");
    EXPECT_EQ(signIn(client(1), "stolen#1"), "0\n");
}

class RequestKeys : public ManyAddresses {
protected:
    void SetUp() override
    {
        start("table_active_seconds = 0\n");
        // The wallet starts at 100000, from which the balances in these tests follow.
        grant(kId, "100000");
    }
};

TEST_F(RequestKeys, ARepeatedMoveIsDoneOnceAndAnsweredAsTheFirst)
{
    // Moves both ways and a transfer, each sent twice with its key, the second as if its answer was lost.
    EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "30000"}, {"rid", "k1"}}), "ok");
    // The repeat comes from another address, so the key has to be matched by member and not by
    // client.
    EXPECT_EQ(asMember("/tovix_aacc.php", client(2), {{"mqyxa", "30000"}, {"rid", "k1"}}), "ok");
    EXPECT_EQ(asMember("/member_a.php", client(1)), "30000\n");
    EXPECT_EQ(asMember("/tovix_ccaa.php", client(1), {{"mqyxc", "10000"}, {"rid", "k2"}}), "ok");
    EXPECT_EQ(asMember("/tovix_ccaa.php", client(1), {{"mqyxc", "10000"}, {"rid", "k2"}}), "ok");
    // 100000 - 30000 + 10000 = 80000; a repeat that was carried out would give another sum.
    EXPECT_EQ(asMember("/member_c.php", client(1)), "80000\n");
    // A refusal is kept too: the repeat gets it even when the move would now pass.
    EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "90000"}, {"rid", "k3"}}), words::kShort);
    // Sent without a key. It lifts the wallet from 80000 to 100000, enough for the 90000 that was
    // just refused, so the next line can tell a kept answer from a fresh attempt.
    EXPECT_EQ(asMember("/tovix_ccaa.php", client(1), {{"mqyxc", "20000"}}), "ok");
    EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "90000"}, {"rid", "k3"}}), words::kShort);

    ASSERT_EQ(service->get("/member_join.php", {{"id", "other@example.com"}, {"mqyxx", "other#pass"}}), "true");
    const std::string own = asMember("/member_z.php", client(1));
    const std::string other = service->get("/member_z.php", {{"id", "other@example.com"}, {"mqyxx", "other#pass"}});
    // Three sends of 5000 under one key; the receiver must end with 5000, not 15000.
    for (int i = 0; i < 3; ++i) {
        std::string target = "/tovix_zz.php?mqyxz=" + own + "&mqyxzz=" + other + "&mqyxc=5000&id=" + encode(kId) +
                             "&mqyxx=" + encode(kPassword) + "&rid=t1";
        EXPECT_EQ(service->fetch(target, client(1)).second, "ok");
    }
    EXPECT_EQ(service->get("/member_c.php", {{"id", "other@example.com"}, {"mqyxx", "other#pass"}}), "5000\n");
    // Another member's same key is its own.
    EXPECT_EQ(service->fetch("/tovix_aacc.php?id=other%40example.com&mqyxx=other%23pass&mqyxa=1000&rid=k1").second,
              "ok");
    // 5000 - 1000 = 4000: the move was really made, not answered from the first member's use of
    // "k1".
    EXPECT_EQ(service->get("/member_c.php", {{"id", "other@example.com"}, {"mqyxx", "other#pass"}}), "4000\n");
    // A key of 65 characters is refused by status, so this reads `first` where the other checks
    // read the body.
    EXPECT_EQ(service
                  ->fetch("/tovix_ccaa.php?id=" + encode(kId) + "&mqyxx=" + encode(kPassword) +
                          "&mqyxc=1&rid=" + std::string(65, 'x'))
                  .first,
              400);
}

TEST_F(RequestKeys, TheSameKeySentAtOnceFromManyConnectionsMovesOnce)
{
    std::vector<std::thread> senders;
    // Sized before the threads start: each writes only its own element, so no lock is needed as
    // long as the vector never grows.
    std::vector<std::string> answers(8);
    for (int i = 0; i < 8; ++i)
        senders.emplace_back([&, i] {
            answers[std::size_t(i)] = asMember("/tovix_aacc.php", client(1 + i), {{"mqyxa", "7000"}, {"rid", "same"}});
        });
    for (auto& sender : senders)
        sender.join();
    // A sender that meets the first one still at work may be told to try again, so both answers
    // are allowed, but at least one must be "ok".
    for (const std::string& answer : answers)
        EXPECT_TRUE(answer == "ok" || answer == words::kBusy) << answer;
    EXPECT_NE(std::find(answers.begin(), answers.end(), "ok"), answers.end());
    // One move of 7000; eight would have made 56000. The later repeat with the same key must leave
    // it there.
    EXPECT_EQ(asMember("/member_a.php", client(1)), "7000\n");
    EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "7000"}, {"rid", "same"}}), "ok");
    EXPECT_EQ(asMember("/member_a.php", client(1)), "7000\n");
}

TEST_F(RequestKeys, OldRowsAndMailsAreRemovedAndRecentOnesKept)
{
    ASSERT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "1000"}, {"rid", "old"}}), "ok");
    ASSERT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "1000"}, {"rid", "new"}}), "ok");
    ASSERT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}, client(1)), "ok");
    ASSERT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}, client(3)), "ok");
    // change() needs the service stopped, and the next start is what sets off the removal being
    // tested.
    service.reset();
    // Two of each as if written long ago.
    change("UPDATE moves SET at = 1000 WHERE seq IN (SELECT seq FROM moves ORDER BY seq LIMIT 1)");
    change("UPDATE request_keys SET at = 1000 WHERE rid = 'old'");
    // Ages every row, unlike the other two updates, so none may be left afterwards.
    change("UPDATE member_devices SET seen_at = 1000");
    const auto mails = mailedCodes();
    ASSERT_EQ(mails.size(), 2u);
    // Whichever mail the iterator gives first will do, as the test only needs one old and one
    // recent.
    fs::path oldMail = fs::directory_iterator(folder.path() / "spool")->path();
    fs::last_write_time(oldMail, fs::file_time_type::clock::now() - std::chrono::hours(24 * 3));
    // Counted after the ageing and before the restart, so the difference of one comes from the
    // removal alone.
    const std::string movesBefore = stored("SELECT count(*) FROM moves");
    restart();
    // The removal may finish after the service is already answering, so the test polls for up to
    // 20 seconds instead of checking at once.
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (fs::exists(oldMail) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(oldMail));
    EXPECT_EQ(mailedCodes().size(), 1u);
    EXPECT_EQ(std::stoi(stored("SELECT count(*) FROM moves")), std::stoi(movesBefore) - 1);
    EXPECT_EQ(stored("SELECT count(*) FROM request_keys"), "1");
    EXPECT_EQ(stored("SELECT count(*) FROM member_devices"), "0");
    // The kept key still answers; the removed one is a new move.
    EXPECT_EQ(asMember("/tovix_aacc.php", client(1), {{"mqyxa", "1000"}, {"rid", "new"}}), "ok");
    // The two moves of 1000 made at the start; 3000 would mean that the kept key was carried out
    // again.
    EXPECT_EQ(asMember("/member_a.php", client(1)), "2000\n");
}

}  // namespace
}  // namespace service_test
