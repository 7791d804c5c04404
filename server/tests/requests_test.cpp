// Every request of the catalogue against the real service, with its answer forms.
#include "service_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace service_test {
namespace {

// The @, # and % in these values have a meaning of their own in a URL, so a request works only if
// they are percent-encoded. The access log test searches for "player" and "secret", which are
// parts of the id and password here; change them together.
constexpr const char* kId = "player@example.com";
constexpr const char* kPassword = "secret#77";
constexpr const char* kOtherId = "other@example.com";
constexpr const char* kOtherPassword = "other%pass";

// Gives each test a fresh data folder and a service process of its own, so members, coins and
// mails never carry over from one test to the next. The helpers speak to the service over its
// requests, except grant, which runs the tool, and mailedCode, which reads the spool folder.
class Requests : public ::testing::Test {
protected:
    // The folder must be filled before the process starts on it. A derived fixture changes the
    // settings through settingsLines; the call is made here and not in a constructor, so the
    // override takes effect.
    void SetUp() override
    {
        init_data(folder.path(), settingsLines());
        service = std::make_unique<ServiceProcess>(folder.path());
    }
    virtual std::string settingsLines() const { return ""; }

    // Sends id and password first and then the extra pairs, and returns only the body, not the
    // first half of what fetch gives. Values are encoded but keys are not, so keys must be plain
    // text. For kId and kPassword the target of /member_a.php is
    // /member_a.php?id=player%40example.com&mqyxx=secret%2377, given the usual percent-encoding.
    std::string request(const std::string& path, const std::string& id, const std::string& password,
                        std::initializer_list<std::pair<std::string, std::string>> more = {}) const
    {
        std::string target = path + "?id=" + encode(id) + "&mqyxx=" + encode(password);
        for (const auto& [key, value] : more)
            target += "&" + key + "=" + encode(value);
        return service->fetch(target).second;
    }
    // Coup `coup` of shoe 1 with these stakes on Player, Banker and Picture.
    std::string dealCoup(const std::string& password, const std::string& coup, const std::string& player,
                         const std::string& banker, const std::string& picture) const
    {
        return request("/coup_deal.php", kId, password,
                       {{"shoe", "1"},
                        {"coup", coup},
                        {"p1cash", player},
                        {"b1cash", banker},
                        {"p2cash", "0"},
                        {"b2cash", "0"},
                        {"p3cash", "0"},
                        {"b3cash", "0"},
                        {"picture_cash", picture}});
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its body runs on.
    void join(const std::string& id, const std::string& password) const
    {
        ASSERT_EQ(service->get("/member_join.php", {{"id", id}, {"mqyxx", password}}), "true");
    }
    // The answer carries no line break, so it can go into a later query as it is.
    std::string address(const std::string& id, const std::string& password) const
    {
        return request("/member_z.php", id, password);
    }
    // Coins are added to the wallet by the tool, working on the same data folder while the service
    // runs. The tool's output is shown if its exit code is not 0.
    void grant(const std::string& id, int coins) const
    {
        std::string output;
        ASSERT_EQ(run_tool({"member", "grant", "--data", folder.path().string(), "--id", id, "--wallet",
                            std::to_string(coins)},
                           &output),
                  0)
            << output;
    }
    // The game balance comes first and the wallet second, each with its line break: "0\n5000\n"
    // means nothing in the game and 5,000 in the wallet.
    std::string balances(const std::string& id, const std::string& password) const
    {
        return request("/member_a.php", id, password) + request("/member_c.php", id, password);
    }
    // The code of the newest mail in the spool folder, and how many mails there are.
    std::pair<std::string, int> mailedCode() const
    {
        fs::path newest;
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder.path() / "spool")) {
            // Files with another ending are neither counted nor read.
            if (entry.path().extension() != ".eml")
                continue;
            ++count;
            if (newest.empty() || fs::last_write_time(entry) >= fs::last_write_time(newest))
                newest = entry.path();
        }
        if (newest.empty())
            return {"", 0};
        std::ifstream in(newest);
        std::stringstream text;
        text << in.rdbuf();
        std::smatch match;
        // The match keeps iterators into this string, so the text needs a name and must live until
        // match[1] has been copied into the result.
        const std::string mail = text.str();
        // The line break in the pattern makes sure that the code ends after eight digits. If a
        // mail has no such line, the code is empty but the count is still returned, so a caller
        // can tell this from having no mail.
        if (!std::regex_search(mail, match, std::regex("암호변경코드: ([0-9]{8})\r\n")))
            return {"", count};
        return {match[1], count};
    }

