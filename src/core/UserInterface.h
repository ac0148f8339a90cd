#pragma once

#include <QString>

// Everything the program shows or asks goes through this seam: the windows
// implement it with message boxes, the headless run and the tests with a
// recorder. Nothing else in the engine talks to the user.
enum class MessageIcon { None, Critical, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                                      MessageButtons buttons = MessageButtons::Ok) = 0;
    // The hourglass pointer while a long operation blocks the windows.
    virtual void SetBusy(bool busy) = 0;
    // Lets pending window events run (the cancel button of a print run).
    virtual void ProcessEvents() = 0;
    // Asks for the end of the program with the given exit status. It
    // returns; the caller then throws ProgramEnded, which unwinds to main()
    // so that connections, files and temporary files close on the way.
    virtual void EndProgram(int status) = 0;
};
