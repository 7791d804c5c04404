// What a screen reader hears of the table: every control named, and the roads, the cards and
// the amounts described by what they show. Read through QAccessible, the interface the AT-SPI
// bridge passes on to Orca.
#include "gui_harness.h"

#include "base/number_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>

namespace {

class ScreenReader : public ProgramFixture {
protected:
    QString said(const QString& name, QAccessible::Text text = QAccessible::Name) const
    {
        QWidget* widget = find(name);
        if (!widget)
            return QStringLiteral("<no widget %1>").arg(name);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        return node ? node->text(text) : QStringLiteral("<not accessible>");
    }
};

TEST_F(ScreenReader, NamesEveryControlAndDescribesWhatItShows)
{
    play_coups_in(folder.path(), 5);
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();

    const struct {
        const char* widget;
        const char* name;
    } names[] = {{"DrawGrid1", "메인 로드"},
                 {"DrawGrid2", "6매 로드"},
                 {"DrawGrid3", "중국점 1군"},
                 {"DrawGrid4", "중국점 2군"},
                 {"DrawGrid5", "중국점 3군"},
                 {"SpinEdit6", "배팅 대기시간"},
                 {"SpeedButton4", "1,000 칩"},
                 {"SpeedButton8", "10,000,000 칩"},
                 {"SpeedButton10", "PLAYER 배팅"},
                 {"SpeedButton9", "BANKER 배팅"},
                 {"SpeedButton11", "수퍼6 배팅"},
                 {"SpeedButton15", "PICTURE 배팅(뱅커3카드)"},
                 {"TrackBar1", "커팅 지점"},
                 {"TrackBar2", "덱위치"},
                 {"cash1", "보유금액"},
                 {"Image31", "플레이어 카드 1"},
                 {"Image36", "뱅커 카드 3"},
                 {"trainingTabs", "훈련센터"},
                 {"zero_betting", "배팅금액 취소"}};
    for (const auto& n : names)
        EXPECT_EQ(said(QLatin1String(n.widget)), QString::fromUtf8(n.name)) << n.widget;

    // Every button, slider and box on the table has a name of its own.
    for (QWidget* widget : program->window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&program->window))
            continue;
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QSlider*>(widget) &&
            !qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QTabBar*>(widget))
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(node, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
            << widget->objectName().toStdString() << " has no name";
    }
    // The training centre's tabs are read by their captions.
    QTabBar* tabs = find(QStringLiteral("trainingTabs"))->findChild<QTabBar*>();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_GE(bar->childCount(), 7);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("확률"));

    // The descriptions follow the state: the roads' last results, the cards, the amounts.
    TableState& s = state();
    s.gameListBox = {QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("T")};
    s.card1 = 14;  // the four of clubs
    s.Image31_36[0].visible = true;
    s.cover1_6[0].visible = false;
    s.cash1 = format_money(1234567);
    program->window.sync();
    EXPECT_EQ(said(QStringLiteral("DrawGrid1"), QAccessible::Description),
              QStringLiteral("최근 결과 (오래된 것부터): T B P"));
    EXPECT_EQ(said(QStringLiteral("DrawGrid2"), QAccessible::Description),
              QStringLiteral("최근 결과 (오래된 것부터): T B P"));
    EXPECT_EQ(said(QStringLiteral("Image31"), QAccessible::Description), QStringLiteral("4♣"));
    EXPECT_EQ(said(QStringLiteral("cash1"), QAccessible::Description), QStringLiteral("1,234,567"));
    EXPECT_TRUE(said(QStringLiteral("DrawGrid3"), QAccessible::Description).startsWith(QStringLiteral("표시 ")));
}

}  // namespace
