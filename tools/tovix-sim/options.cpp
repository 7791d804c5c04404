/*
 * Turns command words into a map of option texts and reads numbers out of them on demand.
 * read_options settles only names and pairing; a number is checked later, when option_number
 * fetches it through option_text and parses it with read_int32. Bad input is thrown as OptionError
 * with the offending text quoted, for the command to catch and pass to usage_error.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string known_list(std::initializer_list<std::string_view> known)
{
    std::string list;
    for (std::string_view name : known)
        list += (list.empty() ? "--" : ", --") + std::string(name);
    return list;
}

}  // namespace

std::string quoted_argument(std::string_view text)
{
    std::string simplified;
    for (char c : trimmed(text)) {
        // Trimmed text starts with a non-blank, so simplified is not empty when back() is called.
        // A run of blanks becomes one space.
        if (!is_blank(c))
            simplified += c;
        else if (simplified.back() != ' ')
            simplified += ' ';
    }
    return '\'' + simplified + '\'';
}

int usage_error(std::string_view message)
{
    std::fprintf(stderr, "tovix-sim: %.*s\n", static_cast<int>(message.size()), message.data());
    return 2;
}

Options read_options(const Arguments& args, std::initializer_list<std::string_view> known)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& word = args[i];
        // The first two characters are dropped unseen, so the "--" test below is still needed:
        // "xxseed" also yields "seed".
        const std::string name = word.size() > 2 ? word.substr(2) : std::string();
        bool isKnown = false;
        for (std::string_view k : known)
            isKnown = isKnown || k == name;
        if (!word.starts_with("--") || !isKnown)
            throw OptionError("unknown option " + quoted_argument(word) + " (known: " + known_list(known) + ")");
        if (options.contains(name))
            throw OptionError("--" + name + " is given twice");
        if (i + 1 >= args.size())
            throw OptionError("--" + name + " needs a value");
        options.emplace(name, args[i + 1]);
    }
    return options;
}

bool read_int32(std::string_view text, std::int32_t& value)
{
    text = trimmed(text);
    // from_chars takes a minus but no plus, so one plus is removed. "+-5" keeps its plus and is
    // refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    // Wider than the result, so 3000000000 parses and then fails the range test. "12x" fails
    // because end stops before the x.
    long long wide = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

std::int32_t option_number(const Options& options, std::string_view name, std::int32_t min, std::int32_t max)
{
    // An option not given reads as empty text and is refused, so callers with a default test
    // contains first.
    const std::string text = option_text(options, name);
    std::int32_t value = 0;
    if (!read_int32(text, value))
        throw OptionError("--" + std::string(name) + " needs a whole number, not " + quoted_argument(text));
    if (value < min || value > max)
        throw OptionError("--" + std::string(name) + " must be " + std::to_string(min) + " to " + std::to_string(max) +
                          ", not " + std::to_string(value));
    return value;
}

std::string option_text(const Options& options, std::string_view name)
{
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}
