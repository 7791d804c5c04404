/*
 * Turns Ctrl plus a function key into a hotkey id by grabbing the key on the root window.
 * registerHotKey() finds the keycode, grabs it and records it in held_. Presses come back through
 * readEvents(), run by the socket notifier or a queued call, and keyPressed() looks the keycode up
 * in held_ before it calls deliver(). When the key mapping changes, keymap_ is rebuilt and the
 * held keys are registered again.
 */
#include "platform/x11_hotkeys.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

std::unique_ptr<X11Hotkeys> X11Hotkeys::connect()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() reports failure through this check, not with a null, and a failed connection
    // must still be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The roots come as a list, so the screen is reached by stepping: DISPLAY ":0.1" gives screen
    // number 1, one step from the first.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Hotkeys>(new X11Hotkeys(connection, screens.data->root));
}

X11Hotkeys::X11Hotkeys(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root), keymap_(connection)
{
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
}

X11Hotkeys::~X11Hotkeys()
{
    // The notifier watches the connection's descriptor, so it goes before that descriptor is
    // closed.
    notifier_.reset();
    // Closing the connection lets every grab of it go.
    xcb_disconnect(connection_);
}

bool X11Hotkeys::registerHotKey(quint16 id, int functionKey)
{
    // F5 looks up 0xffbe + 4 = 0xffc2. An out-of-range key is looked up too, but the check below
    // refuses it before anything is grabbed.
    const xcb_keycode_t keycode = keymap_.keycode(kKeysymF1 + xcb_keysym_t(functionKey - 1));
    const bool taken = std::any_of(held_.begin(), held_.end(),
                                   [&](const Held& h) { return h.id == id || h.keycode == keycode; });
    if (functionKey < 1 || functionKey > 12 || keycode == 0 || taken)
        return false;
    const bool granted = grab(keycode);
    if (granted)
        held_.push_back({id, functionKey, keycode});
    // Needed after a refusal as well, since the attempt made its round trips either way.
    readEventsLater();
    return granted;
}

bool X11Hotkeys::unregisterHotKey(quint16 id)
{
    const auto found = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
    if (found == held_.end())
        return false;
    ungrab(found->keycode);
    held_.erase(found);
    readEventsLater();
    return true;
}

bool X11Hotkeys::grab(xcb_keycode_t keycode)
{
    std::vector<uint16_t> granted;
    for (uint16_t locks : keymap_.lockVariants()) {
        const uint16_t modifiers = uint16_t(XCB_MOD_MASK_CONTROL | locks);
        // The checked request waits for the server's verdict, so a refusal is known before the
        // next variant is tried.
        xcb_generic_error_t* error = xcb_request_check(
            connection_,
            xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            break;
        }
        granted.push_back(modifiers);
    }
    if (granted.size() == keymap_.lockVariants().size())
        return true;
    // Held by another client, in one lock state at least: leave the combination to it.
    for (uint16_t modifiers : granted)
        xcb_ungrab_key(connection_, keycode, root_, modifiers);
    xcb_flush(connection_);
    return false;
}

void X11Hotkeys::ungrab(xcb_keycode_t keycode)
{
    // keymap_ must still be the one the key was grabbed with, or some lock variants would stay
    // grabbed.
    for (uint16_t locks : keymap_.lockVariants())
        xcb_ungrab_key(connection_, keycode, root_, uint16_t(XCB_MOD_MASK_CONTROL | locks));
    // A round trip, so the combination is free for others once this returns.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11Hotkeys::readEventsLater()
{
    // The notifier is the call's context, so a call still queued when the notifier is destroyed is
    // dropped.
    QMetaObject::invokeMethod(
        notifier_.get(), [this] { readEvents(); }, Qt::QueuedConnection);
}

void X11Hotkeys::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks an event sent by a client; the low seven hold the type.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS)
            keyPressed(*reinterpret_cast<xcb_key_press_event_t*>(event));
        std::free(event);
        if (type == XCB_MAPPING_NOTIFY)
            grabAgain();
    }
    // A broken connection's descriptor stays readable, and the notifier would fire without end.
    if (xcb_connection_has_error(connection_))
        notifier_->setEnabled(false);
}

void X11Hotkeys::keyPressed(const xcb_key_press_event_t& event)
{
    if (effective_modifiers(event.state, keymap_.numLockMask()) != XCB_MOD_MASK_CONTROL)
        return;
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [&](const Held& h) { return h.keycode == event.detail; });
    if (found != held_.end())
        deliver(event.event, found->id);
}

void X11Hotkeys::grabAgain()
{
    // Let go with the old mapping's lock variants, then hold again with the new one's.
    for (const Held& h : held_)
        ungrab(h.keycode);
    keymap_ = X11Keymap(connection_);
    // registerHotKey() refuses ids found in held_, so the list is emptied first. A key that can't
    // be grabbed under the new mapping drops out of it.
    std::vector<Held> held;
    held.swap(held_);
    for (const Held& h : held)
        registerHotKey(h.id, h.functionKey);
}
