/*
 * Builds the text of a launcher and recognises that text when it is read back from disk.
 * desktop_entry fills a fixed template, passing command lines through exec_argument and other
 * values through desktop_string, and adds kMarker as a line of its own. is_our_launcher looks for
 * the same line, so changing the marker makes launchers already on disk count as someone else's,
 * and the uninstaller then leaves them.
 */
#include "install/desktop_entry.h"

#include <QFile>

namespace {
const QString kMarker = QStringLiteral("X-Tovix-Installed=true");
}  // namespace

QString desktop_string(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString exec_argument(const QString& argument)
{
    // Quoting comes first and string escaping last, because a reader undoes them in the opposite
    // order: a$b becomes "a\$b" and then "a\\$b", while 5% becomes "5%%".
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return desktop_string(quoted);
}

QString desktop_entry(const LauncherFacts& facts, bool withUninstall)
{
    // The three values go into one arg call, which fills all places in a single pass, so a %1
    // inside a path is not taken for a place.
    QString entry = QStringLiteral(
                        "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Version=1.0\n"
                        "Name=tovix\n"
                        "GenericName=Baccarat training game\n"
                        "GenericName[ko]=바카라 트레이닝 게임\n"
                        "Comment=Punto banco baccarat training table\n"
                        "Comment[ko]=펀토 뱅코 바카라 연습 테이블\n"
                        "Exec=%1\n"
                        "Path=%2\n"
                        "Icon=%3\n"
                        "Terminal=false\n"
                        "Categories=Game;CardGame;\n")
                        .arg(exec_argument(facts.program), desktop_string(facts.folder), desktop_string(facts.icon));
    if (!facts.publisher.isEmpty())
        entry += QStringLiteral("X-Tovix-Publisher=%1\n").arg(desktop_string(facts.publisher));
    // Must come before the action group below, since a key belongs to the group header above it.
    entry += kMarker + u'\n';
    if (withUninstall) {
        entry += QStringLiteral(
                     "Actions=uninstall;\n"
                     "\n"
                     "[Desktop Action uninstall]\n"
                     "Name=Uninstall tovix\n"
                     "Name[ko]=tovix 제거\n"
                     "Exec=%1\n")
                     .arg(exec_argument(facts.uninstaller));
    }
    return entry;
}

bool is_our_launcher(const QString& path)
{
    QFile file(path);
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    // The line breaks on both sides demand the whole line; a marker inside a longer value does not
    // match.
    return text.startsWith(QStringLiteral("[Desktop Entry]")) && text.contains(u'\n' + kMarker + u'\n');
}
