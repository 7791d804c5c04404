#pragma once

#include <QSize>
#include <QString>

#include <chrono>

// The outside world as the game's handlers see it: dialogs, the message loop, time,
// the browser and the process. The program uses the Qt implementation; tests use a fake.
class Desktop {
public:
    enum class Answer { Yes, No, Closed };

    virtual ~Desktop() = default;

    // A message box with one OK button; returns when the user has closed it.
    virtual void showMessage(const QString& text) = 0;
    // The application-wide error report: an error box, after which the program goes on.
    virtual void showError(const QString& text) = 0;
    // A confirmation box with Yes and No; Closed when dismissed without a button.
    virtual Answer askYesNo(const QString& text) = 0;
    // A confirmation box with Yes and Cancel; true only for Yes.
    virtual bool askYesCancel(const QString& text) = 0;
    // A text prompt with an empty default; "" when cancelled. A masked prompt shows "*".
    virtual QString askText(const QString& title, const QString& label, bool masked) = 0;
    // A file dialog for a file to write, starting at `suggested`; "" when cancelled.
    virtual QString askSaveFileName(const QString& title, const QString& suggested, const QString& filter)
    {
        (void)title, (void)suggested, (void)filter;
        return {};
    }

    // Lets queued events run (repaints, timer ticks, clicks, hotkeys) and returns.
    virtual void processMessages() = 0;
    // Waits `ms` milliseconds while the message loop keeps running.
    virtual void pause(int ms) = 0;
    // A clock that only moves forward, in milliseconds, for measuring how long something took.
    virtual qint64 nowMs() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    // Opens an http or https address in the default browser.
    virtual bool openUrl(const QString& url) = 0;
    // Opens a local text file in the default viewer.
    virtual bool openFile(const QString& path) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;

    virtual QSize screenSize() const = 0;
    // Whether the main window is the active window (no other program or box in front).
    virtual bool isMainWindowActive() const = 0;
    // Ends this process after the caller's writes are done.
    virtual void endProcess() = 0;
};
