#pragma once

#include <QString>

// The folder the game files live in: the folder of the running program file, unless the
// setting TOVIX_GAME_FOLDER points elsewhere (tests use a temporary folder); where the user
// cannot write beside the program file (a packaged install), $XDG_DATA_HOME/tovix.
QString program_folder();
