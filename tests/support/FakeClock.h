#pragma once

#include "core/Clock.h"

#include <functional>

// A clock whose pauses take no time: Pause advances Now by the pause and
// calls onPause with the number of pauses so far, so that a test can release
// a lock after the k-th wait.
class FakeClock : public Clock {
public:
    FakeClock();

    QDateTime Now() const override { return now; }
    void Pause(int milliseconds) override;

    QDateTime now;
    int pauseCount = 0;
    qint64 pausedMilliseconds = 0;
    std::function<void(int pauseCount)> onPause;
};
