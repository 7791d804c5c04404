#include "app/training_panel.h"

#include "app/widget_sync.h"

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
        page->setObjectName(QLatin1String(entry.objectName));
        pages.push_back(page);
        tabs->addTab(page, entry.title);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);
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
    tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
}
