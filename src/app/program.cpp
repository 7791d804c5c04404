#include "app/program.h"

#include "account/login_window.h"
#include "platform/window_hotkeys.h"
#include "platform/x11_front.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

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

namespace {

// Loads the interface's translation and Qt's own (message box buttons, the file dialog) from
// Debian's Qt translations; without them the texts stay as written.
void install_translations(const QLocale& locale)
{
    static QTranslator interfaceTexts;
    static QTranslator qtTexts;
    const bool english = locale.language() == QLocale::English;
    if (english && interfaceTexts.load(QStringLiteral(":/i18n/tovix_en.qm")))
        QCoreApplication::installTranslator(&interfaceTexts);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTexts.load(QStringLiteral("qtbase_%1").arg(english ? QStringLiteral("en") : QStringLiteral("ko")), qtFolder))
        QCoreApplication::installTranslator(&qtTexts);
}

}  // namespace

void Program::setUpApplication(const QLocale& locale)
{
    install_translations(locale);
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
