#pragma once

#include "platform/desktop.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The Desktop of the running program, on Qt widgets.
class QtDesktop : public Desktop {
public:
    // The main window, parent of the boxes and the one whose activity pauses the game.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    // Runs before the message loop does, so the view shows the state it is about to paint.
    void setBeforeMessages(std::function<void()> sync) { beforeMessages_ = std::move(sync); }

    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    Answer askYesNo(const QString& text) override;
    bool askYesCancel(const QString& text) override;
    QString askText(const QString& title, const QString& label, bool masked) override;
    QString askSaveFileName(const QString& title, const QString& suggested, const QString& filter) override;
    void processMessages() override;
    void pause(int ms) override;
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override;
    QSize screenSize() const override;
    bool isMainWindowActive() const override;
    void endProcess() override;

private:
    void syncView();
    // The window a box belongs to: the modal window in front (the login window), else the main one.
    QWidget* boxParent() const;

    QPointer<QWidget> mainWindow_;
    std::function<void()> beforeMessages_;
};
