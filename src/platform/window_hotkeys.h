#pragma once

#include "platform/hotkeys.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QShortcut;

// Hotkeys heard only while the main window has the focus: shortcuts of the window, for a
// desktop where no X server grants system-wide grabs (Wayland without XWayland, no display).
class WindowHotkeys : public Hotkeys {
public:
    explicit WindowHotkeys(QWidget& window);
    ~WindowHotkeys() override;

    Reach reach() const override { return Reach::MainWindowOnly; }
    bool registerHotKey(quint16 id, int functionKey) override;
    bool unregisterHotKey(quint16 id) override;

private:
    QPointer<QWidget> window_;
    std::map<quint16, QPointer<QShortcut>> shortcuts_;
};

// The system-wide hotkeys where an X server grants them, else the main window's own.
std::unique_ptr<Hotkeys> make_hotkeys(QWidget& mainWindow);
