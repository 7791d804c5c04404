/*
 * Decides by the program's file name whether to uninstall, then asks, removes and reports.
 */
#include "install/uninstall_program.h"

#include "app/tform1.h"
#include "platform/desktop.h"

#include <QFileInfo>

#include <exception>

bool started_as_uninstaller(const QString& programName)
{
    return QFileInfo(programName).fileName() == u"uninstall";
}

int run_uninstaller(Desktop& desktop, TForm1& form)
{
    const QString question = QStringLiteral(
        "tovix 프로그램을 제거하시겠습니까?\r\n\r\n게임 파일과 바로가기가 삭제됩니다.");
    // Closed counts like No: nothing is removed, and the status is still 0 because declining is no
    // failure.
    if (desktop.askYesNo(question) != Desktop::Answer::Yes)
        return 0;
    try {
        form.delete_tvxClick();
    } catch (const std::exception& error) {
        // The removal may have stopped halfway; steps already done are not undone.
        desktop.showError(QString::fromStdString(error.what()));
        return 1;
    }
    desktop.showMessage(QStringLiteral("tovix 프로그램을 제거했습니다."));
    return 0;
}
