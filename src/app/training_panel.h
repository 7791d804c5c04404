#pragma once

#include "app/tform1.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class QTabWidget;

// One tab of the training centre. It pulls what it shows from the controller's state; `sync`
// runs while the tab is the one shown, so a tab should redraw only what changed.
class TrainingTab : public QWidget {
public:
    using QWidget::QWidget;
    virtual void sync(const TForm1& form) = 0;
};

// Runs a handler of the controller as the main window does (the error report, then a sync).
using RunHandler = std::function<void(const std::function<void()>&)>;

// A tab of the panel: its name for tests, its caption and how it is made. Adding a tab to the
// training centre is one entry in `training_tabs()` and one TrainingTab class.
struct TrainingTabEntry {
    const char* objectName;
    QString title;
    std::function<TrainingTab*(TForm1& form, const RunHandler& run)> make;
};
const std::vector<TrainingTabEntry>& training_tabs();

// The training centre: a panel inside the main window, over the record lists, so it never
// covers the cards, the bet boxes, the chip bar or the roads, and never takes the focus.
class TrainingPanel : public QFrame {
public:
    TrainingPanel(TForm1& form, const RunHandler& run, QWidget* parent);
    // Shows or hides the panel as the state says and syncs the tab on show.
    void sync();
    // Whether the panel is on screen with the tab of that name in front.
    bool shows(QLatin1String tabName) const;
    // Brings the next (1) or previous (-1) tab to the front while the panel is open.
    void stepTab(int step);

private:
    TForm1& form;
    QTabWidget* tabs = nullptr;
    std::vector<TrainingTab*> pages;
};
