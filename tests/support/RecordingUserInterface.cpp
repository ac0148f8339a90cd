/*
 * Stores each user-interface call in public fields for assertions. ShowMessage answers from the
 * queue in order, ProcessEvents runs the test's hook, and EndProgram records the status without
 * ending anything.
 */
#include "support/RecordingUserInterface.h"

MessageAnswer RecordingUserInterface::ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                                                  MessageButtons buttons)
{
    messages.push_back({icon, title, text, buttons});
    // Once the queued answers are used up, every further box gets Ok, so a test need only queue
    // answers for the first boxes it cares about.
    if (answers.empty())
        return MessageAnswer::Ok;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingUserInterface::ShowGatheredWarnings(const QString& title, const QStringList& lines)
{
    gatheredWarnings.push_back({title, lines});
}

void RecordingUserInterface::SetBusy(bool value)
{
    busy = value;
    busyCalls.push_back(value);
}

void RecordingUserInterface::ProcessEvents()
{
    ++processEventsCount;
    if (onProcessEvents)
        onProcessEvents();
}

void RecordingUserInterface::EndProgram(int status)
{
    endProgramStatus = status;
}
