#include "commands.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int usage_error(const QString& message)
{
    std::fprintf(stderr, "tovix-sim: %s\n", qPrintable(message));
    return 2;
}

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
    // The roads, play and icon commands paint, which needs a (window-less) GUI application;
    // the others keep clear of the platform plugin, whose start-up warnings would add lines.
    const bool paints = argc > 1 && (std::strcmp(argv[1], "roads") == 0 || std::strcmp(argv[1], "play") == 0 ||
                                     std::strcmp(argv[1], "icon") == 0);
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage_error(QStringLiteral("usage: tovix-sim simulate|exact|strategy|roads|play|icon [options]"));
    const QString command = args.takeFirst();
    if (command == u"simulate")
        return run_simulate(args);
    if (command == u"exact")
        return run_exact(args);
    if (command == u"roads")
        return run_roads(args);
    if (command == u"play")
        return run_play(args);
    if (command == u"icon")
        return run_icon(args);
    if (command == u"strategy")
        return run_strategy_command(args);
    return usage_error(
        QStringLiteral("unknown command '%1' (simulate, exact, strategy, roads, play or icon)").arg(command));
}
