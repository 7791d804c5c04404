/*
 * Connects the controller to its surroundings: it runs handlers, takes the window's size, pauses,
 * seeds generators and keeps text logs. A handler goes through run(), which turns a std::exception
 * into an error message on the desktop instead of letting it escape. The other methods read or
 * write the shared state directly, and the constructor loads the table settings.
 */
#include "app/tform1.h"

#include "app/layout.h"
#include "base/durations.h"
#include "base/errors.h"
#include "platform/desktop.h"
#include "storage/file_batch.h"

#include <QDateTime>
#include <QDir>

#include <exception>

namespace {
std::uint32_t clock_seed()
{
    // The cast keeps the low 32 bits of the milliseconds, so seeds repeat after about 49.7 days
    // and two calls within one millisecond give the same seed.
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}
}  // namespace

TForm1::TForm1(Desktop& desktop, QString gameFolder)
    : seedSource(clock_seed), desktop(desktop), folder_(std::move(gameFolder))
{
    loadTableSettings();
}

TForm1::~TForm1() = default;

void TForm1::run(Handler handler)
{
    run([this, handler] { (this->*handler)(); });
}

void TForm1::run(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        desktop.showError(QString::fromStdString(error.what()));
    }
}

void TForm1::windowResized(int width, int height)
{
    state.Width = width;
    state.Height = height;
    state.DrawGrid1.gridSize = layout::mainRoadGrid({width, height});
}

QString TForm1::gameFile(const QString& name) const
{
    return QDir(folder_).filePath(name);
}

void TForm1::processMessages()
{
    desktop.processMessages();
}

void TForm1::stepPause()
{
    // A faster deal tick shortens the animations alike, so a step never outlasts its ticks.
    desktop.pause(durations::kStepPauseMs * state.settings.dealTickMs / durations::kTickMs);
}

std::mt19937 TForm1::newGenerator() const
{
    return std::mt19937(seedSource());
}

bool TForm1::loginLeft() const
{
    return Form2 && Form2->out_form2();
}

void TForm1::log(const QString& line)
{
    state.ListBox5.append(line);
}

void TForm1::trace(const QString& line)
{
    state.Memo2.append(line);
}
