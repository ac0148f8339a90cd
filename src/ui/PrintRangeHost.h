#pragma once

class QMdiArea;

// What the print-range dialog asks of the window that holds it, and nothing
// more (the main window implements it): the workspace where the dialog and
// the windows it opens are shown, whose top-level window owns its dialogs
// and is what it is centred on; and the main menu, which waits while the
// dialog is open.
class PrintRangeHost {
public:
    virtual ~PrintRangeHost() = default;
    virtual QMdiArea* MdiArea() const = 0;
    virtual void EnableMainMenu(bool enabled) = 0;
};
