#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// The keys of an X server's keyboard: which key code carries a key symbol, and which
// modifier bit Num Lock sets.
class X11Keymap {
public:
    explicit X11Keymap(xcb_connection_t* connection);

    // The key code of `keysym`, or 0 when no key carries it.
    xcb_keycode_t keycode(xcb_keysym_t keysym) const;
    // The modifier mask Num Lock sets, or 0 when no modifier carries it.
    uint16_t numLockMask() const { return numLockMask_; }
    // The modifier masks a grab must also cover so that Caps Lock and Num Lock don't matter.
    std::vector<uint16_t> lockVariants() const;

private:
    xcb_keycode_t firstKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    uint16_t numLockMask_ = 0;
};

// Key symbols of the combinations held as hotkeys.
inline constexpr xcb_keysym_t kKeysymF1 = 0xffbe;  // F2..F12 follow in order
inline constexpr xcb_keysym_t kKeysymNumLock = 0xff7f;

// The modifiers of a key event that count: Shift, Control, Alt and the rest, without the locks.
uint16_t effective_modifiers(uint16_t state, uint16_t numLockMask);
