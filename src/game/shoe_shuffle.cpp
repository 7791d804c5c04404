#include "game/shoe_shuffle.h"

#include "game/bit_select.h"
#include "game/random_below.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

constexpr int kWordBits = 64;
constexpr int kWords = ShoeShuffle::kMaxCards / kWordBits;

// The free places of word `word` of a set of places 0..n-1, as its bits.
constexpr std::uint64_t free_bits_of_word(int n, int word)
{
    const int bits = std::clamp(n - word * kWordBits, 0, kWordBits);
    return bits == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// A word's places in order, as a list of free places starts.
inline constexpr auto kPlacesInOrder = [] {
    std::array<std::uint8_t, kWordBits> places{};
    for (int i = 0; i < kWordBits; ++i)
        places[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return places;
}();

// The k-th free place of a word by one of the two selects of bit_select.h.
struct PortableSelect {
    std::uint64_t operator()(std::uint64_t x, unsigned rank) const { return select_bit_portable(x, rank); }
};

#if defined(__x86_64__) && defined(__GNUC__)
struct DepositSelect {
    std::uint64_t operator()(std::uint64_t x, unsigned rank) const { return select_bit_deposit(x, rank); }
};
#endif

// The free places of each 64-place word as its bits; the k-th free place of a word is found by
// a select.
template <class Select>
class FreeBits {
public:
    explicit FreeBits(int n)
    {
        for (int w = 0; w < kWords; ++w)
            words_[w] = free_bits_of_word(n, w);
    }

    int count(int word) const { return __builtin_popcountll(words_[word]); }

    // Takes the free place of rank `rank` in `word` and returns its place in the word.
    int take(int word, unsigned rank)
    {
        const std::uint64_t bit = Select{}(words_[word], rank);
        words_[word] ^= bit;
        return __builtin_ctzll(bit);
    }

private:
    std::uint64_t words_[kWords];
};

#if defined(__SSE2__)
// Moves the 64 bytes after `at` one byte towards it, 16 at a time (each load before the store
// that overlaps it).
inline void move_down_one(std::uint8_t* at)
{
    for (int chunk = 0; chunk < 64; chunk += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + chunk),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + chunk + 1)));
}
#if defined(__x86_64__) && defined(__GNUC__)
// The upper 128 bits of `x` in the lower, anything above (what moves into a list's last place,
// past its free places after the move): one extract, where a 128-bit permute is several
// operations on processors that do 256-bit work in halves (AMD family 23's first models).
__attribute__((target("avx2"))) inline __m256i upper_half(__m256i x)
{
    return _mm256_castsi128_si256(_mm256_extracti128_si256(x, 1));
}

// Where each rank of a 64-place list is kept for 256-bit moves: its second and third 16 places
// swapped, so that each 256-bit half holds places 32 apart, and moving the list needs one shuffle
// across the halves, not two. Its own inverse.
constexpr int interleaved(int rank)
{
    const int swap = ((rank >> 1) ^ rank) & 16;
    return rank ^ (swap | swap << 1);
}
inline constexpr auto kInterleaved = [] {
    std::array<std::uint8_t, kWordBits> at{};
    for (int rank = 0; rank < kWordBits; ++rank)
        at[static_cast<std::size_t>(rank)] = static_cast<std::uint8_t>(interleaved(rank));
    return at;
}();

