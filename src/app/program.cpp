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
    QApplication::setApplicationName(QStringLiteral("tovix"));
    QApplication::setApplicationDisplayName(QStringLiteral("tovix"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
}

void Program::start()
{
    form.FormCreate();
    window.sync();
    window.show();
}
