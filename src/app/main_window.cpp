#include "app/main_window.h"

#include "app/tform1.h"
#include "platform/qt_desktop.h"

#include <QCloseEvent>
#include <QTimer>

struct MainWindow::Widgets {};

MainWindow::MainWindow(TForm1& form, QtDesktop& desktop) : form(form), desktop(desktop), w(new Widgets)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(form.state.Caption);
    resize(TableState::kDesignWidth, TableState::kDesignHeight);
    buildLayout();
    connectHandlers();
}

MainWindow::~MainWindow()
{
    delete w;
}

void MainWindow::sync() {}

void MainWindow::handle(void (TForm1::*handler)())
{
    form.run(handler);
    sync();
}

void MainWindow::connectHandlers() {}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown)
        return;
    shown = true;
    QTimer::singleShot(0, this, [this] { handle(&TForm1::FormShow); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    handle(&TForm1::FormCloseQuery);
    handle(&TForm1::FormClose);
    event->accept();
    handle(&TForm1::FormDestroy);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form.windowResized(width(), height());
}
