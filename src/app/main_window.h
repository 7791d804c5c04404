#pragma once

#include <QWidget>

class QtDesktop;
class TForm1;

// The game table: shows the table state and forwards clicks and timer ticks to the
// handlers of TForm1. It keeps no game state of its own.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(TForm1& form, QtDesktop& desktop);
    ~MainWindow() override;

    // Copies the table state into the widgets.
    void sync();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Widgets;
    void buildLayout();
    void connectHandlers();
    void handle(void (TForm1::*handler)());

    TForm1& form;
    QtDesktop& desktop;
    Widgets* w;
    bool shown = false;
};
