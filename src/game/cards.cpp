/*
 * Keeps the unshuffled deck order as one list of card codes.
 */
#include "game/cards.h"

const std::array<int, kDeckSize>& master_deck()
{
    // Static storage keeps the returned reference valid after the call; each code appears once.
    static const std::array<int, kDeckSize> deck{32,  33, 34, 35, 303, 401, 36,  37,  38,  39, 40,  17,  18,
                                                 19,  20, 21, 22, 43,  44,  103, 201, 202, 23, 24,  25,  26,
                                                 10,  30, 31, 41, 42,  203, 301, 45,  46,  47, 48,  49,  101,
                                                 102, 11, 12, 13, 14,  15,  16,  27,  28,  29, 302, 402, 403};
    return deck;
}
