/*
 * Splits a raw query at "&", decodes each key and value, and refuses the whole query at the first
 * bad pair. The checks run on the decoded bytes, so sizes and repeats are judged as the caller
 * will see them. Lookup scans the pairs in order, which is enough for at most kMaxKeys of them.
 */
#include "query.h"

namespace tovix_service {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool has_control_character(std::string_view text)
{
    // Unsigned, because a UTF-8 byte such as 0xC3 would be negative as a signed char and pass for
    // a control character.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must exist: for "a%4" i is 1 and 1 + 2 reaches the size of 3, so it is
        // refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += char(high * 16 + low);
        i += 2;
    }
    return decoded;
}

bool valid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each further byte adds six bits: E2 82 AC builds up as 0x2, 0x82, 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and points beyond U+10FFFF are not UTF-8.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: C0 80 yields 0, below the 0x80 a two-byte form must
        // reach.
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::optional<Query> Query::parse(std::string_view raw)
{
    Query query;
    if (raw.empty())
        return query;
    std::size_t start = 0;
    while (start <= raw.size()) {
        const std::size_t end = std::min(raw.find('&', start), raw.size());
        const std::string_view part = raw.substr(start, end - start);
        // At the last part `end` is the size, so `start` passes it and the loop ends.
        start = end + 1;
        if (part.empty())
            continue;
        // Only the first "=" splits: "a=b=c" gives the value "b=c", and a bare "a" has an empty
        // one.
        const std::size_t equals = part.find('=');
        auto key = percent_decode(part.substr(0, equals));
        auto value = percent_decode(equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1));
        // Since keys are compared decoded, "%61=1&a=2" is refused as a repeated key.
        if (!key || !value || key->empty() || key->size() > 32 || value->size() > kMaxValueBytes || !valid_utf8(*key) ||
            !valid_utf8(*value) || has_control_character(*key) || has_control_character(*value) || query.value(*key) ||
            query.pairs_.size() >= kMaxKeys)
            return std::nullopt;
        query.pairs_.emplace_back(std::move(*key), std::move(*value));
    }
    return query;
}

std::optional<std::string> Query::value(std::string_view key) const
{
    for (const auto& [name, value] : pairs_)
        if (name == key)
            return value;
    return std::nullopt;
}

}  // namespace tovix_service
