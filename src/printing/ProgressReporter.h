#pragma once

#include <QString>

// What Display does with the message and progress dialog. Any other value
// closes it, as Close does.
enum class ProgressAction : qint16 {
    ShowWithCancel = 6,
    ShowMessageOnly = 9,
    // The message changes in place when the dialog is shown; otherwise it
    // is shown as by ShowWithCancel or ShowMessageOnly.
    UpdateOrShowWithCancel = 26,
    UpdateOrShowMessageOnly = 29,
    Close = 100,
};

// The answer of the dialog: the standard message-box answers, by the number
// of the button pressed; None until one is pressed.
enum class ProgressAnswer : qint16 {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

// The message and progress dialog as the drivers use it (ProgressDialog
// implements it): a modeless notice whose "&Cancelar" the running operation
// polls.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // 0, or the number of the failure it reported.
    virtual qint16 Display(ProgressAction action, const QString& message, const QString& title) = 0;
    virtual ProgressAnswer Answer() const = 0;
    virtual void SetAnswer(ProgressAnswer answer) = 0;
    // The longest message the coming updates will show (a counter at its
    // total): the next show makes room for it, so that the window does not
    // change size while it counts. Forgotten when the dialog closes.
    virtual void ReserveRoomFor(const QString& longestMessage) = 0;
};
