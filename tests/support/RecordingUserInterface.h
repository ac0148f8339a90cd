#pragma once

#include "core/UserInterface.h"
#include "support/QtPrinters.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The user-interface seam of the tests: notes every message box and answers
// from a queue (OK when it is empty), notes the hourglass and the end of the
// program instead of ending it.
class RecordingUserInterface : public UserInterface {
public:
    struct Message {
        MessageIcon icon = MessageIcon::None;
        QString title;
        QString text;
        MessageButtons buttons = MessageButtons::Ok;
    };

    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons = MessageButtons::Ok) override;
    // Noted apart from the message boxes: a run that gathers its warnings
    // shows no box for them.
    void ShowGatheredWarnings(const QString& title, const QStringList& lines) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    void EndProgram(int status) override;

    std::vector<Message> messages;
    struct GatheredWarnings {
        QString title;
        QStringList lines;
    };
    std::vector<GatheredWarnings> gatheredWarnings;
    std::deque<MessageAnswer> answers;
    std::vector<bool> busyCalls; // every SetBusy argument in order
    bool busy = false;
    int processEventsCount = 0;
    // Run on every ProcessEvents: the windows' events, as the program lets
    // them run while it prints, or what a user does meanwhile.
    std::function<void()> onProcessEvents;
    std::optional<int> endProgramStatus;
};
