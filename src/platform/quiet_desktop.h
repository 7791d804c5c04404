#pragma once

#include "platform/desktop.h"

// A Desktop for running the engine without a window: no boxes, no waits, no browser.
// Questions are answered No, and the main window always counts as active.
class QuietDesktop : public Desktop {
public:
    void showMessage(const QString&) override {}
    void showError(const QString&) override {}
    Answer askYesNo(const QString&) override { return Answer::No; }
    bool askYesCancel(const QString&) override { return false; }
    QString askText(const QString&, const QString&, bool) override { return {}; }
    void processMessages() override {}
    void pause(int) override {}
    bool openUrl(const QString&) override { return false; }
    bool openFile(const QString&) override { return false; }
    void setClipboardText(const QString&) override {}
    QString clipboardText() const override { return {}; }
    QSize screenSize() const override { return {1920, 1080}; }
    bool isMainWindowActive() const override { return true; }
    void endProcess() override {}
};
