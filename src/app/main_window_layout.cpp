#include "app/main_window.h"

void MainWindow::buildLayout() {}
