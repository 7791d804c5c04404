#pragma once

#include <QString>

// The user's own config folder of the game ($XDG_CONFIG_HOME/tovix, normally ~/.config/tovix),
// created with access for the user only when missing. The setting TOVIX_CONFIG_FOLDER points
// it elsewhere (tests use a temporary folder).
QString user_config_folder();
