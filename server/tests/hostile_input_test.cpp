// Requests no client of ours sends: clear failure answers, nothing changed, no crash.
#include "service_process.h"

#include <gtest/gtest.h>

#include <memory>

namespace service_test {
namespace {

constexpr const char* kId = "o'brien@example.com";  // a quote in an id is allowed and must stay data
constexpr const char* kPassword = "$(touch)`;|";

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_data(folder.path());
        service = std::make_unique<ServiceProcess>(folder.path());
        ASSERT_EQ(service->get("/member_join.php", {{"id", kId}, {"mqyxx", kPassword}}), "true");
        std::string output;
        ASSERT_EQ(
            run_tool({"member", "grant", "--data", folder.path().string(), "--id", kId, "--wallet", "777"}, &output), 0)
            << output;
        auth = "id=" + encode(kId) + "&mqyxx=" + encode(kPassword);
    }
    std::string wallet() const { return service->fetch("/member_c.php?" + auth).second; }

    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
    std::string auth;
};

TEST_F(HostileInput, ClearFailureAnswersAndNothingChanged)
{
    ASSERT_EQ(wallet(), "777\n");
    ASSERT_FALSE(fs::exists(folder.path() / "pwned"));
    const std::string longValue(300, 'a');
    const std::string targets[] = {
        // SQL in every kind of value
        "/member_join.php?id=" + encode("x'); DROP TABLE members;--@example.com") + "&mqyxx=password1",
        "/member_a.php?id=" + encode("' OR '1'='1") + "&mqyxx=" + encode("' OR '1'='1"),
        "/tovix_aacc.php?" + auth + "&mqyxa=" + encode("1; UPDATE members SET wallet_coins=9"),
        // shell in a password, and a command in a mail address
        // overlong values, bad encodings, NUL, line breaks, repeated keys
        "/member_a.php?id=" + longValue + "%40example.com&mqyxx=" + longValue,
        "/member_a.php?id=%FF%FE%40example.com&mqyxx=x",
        "/member_a.php?" + auth + "%00",
        "/member_a.php?id=a%00%40example.com&mqyxx=x",
        "/member_join.php?id=a%40example.com%0D%0ABcc%3A%20b%40example.com&mqyxx=password1",
        "/member_a.php?" + auth + "&id=" + encode(kId),
        "/member_a.php?" + auth + "&mqyxx=other",
        "/member_a.php?id=%4",
        "/member_a.php?id=%G0",
        "/member_a.php?id=" + encode(kId),  // a missing key
        "/member_a.php?" + std::string(10000, 'x'),
        // paths outside the catalogue, files of the data folder among them
        "/secret.key",
        "/tovix.sqlite3",
        "/service.conf",
        "/access.log",
        "/../listbox4.txt/../secret.key",
        "/spool/",
        "/member_a.php/",
        "/MEMBER_A.PHP?" + auth,
        "/index.php",
    };
    for (const auto& target : targets) {
        const auto [status, body] = service->fetch(target);
        EXPECT_NE(status, 0) << target.substr(0, 120) << ": no answer";
        EXPECT_TRUE(is_failure_word(body)) << target.substr(0, 120) << " -> " << status << " " << body;
    }

    // Answers with a form of their own: an unknown address, a mail request (answered alike for
    // every address), a password with shell signs, which is only text.
    EXPECT_EQ(service->get("/member_zz.php", {{"mqyxz", "' OR 1=1 --"}}), "0\n");
    EXPECT_EQ(service->get("/formmail.php", {{"email", "x@example.com;touch pwned"}, {"code", "1"}}), "ok");
    EXPECT_EQ(service->get("/formmail.php", {{"email", "$(touch pwned)@example.com"}, {"code", "1"}}), "ok");
    EXPECT_TRUE(fs::is_empty(folder.path() / "spool"));
    EXPECT_EQ(service->get("/member_join.php", {{"id", "x@example.com"}, {"mqyxx", "$(touch${IFS}pwned)"}}), "true");
    EXPECT_EQ(service->get("/member_check2.php", {{"id", "x@example.com"}, {"mqyxx", "$(touch${IFS}pwned)"}}), "1\n");

    // Other methods are not served.
    httplib::Client client("127.0.0.1", service->port());
    const auto posted = client.Post(("/tovix_aacc.php?" + auth + "&mqyxa=1").c_str(), "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->status, 200);
    EXPECT_TRUE(is_failure_word(posted->body)) << posted->body;

    EXPECT_EQ(wallet(), "777\n");
    EXPECT_EQ(service->get("/member_check.php", {{"id", kId}}), "1\n");
    EXPECT_EQ(service->get("/member_check.php", {{"id", "x@example.com"}}),
              "1\n");  // the shell password joined as text
    EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(service->stop(), 0);
}

}  // namespace
}  // namespace service_test
