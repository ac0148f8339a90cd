#pragma once

class RunContext;
class QWidget;

// Centres a working window (in the main window's client area when it is an
// MDI child), sets every control's font to non-bold, reads the regional
// separators again and hands them to the amount fields.
void PrepareWindow(RunContext& context, QWidget* window);
