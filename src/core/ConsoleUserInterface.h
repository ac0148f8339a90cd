#pragma once

#include "core/UserInterface.h"

// The seam of the headless run: every message goes to standard error with
// its title; questions take their first answer (OK).
class ConsoleUserInterface final : public UserInterface {
public:
    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons) override;
    // The title and one line per employee on standard error.
    void ShowGatheredWarnings(const QString& title, const QStringList& lines) override;
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    // Only notes the status: the ProgramEnded the caller throws unwinds
    // to the tool's main function, which returns it.
    void EndProgram(int status) override;

    int messageCount = 0;
};