// Moves the places of an interleaved 64-place list from the rank on (one above it) down one, in
// 256-bit registers, with the rank in every byte of `ranks`: the list is read and written whole,
// at the same addresses every time, so a read gets the last write straight from the store queue
// instead of waiting for it to reach the cache, as a read at another offset would.
__attribute__((target("avx2"))) inline void move_down_one_interleaved(std::uint8_t* list, __m256i ranks)
{
    __m256i* const halves = reinterpret_cast<__m256i*>(list);
    const __m256i low = _mm256_load_si256(halves);       // ranks 0..15 and 32..47
    const __m256i high = _mm256_load_si256(halves + 1);  // ranks 16..31 and 48..63
    // Each 16 places one place on, with the first of the 16 after them at their end.
    const __m256i lowOn = _mm256_alignr_epi8(high, low, 1);
    const __m256i highOn = _mm256_alignr_epi8(upper_half(low), high, 1);
    // One above each place's rank: the place moves when that is above the rank taken.
    const __m256i lowAbove = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 33, 34, 35, 36, 37,
                                              38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48);
    const __m256i highAbove = _mm256_add_epi8(lowAbove, _mm256_set1_epi8(16));
    _mm256_store_si256(halves, _mm256_blendv_epi8(low, lowOn, _mm256_cmpgt_epi8(lowAbove, ranks)));
    _mm256_store_si256(halves + 1, _mm256_blendv_epi8(high, highOn, _mm256_cmpgt_epi8(highAbove, ranks)));
}
// The same with the rank in the low byte of `rank`, or in `rank`.
__attribute__((target("avx2"))) inline void move_down_one_interleaved(std::uint8_t* list, __m128i rank)
{
    move_down_one_interleaved(list, _mm256_broadcastb_epi8(rank));
}
__attribute__((target("avx2"))) inline void move_down_one_interleaved(std::uint8_t* list, unsigned rank)
{
    move_down_one_interleaved(list, _mm256_set1_epi8(static_cast<char>(rank)));
}
#endif

// The free places of each 64-place word as the list of their places in the word, in order (or,
// `Wide`, interleaved and moved in 256-bit registers): the k-th is read, and the ones after it
// move down one. No select, so no bit deposit: as fast on every processor. Each list has room for
// a whole move past its end.
template <bool Wide>
class FreeLists {
public:
    explicit FreeLists(int n)
    {
        for (int w = 0; w * kWordBits < n; ++w) {
            std::copy(kFreshList.begin(), kFreshList.end(), lists_[w]);
            std::fill(lists_[w] + kWordBits, lists_[w] + kRoom, std::uint8_t{0});
        }
    }

    int take(int word, unsigned rank)
    {
        std::uint8_t* const list = lists_[word];
#if defined(__x86_64__) && defined(__GNUC__)
        if constexpr (Wide) {
            const int place = list[kInterleaved[rank]];
            move_down_one_interleaved(list, rank);
            return place;
        }
#endif
        const int place = list[rank];
        move_down_one(list + rank);
        return place;
    }

private:
    static constexpr int kRoom = 2 * kWordBits;
#if defined(__x86_64__) && defined(__GNUC__)
    static constexpr const auto& kFreshList = Wide ? kInterleaved : kPlacesInOrder;
#else
    static constexpr const auto& kFreshList = kPlacesInOrder;
#endif

    alignas(64) std::uint8_t lists_[kWords][kRoom];
};

// Places 0..n-1 not taken yet, word by word in the caller's `Words`, with the running count of
// places up to each 64-place word in 16-bit lanes: one comparison per 8 words finds the word of
// the k-th place, and adding its result moves every count from that word on.
template <int Vectors, class WordsT>
class OrderStatistics {
public:
    using Words = WordsT;
    OrderStatistics(int n, Words& words) : words_(words)
    {
        alignas(16) std::uint16_t upTo[8 * Vectors];
        for (int w = 0; w < 8 * Vectors; ++w)
            upTo[w] = static_cast<std::uint16_t>(std::min(n, (w + 1) * kWordBits));
        for (int v = 0; v < Vectors; ++v)
            upTo_[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(upTo + 8 * v));
    }

    int take(std::uint32_t k)
    {
        const __m128i key = _mm_set1_epi16(static_cast<short>(k));
        std::uint64_t beyond = 0;
        __m128i before = _mm_setzero_si128();
        for (int v = 0; v < Vectors; ++v) {
            const __m128i past = _mm_cmpgt_epi16(upTo_[v], key);
            beyond |= std::uint64_t(unsigned(_mm_movemask_epi8(past))) << (16 * v);
            before = _mm_max_epi16(before, _mm_andnot_si128(past, upTo_[v]));
            upTo_[v] = _mm_add_epi16(upTo_[v], past);
        }
        before = _mm_max_epi16(before, _mm_shuffle_epi32(before, 0x4e));
        before = _mm_max_epi16(before, _mm_shuffle_epi32(before, 0xb1));
        before = _mm_max_epi16(before, _mm_srli_epi32(before, 16));
        const int word = __builtin_ctzll(beyond) / 2;
        return word * kWordBits + words_.take(word, k - static_cast<std::uint32_t>(_mm_cvtsi128_si32(before) & 0xffff));
    }

private:
    Words& words_;
    __m128i upTo_[Vectors];
};

