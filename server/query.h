// Request parsing: the query text of a request into its keys and values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovix_service {

inline constexpr std::size_t kMaxValueBytes = 256;
inline constexpr std::size_t kMaxKeys = 16;

// The keys and values of one query, decoded.
class Query {
public:
    // Nullopt when the text is not a query this service accepts: a bad percent sign, a value that
    // is not UTF-8 or holds a control character, a repeated key, too many keys, an overlong value.
    static std::optional<Query> parse(std::string_view raw);
    // The value of `key`, or nullopt when the query does not carry it.
    std::optional<std::string> value(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Percent-decoding that keeps "+" as it is; nullopt on a "%" without two hexadecimal digits.
std::optional<std::string> percent_decode(std::string_view text);
bool valid_utf8(std::string_view text);

}  // namespace tovix_service
