#pragma once

#include <QDateTime>

// Time as the lock waits see it. The program uses the system clock and a
// real pause; tests inject a clock that advances without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
    virtual void Pause(int milliseconds) = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime Now() const override;
    void Pause(int milliseconds) override;
};
