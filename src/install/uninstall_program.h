#pragma once

#include <QString>

class Desktop;
class TForm1;

// Started under the name "uninstall" (the copy the installer makes, which the menu entry's
// uninstall action runs), the program removes the installation instead of opening the game.
bool started_as_uninstaller(const QString& programName);

// Asks first; on Yes runs the uninstall operation and says it is done. The exit status.
int run_uninstaller(Desktop& desktop, TForm1& form);
