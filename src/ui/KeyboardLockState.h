#pragma once

// Whether Caps Lock and Num Lock are on, asked of the window system.
struct KeyboardLockState {
    bool capsLock = false;
    bool numLock = false;
    bool known = false; // false where the window system cannot tell
};

KeyboardLockState ReadKeyboardLockState();