    // Declared before the service on purpose: members are destroyed in reverse order, so the
    // process object goes first and the folder after it.
    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(Requests, ConfigurationTextDateAndDeveloperRequest)
{
    const std::string text = service->get("/listbox4.txt", {});
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u) << text;
    EXPECT_EQ(lines[1], "http://127.0.0.1:18420");
    EXPECT_EQ(lines[3], "1000");
    EXPECT_EQ(lines[4], "1000000");
    EXPECT_EQ(lines[5], "1000000");
    EXPECT_EQ(lines[6], "1000000");
    EXPECT_EQ(lines[7], "version 1.8");
    EXPECT_TRUE(std::regex_match(service->get("/time.php", {}), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}")));
    EXPECT_EQ(service->get("/db_create.php", {}), "ok");
}

TEST_F(Requests, RegistrationDuplicateCheckAndLogin)
{
    EXPECT_EQ(service->get("/member_check.php", {{"id", kId}}), "0\n");
    join(kId, kPassword);
    EXPECT_EQ(service->get("/member_check.php", {{"id", kId}}), "1\n");
    EXPECT_EQ(service->get("/member_check.php", {{"id", "PLAYER@example.com"}}), "1\n");
    // The answer 1 covers more than a taken id: text that is no address gets it too.
    EXPECT_EQ(service->get("/member_check.php", {{"id", "no-at-sign"}}), "1\n");

    const struct {
        const char* id;
        const char* password;
    } refusedJoins[] = {
        {kId, "another77"},                          // taken
        {"Player@Example.com", "another77"},         // taken, in capitals
        {"no-at-sign", "another77"},                 // not an address
        {"x@example.com", "short"},                  // too short
        {"x@example.com", "has blank"},              // a forbidden character
        {"x@example.com", "123456789012345678901"},  // too long
    };
    // Inside this loop the name join means the table entry and hides the fixture's helper.
    for (const auto& join : refusedJoins) {
        const std::string answer = service->get("/member_join.php", {{"id", join.id}, {"mqyxx", join.password}});
        EXPECT_TRUE(is_failure_word(answer)) << join.id << " " << answer;
    }

    EXPECT_EQ(request("/member_check2.php", kId, kPassword), "1\n");
    EXPECT_EQ(request("/member_check2.php", "PLAYER@EXAMPLE.COM", kPassword), "1\n");
    EXPECT_EQ(request("/member_check2.php", kId, "secret#78"), "0\n");
    // An unknown id gets the same answer as a wrong password, so the answer does not tell which of
    // the two was wrong.
    EXPECT_EQ(request("/member_check2.php", "nobody@example.com", kPassword), "0\n");

    // A new member holds nothing and a fresh address.
    EXPECT_EQ(request("/member_a.php", kId, kPassword), "0\n");
    EXPECT_EQ(request("/member_b.php", kId, kPassword), "0\n");
    EXPECT_EQ(request("/member_c.php", kId, kPassword), "0\n");
    join(kOtherId, kOtherPassword);
    const std::string mine = address(kId, kPassword);
    // The whole answer has to match: tvx and forty lowercase hexadecimal digits, 43 characters
    // with nothing after them.
    EXPECT_TRUE(std::regex_match(mine, std::regex("tvx[0-9a-f]{40}"))) << mine;
    EXPECT_NE(mine, address(kOtherId, kOtherPassword));
    // The comparison is exact to the byte: a known address answers 1 without a line break, an
    // unknown one 0 with a line break.
    EXPECT_EQ(service->get("/member_zz.php", {{"mqyxz", mine}}), "1");
    EXPECT_EQ(service->get("/member_zz.php", {{"mqyxz", "tvx0000"}}), "0\n");
}

// Each of the four reading requests has to check the password itself, so each is tried on its own.
TEST_F(Requests, WrongPasswordReadsNothing)
{
    join(kId, kPassword);
    for (const char* path : {"/member_a.php", "/member_b.php", "/member_c.php", "/member_z.php"})
        EXPECT_TRUE(is_failure_word(request(path, kId, "wrong#77"))) << path;
}

TEST_F(Requests, RepeatedFailedLoginsWaitOnlyForTheirOwnAddress)
{
    join(kId, kPassword);
    // The third argument of get chooses the address that the request comes from, which lets one
    // machine play several clients on the loopback network.
    const auto check = [&](const std::string& password, const std::string& client) {
        return service->get("/member_check2.php", {{"id", kId}, {"mqyxx", password}}, client);
    };
    // Six different wrong passwords from one address. The waiting shows only in the next check,
    // because a refused login and a waiting one give the same answer.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(check("guess#" + std::to_string(i), "127.0.0.2"), "0\n");
    // The guessing address now waits: even the right password answers as a wrong one there,
    // while the member signs in from anywhere else.
    EXPECT_EQ(check(kPassword, "127.0.0.2"), "0\n");
    EXPECT_EQ(check(kPassword, "127.0.0.3"), "1\n");
    EXPECT_EQ(check(kPassword, "127.0.0.1"), "1\n");
}

TEST_F(Requests, MovesBetweenWalletAndGameWithEveryRefusal)
{
    join(kId, kPassword);
    grant(kId, 5000);
    EXPECT_EQ(balances(kId, kPassword), "0\n5000\n");

    // This request moves coins from wallet to game and the next one moves them back. From 5,000 in
    // the wallet, 2,000 go over and 500 return, which leaves 1,500 in the game and 3,500 in the
    // wallet. The amount is called mqyxa in one direction and mqyxc in the other.
    EXPECT_EQ(request("/tovix_aacc.php", kId, kPassword, {{"mqyxa", "2000"}}), "ok");
    EXPECT_EQ(balances(kId, kPassword), "2000\n3000\n");
    EXPECT_EQ(request("/tovix_ccaa.php", kId, kPassword, {{"mqyxc", "500"}}), "ok");
    EXPECT_EQ(balances(kId, kPassword), "1500\n3500\n");

    // The wallet holds 3,500 and the game 1,500.
    const char* refusedAmounts[] = {"0", "-5", "2147483648", "99999999999", "abc", "1e3", " 5", "05", ""};
    for (const char* amount : refusedAmounts) {
        EXPECT_TRUE(is_failure_word(request("/tovix_aacc.php", kId, kPassword, {{"mqyxa", amount}}))) << amount;
        EXPECT_TRUE(is_failure_word(request("/tovix_ccaa.php", kId, kPassword, {{"mqyxc", amount}}))) << amount;
    }
    // One coin more than each side holds, which tests the exact edge of the balance check.
    EXPECT_TRUE(is_failure_word(request("/tovix_aacc.php", kId, kPassword, {{"mqyxa", "3501"}})));
    EXPECT_TRUE(is_failure_word(request("/tovix_ccaa.php", kId, kPassword, {{"mqyxc", "1501"}})));
    EXPECT_TRUE(is_failure_word(request("/tovix_aacc.php", kId, "wrong#77", {{"mqyxa", "1"}})));
    // The balances are compared again at the end, since a refusal must also leave the coins where
    // they were.
    EXPECT_EQ(balances(kId, kPassword), "1500\n3500\n");
}

TEST_F(Requests, TransfersWithHistoriesAndEveryRefusal)
{
    join(kId, kPassword);
    join(kOtherId, kOtherPassword);
    grant(kId, 10000);
    const std::string mine = address(kId, kPassword);
    const std::string theirs = address(kOtherId, kOtherPassword);
    // The id is fixed to kId, so a different sender address tests whether the service ties the
    // address to the member who signs in. The password can be replaced for the refusal cases.
    const auto send = [&](const std::string& from, const std::string& to, const std::string& amount,
                          const std::string& password = kPassword) {
        return service
            ->fetch("/tovix_zz.php?mqyxz=" + encode(from) + "&mqyxzz=" + encode(to) + "&mqyxc=" + encode(amount) +
                    "&id=" + encode(kId) + "&mqyxx=" + encode(password))
            .second;
    };
    EXPECT_EQ(send(mine, theirs, "1234"), "ok");
    // This request repeats the transfer just made and answers ok, but moves nothing more: the
    // balances below are 8,766 and 1,234, as after a single transfer of 1,234 out of 10,000.
    EXPECT_EQ(service
                  ->fetch("/bank_a.php?sendx=" + mine + "&getx=" + theirs + "&mqyxc=1234&id=" + encode(kId) +
                          "&mqyxx=" + encode(kPassword))
                  .second,
              "ok");

    // Each entry changes one thing about a transfer that would otherwise work. 8767 is one coin
    // above the 8,766 left, and 4294967296 is 2 to the power of 32, which would turn into 0 if it
    // were cut to 32 bits.
    const struct {
        const char* name;
        std::string from, to, amount, password;
    } refused[] = {
        {"unknown receiver", mine, "tvx0123", "10", kPassword},
        {"own address", mine, mine, "10", kPassword},
        {"someone else's address as sender", theirs, mine, "10", kPassword},
        {"wrong password", mine, theirs, "10", "wrong#77"},
        {"above the balance", mine, theirs, "8767", kPassword},
        {"zero", mine, theirs, "0", kPassword},
        {"beyond 32 bits", mine, theirs, "4294967296", kPassword},
        {"not a number", mine, theirs, "ten", kPassword},
    };
    for (const auto& r : refused)
        EXPECT_TRUE(is_failure_word(send(r.from, r.to, r.amount, r.password))) << r.name;

    EXPECT_EQ(request("/member_c.php", kId, kPassword), "8766\n");
    EXPECT_EQ(request("/member_c.php", kOtherId, kOtherPassword), "1234\n");
    // A history line holds the other side's address, the amount with a comma for thousands, and
    // the time. Since regex_match needs the whole answer to fit, it also proves that there is
    // exactly one entry, and so that the repeated request was not booked.
    const std::regex line("(tvx[0-9a-f]{40}) / 1,234 / [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\n");
    const std::string sent =
        service->fetch("/bank_send.php?sendx=" + mine + "&id=" + encode(kId) + "&mqyxx=" + encode(kPassword)).second;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(sent, match, line)) << sent;
    // The sender's history names the receiver; further down, the receiver's history names the
    // sender.
    EXPECT_EQ(match[1], theirs);
    const std::string received = service
                                     ->fetch("/bank_get.php?getx=" + theirs + "&id=" + encode(kOtherId) +
                                             "&mqyxx=" + encode(kOtherPassword))
                                     .second;
    ASSERT_TRUE(std::regex_match(received, match, line)) << received;
    EXPECT_EQ(match[1], mine);
    // Histories only for the owner of the address.
    EXPECT_TRUE(is_failure_word(
        service->fetch("/bank_get.php?getx=" + theirs + "&id=" + encode(kId) + "&mqyxx=" + encode(kPassword)).second));
    // The confirming request also checks who owns the sender address and refuses a foreign one.
    EXPECT_TRUE(is_failure_word(service
                                    ->fetch("/bank_a.php?sendx=" + theirs + "&getx=" + mine +
                                            "&mqyxc=5&id=" + encode(kId) + "&mqyxx=" + encode(kPassword))
                                    .second));
}

