#include "app/program.h"

#include "account/login_window.h"
#include "platform/window_hotkeys.h"
#include "platform/x11_front.h"

#include <QApplication>
#include <QFont>

Program::Program(const QString& gameFolder) : form(desktop, gameFolder), window(form, desktop)
{
    desktop.setMainWindow(&window);
    desktop.setBeforeMessages([this] {
        window.sync();
        if (login)
            login->sync();
    });
    form.createLoginWindow = [this]() -> std::unique_ptr<LoginWindowLink> {
        auto link = std::make_unique<LoginWindowLinkImpl>(desktop, form);
        login = &link->window;
        return link;
    };
    hotkeys = make_hotkeys(window);
    form.hotkeys = hotkeys.get();
}

Program::~Program()
{
    form.hotkeys = nullptr;
    hotkeys.reset();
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
    service = start_local_service(desktop);
    form.FormCreate();
    window.sync();
    window.show();
}

void Program::bringToFront()
{
    QWidget* front = login && login->isVisible() ? static_cast<QWidget*>(login) : &window;
    if (!front->isVisible())
        return;
    if (front->isMinimized())
        front->showNormal();
    front->raise();
    front->activateWindow();
    bring_x11_window_to_front(*front);
}
