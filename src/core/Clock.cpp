#include "core/Clock.h"

#include <QThread>

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::Pause(int milliseconds)
{
    // A plain sleep: the lock waits do not let window events through.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
