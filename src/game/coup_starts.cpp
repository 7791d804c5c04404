#include "game/coup_starts.h"

#include "game/coup.h"
#include "game/third_card.h"

#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// The settling bits of a coup from the marks of its cards, without a branch on them (random
// in a shoe): `bankerDraws` 0 or 1, `banker3` the offset of the Banker's third card if he draws.
int settling_of(const std::uint8_t* marks, int bankerDraws, std::size_t banker3)
{
    constexpr unsigned kClass = static_cast<std::uint8_t>(~CoupStarts::kPictureMark);
    const int playerPair = ((marks[0] ^ marks[2]) & kClass) == 0;
    const int bankerPair = ((marks[1] ^ marks[3]) & kClass) == 0;
    const int picture = bankerDraws & (marks[banker3] >> 7);
    static_assert(CoupStarts::kPictureMark == 0x80);
    return playerPair * CoupStarts::kPlayerPairBit | bankerPair * CoupStarts::kBankerPairBit |
           picture * CoupStarts::kPictureBit;
}

#if defined(__x86_64__) && defined(__GNUC__)
// A table of bits by a row and a column below 16, as the low and the high byte of each row, to
// be looked up sixteen places at a time.
struct BitRows {
    std::array<std::uint8_t, 16> low{};
    std::array<std::uint8_t, 16> high{};

    constexpr void set(int row, int column)
    {
        auto& half = column < 8 ? low : high;
        half[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(1u << (column & 7));
    }
};

// Row P2, column B2: whether the Player draws.
constexpr BitRows kPlayerRows = [] {
    BitRows rows;
    for (int p2 = 0; p2 < 10; ++p2)
        for (int b2 = 0; b2 < 10; ++b2)
            if (player_draws(p2, b2))
                rows.set(p2, b2);
    return rows;
}();

// Row B2, column the Player's third card's value plus one (0 when he stood): whether the Banker
// draws, for a Player's two-card total of `p2`.
constexpr BitRows banker_rows(int p2)
{
    BitRows rows;
    for (int b2 = 0; b2 < 10; ++b2)
        for (int p3 = -1; p3 <= 9; ++p3)
            if (banker_draws(p2, b2, p3))
                rows.set(b2, p3 + 1);
    return rows;
}

constexpr bool same_rows(const BitRows& a, const BitRows& b)
{
    return a.low == b.low && a.high == b.high;
}

// The Banker's rule depends on the Player's total only through whether it is a natural: two
// tables, the one of P2 0 and the one of the first P2 that differs.
constexpr int kOtherBankerP2 = [] {
    int p2 = 1;
    while (p2 < 10 && same_rows(banker_rows(p2), banker_rows(0)))
        ++p2;
    return p2;
}();
constexpr std::array<BitRows, 2> kBankerRows = {banker_rows(0), banker_rows(kOtherBankerP2 % 10)};
static_assert([] {
    for (int p2 = 0; p2 < 10; ++p2)
        if (!same_rows(banker_rows(p2), kBankerRows[0]) && !same_rows(banker_rows(p2), kBankerRows[1]))
            return false;
    return true;
}());

// By P2: 0xff where the Banker's rule is the second table's.
constexpr std::array<std::uint8_t, 16> kSecondBankerTable = [] {
    std::array<std::uint8_t, 16> second{};
    for (int p2 = 0; p2 < 10; ++p2)
        second[static_cast<std::size_t>(p2)] = same_rows(banker_rows(p2), kBankerRows[0]) ? 0 : 0xff;
    return second;
}();

__attribute__((target("avx2"))) inline __m256i table_of(const std::array<std::uint8_t, 16>& bytes)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())));
}

// 0xff in each byte whose row and column have their bit set in `rows`.
__attribute__((target("avx2"))) inline __m256i bit_of(const BitRows& rows, __m256i row, __m256i column)
{
    const std::array<std::uint8_t, 16> bitOfColumn = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const __m256i low = _mm256_shuffle_epi8(table_of(rows.low), row);
    const __m256i high = _mm256_shuffle_epi8(table_of(rows.high), row);
    const __m256i byte = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi8(column, _mm256_set1_epi8(7)));
    const __m256i bit = _mm256_shuffle_epi8(table_of(bitOfColumn), column);
    return _mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), bit);
}

// last_digit_of_sum, byte by byte.
__attribute__((target("avx2"))) inline __m256i last_digit(__m256i sum)
{
    return _mm256_sub_epi8(sum, _mm256_and_si256(_mm256_cmpgt_epi8(sum, _mm256_set1_epi8(9)), _mm256_set1_epi8(10)));
}

// The 32 bytes from `bytes` + k.
__attribute__((target("avx2"))) inline __m256i bytes_at(const std::uint8_t* bytes, int k)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + k));
}

// `bit` in each byte where the cards `a` and `b` places on from `marks` pair.
__attribute__((target("avx2"))) inline __m256i pair_bits(const std::uint8_t* marks, int a, int b, int bit)
{
    const __m256i classMask = _mm256_set1_epi8(static_cast<char>(~CoupStarts::kPictureMark));
    const __m256i same = _mm256_cmpeq_epi8(_mm256_and_si256(bytes_at(marks, a), classMask),
                                           _mm256_and_si256(bytes_at(marks, b), classMask));
    return _mm256_and_si256(same, _mm256_set1_epi8(static_cast<char>(bit)));
}

