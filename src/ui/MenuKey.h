#pragma once

class QMenuBar;
class QWidget;

// F10 opens the first menu of a working window's own menu bar while the
// focus is anywhere inside the window, as the menu key does in the payroll
// system's windows; the arrows, the items' mnemonics and Escape then work as
// in any open menu. The key belongs to the window (a shortcut of its own), so
// that the main window's menu keeps its keys.
void OpenMenuOnF10(QWidget* window, QMenuBar* menuBar);
