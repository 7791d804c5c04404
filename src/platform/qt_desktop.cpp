/*
 * Carries out the Desktop operations with Qt widgets and services. Whatever lets events run, a
 * box, processMessages or pause, first calls syncView, so the owner's beforeMessages_ hook can
 * bring the window up to date before the user sees it. Boxes take their parent from boxParent.
 * Because these calls run events before they return, other handlers can run in the meantime, and
 * callers must expect their state to have changed.
 */
#include "platform/qt_desktop.h"

#include "platform/web_address.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {
const QString kTitle = QStringLiteral("tovix");
const char* const kLightDialog =
    "QFileDialog, QFileDialog QWidget { color: #1b1b1b; background: #f6f3ea; }"
    " QFileDialog QLineEdit, QFileDialog QAbstractItemView, QFileDialog QComboBox { background: #ffffff; }"
    " QFileDialog QAbstractItemView::item:selected { color: #ffffff; background: #2f6b3f; }";
}  // namespace

void QtDesktop::syncView()
{
    if (beforeMessages_)
        beforeMessages_();
}

QWidget* QtDesktop::boxParent() const
{
    // A box opened while another is up must belong to that one, or it could end up behind a dialog
    // that blocks input to it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow_;
}

void QtDesktop::showMessage(const QString& text)
{
    syncView();
    QMessageBox::information(boxParent(), kTitle, text);
}

void QtDesktop::showError(const QString& text)
{
    syncView();
    QMessageBox::critical(boxParent(), kTitle, text);
}

Desktop::Answer QtDesktop::askYesNo(const QString& text)
{
    syncView();
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, boxParent());
    QAbstractButton* yes = box.addButton(QMessageBox::Yes);
    QAbstractButton* no = box.addButton(QMessageBox::No);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Closed;
}

bool QtDesktop::askYesCancel(const QString& text)
{
    syncView();
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, boxParent());
    QAbstractButton* yes = box.addButton(QMessageBox::Yes);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // Cancel and dismissing the box both give false, since only a click on Yes matches.
    return box.clickedButton() == yes;
}

QString QtDesktop::askText(const QString& title, const QString& label, bool masked)
{
    syncView();
    QInputDialog prompt(boxParent());
    prompt.setObjectName(QStringLiteral("textPrompt"));
    prompt.setWindowTitle(title);
    prompt.setLabelText(label);
    prompt.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    prompt.setTextValue(QString());
    // Cancelling and accepting an empty text both give an empty string, so a caller testing for
    // emptiness treats them alike.
    return prompt.exec() == QDialog::Accepted ? prompt.textValue() : QString();
}

QString QtDesktop::askSaveFileName(const QString& title, const QString& suggested, const QString& filter)
{
    syncView();
    // A relative suggestion is placed in the home folder; an absolute path is kept as it is.
    QFileDialog dialog(boxParent(), title, QDir::home().filePath(suggested), filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    // A light dialog of its own: the table's light-on-dark texts would vanish on its fields.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The style sheet reaches only Qt's own widgets, so it depends on the native dialog being
    // switched off above.
    dialog.setStyleSheet(QLatin1String(kLightDialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no suffix: games becomes games.csv.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void QtDesktop::processMessages()
{
    syncView();
    // Handles what is pending and returns without waiting for more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDesktop::pause(int ms)
{
    syncView();
    QEventLoop loop;
    // The timer ends only this local loop, so clicks and other timers are still served during the
    // wait; a plain sleep would freeze the window.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool QtDesktop::openUrl(const QString& url)
{
    if (!is_web_address(url))
        return false;
    // True means the request was handed over, not that the page has loaded.
    return QDesktopServices::openUrl(QUrl(url.trimmed()));
}

bool QtDesktop::openFile(const QString& path)
{
    // fromLocalFile keeps characters such as # and % as part of the path, where parsing the text
    // as an address would give them a meaning.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtDesktop::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

QSize QtDesktop::screenSize() const
{
    // The screen showing the main window counts, which matters with several monitors; the fixed
    // size serves when there is no screen at all.
    const QScreen* screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

bool QtDesktop::isMainWindowActive() const
{
    return mainWindow_ && QApplication::activeWindow() == mainWindow_ && !QApplication::activeModalWidget();
}

void QtDesktop::endProcess()
{
    // Only asks the event loops to finish and then returns, so the caller's remaining statements
    // still run.
    QCoreApplication::exit(0);
}