TEST_F(Requests, BankrollReportsTakeNothingAndTheGradeCountsTheCoupsStakes)
{
    join(kId, kPassword);
    // Sends what the client claims to hold and by how much it changed. The service only compares
    // the claim with its own figures and never takes coins from it.
    const auto report = [&](const std::string& bankroll, const std::string& change) {
        return request("/point_a.php", kId, kPassword, {{"mqyxa", bankroll}, {"levelx", change}});
    };
    // A member without coins: a report of no coins agrees, a claimed recharge or win does not.
    EXPECT_EQ(report("0", "0"), "ok");
    // The first entry names its type, and the plain braces after it take on that type. Without it
    // the loop could not deduce what the list holds.
    for (const auto& [bankroll, change] : {std::pair{"1000000", "0"},
                                           {"40500000", "40500000"},
                                           {"-1", "0"},
                                           {"2147483648", "0"},
                                           {"lots", "0"},
                                           {"0", "x"}})
        EXPECT_TRUE(is_failure_word(report(bankroll, change))) << bankroll << " " << change;
    EXPECT_TRUE(is_failure_word(request("/point_a.php", kId, "wrong#77", {{"mqyxa", "0"}, {"levelx", "0"}})));
    // None of the refused claims may have left coins behind.
    EXPECT_EQ(request("/member_a.php", kId, kPassword), "0\n");

    EXPECT_EQ(request("/recharge.php", kId, kPassword), "ok\nbankroll=1000000\n");
    EXPECT_EQ(report("1000000", "0"), "ok");
    // In "ok\nshoe=1" the number stands at index 8. One character is enough because a new member's
    // first shoe is number 1.
    const std::string shoe = request("/shoe_new.php", kId, kPassword).substr(8, 1);
    ASSERT_EQ(shoe, "1");
    ASSERT_EQ(request("/shoe_cut.php", kId, kPassword, {{"shoe", shoe}, {"cut", "250"}}).substr(0, 3), "ok\n");
    const std::string dealt = dealCoup(kPassword, "1", "5000", "20000", "1000");
    ASSERT_EQ(dealt.substr(0, 3), "ok\n") << dealt;
    // The three stakes add up to 5,000 + 20,000 + 1,000 = 26,000, and the grade reads 26, one for
    // each thousand staked, whatever the coup's result was.
    EXPECT_EQ(request("/member_b.php", kId, kPassword), "26\n");
    // The cards decide the new bankroll, so no fixed number is expected; the answer to the coup
    // and the balance request must agree with each other. The text keeps its line break, so the
    // search below matches the full number and not just its beginning.
    const std::string held = request("/member_a.php", kId, kPassword);
    EXPECT_NE(dealt.find("\nbankroll=" + held), std::string::npos) << dealt;
    // The line break is cut off, because the report takes a bare number.
    EXPECT_EQ(report(held.substr(0, held.size() - 1), "0"), "ok");
}

