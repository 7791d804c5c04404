#pragma once

#include "platform/hotkeys.h"
#include "platform/x11_keys.h"

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

// Hotkeys heard in every application: passive grabs of Ctrl+F<n> on the X server's root
// window, on a connection of their own, read by the Qt event loop of the thread that made it.
class X11Hotkeys : public Hotkeys {
public:
    // Connects to the X server DISPLAY names; none when there is no display or it refuses.
    static std::unique_ptr<X11Hotkeys> connect();
    ~X11Hotkeys() override;

    Reach reach() const override { return Reach::SystemWide; }
    bool registerHotKey(quint16 id, int functionKey) override;
    bool unregisterHotKey(quint16 id) override;

private:
    struct Held {
        quint16 id;
        int functionKey;
        xcb_keycode_t keycode;
    };

    X11Hotkeys(xcb_connection_t* connection, xcb_window_t root);
    // Grabs Ctrl+key with every lock variant; all or none.
    bool grab(xcb_keycode_t keycode);
    void ungrab(xcb_keycode_t keycode);
    // Round trips can leave events in the connection's queue, which the socket won't signal.
    void readEventsLater();
    void readEvents();
    void keyPressed(const xcb_key_press_event_t& event);
    // The keyboard's mapping changed (another layout): the grabs move to the keys that now
    // carry the function keys, and to the lock modifiers as they now are.
    void grabAgain();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    X11Keymap keymap_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Held> held_;
};
