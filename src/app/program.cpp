#include "app/program.h"

#include <QApplication>
#include <QFont>

Program::Program(const QString& gameFolder) : form(desktop, gameFolder), window(form, desktop)
{
    desktop.setMainWindow(&window);
    desktop.setBeforeMessages([this] { window.sync(); });
}

Program::~Program()
{
    desktop.setBeforeMessages({});
}

void Program::setUpApplication()
{
    // Message boxes take this name as their title. No display name is set: Qt would append it
    // to the main window's title, which is the design caption alone.
    QApplication::setApplicationName(QStringLiteral("tovix"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
}

void Program::start()
{
    form.FormCreate();
    window.sync();
    window.show();
}