#if defined(__x86_64__) && defined(__GNUC__)
// The smallest of eight unsigned 16-bit lanes in the low 16 bits, and its lane (the first of
// equal ones) in the 3 above, on processors with SSE4.1 (checked before use).
__attribute__((target("sse4.1"))) inline __m128i min_and_lane(__m128i x)
{
    return _mm_minpos_epu16(x);
}

// The lanes of SmallOrderStatistics: the last word in the first lane.
constexpr int kLanes = 8;
constexpr int word_of_lane(int lane)
{
    return kLanes - 1 - lane;
}

// The first place of each lane's word.
inline constexpr auto kFirstPlaceOfLane = [] {
    std::array<std::uint16_t, kLanes> first{};
    for (int lane = 0; lane < kLanes; ++lane)
        first[static_cast<std::size_t>(lane)] = static_cast<std::uint16_t>(word_of_lane(lane) * kWordBits);
    return first;
}();

// The free places of each word of a SmallOrderStatistics as its bits, found by the bit deposit.
class LaneBits {
public:
    explicit LaneBits(int n)
    {
        for (int lane = 0; lane < kLanes; ++lane)
            words_[lane] = free_bits_of_word(n, word_of_lane(lane));
    }

    // Takes the place of rank `rankAndLane & 63` in the word of lane `rankAndLane >> 16`
    // (the rank is below 64, all the shift reads) and returns its place in the set.
    int take(std::uint32_t rankAndLane, __m128i)
    {
        const std::size_t lane = rankAndLane >> 16;
        const std::uint64_t bit = select_bit_deposit(words_[lane], rankAndLane & (kWordBits - 1));
        words_[lane] ^= bit;
        return kFirstPlaceOfLane[lane] + __builtin_ctzll(bit);
    }

private:
    std::uint64_t words_[kLanes];
};

// Moves the places of a list of at most 32 places in order from the rank (in the low byte of
// `rank`) on down one: the list's first 256 bits alone.
__attribute__((target("avx2"))) inline void move_down_one_narrow(std::uint8_t* list, __m128i rank)
{
    __m256i* const half = reinterpret_cast<__m256i*>(list);
    const __m256i places = _mm256_load_si256(half);
    const __m256i on = _mm256_alignr_epi8(upper_half(places), places, 1);
    const __m256i above = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    _mm256_store_si256(half, _mm256_blendv_epi8(places, on, _mm256_cmpgt_epi8(above, _mm256_broadcastb_epi8(rank))));
}

// The lists of the words of a SmallOrderStatistics, by lane, each fresh list laid out as
// `fresh` and its word's first place kept after it, at the address the take already has.
class LaneListStore {
protected:
    LaneListStore(int n, const std::array<std::uint8_t, kWordBits>& fresh)
    {
        for (int lane = 0; lane < kLanes; ++lane)
            if (word_of_lane(lane) * kWordBits < n) {
                std::copy(fresh.begin(), fresh.end(), lists_[lane]);
                const std::uint16_t first = kFirstPlaceOfLane[lane];
                __builtin_memcpy(lists_[lane] + kWordBits, &first, sizeof first);
            }
    }

    std::uint8_t* list_of(std::uint32_t rankAndLane)
    {
        // The rank is below 512, so this is the lane times a list's 128 bytes: one shift.
        static_assert(sizeof lists_[0] == 1 << (16 - 9));
        return &lists_[0][0] + (rankAndLane >> 9);
    }
    // The place in the set kept at `position` of `list`: a 16-bit sum, so that the word's first
    // place is added straight from memory.
    static std::uint16_t place_at(const std::uint8_t* list, std::size_t position)
    {
        std::uint16_t first;
        __builtin_memcpy(&first, list + kWordBits, sizeof first);
        return static_cast<std::uint16_t>(first + list[position]);
    }

