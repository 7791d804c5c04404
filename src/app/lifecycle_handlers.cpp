// From process start to the first bet, and the way out.
#include "app/tform1.h"
#include "base/errors.h"
#include "platform/desktop.h"
#include "platform/web_address.h"
#include "storage/file_batch.h"

namespace {
const QString kGameModeQuestion = QStringLiteral(
    "[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n둘중 하나를 "
    "선택하세요!");
}  // namespace

// Creation never fails: whatever goes wrong leaves the defaults, without a message.
void TForm1::FormCreate()
{
    // A save a crash interrupted is completed before the login window reads the settings.
    try {
        recover_folder(folder_);
    } catch (...) {
    }
    try {
        registerHotKeys();
        get_webClick();
    } catch (...) {
    }
}

void TForm1::FormShow()
{
    trace(QStringLiteral("폼1-처음 소스시작"));
    if (createLoginWindow) {
        Form2 = createLoginWindow();
        trace(QStringLiteral("폼2...생성"));
        Form2->showModal();
        trace(QStringLiteral("폼2 모달폼...생성"));
    }
    if (loginLeft()) {
        trace(QStringLiteral("form2.out_form2.Checked=true 로 폼쇼에서exit 하여나감 "));
        return;
    }
    state.fullScreen = true;
    processMessages();
    Button19Click();
    trace(QStringLiteral("폼쇼-카드덮기소스진행"));
    processMessages();

    loadShoesToCheck();
    // A saved game that cannot be restored is reported; the table still opens.
    const bool newGame = desktop.askYesNo(kGameModeQuestion) == Desktop::Answer::Yes;
    gameModeChosen_ = true;
    if (newGame) {
        state.last_game = false;
        processMessages();
        run([this] {
            reset_but_mycashClick();
            openfClick();
        });
        processMessages();
        Button1Click();
    } else {
        run(&TForm1::openfClick);
        openBetting();
        run(&TForm1::continueServedShoe);
    }
    offerRecharge();
    processMessages();
}

void TForm1::SpeedButton3Click()
{
    // The window closes in every case, also when cancelling the bets fails.
    run_with_closing([this] { leaveTable(); }, [this] { state.closeRequested = true; });
}

void TForm1::leaveTable()
{
    if (!loginLeft()) {
        if (!state.SpeedButton3)
            return;
        zero_bettingClick();
        savefClick();
    }
    desktop.showMessage(QStringLiteral("게임을 종료합니다."));
}

void TForm1::FormCloseQuery()
{
    if (loginLeft())
        return;
    state.SpeedButton3 = false;
    save_picClick();
}

void TForm1::FormClose()
{
    if (loginLeft())
        return;
    if (state.myurl2.size() > 5 && is_web_address(state.myurl2))
        desktop.openUrl(state.myurl2);
}

void TForm1::FormDestroy()
{
    state.Timer1 = {false, 0};
    state.Timer2 = {false, 0};
    releaseHotKeys();
    if (Form2)
        Form2->SpeedButton2Click();
    else
        desktop.endProcess();
}

void TForm1::remove_screenClick()
{
    reset_but_mycashClick();
    openfClick();
}

void TForm1::Panel41DblClick()
{
    state.Panel41 = false;
}
