#pragma once

#include <QString>

// The folder the game files live in: the setting TOVIX_GAME_FOLDER where it is given (tests use
// a temporary folder); else the folder of the running program file, where the user may write
// there and it is no installed program's folder; else $XDG_DATA_HOME/tovix.
QString program_folder();

// Whether `folder` holds an installed program: a folder of the system's hierarchy (/usr, /opt,
// /bin, ...), or the games or bin folder of a package's layout, beside share/applications with
// the game's menu entry. The game never writes there, whoever runs it: root may write in
// /usr/games, and would fill it with game files no package owns.
bool is_installed_program_folder(const QString& folder);
