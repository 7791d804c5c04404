/*
 * Checks two functions directly, without a running service: Query::parse, which turns a raw query
 * string into an optional set of decoded values, and compose_mail, which builds a whole message as
 * one string. A refused query comes back as an empty optional, so the parse tests look at that
 * before they read values. The mail test compares exact bytes, so a change to the order of the
 * first headers or to the line endings makes it fail.
 */
#include "query.h"
#include "mailer.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix_service {
namespace {

TEST(Query, DecodesPercentSignsAndKeepsPlus)
{
    const auto query = Query::parse("id=player%40example.com&mqyxx=a%23b%25c+d&empty=");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->value("id"), "player@example.com");
    // Decoding happens once: %25 gives a percent sign, and the plus is not turned into a blank.
    EXPECT_EQ(query->value("mqyxx"), "a#b%c+d");
    EXPECT_EQ(query->value("empty"), "");
    // A missing key gives nullopt, which differs from a key with an empty value.
    EXPECT_EQ(query->value("code"), std::nullopt);
}

TEST(Query, RefusesWhatNoClientSends)
{
    const std::string overlong = "id=" + std::string(kMaxValueBytes + 1, 'a');
    const char* refused[] = {
        "id=a%00b",      // a NUL byte
        "id=a%0Ab",      // a line break
        "id=%FF%FE",     // not UTF-8
        "id=%C0%AF",     // an overlong form
        "id=%ED%A0%80",  // a surrogate
        "id=%E1%84",     // a cut sequence
        "id=%4",         // half a percent sign
        "id=%G1",        // not hexadecimal
        "id=a&id=b",     // a repeated key
        "id=a&ID=b&id=c",
        "=value",  // an empty key
    };
    for (const char* raw : refused)
        EXPECT_FALSE(Query::parse(raw)) << raw;
    EXPECT_FALSE(Query::parse(overlong));
    // The limit itself is still accepted; one byte more is refused above.
    EXPECT_TRUE(Query::parse("id=" + std::string(kMaxValueBytes, 'a')));
    EXPECT_TRUE(Query::parse("id=%ED%95%9C%EA%B8%80"));  // Korean text
}

TEST(Query, SixteenKeysAreTakenAndSeventeenRefused)
{
    const auto keys = [](int count) {
        std::string raw;
        for (int i = 0; i < count; ++i)
            raw += (i ? "&k" : "k") + std::to_string(i) + "=v";
        return raw;
    };
    const auto sixteen = Query::parse(keys(16));
    ASSERT_TRUE(sixteen);
    EXPECT_EQ(sixteen->value("k15"), "v");
    EXPECT_FALSE(Query::parse(keys(17)));
    // Empty parts between the separators are no keys.
    EXPECT_TRUE(Query::parse(keys(16) + "&&"));
}

TEST(Mail, HeadersThenBodyWithCrLf)
{
    const std::string mail = compose_mail("service@example.com", "player@example.com", "토빅스 암호변경코드",
                                          "코드: 12345678\n끝\n", 0, "x@example.com");
    EXPECT_EQ(mail.find("From: service@example.com\r\nTo: player@example.com\r\nSubject: =?UTF-8?B?"), 0u);
    EXPECT_NE(mail.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Message-ID: <x@example.com>\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
    EXPECT_NE(mail.find("\r\n\r\n코드: 12345678\r\n끝\r\n"), std::string::npos);
    // Each line feed of the body must have gained a carriage return, so two bare ones never meet.
    EXPECT_EQ(mail.find("\n\n"), std::string::npos);
}

}  // namespace
}  // namespace tovix_service