    alignas(64) std::uint8_t lists_[kLanes][2 * kWordBits]{};
};

// The free places of each word of a SmallOrderStatistics as the interleaved list of their
// places, moved in 256-bit registers, the rank spread over a register straight from the vector
// it is found in. Once no word has more than 32 places free, the lists can be narrowed: each
// one's first 32 places in order, moved in one register.
class LaneLists : LaneListStore {
public:
    explicit LaneLists(int n) : LaneListStore(n, kInterleaved) {}

    // As LaneBits::take, with the rank in the low byte of `rankVector` too.
    std::uint16_t take(std::uint32_t rankAndLane, __m128i rankVector)
    {
        std::uint8_t* const list = list_of(rankAndLane);
        const std::uint16_t place = place_at(list, kInterleaved[rankAndLane & 0xffff]);
        move_down_one_interleaved(list, rankVector);
        return place;
    }

    __attribute__((target("avx2"))) void narrow()
    {
        for (auto& list : lists_) {
            __m256i* const halves = reinterpret_cast<__m256i*>(list);
            _mm256_store_si256(
                halves, _mm256_permute2x128_si256(_mm256_load_si256(halves), _mm256_load_si256(halves + 1), 0x20));
        }
    }

    // As take, on lists narrowed.
    std::uint16_t take_narrow(std::uint32_t rankAndLane, __m128i rankVector)
    {
        std::uint8_t* const list = list_of(rankAndLane);
        const std::uint16_t place = place_at(list, rankAndLane & 0xffff);
        move_down_one_narrow(list, rankVector);
        return place;
    }
};

// One 16-byte block of a list in order, moved from the rank (in every byte of `ranks`) on down
// one with `next` its next block; `above` is one above each of the block's ranks.
__attribute__((target("sse4.1"))) inline __m128i block_moved(__m128i block, __m128i next, __m128i above, __m128i ranks)
{
    return _mm_blendv_epi8(block, _mm_alignr_epi8(next, block, 1), _mm_cmpgt_epi8(above, ranks));
}

// LaneLists for processors with 128-bit vectors alone (SSE4.1, checked before use): each list in
// order, moved in aligned 16-byte blocks (four, or the first two once narrowed), which measured
// faster than the portable move's reads across its last writes.
class LaneBlockLists : LaneListStore {
public:
    explicit LaneBlockLists(int n) : LaneListStore(n, kPlacesInOrder) {}

    std::uint16_t take(std::uint32_t rankAndLane, __m128i rankVector)
    {
        return take_moving<kWordBits / 16>(rankAndLane, rankVector);
    }
    // Already in order: a narrowed list is its first two blocks.
    void narrow() {}
    std::uint16_t take_narrow(std::uint32_t rankAndLane, __m128i rankVector)
    {
        return take_moving<kWordBits / 32>(rankAndLane, rankVector);
    }

private:
    template <int Blocks>
    __attribute__((target("sse4.1"))) std::uint16_t take_moving(std::uint32_t rankAndLane, __m128i rankVector)
    {
        std::uint8_t* const list = list_of(rankAndLane);
        const std::uint16_t place = place_at(list, rankAndLane & 0xffff);
        const __m128i ranks = _mm_shuffle_epi8(rankVector, _mm_setzero_si128());
        __m128i* const blocks = reinterpret_cast<__m128i*>(list);
        __m128i block[Blocks + 1];
        for (int b = 0; b < Blocks; ++b)
            block[b] = _mm_load_si128(blocks + b);
        block[Blocks] = _mm_setzero_si128();
        const __m128i above = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        for (int b = 0; b < Blocks; ++b)
            _mm_store_si128(blocks + b,
                            block_moved(block[b], block[b + 1],
                                        _mm_add_epi8(above, _mm_set1_epi8(static_cast<char>(16 * b))), ranks));
        return place;
    }
};

