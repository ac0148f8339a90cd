#pragma once

class QMdiArea;

// What a working window or dialog needs of the window that holds it: the
// area it opens in (whose top-level window owns its message boxes and is
// what it is centred on) and the main menu it keeps disabled while it is
// open. The working windows know this much of the main window and no more.
class ChildWindowHost {
public:
    virtual ~ChildWindowHost() = default;

    // The area the working windows open in; nullptr when there is none and
    // they open as top-level windows.
    virtual QMdiArea* MdiArea() const = 0;
    virtual void EnableMainMenu(bool enabled) = 0;
};
