#pragma once

#include "core/AppError.h"
#include "core/UserInterface.h"

// Runs what a window does for a click or a key, catching what must not cross
// the event loop: the end of the program the seam was told of, or a failure
// that nothing below reported.
template <typename Action>
void Guarded(UserInterface& ui, Action action)
{
    try {
        action();
    } catch (const ProgramEnded&) {
    } catch (const AppError& error) {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
    }
}
