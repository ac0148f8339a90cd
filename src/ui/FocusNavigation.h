#pragma once

class QWidget;

// Gives the focus to a control that can take it (visible, enabled, reached
// by the Tab key). False, and the focus stays where it was, otherwise.
bool SafeSetFocus(QWidget* control);

// The same for the control a window opens on: the focus is given as the
// keyboard gives it, so that the style draws the focus mark at once, not
// only after the clerk's first Tab.
bool GiveFirstFocus(QWidget* control);

// Moves the focus from the window's active control to the next control in
// tab order that can take it. The tab index of a control is its position in
// the window's focus chain. The next index past the last control ends the
// search; after a control that cannot take the focus the search goes on
// from the first one, once round the window at most.
void FocusNextControl(QWidget* window);
