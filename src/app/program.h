#pragma once

#include "app/main_window.h"
#include "app/tform1.h"
#include "platform/hotkeys.h"
#include "platform/qt_desktop.h"
#include "service/local_service.h"

#include <QLocale>
#include <QPointer>
#include <QString>

#include <memory>

class LoginWindow;

// The running program: the Qt desktop, the main window's controller and its view, wired
// together. The program entry runs one; GUI tests build one in the test process.
struct Program {
    explicit Program(const QString& gameFolder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The application's title and font; once, after the QApplication exists.
    // The application's name and font, and the interface's language for `locale`: English
    // under an English locale, Korean (the texts as written) under any other.
    static void setUpApplication(const QLocale& locale = QLocale::system());
    // Starts the local service where it is needed, creates the table (FormCreate) and shows
    // the window; its first show runs FormShow.
    void start();
    // Raises the window the player is using (the login window while it is shown, else the
    // table) and makes it the active one: a second start of the game asks for it.
    void bringToFront();

    // The local service this run started; stopped last, when the program ends.
    std::unique_ptr<LocalService> service;
    QtDesktop desktop;
    TForm1 form;
    MainWindow window;
    // The login window once the first show has made it; it stays for the rest of the run.
    QPointer<LoginWindow> login;
    // Ctrl+F1..F8 for the main window: system-wide where an X server grants them.
    std::unique_ptr<Hotkeys> hotkeys;
};
