/*
 * Finds the address a request counts under by reading the forwarded list from its right end, where
 * the nearest hop stands, and stopping at the first address that is not a listed proxy. Each entry
 * is brought to one standard spelling first, because the proxy list is compared as plain text.
 */
#include "client_address.h"

#include <arpa/inet.h>
#include <algorithm>

namespace tovix_service {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Exact text comparison: the list must hold addresses as canonical_address spells them, or they
// never match.
bool is_trusted_proxy(const std::string& address, const std::vector<std::string>& trustedProxies)
{
    return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
}

std::optional<std::string> canonical_address(std::string_view text)
{
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    // inet_pton needs a terminated string, which a view does not promise.
    const std::string copy(text);
    char out[INET6_ADDRSTRLEN];
    in_addr v4{};
    if (inet_pton(AF_INET, copy.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, out, sizeof out);
    in6_addr v6{};
    if (inet_pton(AF_INET6, copy.c_str(), &v6) != 1)
        return std::nullopt;
    // The IPv4 address sits in the last four of the sixteen bytes, so a client gets the same text
    // over either kind of socket.
    if (IN6_IS_ADDR_V4MAPPED(&v6))
        return inet_ntop(AF_INET, &v6.s6_addr[12], out, sizeof out);
    return inet_ntop(AF_INET6, &v6, out, sizeof out);
}

std::string client_address(const std::string& peer, std::string_view forwardedFor,
                           const std::vector<std::string>& trustedProxies)
{
    if (!is_trusted_proxy(peer, trustedProxies))
        return peer;
    std::string nearest = peer;
    // For "a, b, c" from a listed peer, with c listed and b not, c is passed over and b is
    // returned; a is never read, since only b vouches for it. An empty entry, as after a trailing
    // comma, falls back to the peer.
    while (!forwardedFor.empty()) {
        const auto comma = forwardedFor.rfind(',');
        const std::string_view entry = trimmed(comma == std::string_view::npos ? forwardedFor
                                                                               : forwardedFor.substr(comma + 1));
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        const auto address = canonical_address(entry);
        if (!address)
            return peer;
        nearest = *address;
        if (!is_trusted_proxy(nearest, trustedProxies))
            return nearest;
    }
    // Every entry was a listed proxy, so the farthest one is returned, or the peer when the list
    // was empty.
    return nearest;
}

}  // namespace tovix_service