TEST_F(Requests, PasswordChangeNeedsTheMailedCode)
{
    join(kId, kPassword);
    const auto change = [&](const std::string& password, const std::string& code) {
        return service->get("/member_pass.php", {{"id", kId}, {"mqyxx", password}, {"code", code}});
    };
    // Without a code nothing changes, whatever the client says.
    EXPECT_TRUE(is_failure_word(change("newpass#1", "12345678")));
    // An unknown address also gets ok, so the answer does not show who is a member; only the empty
    // spool tells that nothing was sent.
    EXPECT_EQ(service->get("/formmail.php", {{"email", "nobody@example.com"}, {"code", "111"}}), "ok");
    EXPECT_EQ(mailedCode().second, 0);

    // The code sent by the client plays no part: it has three digits, while the mailed one must
    // have eight.
    EXPECT_EQ(service->get("/formmail.php", {{"email", "Player@Example.com"}, {"code", "111"}}), "ok");
    auto [code, mails] = mailedCode();
    ASSERT_EQ(mails, 1);
    ASSERT_EQ(code.size(), 8u);
    // Picks a second value if the real code happens to be all zeros, so the wrong code is wrong in
    // every run.
    const std::string wrong = code == "00000000" ? "00000001" : "00000000";
    EXPECT_TRUE(is_failure_word(change("newpass#1", wrong)));
    EXPECT_TRUE(is_failure_word(change("bad pass", code)));  // the rule, and the code survives it
    EXPECT_EQ(change("newpass#1", code), "ok");
    EXPECT_TRUE(is_failure_word(change("newpass#2", code)));  // spent
    EXPECT_EQ(request("/member_check2.php", kId, "newpass#1"), "1\n");
    EXPECT_EQ(request("/member_check2.php", kId, kPassword), "0\n");

    // Five wrong attempts use a code up.
    EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}), "ok");
    code = mailedCode().first;
    // The new mail brought a fresh code, so the count of wrong attempts starts again. After five
    // of them even the right code is refused, and the password set earlier still holds.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(is_failure_word(change("newpass#3", code == "00000000" ? "00000001" : "00000000")));
    EXPECT_TRUE(is_failure_word(change("newpass#3", code)));
    EXPECT_EQ(request("/member_check2.php", kId, "newpass#1"), "1\n");
}

