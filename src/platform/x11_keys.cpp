/*
 * Reads the keyboard and modifier tables from the X server once, in the constructor, and answers
 * lookups from that copy. The Num Lock mask found there shapes the lock variants that grabs use.
 * After a mapping change a new X11Keymap has to be built.
 */
#include "platform/x11_keys.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A key event's state also carries pointer button bits above these eight, which this mask drops.
constexpr uint16_t kAllModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                   XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
}  // namespace

X11Keymap::X11Keymap(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    firstKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, firstKeycode_, uint8_t(count)),
                                       nullptr),
        &std::free);
    // Without a reply keysymsPerKeycode_ stays 0, and keycode() then returns 0 for every symbol.
    if (mapping) {
        keysymsPerKeycode_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }

    // This searches keysyms_, so the keyboard mapping must be loaded by now.
    const xcb_keycode_t numLock = keycode(kKeysymNumLock);
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr), &std::free);
    if (!modifiers || numLock == 0)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // The keycodes come as eight rows of perModifier entries, one per modifier bit. Num Lock in
    // row 4 gives 1 << 4 = 0x10, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (std::find(codes + modifier * perModifier, codes + (modifier + 1) * perModifier, numLock) !=
            codes + (modifier + 1) * perModifier)
            numLockMask_ = uint16_t(1u << modifier);
    }
}

xcb_keycode_t X11Keymap::keycode(xcb_keysym_t keysym) const
{
    if (keysymsPerKeycode_ == 0)
        return 0;
    const auto found = std::find(keysyms_.begin(), keysyms_.end(), keysym);
    if (found == keysyms_.end())
        return 0;
    // With first keycode 8 and 7 symbols per key, index 413 gives 8 + 413 / 7 = 67.
    return xcb_keycode_t(firstKeycode_ + (found - keysyms_.begin()) / keysymsPerKeycode_);
}

std::vector<uint16_t> X11Keymap::lockVariants() const
{
    std::vector<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLockMask_ != 0 && numLockMask_ != XCB_MOD_MASK_LOCK) {
        variants.push_back(numLockMask_);
        variants.push_back(uint16_t(numLockMask_ | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

uint16_t effective_modifiers(uint16_t state, uint16_t numLockMask)
{
    // With Num Lock on Mod2, Ctrl and Num Lock held give 0x14, which comes down to 0x04, Control
    // alone.
    return uint16_t(state & kAllModifiers & ~(XCB_MOD_MASK_LOCK | numLockMask));
}
