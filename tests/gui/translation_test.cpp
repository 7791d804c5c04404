// The interface's language follows the system's locale: English under an English locale, the
// Korean as written under any other, with Qt's own buttons in the same language. The texts the
// game keeps in its files stay Korean. The English half runs in a child process started under
// an English locale.
#include "gui_harness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

namespace {

const char* const kChildSwitch = "TOVIX_SYSTEM_LOCALE";

TEST(Translation, EnglishUnderAnEnglishLocale)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the parent's half";
    ensure_gui_app();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES"})
        environment.insert(QLatin1String(name), QStringLiteral("en_US.UTF-8"));
    environment.insert(QLatin1String(kChildSwitch), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnglishTable.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(Translation, KoreanByDefaultWithQtsOwnButtonsInKorean)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the child's half";
    ensure_gui_app();
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "종료"), QStringLiteral("종료"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"))
        << "the message boxes' buttons speak Korean";
}

class EnglishTable : public ProgramFixture {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "runs in a child process under an English locale";
    }
    QString text(const char* name) const
    {
        const QWidget* widget = find(QLatin1String(name));
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            return label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            return button->text();
        return QStringLiteral("<no text>");
    }
};

TEST_F(EnglishTable, ShowsTheTableInEnglishAndKeepsTheGameKorean)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    EXPECT_EQ(text("trainingButton"), QStringLiteral("Training (F9)"));
    EXPECT_EQ(text("SpeedButton3"), QStringLiteral("Exit"));
    EXPECT_EQ(text("SpinEdit6Caption"), QStringLiteral("Betting wait:"));
    EXPECT_EQ(text("Panel30Caption"), QStringLiteral("PLAYER bet"));
    EXPECT_EQ(find(QStringLiteral("DrawGrid2"))->accessibleName(), QStringLiteral("Six-row road"));
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("trainingTabs"))->tabText(0), QStringLiteral("Odds"));
    EXPECT_EQ(QCoreApplication::translate("LoginWindow", "로그인"), QStringLiteral("Log in"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    // What the game writes down and says in its log stays as the game keeps it.
    EXPECT_EQ(state().guide2, QStringLiteral("배팅타임- 배팅하세요!"));
    saveScreenshot(QStringLiteral("table_english.png"));
    // The chips' short captions, where their amounts do not fit, count in English units.
    const auto chip = [](const char* caption) { return QCoreApplication::translate("MainWindow", caption); };
    EXPECT_EQ(chip("1천"), QStringLiteral("1K"));
    EXPECT_EQ(chip("10만"), QStringLiteral("100K"));
    EXPECT_EQ(chip("1천만"), QStringLiteral("10M"));
}

}  // namespace

namespace {

class SaveDialog : public ProgramFixture {};

// The save dialog keeps a light look of its own on the dark table, its texts dark on light.
TEST_F(SaveDialog, ReadableOnTheDarkTable)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the child runs the English table only";
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    int darkOnLight = 0, labels = 0;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++labels;
            const QColor text = label->palette().color(label->foregroundRole());
            const QColor back = dialog->palette().color(dialog->backgroundRole());
            darkOnLight += back.lightness() - text.lightness() > 120;
        }
        saveScreenshot(QStringLiteral("save_dialog.png"), dialog);
        dialog->reject();
    });
    program->desktop.askSaveFileName(QStringLiteral("CSV 내보내기"), QStringLiteral("coups.csv"),
                                     QStringLiteral("CSV (*.csv)"));
    EXPECT_GT(labels, 0);
    EXPECT_EQ(darkOnLight, labels) << "a label of the dialog is hard to read";
}

}  // namespace
