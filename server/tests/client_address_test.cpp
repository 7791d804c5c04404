#include "client_address.h"

#include <gtest/gtest.h>

namespace tovix_service {
namespace {

TEST(ClientAddress, ForwardedAddressOnlyFromATrustedProxy)
{
    const std::vector<std::string> proxies{"127.0.0.1", "::1"};
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"203.0.113.9", "198.51.100.7", "203.0.113.9"},  // an untrusted peer names itself only
        {"127.0.0.1", "198.51.100.7", "198.51.100.7"},   // the proxy's word
        {"127.0.0.1", "", "127.0.0.1"},                  // a proxy that forwarded nothing
        {"127.0.0.1", "10.0.0.1, 198.51.100.7",
         "198.51.100.7"},                                    // the nearest entry; the far one is the client's own claim
        {"127.0.0.1", "198.51.100.7, ::1", "198.51.100.7"},  // a chain of trusted proxies is passed over
        {"127.0.0.1", "::ffff:198.51.100.7", "198.51.100.7"},        // one form per address
        {"127.0.0.1", "198.51.100.7, not-an-address", "127.0.0.1"},  // garbage leaves the peer
        {"127.0.0.1", " 2001:db8::1 ", "2001:db8::1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client_address(c.peer, c.forwardedFor, proxies), c.client) << c.peer << " / " << c.forwardedFor;
}

TEST(ClientAddress, CanonicalFormsAndRefusals)
{
    EXPECT_EQ(canonical_address("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(canonical_address("::FFFF:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(canonical_address("2001:DB8:0::1"), "2001:db8::1");
    for (const char* bad : {"", "localhost", "1.2.3", "127.0.0.1:80", "1.2.3.4 ", "::1%lo"})
        EXPECT_EQ(canonical_address(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace tovix_service
