/*
 * Pause moves the fake time forward, counts pauses and their total milliseconds, then calls
 * onPause.
 */
#include "support/FakeClock.h"

FakeClock::FakeClock() : now(QDate(2024, 3, 15), QTime(10, 20, 30)) {}

void FakeClock::Pause(int milliseconds)
{
    now = now.addMSecs(milliseconds);
    ++pauseCount;
    pausedMilliseconds += milliseconds;
    if (onPause)
        onPause(pauseCount);
}
