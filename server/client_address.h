// Which address a request comes from: the peer's, or the one a trusted proxy forwarded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovix_service {

// The standard text of an IPv4 or IPv6 address ("::ffff:1.2.3.4" becomes "1.2.3.4"); nullopt for
// anything that is not an address.
std::optional<std::string> canonical_address(std::string_view text);

bool is_trusted_proxy(const std::string& address, const std::vector<std::string>& trustedProxies);

// `peer` (canonical) when it is not one of `trustedProxies`; otherwise the nearest address of
// `forwardedFor` (an X-Forwarded-For value, nearest last) that is not a trusted proxy itself.
// Anything a proxy forwarded that is not an address leaves the peer's own address.
std::string client_address(const std::string& peer, std::string_view forwardedFor,
                           const std::vector<std::string>& trustedProxies);

}  // namespace tovix_service
