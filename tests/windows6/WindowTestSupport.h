#pragma once

#include <QString>

class QWidget;

// The window tests run under a Spanish (Argentina) regional setting, so the
// decimal separator is "," and "." must be turned into it. The application
// object is created once per test program.
void EnsureSpanishApplication();

// Types the text into the widget one character at a time, as the keyboard
// does: a key press and release per character (any Latin-1 or other letter).
void TypeText(QWidget* widget, const QString& text);

// Runs the deletions asked for with deleteLater (closed windows).
void DeletePendingWindows();

// The focused control's objectName ("" when nothing has the focus).
QString FocusedName();

// Problems a person would see: a caption narrower than its text, or two
// visible controls of the same parent that overlap. Empty when none.
QString LayoutProblems(QWidget* window);

// Saves a picture of the widget into GANANCIAS_SCREENSHOT_DIR when it is
// set; returns false only when saving was asked for and failed.
bool SaveScreenshot(QWidget* widget, const QString& fileName);
