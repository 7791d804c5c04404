#include "app/main_window.h"
#include "app/tform1.h"
#include "platform/program_folder.h"
#include "platform/qt_desktop.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovix"));
    QApplication::setApplicationDisplayName(QStringLiteral("tovix"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));

    QtDesktop desktop;
    TForm1 form(desktop, program_folder());
    MainWindow window(form, desktop);
    desktop.setMainWindow(&window);
    desktop.setBeforeMessages([&window] { window.sync(); });

    form.FormCreate();
    window.show();
    return QApplication::exec();
}
