/*
 * Builds the training panel's tabs from training_tabs() and keeps them in step with the
 * controller's state. A user's tab change goes out through the run handler to the controller,
 * while sync() works the other way: it shows or hides the panel, brings the state's tab to the
 * front and syncs that page alone.
 */
#include "app/training_panel.h"

#include "app/widget_sync.h"

#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TrainingPanel::TrainingPanel(TForm1& form, const RunHandler& run, QWidget* parent) : QFrame(parent), form(form)
{
    setObjectName(QStringLiteral("trainingPanel"));
    setFocusPolicy(Qt::NoFocus);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("trainingTabs"));
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs->setDocumentMode(true);
    tabs->setAccessibleName(QStringLiteral("훈련센터"));
    for (const TrainingTabEntry& entry : training_tabs()) {
        TrainingTab* page = entry.make(form, run);
        // The scroll area, not the page, is the tab widget's page that shows() compares, so it
        // keeps the plain name and this one adds a suffix.
        page->setObjectName(QLatin1String(entry.objectName) + QStringLiteral("Page"));
        pages.push_back(page);
        // On a small screen a tab keeps the room its layout needs and scrolls, rather than
        // laying its parts over each other.
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QLatin1String(entry.objectName));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(page);
        scroll->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        tabs->addTab(scroll, entry.title);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this, run](int tab) { run([this, tab] { this->form.trainingTabChanged(tab); }); });
    hide();
}

void TrainingPanel::sync()
{
    const TrainingState& t = form.training;
    showIf(this, t.panelOpen);
    if (!t.panelOpen)
        return;
    const int tab = std::clamp(t.tab, 0, int(pages.size()) - 1);
    if (tabs->currentIndex() != tab) {
        // Without the blocker this switch would be reported back to the controller as a user's
        // choice.
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(tab);
    }
    pages[std::size_t(tab)]->sync(form);
}

bool TrainingPanel::shows(QLatin1String tabName) const
{
    return isVisible() && tabs->currentWidget() && tabs->currentWidget()->objectName() == tabName;
}

void TrainingPanel::stepTab(int step)
{
    if (!isVisible())
        return;
    const int count = tabs->count();
    // Adding count keeps the remainder from going negative: with seven tabs, -1 from tab 0 gives
    // (0 - 1 + 7) % 7 = 6.
    tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
}
