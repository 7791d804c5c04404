#pragma once

#include "app/tform1.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QtDesktop;
class QAbstractButton;

// The table's look, kept as a style sheet among the program's resources.
QString table_style();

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
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Widgets;
    void buildLayout();
    void buildHeader();
    void buildMainRoadArea();
    void buildTable();
    void buildChipBar();
    void buildBottom();
    void buildSettings();
    void buildBurnPanel();
    void bindState();
    void connectHandlers();
    void connectKeys();
    void addKey(const QKeySequence& key, const char* name, std::initializer_list<QAbstractButton*> buttons);
    void handle(TForm1::Handler handler);
    // Runs one of the controller's setters for a control the player changed, then syncs.
    void change(const std::function<void()>& setter);

    // Places the aligned regions and the panels inside them for the current size.
    void placeRegions();
    void placeTable(int tableHeight);
    void placeChips();
    void placeBottom();
    void syncWindow();
    void enterFullScreen();
    void leaveFullScreen();
    void syncTexts();
    void syncPictures();
    void syncTable();
    void syncLists();
    void syncControls();
    void syncTimers();
    void syncDescriptions();

    TForm1& form;
    QtDesktop& desktop;
    std::unique_ptr<Widgets> w;
    bool shown = false;
    bool closing = false;  // a close is under way or queued
    bool closed = false;   // the close handlers have run
};
