// tovix-sim-table: the commands of tovix-sim that paint or play the table (roads, play, icon).
// tovix-sim starts it in its own place, with its own arguments.
#include "commands.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
// The tool speaks only in its JSON and its one-line errors; Qt's start-up notes (such as a
// missing runtime folder) would add lines, so only its fatal messages get through.
void fatal_messages_only(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tovix-sim: %s\n", qPrintable(message));
}
}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(fatal_messages_only);
    const std::string command = argc > 1 ? argv[1] : "";
    const Arguments args(argv + std::min(argc, 2), argv + argc);
    // Painting needs a (window-less) GUI application; no screen is ever used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    if (command == "roads")
        return run_roads(args);
    if (command == "play")
        return run_play(args);
    if (command == "icon")
        return run_icon(args);
    return usage_error("tovix-sim-table runs roads, play or icon for tovix-sim");
}
