/*
 * Offers Ctrl+F1 to Ctrl+F12 as Qt shortcuts of one window, each passing its id to deliver().
 * make_hotkeys() tries the X server first and uses these only when X11Hotkeys::connect() returns
 * none.
 */
#include "platform/window_hotkeys.h"

#include "platform/x11_hotkeys.h"

#include <QShortcut>

WindowHotkeys::WindowHotkeys(QWidget& window) : window_(&window) {}

WindowHotkeys::~WindowHotkeys()
{
    // The shortcuts are children of the window; if it died first, the QPointers are null and
    // delete does nothing.
    for (auto& [id, shortcut] : shortcuts_)
        delete shortcut.data();
}

bool WindowHotkeys::registerHotKey(quint16 id, int functionKey)
{
    if (!window_ || functionKey < 1 || functionKey > 12 || shortcuts_.count(id))
        return false;
    const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_F1 + functionKey - 1));
    // Two shortcuts on the same keys in one window would be ambiguous to Qt, which then doesn't
    // emit activated().
    for (const auto& [otherId, other] : shortcuts_) {
        if (other && other->key() == keys)
            return false;
    }
    auto* shortcut = new QShortcut(keys, window_.data());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [this, id] { deliver(window_ ? window_->effectiveWinId() : 0, id); });
    shortcuts_[id] = shortcut;
    return true;
}

bool WindowHotkeys::unregisterHotKey(quint16 id)
{
    const auto found = shortcuts_.find(id);
    if (found == shortcuts_.end())
        return false;
    delete found->second.data();
    shortcuts_.erase(found);
    return true;
}

std::unique_ptr<Hotkeys> make_hotkeys(QWidget& mainWindow)
{
    if (std::unique_ptr<Hotkeys> systemWide = X11Hotkeys::connect())
        return systemWide;
    return std::make_unique<WindowHotkeys>(mainWindow);
}