// A playing table's password is remembered with the hash it was checked against; once the
// member has a new password, a coup with the old one is refused at once and the new one deals.
TEST_F(Requests, ACoupAfterAPasswordChangeNeedsTheNewPassword)
{
    join(kId, kPassword);
    ASSERT_EQ(request("/recharge.php", kId, kPassword), "ok\nbankroll=1000000\n");
    ASSERT_EQ(request("/shoe_new.php", kId, kPassword).substr(0, 9), "ok\nshoe=1");
    ASSERT_EQ(request("/shoe_cut.php", kId, kPassword, {{"shoe", "1"}, {"cut", "250"}}).substr(0, 3), "ok\n");
    const auto coup = [&](const std::string& number, const std::string& password) {
        return dealCoup(password, number, "0", "1000", "0");
    };
    // The first coup is dealt with the old password, so the table has already accepted it when the
    // change comes. Without this step the test would not cover a remembered password.
    ASSERT_EQ(coup("1", kPassword).substr(0, 3), "ok\n");
    ASSERT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}), "ok");
    ASSERT_EQ(service->get("/member_pass.php", {{"id", kId}, {"mqyxx", "newpass#1"}, {"code", mailedCode().first}}),
              "ok");
    EXPECT_TRUE(is_failure_word(coup("2", kPassword)));
    // The refused attempt did not use up coup 2, so the same number can be dealt with the new
    // password.
    EXPECT_EQ(coup("2", "newpass#1").substr(0, 3), "ok\n");
    EXPECT_EQ(coup("3", "newpass#1").substr(0, 3), "ok\n");
    // Two coups with the new password must not bring the old one back.
    EXPECT_TRUE(is_failure_word(coup("4", kPassword)));
}

