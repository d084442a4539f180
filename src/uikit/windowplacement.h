#pragma once

class QWidget;

// Keeps a top-level window within the available area of the screen it lands on (the screen
// that holds its centre, else the one nearest to it): moved in, and made smaller where it is
// larger. A window that was never placed (restored or moved) is centred on that screen first,
// so that the window manager does not put it where it does not fit. Call before showing it.
void PZPlaceWindowWithinScreen(QWidget *window);
