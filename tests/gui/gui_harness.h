#pragma once

// The real program in the test process: a QApplication on the X server of the test run,
// a Program with its game files in a temporary folder, and a hand on its message boxes.

#include "app/program.h"
#include "game/coup.h"
#include "loopback.h"
#include "scripted_server.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The one QApplication of the test process.
void ensure_gui_app();

// The game-mode question of the first show.
extern const QString kGameModeQuestion;

// Answers the program's modal boxes while it lives: the game-mode question with the chosen
// button, any other box with Yes if it has one, else its first button, recording every text.
class ModalAnswerer {
public:
    explicit ModalAnswerer(QMessageBox::StandardButton questionAnswer);
    ~ModalAnswerer();

    QStringList questions;  // texts of the game-mode questions answered
    QStringList others;     // texts of every other box
    QImage questionScreen;  // the screen while the first question was up

private:
    void answer();

    QMessageBox::StandardButton questionAnswer_;
    QPointer<QMessageBox> seen_;
    QTimer timer_;
};

// The configuration text the test service publishes: the table's default limits, no
// recharge, this program's version, and its own address for the scripts.
std::string test_configuration(const QString& serviceUrl);

// The settings of a program that talks to the local service: no TOVIX_HOME_URL unless `homeUrl`
// is given, the service's port, $XDG_DATA_HOME in `dataHome`, and the tovix-service of the build
// ($TOVIX_SERVICE) on PATH.
struct LocalServiceSettings {
    LocalServiceSettings(const QString& dataHome, int port, const QByteArray& homeUrl = {});
    // This user's data folder of the service under those settings.
    QString dataFolder() const;

    ScopedSetting homeUrl;
    ScopedSetting dataHome;
    ScopedSetting port;
    ScopedSetting path;
};

// The program with a temporary game folder and a service on loopback (TOVIX_HOME_URL) that
// confirms every bankroll report, started and past its first show.
class ProgramFixture : public ::testing::Test {
protected:
    // Without the login window unless `withLogin`: the table's own tests start past it.
    explicit ProgramFixture(bool withLogin = false);
    ~ProgramFixture() override;

    // Ends the program and makes it anew on the same game folder, as a player reopening the game;
    // startAnswering starts it again.
    void restart();
    // Starts the program, answers the game-mode question, and returns once the first show
    // is over (false when no question came within the time allowed).
    bool startAnswering(QMessageBox::StandardButton answer);

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return program->window.findChild<T*>(name);
    }
    TableState& state() { return program->form.state; }
    // The widget's place in the window's client area.
    QRect placeOf(const QString& name) const;
    // Saves a picture of the window as $TOVIX_SCREENSHOTS/<file>, when that is set.
    void saveScreenshot(const QString& file) const;
    // The same for one widget, or for `area` of it (in its own coordinates).
    void saveScreenshot(const QString& file, QWidget* widget, const QRect& area = QRect()) const;
    // A left click in the middle of the named widget, as the player makes it.
    void click(const QString& name) const;
    // Stops Timer1, so the test sets the pace of the round cycle.
    void holdRoundCycle();
    // Makes the main window the active window, which the round cycle waits for.
    bool activate();
    // One tick of Timer1, run as its timeout runs it, then tickPaintMs to paint.
    void tick();
    // Ticks until `condition` holds, at most `ticks` times.
    bool tickUntil(const std::function<bool()>& condition, int ticks);

    int tickPaintMs = 30;
    QTemporaryDir folder;
    ScriptedServer service;
    std::unique_ptr<Program> program;
    std::unique_ptr<ModalAnswerer> answerer;

private:
    bool withLogin_;
};

// A game folder with a played log and a shoe in play: the simulator plays `coups` coups with
// the table's own handlers, betting on the Banker and the Player Pair.
void play_coups_in(const QString& folder, int coups);

// The coup the table deals next from `shoe` (its ListBox3): the real deal over a copy.
Coup next_coup(const QStringList& shoe);

// Waits until `condition` holds, letting the message loop run; false after `ms`.
bool wait_until(const std::function<bool()>& condition, int ms = 5000);

// Runs `action` once, at the first moment `condition` holds, from the message loop: also
// inside a handler that is still running its own pauses (the burn, the deal).
class MomentCatcher {
public:
    MomentCatcher(std::function<bool()> condition, std::function<void()> action);

    bool caught() const { return caught_; }

private:
    std::function<bool()> condition_;
    std::function<void()> action_;
    bool caught_ = false;
    QTimer timer_;
};
