// The command line of tovix-sim, read without Qt: the engine's commands run in a program that
// never loads it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command's arguments, after the command word, as given (UTF-8).
using Arguments = std::vector<std::string>;
// Option values by name without the dashes.
using Options = std::map<std::string, std::string, std::less<>>;

// A command line that cannot be run; its message is shown as the usage error.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The "--name value" pairs of `args`. Throws OptionError for a name not in `known`, a name
// given twice, a missing value or a stray word.
Options read_options(const Arguments& args, std::initializer_list<std::string_view> known);

// Decimal text (surrounding blanks and a leading + allowed) as a 32-bit signed number; false
// for anything else, a value out of range included.
bool read_int32(std::string_view text, std::int32_t& value);

// The option's value as a whole number in min..max; throws OptionError otherwise.
std::int32_t option_number(const Options& options, std::string_view name, std::int32_t min, std::int32_t max);

// The option's value, or an empty text when it is not given.
std::string option_text(const Options& options, std::string_view name);

// Argument text fit to quote on one line of an error message: in quotes, its blanks simplified.
std::string quoted_argument(std::string_view text);

// Prints "tovix-sim: <message>" to standard error and returns 2.
int usage_error(std::string_view message);

// The most decks a command builds a shoe of; more is surely a typing error.
inline constexpr int kMaxDecks = 24;
