#include "app/program.h"
#include "install/uninstall_program.h"
#include "platform/program_folder.h"
#include "platform/table_door.h"
#include "storage/game_lock.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Under Wayland the window runs on XWayland where there is one, so that the system-wide
    // hotkeys, which are X11 grabs, also reach the game's own window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Program::setUpApplication();
    if (started_as_uninstaller(QString::fromLocal8Bit(argv[0])) ||
        started_as_uninstaller(QCoreApplication::applicationFilePath())) {
        QtDesktop desktop;
        TForm1 form(desktop, program_folder());
        return run_uninstaller(desktop, form);
    }
    const QString folder = program_folder();
    const GameFolderLock lock(folder);
    if (!lock.held()) {
        // A table already plays on this folder: it comes to the front, and this start ends.
        if (TableDoor::knock(folder))
            return 0;
        QtDesktop desktop;
        desktop.showMessage(kGameFolderInUse);
        return 1;
    }
    Program program(folder);
    const TableDoor door(folder, [&program] { program.bringToFront(); });
    program.start();
    return QApplication::exec();
}
