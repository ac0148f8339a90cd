#pragma once

#include <QString>
#include <QStringList>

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
    // The data warnings gathered while a run went through many employees at
    // once (the F.1357 file, printing, the PDF exports), one line per
    // employee, shown together at its end instead of one box per page.
    virtual void ShowGatheredWarnings(const QString& title, const QStringList& lines) = 0;
    // Lets pending window events run (the cancel button of a print run).
    virtual void ProcessEvents() = 0;
    // Asks for the end of the program with the given exit status. It
    // returns; the caller then throws ProgramEnded, which unwinds to main()
    // so that connections, files and temporary files close on the way.
    virtual void EndProgram(int status) = 0;

    // The title of the messages about the program as a whole (a table that
    // does not load, an interrupted print run): the main window's caption,
    // which the desktop program sets here once it knows its version.
    const QString& ProgramTitle() const { return programTitle_; }
    void SetProgramTitle(const QString& title) { programTitle_ = title; }

private:
    QString programTitle_ = QStringLiteral("TARKENBY SOFTWARE - Formulario de Ganancias");
};

// The hourglass for as long as the object lives, whichever way the scope is
// left (a failure, ProgramEnded).
class BusyPointer {
public:
    explicit BusyPointer(UserInterface& ui) : ui_(ui) { ui_.SetBusy(true); }
    ~BusyPointer()
    {
        if (busy_)
            ui_.SetBusy(false);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // The normal pointer until Resume: a modal dialog, or the reports that
    // follow the long part of an operation.
    void Suspend()
    {
        if (busy_)
            ui_.SetBusy(false);
        busy_ = false;
    }
    void Resume()
    {
        if (!busy_)
            ui_.SetBusy(true);
        busy_ = true;
    }

private:
    UserInterface& ui_;
    bool busy_ = true;
};
