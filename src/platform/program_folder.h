#pragma once

#include <QString>

// The folder the game files live in: the folder of the running program file, unless the
// setting TOVIX_GAME_FOLDER points elsewhere (tests use a temporary folder).
QString program_folder();
