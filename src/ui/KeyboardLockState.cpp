/*
 * Reads Caps Lock and Num Lock from the window system: on Windows from each key's toggle bit,
 * under X11 from the core keyboard's indicator bits. A build with neither, or an X11 query that
 * cannot be made, returns both locks off with known false.
 */
#include "ui/KeyboardLockState.h"

#include <QGuiApplication>
#if defined(GANANCIAS_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
#endif

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(GANANCIAS_HAVE_X11)
#include <X11/XKBlib.h>
#endif

KeyboardLockState ReadKeyboardLockState()
{
    KeyboardLockState state;
#if defined(Q_OS_WIN)
    // The low bit of GetKeyState is the key's toggle state, set while the lock is on.
    state.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    state.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    state.known = true;
#elif defined(GANANCIAS_HAVE_X11)
    if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* display = x11->display()) {
            unsigned int indicators = 0;
            if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) == Success) {
                state.capsLock = (indicators & 0x01) != 0;
                state.numLock = (indicators & 0x02) != 0;
                state.known = true;
            }
        }
    }
#endif
    return state;
}
