// A second X client for the hotkey tests, in a process of its own.
//   x_client focus        maps a window, takes the keyboard focus, prints every key it gets
//   x_client grab 1,2,8   holds Ctrl+F1, F2, F8 on the root window (every lock state), prints
//                         "grabbed <keys it got>" and every key press the grabs bring
// It prints "ready" once set up and runs until it is ended.
//   x_client close ID     asks the window ID to close, as a window manager's close button does,
//                         and ends
//   x_client swap 1,12    swaps the key symbols of the keys that carry F1 and F12 in the
//                         server's keyboard mapping (as a layout change does), prints
//                         "swapped" and ends; a second swap puts them back
#include "platform/x11_keys.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

xcb_screen_t* screen_of(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number; ++i)
        xcb_screen_next(&screens);
    return screens.data;
}

// Takes the focus once the window is mapped.
void take_focus(xcb_connection_t* connection, xcb_screen_t* screen)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped)
            break;
    }
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void grab(xcb_connection_t* connection, xcb_screen_t* screen, const X11Keymap& keymap, const char* keys)
{
    std::string granted = "grabbed";
    for (const char* key = keys; *key;) {
        const int n = std::atoi(key);
        const xcb_keycode_t code = keymap.keycode(kKeysymF1 + xcb_keysym_t(n - 1));
        bool all = code != 0;
        for (uint16_t locks : keymap.lockVariants()) {
            xcb_generic_error_t* error = xcb_request_check(
                connection, xcb_grab_key_checked(connection, 0, screen->root, uint16_t(XCB_MOD_MASK_CONTROL | locks),
                                                 code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            all = all && !error;
            std::free(error);
        }
        if (all)
            granted += " " + std::to_string(n);
        const char* comma = std::strchr(key, ',');
        key = comma ? comma + 1 : key + std::strlen(key);
    }
    say(granted);
}

// Every client hears of the change as a MappingNotify event.
bool swap_keys(xcb_connection_t* connection, const X11Keymap& keymap, const char* keys)
{
    const int first = std::atoi(keys);
    const char* comma = std::strchr(keys, ',');
    const int second = comma ? std::atoi(comma + 1) : 0;
    const xcb_keycode_t a = keymap.keycode(kKeysymF1 + xcb_keysym_t(first - 1));
    const xcb_keycode_t b = keymap.keycode(kKeysymF1 + xcb_keysym_t(second - 1));
    if (a == 0 || b == 0)
        return false;
    const auto row = [&](xcb_keycode_t code, uint8_t& width) {
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, code, 1), nullptr);
        std::vector<xcb_keysym_t> syms;
        if (reply) {
            width = reply->keysyms_per_keycode;
            const xcb_keysym_t* data = xcb_get_keyboard_mapping_keysyms(reply);
            syms.assign(data, data + xcb_get_keyboard_mapping_keysyms_length(reply));
            std::free(reply);
        }
        return syms;
    };
    uint8_t width = 0;
    const std::vector<xcb_keysym_t> symsA = row(a, width), symsB = row(b, width);
    if (width == 0 || symsA.size() != width || symsB.size() != width)
        return false;
    xcb_change_keyboard_mapping(connection, 1, a, width, symsB.data());
    xcb_change_keyboard_mapping(connection, 1, b, width, symsA.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

// "F7 ctrl" for Ctrl+F7, the key code otherwise.
std::string key_name(const X11Keymap& keymap, const xcb_key_press_event_t& event)
{
    std::string name = "code " + std::to_string(event.detail);
    for (int n = 1; n <= 12; ++n) {
        if (keymap.keycode(kKeysymF1 + xcb_keysym_t(n - 1)) == event.detail)
            name = "F" + std::to_string(n);
    }
    if (effective_modifiers(event.state, keymap.numLockMask()) == XCB_MOD_MASK_CONTROL)
        name += " ctrl";
    return name;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// Waits for the server's answer: a request sent just before this client hangs up was seen to be
// dropped with the connection. False when the window is gone.
bool ask_to_close(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&message)));
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool focus = argc == 2 && std::strcmp(argv[1], "focus") == 0;
    const bool grabbing = argc == 3 && std::strcmp(argv[1], "grab") == 0;
    const bool closing = argc == 3 && std::strcmp(argv[1], "close") == 0;
    const bool swapping = argc == 3 && std::strcmp(argv[1], "swap") == 0;
    if (!focus && !grabbing && !closing && !swapping) {
        std::fprintf(stderr,
                     "usage: x_client focus | x_client grab 1,2,8 | x_client close WINDOW | x_client swap 1,12\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "x_client: no X server\n");
        return 1;
    }
    if (closing) {
        const bool sent = ask_to_close(connection, xcb_window_t(std::strtoul(argv[2], nullptr, 0)));
        xcb_disconnect(connection);
        return sent ? 0 : 1;
    }
    xcb_screen_t* screen = screen_of(connection, screenNumber);
    const X11Keymap keymap(connection);
    if (swapping) {
        const bool swapped = swap_keys(connection, keymap, argv[2]);
        say(swapped ? "swapped" : "not swapped");
        xcb_disconnect(connection);
        return swapped ? 0 : 1;
    }
    if (focus)
        take_focus(connection, screen);
    else
        grab(connection, screen, keymap, argv[2]);
    say("ready");
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            say("press " + key_name(keymap, *reinterpret_cast<xcb_key_press_event_t*>(event)));
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
