#include "game/grade.h"

#include <array>

int grade_level(qint64 grade)
{
    // Level 10 above the first threshold, level 2 above the last; level 1 otherwise.
    static constexpr std::array<qint64, 9> kAbove{100'000'000, 10'000'000, 1'000'000, 100'000, 10'000,
                                                  5'000,       1'000,      500,       100};
    for (size_t i = 0; i < kAbove.size(); ++i)
        if (grade > kAbove[i])
            return static_cast<int>(10 - i);
    return 1;
}
