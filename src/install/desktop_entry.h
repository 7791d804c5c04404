#pragma once

#include <QString>

// The launchers of an installation: freedesktop.org desktop entries.

// A launcher of the program file `program`, started in `folder`, with `icon`. The menu entry
// also offers the uninstaller; `publisher` is the service's web domain.
struct LauncherFacts {
    QString program;
    QString folder;
    QString icon;
    QString uninstaller;
    QString publisher;
};
QString desktop_entry(const LauncherFacts& facts, bool withUninstall);

// Whether `path` is a launcher an installation of this program wrote (only those are removed).
bool is_our_launcher(const QString& path);

// A value of type string in a desktop entry: backslash, line breaks, tabs and a leading
// space escaped.
QString desktop_string(const QString& value);
// One argument of an Exec line: quoted, with the characters the quoting reserves escaped,
// and % doubled; then escaped as a string.
QString exec_argument(const QString& argument);
