/*
 * Scripted answers sit in one queue per dialog kind, and each call takes the front entry or
 * reports a cancelled dialog when its queue is empty. Message boxes and questions go into
 * `messages`, while text prompts go into `prompts`. Time passes only in `pause`, which also runs
 * the callbacks a test has queued, so code under test can be re-entered at a chosen point.
 */
#include "fake_desktop.h"

void FakeDesktop::showMessage(const QString& text)
{
    messages.push_back({Message::Info, text});
}

void FakeDesktop::showError(const QString& text)
{
    messages.push_back({Message::Error, text});
}

Desktop::Answer FakeDesktop::askYesNo(const QString& text)
{
    messages.push_back({Message::Question, text});
    // The question is already recorded here, so an unscripted one still shows up in `messages`.
    if (answers.empty())
        return Answer::Closed;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeDesktop::askYesCancel(const QString& text)
{
    messages.push_back({Message::Confirmation, text});
    if (confirmations.empty())
        return false;
    const bool yes = confirmations.front();
    confirmations.pop_front();
    return yes;
}

QString FakeDesktop::askText(const QString& title, const QString& label, bool masked)
{
    // An entry reads "title|label", or "title|label|*" when masked.
    prompts.append(title + u'|' + label + (masked ? QStringLiteral("|*") : QString()));
    if (textEntries.empty())
        return {};
    QString entry = textEntries.front();
    textEntries.pop_front();
    return entry;
}

void FakeDesktop::processMessages()
{
    ++messageLoops;
    if (duringEveryMessageLoop)
        duringEveryMessageLoop();
}

void FakeDesktop::pause(int ms)
{
    ++pauses;
    // The clock moves before the callbacks run, so they see the time at the end of the pause.
    clockMs += ms;
    if (!duringNextPause.empty()) {
        // Taken off the queue before it runs: if the callback pauses in turn, that pause gets the
        // next entry instead of this one again.
        auto injected = std::move(duringNextPause.front());
        duringNextPause.pop_front();
        injected();
    }
    if (duringEveryPause)
        duringEveryPause();
}

bool FakeDesktop::openUrl(const QString& url)
{
    openedUrls.append(url);
    return true;
}

bool FakeDesktop::openFile(const QString& path)
{
    openedFiles.append(path);
    return true;
}

void FakeDesktop::setClipboardText(const QString& text)
{
    clipboard = text;
}

QStringList FakeDesktop::texts(Message::Kind kind) const
{
    QStringList out;
    for (const Message& m : messages)
        if (m.kind == kind)
            out.append(m.text);
    return out;
}

QString FakeDesktop::askSaveFileName(const QString&, const QString&, const QString&)
{
    if (saveFileNames.empty())
        return {};
    QString name = saveFileNames.front();
    saveFileNames.pop_front();
    return name;
}
