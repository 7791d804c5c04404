/*
 * Tells whether PDEP is quick on the running processor, from its CPUID vendor and family; the
 * first call's answer is kept for later ones, and builds for other targets or compilers answer
 * false.
 */
#include "game/bit_select.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
bool check_bit_deposit()
{
    if (!__builtin_cpu_supports("bmi2"))
        return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return false;
    // The vendor's name, in the order ebx, edx, ecx: "AuthenticAMD" or "HygonGenuine".
    const bool amd = ebx == 0x68747541u && edx == 0x69746e65u && ecx == 0x444d4163u;
    const bool hygon = ebx == 0x6f677948u && edx == 0x6e65476eu && ecx == 0x656e6975u;
    if (!amd && !hygon)
        return true;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const unsigned base = (eax >> 8) & 0xfu;
    // The extended family counts only when the base is 15: base 15 plus extended 10 gives 25,
    // which passes.
    const unsigned family = base == 0xfu ? base + ((eax >> 20) & 0xffu) : base;
    return family >= 25;
}
#endif

}  // namespace

bool bit_deposit_is_fast()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool fast = check_bit_deposit();
    return fast;
#else
    return false;
#endif
}