// The same for up to 512 places, with the count of places before each word instead, by lane:
// the k-th place is in the word of the smallest k - before that does not go below zero, and
// that difference is its rank in the word, so the processor's minimum-position instruction
// finds both at once. An empty word has the count of the next one, which comes first in the
// lanes and so wins. `LaneWords` keeps the words by lane too, so the lane found is their index
// as it is, and gets the minimum-position result whole (its rank in the low 16 bits): no
// arithmetic on the word's number, no trip through a general register for the rank.
template <class LaneWords>
class SmallOrderStatistics {
public:
    static constexpr int kMaxPlaces = kLanes * kWordBits;
    using Words = LaneWords;

    SmallOrderStatistics(int n, Words& words) : words_(words)
    {
        alignas(16) std::uint16_t before[kLanes];
        for (int lane = 0; lane < kLanes; ++lane) {
            const int word = word_of_lane(lane);
            // A word past the end: always beyond the k-th place, however many are taken.
            before[lane] = static_cast<std::uint16_t>(word * kWordBits < n ? word * kWordBits : 0x7fff);
        }
        before_ = _mm_load_si128(reinterpret_cast<const __m128i*>(before));
    }

    int take(std::uint32_t k)
    {
        const __m128i found = find(k);
        return words_.take(static_cast<std::uint32_t>(_mm_cvtsi128_si32(found)), found);
    }

    // Whether no word has more than `most` places free, with `free` free in all.
    __attribute__((target("ssse3"))) bool words_at_most(int free, int most) const
    {
        const __m128i all = _mm_set1_epi16(static_cast<short>(free));
        // The count before each lane's next word: the one before it in the lanes, or all the
        // free places past the last word (and for a word past the end).
        const __m128i beforeNext = _mm_min_epi16(_mm_alignr_epi8(before_, all, 14), all);
        const __m128i above = _mm_cmpgt_epi16(_mm_sub_epi16(beforeNext, before_),
                                              _mm_set1_epi16(static_cast<short>(most)));
        return _mm_movemask_epi8(above) == 0;
    }
    // For Words that narrow (LaneLists): once words_at_most(free, 32).
    void narrow() { words_.narrow(); }
    int take_narrow(std::uint32_t k)
    {
        const __m128i found = find(k);
        return words_.take_narrow(static_cast<std::uint32_t>(_mm_cvtsi128_si32(found)), found);
    }

private:
    // The lane of the k-th place's word and its rank there, as min_and_lane gives them, and
    // that place no longer counted.
    __m128i find(std::uint32_t k)
    {
        const __m128i key = _mm_set1_epi16(static_cast<short>(k));
        const __m128i found = min_and_lane(_mm_sub_epi16(key, before_));
        before_ = _mm_add_epi16(before_, _mm_cmpgt_epi16(before_, key));
        return found;
    }

    LaneWords& words_;
    __m128i before_;
};
#endif
#else
// The same without vector instructions: the word of the k-th place is found by counting the
// places of the words before it.
template <int Vectors, class WordsT>
class OrderStatistics {
public:
    using Words = WordsT;
    OrderStatistics(int, Words& words) : words_(words) {}

    int take(std::uint32_t k)
    {
        int w = 0;
        for (int count; k >= unsigned(count = words_.count(w)); ++w)
            k -= unsigned(count);
        return w * kWordBits + words_.take(w, k);
    }

private:
    Words& words_;
};
#endif

#if defined(__SSE2__)
// Four draws of the index loop at once, for the ranges n, n-1, n-2 and n-3 (n at least 4): the
// high halves of the four products, or false when a number may be rejected (a low half below
// its range), which the one-by-one loop then handles.
bool draw_four(const std::uint32_t* numbers, std::uint32_t n, std::uint32_t* draws)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(numbers));
    const __m128i ranges = _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(n)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i even = _mm_mul_epu32(x, ranges);  // the 64-bit products of lanes 0 and 2
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(ranges, 32));  // lanes 1 and 3
    const __m128i lowHalves = _mm_set1_epi64x(0xffffffff);
    const __m128i high = _mm_or_si128(_mm_srli_epi64(even, 32), _mm_andnot_si128(lowHalves, odd));
    const __m128i low = _mm_or_si128(_mm_and_si128(even, lowHalves), _mm_slli_epi64(odd, 32));
    // Unsigned comparison with the signed instruction: both sides with their top bit flipped.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i below = _mm_cmplt_epi32(_mm_xor_si128(low, flip), _mm_xor_si128(ranges, flip));
    if (_mm_movemask_epi8(below) != 0)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(draws), high);
    return true;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Eight draws at once with 256-bit vectors, as draw_four does four, for the ranges in `ranges`
