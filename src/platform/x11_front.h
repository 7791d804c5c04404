#pragma once

class QWidget;

// Brings `window` to the front and gives it the focus on an X11 desktop when another program
// asked for it (a second start of the game): a window manager is asked as for a user's click
// on a task bar, since Qt's own request carries the time of the game's last X event and is
// refused after a focus change made since; without a window manager the focus is set at once.
// Elsewhere it does nothing.
void bring_x11_window_to_front(QWidget& window);