// The coups of 32 places at a time, as CoupStarts::findAt finds them one by one.
__attribute__((target("avx2"))) void find_wide(const std::uint8_t* values, const std::uint8_t* marks, std::size_t first,
                                               std::size_t last, std::uint8_t* cardsOut, std::uint8_t* totalsOut,
                                               std::uint8_t* shapeOut)
{
    const __m256i one = _mm256_set1_epi8(1);
    for (std::size_t j = first; j <= last; j += 32) {
        const __m256i v4 = bytes_at(values + j, 4);
        const __m256i p2 = last_digit(_mm256_add_epi8(bytes_at(values + j, 0), bytes_at(values + j, 2)));
        const __m256i b2 = last_digit(_mm256_add_epi8(bytes_at(values + j, 1), bytes_at(values + j, 3)));
        const __m256i playerDraws = bit_of(kPlayerRows, p2, b2);
        const __m256i p3Column = _mm256_and_si256(playerDraws, _mm256_add_epi8(v4, one));
        const __m256i bankerDraws = _mm256_blendv_epi8(bit_of(kBankerRows[0], b2, p3Column),
                                                       bit_of(kBankerRows[1], b2, p3Column),
                                                       _mm256_shuffle_epi8(table_of(kSecondBankerTable), p2));
        const __m256i banker3 = _mm256_blendv_epi8(v4, bytes_at(values + j, 5), playerDraws);
        const __m256i ptotal = last_digit(_mm256_add_epi8(p2, _mm256_and_si256(v4, playerDraws)));
        const __m256i btotal = last_digit(_mm256_add_epi8(b2, _mm256_and_si256(banker3, bankerDraws)));
        const __m256i twice = _mm256_add_epi8(ptotal, ptotal);
        const __m256i eight = _mm256_add_epi8(_mm256_add_epi8(twice, twice), _mm256_add_epi8(twice, twice));
        const __m256i totals = _mm256_add_epi8(_mm256_add_epi8(eight, twice), btotal);
        const __m256i cards = _mm256_sub_epi8(_mm256_sub_epi8(_mm256_set1_epi8(4), playerDraws), bankerDraws);

        const __m256i bankerMark = _mm256_blendv_epi8(bytes_at(marks + j, 4), bytes_at(marks + j, 5), playerDraws);
        const __m256i picture = _mm256_and_si256(
            _mm256_and_si256(bankerDraws, _mm256_cmpgt_epi8(_mm256_setzero_si256(), bankerMark)),
            _mm256_set1_epi8(CoupStarts::kPictureBit));
        const __m256i settling = _mm256_or_si256(
            _mm256_or_si256(pair_bits(marks + j, 0, 2, CoupStarts::kPlayerPairBit),
                            pair_bits(marks + j, 1, 3, CoupStarts::kBankerPairBit)),
            picture);
        const __m256i draws = _mm256_or_si256(_mm256_and_si256(playerDraws, one),
                                              _mm256_and_si256(bankerDraws, _mm256_set1_epi8(2)));
        // Bytes have no shift: the settling bits times four, as two doublings.
        const __m256i settling2 = _mm256_add_epi8(settling, settling);
        const __m256i shape = _mm256_or_si256(_mm256_add_epi8(settling2, settling2), draws);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cardsOut + j), cards);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(totalsOut + j), totals);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(shapeOut + j), shape);
    }
}
#endif

}  // namespace

void CoupStarts::resize(std::size_t places)
{
    // Room for the last block of 32 that the vectors write whole.
    if (cards_.size() < places + 32) {
        cards_.resize(places + 32);
        totals_.resize(places + 32);
        shape_.resize(places + 32);
    }
}

void CoupStarts::find([[maybe_unused]] const std::uint8_t* values, [[maybe_unused]] const std::uint8_t* marks,
                      std::size_t first, std::size_t last, bool wide)
{
    resize(last + 1);
    if (!wide || first > last)
        return;
#if defined(__x86_64__) && defined(__GNUC__)
    find_wide(values, marks, first, last, cards_.data(), totals_.data(), shape_.data());
#endif
}

int CoupStarts::findAt(const int* cards, const std::uint8_t* values, const std::uint8_t* marks, std::size_t place)
{
    Coup coup;
    const int taken = deal_coup_from(cards + place, values + place, coup);
    const int playerDraws = coup.cards[2] != 0;
    const int bankerDraws = coup.cards[5] != 0;
    cards_[place] = static_cast<std::uint8_t>(taken);
    totals_[place] = static_cast<std::uint8_t>(coup.ptotal * 10 + coup.btotal);
    shape_[place] = static_cast<std::uint8_t>(
        settling_of(marks + place, bankerDraws, 4 + static_cast<std::size_t>(playerDraws)) << 2 | playerDraws |
        bankerDraws << 1);
    return taken;
}
