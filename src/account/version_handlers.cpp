// The version gate and the way to the download page.
#include "account/tform2.h"
#include "app/tform1.h"
#include "platform/desktop.h"

void TForm2::applyVersionGate()
{
    state.version_button = false;
    state.version_guide = false;
    // Any difference counts as a newer version: versions have no order.
    if (form1.state.version_text2 != form1.state.version_text) {
        state.version_button = true;
        state.version_guide = true;
    }
}

void TForm2::version_buttonClick()
{
    endModal(true);
    leaveMainWindowFiles();
    desktop.showMessage(
        QStringLiteral("[새버전다운로드 진행안내]\r\n프로그램이 종료되고\r\n다운로드링크로 연결될겁니다."
                       "\r\n새버전을 다운로드후 설치해주세요"));
    form1.new_downloadClick();
    form1.state.closeRequested = true;
}
