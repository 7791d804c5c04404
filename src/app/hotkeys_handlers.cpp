// Ctrl+F1..F6 and Ctrl+F8, heard while another application has the focus.
#include "app/tform1.h"
#include "platform/hotkeys.h"

#include <utility>

namespace {
// The function keys held, in the order they are registered and released.
constexpr int kHotkeyNumbers[] = {1, 2, 3, 4, 5, 6, 8};
}  // namespace

qint32& TForm1::hotkeyId(int n)
{
    switch (n) {
    case 1: return MY_ID1;
    case 2: return MY_ID2;
    case 3: return MY_ID3;
    case 4: return MY_ID4;
    case 5: return MY_ID5;
    case 6: return MY_ID6;
    default: return MY_ID8;
    }
}

void TForm1::registerHotKeys()
{
    if (!hotkeys)
        return;
    PrevWndProc = hotkeys->setMessageHandler([this](quintptr Handle, unsigned Msg, quintptr WParam, qintptr LParam) {
        return MsgProc(Handle, Msg, WParam, LParam);
    });
    // A combination another application already holds is simply not ours.
    for (int n : kHotkeyNumbers) {
        hotkeyId(n) = GlobalAddAtom(QStringLiteral("Hotkey%1").arg(n));
        hotkeys->registerHotKey(quint16(hotkeyId(n)), n);
    }
}

void TForm1::releaseHotKeys()
{
    if (!hotkeys)
        return;
    for (int n : kHotkeyNumbers) {
        hotkeys->unregisterHotKey(quint16(hotkeyId(n)));
        GlobalDeleteAtom(quint16(hotkeyId(n)));
    }
    if (PrevWndProc)
        hotkeys->setMessageHandler(std::move(PrevWndProc));
    PrevWndProc = nullptr;
}

qintptr TForm1::MsgProc(quintptr Handle, unsigned Msg, quintptr WParam, qintptr LParam)
{
    if (Msg == WM_HOTKEY)
        run([this, WParam] { HotKeyPressed(qint32(WParam)); });
    return PrevWndProc ? PrevWndProc(Handle, Msg, WParam, LParam) : 0;
}

void TForm1::HotKeyPressed(qint32 Key)
{
    // Until the game mode is chosen there is no table to act on: a key from another
    // application would delete the saved game behind the login window or the question.
    if (!gameModeChosen_)
        return;
    // An action inside an open save or restore would mix its files with theirs: it waits.
    if (storageBusy_) {
        pendingHotkeys_.push_back(Key);
        return;
    }
    // Ctrl+F5 and Ctrl+F6 are held so that no other application gets them; they do nothing.
    const std::pair<qint32, Handler> actions[] = {{MY_ID1, &TForm1::Button5Click},
                                                  {MY_ID2, &TForm1::Button4Click},
                                                  {MY_ID3, &TForm1::Button8Click},
                                                  {MY_ID4, &TForm1::Button9Click},
                                                  {MY_ID5, nullptr},
                                                  {MY_ID6, nullptr},
                                                  {MY_ID8, &TForm1::remove_screenClick}};
    for (const auto& [id, action] : actions) {
        if (Key != id)
            continue;
        if (action) {
            (this->*action)();
            processMessages();
        }
        return;
    }
}

void TForm1::endStorage(bool wasBusy, bool finished)
{
    storageBusy_ = wasBusy;
    if (storageBusy_)
        return;
    // After a failed save or restore the keys are dropped with it, as its error is shown.
    std::vector<qint32> keys;
    keys.swap(pendingHotkeys_);
    if (!finished)
        return;
    for (const qint32 key : keys)
        run([this, key] { HotKeyPressed(key); });
}
