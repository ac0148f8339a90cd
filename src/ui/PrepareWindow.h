#pragma once

struct RegionalSettings;
class QScreen;
class QWidget;

// The screen a window is on, or the primary one while it has none yet.
QScreen* ScreenOf(const QWidget* widget);

// Centres a working window (in the main window's client area when it is an
// MDI child), sets every control's font to non-bold, reads the regional
// separators again into `regional` and hands them to the amount fields.
void PrepareWindow(RegionalSettings& regional, QWidget* window);
