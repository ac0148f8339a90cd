/*
 * Checks for cancellation on the 1st, 33rd, 65th and every later 32nd drawing operation, before
 * that operation reaches the inner surface; a true answer throws.
 */
#include "render/PollingSurface.h"

void PollingSurface::Poll()
{
    // An empty function is never called, so the drawing goes on.
    if (cancelRequested_ && cancelRequested_())
        throw DrawingAbandoned{};
}

void PollingSurface::CountOperation()
{
    if (operations_++ % kOperationsPerPoll == 0)
        Poll();
}

void PollingSurface::PrintLine(const QString& text)
{
    CountOperation();
    inner_.PrintLine(text);
}

void PollingSurface::Segment(double x, double y, double dx, double dy)
{
    CountOperation();
    inner_.Segment(x, y, dx, dy);
}

void PollingSurface::FilledRectangle(double x, double y, double dx, double dy)
{
    CountOperation();
    inner_.FilledRectangle(x, y, dx, dy);
}
