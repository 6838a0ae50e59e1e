// Where the program's windows appear on the screen.
#pragma once

class QWidget;

// Puts the window's frame at the centre of its screen's available area (the primary screen when
// it has none yet). An explicit move also keeps a dialog from placing itself when it is shown.
void centreOnScreen(QWidget& window);
