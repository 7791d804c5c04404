/*
 * Reads the burn count from the first card's code as text.
 */
#include "game/burn.h"

#include "base/errors.h"

#include <charconv>
#include <string>

int burn_count(int firstCard)
{
    if (firstCard > 90)
        return 10;
    char text[16];
    const auto length = std::to_chars(text, text + sizeof text, firstCard).ptr - text;
    // A one-digit code leaves NUL here, which fails the range test and throws.
    const char digit = length >= 2 ? text[1] : '\0';
    if (digit < '0' || digit > '9')
        throw ConversionError("'" + std::string(text + 1, length >= 2 ? 1 : 0) + "' is not a valid integer value");
    return digit == '0' ? 10 : digit - '0';
}
