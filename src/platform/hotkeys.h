#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// The message a held key combination sends to the main window; its first parameter is the
// identifier the combination was registered under.
inline constexpr unsigned WM_HOTKEY = 0x0312;

// A message handler of the main window: window handle, message, two parameters -> result.
using MessageHandler = std::function<qintptr(quintptr Handle, unsigned Msg, quintptr WParam, qintptr LParam)>;

// Key combinations held for the main window: Ctrl with a function key, reported to the
// window's message handler as WM_HOTKEY.
class Hotkeys {
public:
    // Where the combinations are heard: in every application (X11 grabs on the root window),
    // or only while the main window has the focus (no X server granted them).
    enum class Reach { SystemWide, MainWindowOnly };

    virtual ~Hotkeys() = default;

    virtual Reach reach() const = 0;
    // Holds Ctrl+F<functionKey> under `id`; false when it is not granted (another client
    // already holds it), which is no error.
    virtual bool registerHotKey(quint16 id, int functionKey) = 0;
    // Lets the combination held under `id` go; false when none was held.
    virtual bool unregisterHotKey(quint16 id) = 0;

    // Replaces the main window's message handler and returns the one it replaces; the first
    // one answers 0 to every message.
    MessageHandler setMessageHandler(MessageHandler handler);

protected:
    // Sends WM_HOTKEY for `id` to the current message handler.
    void deliver(quintptr handle, quint16 id);

private:
    MessageHandler handler_;
};

// The process's table of named identifiers for hotkeys: the same name gives the same
// 16-bit value (0xC000..0xFFFF) until it has been deleted as often as it was added.
quint16 GlobalAddAtom(const QString& name);
void GlobalDeleteAtom(quint16 atom);