TEST_F(Requests, TableLimitsComeFromTheConfigurationText)
{
    join(kId, kPassword);
    // Minimum bet 100, limits of 1,000 on every box, recharge 500,000.
    std::ofstream(folder.path() / "listbox4.txt")
        << "tovix\nhttp://127.0.0.1:18420\nnone\n100\n1000\n1000\n500000\nversion 1.8\nx\ny\n";
    EXPECT_EQ(request("/recharge.php", kId, kPassword), "ok\nbankroll=500000\n");
    ASSERT_EQ(request("/shoe_new.php", kId, kPassword).substr(0, 9), "ok\nshoe=1");
    ASSERT_EQ(request("/shoe_cut.php", kId, kPassword, {{"shoe", "1"}, {"cut", "0"}}).substr(0, 3), "ok\n");
    const auto coup = [&](const std::string& banker, const std::string& picture) {
        return dealCoup(kPassword, "1", "0", banker, picture);
    };
    // Just outside the range on each side: 1,001 is above the limit for Banker and for Picture,
    // and 99 is below the minimum of 100. The last coup uses the edges 1,000 and 100 and is dealt.
    // It is still coup 1, as the refusals did not move the count.
    EXPECT_TRUE(is_failure_word(coup("1001", "0")));
    EXPECT_TRUE(is_failure_word(coup("0", "1001")));
    EXPECT_TRUE(is_failure_word(coup("99", "0")));
    EXPECT_EQ(coup("1000", "100").substr(0, 3), "ok\n");
    EXPECT_EQ(service->get("/listbox4.txt", {}).substr(0, 6), "tovix\n");
}