// (n, n-1, ..., n-7, with n at least 8; and again in `flippedRanges` with their top bit flipped),
// on processors that have them (checked before use).
__attribute__((target("avx2"))) bool draw_eight(const std::uint32_t* numbers, __m256i ranges, __m256i flippedRanges,
                                                std::uint32_t* draws)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers));
    const __m256i even = _mm256_mul_epu32(x, ranges);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(ranges, 32));
    // Odd lanes' halves from `odd`, even ones' from `even`.
    const __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xaa);
    const __m256i low = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xaa);
    const __m256i flip = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i below = _mm256_cmpgt_epi32(flippedRanges, _mm256_xor_si256(low, flip));
    if (_mm256_movemask_epi8(below) != 0)
        return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(draws), high);
    return true;
}

// draw_eight over the first `usable` numbers while it draws them all, in one call: returns how
// many numbers it used.
__attribute__((target("avx2"))) int draw_eights(const std::uint32_t* numbers, int usable, std::uint32_t n,
                                                std::uint32_t* draws)
{
    const __m256i eight = _mm256_set1_epi32(8);
    __m256i ranges = _mm256_sub_epi32(_mm256_set1_epi32(static_cast<int>(n)),
                                      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i flippedRanges = _mm256_xor_si256(ranges, _mm256_set1_epi32(static_cast<int>(0x80000000u)));
    int used = 0;
    for (; used + 8 <= usable; used += 8) {
        if (!draw_eight(numbers + used, ranges, flippedRanges, draws + used))
            break;
        ranges = _mm256_sub_epi32(ranges, eight);
        flippedRanges = _mm256_sub_epi32(flippedRanges, eight);
    }
    return used;
}

bool has_wide_vectors()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool has_sse41()
{
    static const bool has = __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

// What runs after each move of a card: nothing, or the caller's function.
struct NoMove {
    void operator()() const {}
};
struct CallMove {
    const std::function<void()>& onMove;
    void operator()() const { onMove(); }
};

// The four passes' cards taken side by side (they do not depend on each other), so one pass's
// search overlaps the next one's: taken[p][i] is the place of the draws[p][i]-th card not
// taken yet in pass p.
template <class Statistics, class OnMove>
void take_passes(const std::array<std::uint32_t, ShoeShuffle::kMaxCards>* draws,
                 std::array<std::uint16_t, ShoeShuffle::kMaxCards>* taken, int n, OnMove onMove)
{
    static_assert(ShoeShuffle::kPasses == 4);
    // Each pass's words apart from its counts: a set holding both stayed in memory, counts
    // and all; alone, the counts stay in registers.
    typename Statistics::Words firstWords(n), secondWords(n), thirdWords(n), backWords(n);
    Statistics first(n, firstWords), second(n, secondWords), third(n, thirdWords), back(n, backWords);
    const auto count = static_cast<std::size_t>(n);
    std::size_t i = 0;
    // The i-th card of each pass, from the words narrowed or not.
    auto turn = [&](auto narrowed) {
        const auto take = [&](Statistics& pass, std::uint32_t k) {
            if constexpr (decltype(narrowed)::value)
                return pass.take_narrow(k);
            else
                return pass.take(k);
        };
        taken[0][i] = static_cast<std::uint16_t>(take(first, draws[0][i]));
        onMove();
        taken[1][i] = static_cast<std::uint16_t>(take(second, draws[1][i]));
        onMove();
        taken[2][i] = static_cast<std::uint16_t>(take(third, draws[2][i]));
        onMove();
        taken[3][i] = static_cast<std::uint16_t>(take(back, draws[3][i]));
        onMove();
    };
    if constexpr (requires(typename Statistics::Words & words) { words.narrow(); }) {
        // Whole lists until no word has more than half its places free (asked every 16 turns,
        // and so true too once fewer than 16 places are left), then the narrowed ones: about
        // the last 40 % of a pass.
        constexpr std::size_t kTurns = 16;
        constexpr int kHalf = kWordBits / 2;
        while (i + kTurns <= count) {
            for (const std::size_t end = i + kTurns; i < end; ++i)
                turn(std::false_type{});
            const int free = n - static_cast<int>(i);
            if (first.words_at_most(free, kHalf) && second.words_at_most(free, kHalf) &&
                third.words_at_most(free, kHalf) && back.words_at_most(free, kHalf))
                break;
        }
        first.narrow();
        second.narrow();
        third.narrow();
        back.narrow();
        // Two cards a turn: the loop's own count and test once for eight takes.
#pragma GCC unroll 2
        for (; i < count; ++i)
            turn(std::true_type{});
    } else {
#pragma GCC unroll 2
        for (; i < count; ++i)
            turn(std::false_type{});
    }
}

// Up to Small::kMaxPlaces places by `Small` (not void), more by OrderStatistics.
template <class Words, class Small, class OnMove>
void take_passes(const std::array<std::uint32_t, ShoeShuffle::kMaxCards>* draws,
                 std::array<std::uint16_t, ShoeShuffle::kMaxCards>* taken, int n, OnMove onMove)
{
    if constexpr (!std::is_void_v<Small>)
        if (n <= Small::kMaxPlaces) {
            take_passes<Small>(draws, taken, n, onMove);
            return;
        }
    const int vectors = (n + 8 * kWordBits - 1) / (8 * kWordBits);
    if (vectors <= 1)
        take_passes<OrderStatistics<1, Words>>(draws, taken, n, onMove);
    else if (vectors == 2)
        take_passes<OrderStatistics<2, Words>>(draws, taken, n, onMove);
    else
        take_passes<OrderStatistics<3, Words>>(draws, taken, n, onMove);
}

template <class Words, class Small = void>
void take_passes(const std::array<std::uint32_t, ShoeShuffle::kMaxCards>* draws,
                 std::array<std::uint16_t, ShoeShuffle::kMaxCards>* taken, int n, const std::function<void()>& onMove)
{
    if (onMove)
        take_passes<Words, Small>(draws, taken, n, CallMove{onMove});
    else
        take_passes<Words, Small>(draws, taken, n, NoMove{});
}

}  // namespace

// draws[i] = random_below(rng, count - i) for i from `first`, reading the generator's block
// directly; a number that may be rejected goes to random_below itself.
void ShoeShuffle::drawIndices(Indices& draws, int first, int count, Mt19937Block& rng)
{
    int i = first;
    while (i < count) {
        const std::span<const std::uint32_t> numbers = rng.pending();
        const int usable = std::min(static_cast<int>(numbers.size()), count - i);
        int used = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (usesWideVectors()) {
            used = draw_eights(numbers.data(), usable, static_cast<std::uint32_t>(count - i), draws.data() + i);
            i += used;
        }
#endif
#if defined(__SSE2__)
        for (; used + 4 <= usable; used += 4, i += 4)
            if (!draw_four(numbers.data() + used, static_cast<std::uint32_t>(count - i), draws.data() + i))
                break;
#endif
        for (; used < usable; ++used, ++i) {
            const auto n = static_cast<std::uint32_t>(count - i);
            const std::uint64_t product = std::uint64_t{numbers[static_cast<std::size_t>(used)]} * n;
            if (static_cast<std::uint32_t>(product) < n)
                break;
            draws[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(product >> 32);
        }
        rng.skip(used);
        if (used < usable) {
            draws[static_cast<std::size_t>(i)] = random_below(rng, static_cast<std::uint32_t>(count - i));
            ++i;
        }
    }
}

namespace {
#if defined(__x86_64__) && defined(__GNUC__)
// The cards taken with 256-bit vector instructions (fewer of them in the loops above), on
// processors that have them (and so SSE4.1): up to 512 places by SmallOrderStatistics, and with
// the bit deposit where it is fast.
__attribute__((target("avx2"), flatten)) void take_cards_wide(
    const std::array<std::uint32_t, ShoeShuffle::kMaxCards>* draws,
    std::array<std::uint16_t, ShoeShuffle::kMaxCards>* taken, int count, bool deposit,
    const std::function<void()>& onMove)
{
    if (deposit)
        take_passes<FreeBits<DepositSelect>, SmallOrderStatistics<LaneBits>>(draws, taken, count, onMove);
    else
        take_passes<FreeLists<true>, SmallOrderStatistics<LaneLists>>(draws, taken, count, onMove);
}

// The same with 128-bit vectors alone, on processors with SSE4.1 (checked before use): shoes of
// more than 512 cards as the portable instructions take them.
__attribute__((target("sse4.1"), flatten)) void take_cards_in_blocks(
    const std::array<std::uint32_t, ShoeShuffle::kMaxCards>* draws,
    std::array<std::uint16_t, ShoeShuffle::kMaxCards>* taken, int count, const std::function<void()>& onMove)
{
    take_passes<FreeLists<false>, SmallOrderStatistics<LaneBlockLists>>(draws, taken, count, onMove);
}
#endif
}  // namespace

void ShoeShuffle::takeCards(int count, const std::function<void()>& onMove)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (usesWideVectors()) {
        const bool deposit = instructions_ == Instructions::Fastest && bit_deposit_is_fast();
        take_cards_wide(draws_.data(), taken_.data(), count, deposit, onMove);
        return;
    }
    if (instructions_ != Instructions::Portable && has_sse41()) {
        take_cards_in_blocks(draws_.data(), taken_.data(), count, onMove);
        return;
    }
#endif
#if defined(__SSE2__)
    take_passes<FreeLists<false>>(draws_.data(), taken_.data(), count, onMove);
#else
    take_passes<FreeBits<PortableSelect>>(draws_.data(), taken_.data(), count, onMove);
#endif
}

bool ShoeShuffle::usesWideVectors() const
{
#if defined(__x86_64__) && defined(__GNUC__)
    return (instructions_ == Instructions::Fastest || instructions_ == Instructions::WithoutBitDeposit) &&
           has_wide_vectors();
#else
    return false;
#endif
}

int ShoeShuffle::startPass(std::size_t pass, int count)
{
    if (count < 0 || count > kMaxCards)
        throw std::invalid_argument("ShoeShuffle: too many cards");
    // The return pass takes its first card without a draw.
    if (pass != kPasses - 1 || count == 0)
        return 0;
    draws_[pass][0] = 0;
    return 1;
}

void ShoeShuffle::drawAll(int count, Mt19937Block& rng)
{
    for (std::size_t pass = 0; pass < kPasses; ++pass)
        drawIndices(draws_[pass], startPass(pass, count), count, rng);
}

std::span<const std::uint16_t> ShoeShuffle::order(int count, Mt19937Block& rng, const std::function<void()>& onMove)
{
    drawAll(count, rng);
    return layOut(count, onMove);
}

std::span<const std::uint16_t> ShoeShuffle::order(int count, const std::function<std::uint32_t(std::uint32_t)>& below,
                                                  const std::function<void()>& onMove)
{
    for (std::size_t pass = 0; pass < kPasses; ++pass)
        for (int i = startPass(pass, count); i < count; ++i)
            draws_[pass][static_cast<std::size_t>(i)] = below(static_cast<std::uint32_t>(count - i));
    return layOut(count, onMove);
}

std::span<const std::uint16_t> ShoeShuffle::layOut(int count, const std::function<void()>& onMove)
{
    takeCards(count, onMove);
    auto keep = [this](std::size_t i, std::uint16_t card) { order_[i] = card; };
    compose(count, keep);
    return std::span<const std::uint16_t>(order_).first(static_cast<std::size_t>(count));
}
