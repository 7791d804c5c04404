#pragma once

#include "platform/desktop.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// A Desktop for tests: answers questions from a script, records every message, advances a
// virtual clock instead of sleeping, and can run a tick or a click inside a pause.
class FakeDesktop : public Desktop {
public:
    struct Message {
        enum Kind { Info, Error, Question, Confirmation } kind;
        QString text;
    };

    std::vector<Message> messages;
    std::deque<Answer> answers;         // next answers to askYesNo; Closed when empty
    std::deque<bool> confirmations;     // next answers to askYesCancel; Cancel when empty
    std::deque<QString> textEntries;    // next entries of askText; cancelled ("") when empty
    std::deque<QString> saveFileNames;  // next answers of the save-file dialog; cancelled when empty
    QStringList prompts;                // title and label of every text prompt, masked ones marked "*"
    qint64 clockMs = 0;                 // virtual time spent in pauses
    int pauses = 0;
    int messageLoops = 0;
    QSize screen{1920, 1080};
    bool active = true;
    QStringList openedUrls;
    QStringList openedFiles;
    QString clipboard;
    bool processEnded = false;

    // Runs inside the next pause (once), as a tick or a click arriving during it would.
    std::deque<std::function<void()>> duringNextPause;
    // Runs inside every turn of the message loop while set.
    std::function<void()> duringEveryMessageLoop;
    // Runs inside every pause while set.
    std::function<void()> duringEveryPause;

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
    QString clipboardText() const override { return clipboard; }
    QSize screenSize() const override { return screen; }
    bool isMainWindowActive() const override { return active; }
    qint64 nowMs() const override { return clockMs; }
    void endProcess() override { processEnded = true; }

    QStringList texts(Message::Kind kind) const;
    QStringList errors() const { return texts(Message::Error); }
    QStringList infos() const { return texts(Message::Info); }
};