// Runs the service with codes that live for one second, so expiry can be tested without a long
// wait.
class ExpiringCodes : public Requests {
    std::string settingsLines() const override { return "reset_code_seconds = 1\n"; }
};

TEST_F(ExpiringCodes, AnExpiredCodeChangesNothing)
{
    join(kId, kPassword);
    EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}), "ok");
    const std::string code = mailedCode().first;
    ASSERT_EQ(code.size(), 8u);
    // More than a full second beyond the code's life, so the code has also run out if time is
    // counted in whole seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(
        is_failure_word(service->get("/member_pass.php", {{"id", kId}, {"mqyxx", "newpass#1"}, {"code", code}})));
    EXPECT_EQ(request("/member_check2.php", kId, kPassword), "1\n");
}

TEST_F(Requests, AccessLogHoldsNoQueryAndNoSecret)
{
    join(kId, kPassword);
    request("/member_a.php", kId, kPassword);
    service->fetch("/no_such_page.php?id=" + encode(kId));
    // The service is stopped before the log is read, so the file is no longer being written, and
    // the stop has to end with 0.
    EXPECT_EQ(service->stop(), 0);
    std::ifstream in(folder.path() / "access.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find(" GET /member_a.php 200 "), std::string::npos) << log.str();
    // An unknown path is logged as a dash, so text made up by a client does not get into the log.
    EXPECT_NE(log.str().find(" GET - 404 "), std::string::npos) << log.str();
    // Parts of the password, the id, the encoded @, the start of a query and the unknown path.
    // Short pieces are used so that a partly copied request is found too.
    for (const char* secret : {"secret", "player", "%40", "?", "no_such"})
        EXPECT_EQ(log.str().find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace service_test

namespace service_test {
namespace {

// Replaces delivery into the spool folder with a command from the settings. The folder's path can
// be used here because the member exists before SetUp asks for the lines.
class SendmailCommand : public Requests {
    std::string settingsLines() const override
    {
        // Any command that reads the mail on its input; tee keeps a copy to look at.
        return "sendmail = tee " + (folder.path() / "sent.eml").string() + "\n";
    }
};

TEST_F(SendmailCommand, TakesTheMailInsteadOfTheSpool)
{
    join(kId, kPassword);
    EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}), "ok");
    // The spool folder must exist, or is_empty throws; it has to be there and hold nothing.
    EXPECT_TRUE(fs::is_empty(folder.path() / "spool"));
    std::ifstream in(folder.path() / "sent.eml");
    std::stringstream mail;
    mail << in.rdbuf();
    EXPECT_NE(mail.str().find("To: player@example.com\r\n"), std::string::npos) << mail.str();
    std::smatch code;
    // The copy needs a name, since the match points into it until the code is used in the last
    // request.
    const std::string text = mail.str();
    ASSERT_TRUE(std::regex_search(text, code, std::regex("암호변경코드: ([0-9]{8})")));
    EXPECT_EQ(service->get("/member_pass.php", {{"id", kId}, {"mqyxx", "newpass#1"}, {"code", code[1]}}), "ok");
}

// A second host with a data folder of its own on the same PostgreSQL database.
class TwoHosts : public Requests {
protected:
    // GTEST_SKIP returns from SetUp and the test body does not run, so the missing second process
    // is never touched. The first host must be set up before the second, whose settings take the
    // database from the first one's folder.
    void SetUp() override
    {
        if (!on_postgresql())
            GTEST_SKIP() << "several hosts share a PostgreSQL database";
        Requests::SetUp();
        init_data(second.path(), "", database_setting(folder.path()));
        other = std::make_unique<ServiceProcess>(second.path());
    }
    // Does the same as request, but asks the second host.
    std::string onOther(const std::string& path, const std::string& id, const std::string& password,
                        std::initializer_list<std::pair<std::string, std::string>> more = {}) const
    {
        std::string target = path + "?id=" + encode(id) + "&mqyxx=" + encode(password);
        for (const auto& [key, value] : more)
            target += "&" + key + "=" + encode(value);
        return other->fetch(target).second;
    }

    TempFolder second;
    std::unique_ptr<ServiceProcess> other;
};

TEST_F(TwoHosts, AMemberJoinedOnOneHostIsServedByTheOther)
{
    join(kId, kPassword);
    join(kOtherId, kOtherPassword);
    EXPECT_EQ(onOther("/member_check2.php", kId, kPassword), "1\n");
    // The id is taken for both hosts, although the member joined on the first.
    EXPECT_TRUE(is_failure_word(other->get("/member_join.php", {{"id", kId}, {"mqyxx", "another77"}})));
    const std::string mine = address(kId, kPassword);
    const std::string theirs = address(kOtherId, kOtherPassword);
    EXPECT_EQ(onOther("/member_z.php", kId, kPassword), mine);

    // The other host's tool grants; this host sees the coins, and the other moves and sends them.
    std::string output;
    ASSERT_EQ(run_tool({"member", "grant", "--data", second.path().string(), "--id", kId, "--wallet", "5000"}, &output),
              0)
        << output;
    EXPECT_EQ(balances(kId, kPassword), "0\n5000\n");
    EXPECT_EQ(onOther("/tovix_aacc.php", kId, kPassword, {{"mqyxa", "1200"}}), "ok");
    EXPECT_EQ(onOther("/tovix_zz.php", kId, kPassword, {{"mqyxz", mine}, {"mqyxzz", theirs}, {"mqyxc", "700"}}), "ok");
    // Of the 5,000 coins, 1,200 went into the game and 700 to the other member, which leaves 3,100
    // in the wallet. The moves were made on one host and are read on the other.
    EXPECT_EQ(balances(kId, kPassword), "1200\n3100\n");
    EXPECT_EQ(request("/member_c.php", kOtherId, kOtherPassword), "700\n");
    EXPECT_NE(request("/bank_get.php", kOtherId, kOtherPassword, {{"getx", theirs}}).find(mine + " / 700 / "),
              std::string::npos);

    // A code mailed by this host changes the password on the other: both hash codes with one key.
    EXPECT_EQ(service->get("/formmail.php", {{"email", kId}, {"code", "1"}}), "ok");
    // mailedCode looks into the first host's spool folder, so the mail has to be asked for there
    // and not on the second host.
    const std::string code = mailedCode().first;
    ASSERT_EQ(code.size(), 8u);
    EXPECT_EQ(other->get("/member_pass.php", {{"id", kId}, {"mqyxx", "newpass#1"}, {"code", code}}), "ok");
    EXPECT_EQ(request("/member_check2.php", kId, "newpass#1"), "1\n");
}

TEST(Https, ServesOverTlsWithTheGivenCertificate)
{
    TempFolder folder;
    init_data(folder.path());
    const auto [cert, key] = make_certificate(folder.path());
    ServiceProcess service(folder.path(), {cert, key});
    httplib::SSLClient client("127.0.0.1", service.port());
    // The service's own certificate is the client's only given root. With verification switched
    // on, an answer therefore shows that the service really presented this certificate.
    client.set_ca_cert_path(cert.string().c_str());
    client.enable_server_certificate_verification(true);
    const auto answer = client.Get("/member_check.php?id=player%40example.com");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->body, "0\n");
    // Plain HTTP on the same port gets no answer.
    EXPECT_EQ(service.fetch("/member_check.php?id=player%40example.com").second, "");
}

}  // namespace
}  // namespace service_test
