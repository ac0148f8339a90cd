#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <functional>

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

// A picture of the widget as it is shown, saved as fileName into
// GANANCIAS_SCREENSHOT_DIR, or into the folder "screenshots" of the current
// directory when that is not set. Fails, saying why, when the widget is not
// shown, when the picture is empty or of one colour (nothing was painted),
// or when the file was not written.
::testing::AssertionResult SaveScreenshot(QWidget* widget, const QString& fileName);

// Plays the user on the modal dialog that `open` brings up (a menu action, a
// key, a click that runs the dialog's own event loop): `user` runs on the
// dialog once it is the active modal widget and ends it as a user would.
// Should `user` stop half-way (a failed ASSERT returns from it) or leave the
// dialog open, the dialog is closed after `closeAfterMs` with a failure, so
// that the test fails at once instead of waiting in the dialog until its
// time runs out. A dialog that never appears within that time is a failure.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget* dialog)>& user,
                     int closeAfterMs = 10000);
