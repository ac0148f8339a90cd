#pragma once

#include <QString>

// The message and progress dialog as the drivers use it (FrmWait implements
// it): a modeless notice whose "&Cancelar" the running operation polls.
class ProgressDialog {
public:
    // Display functions.
    static constexpr qint16 ShowWithCancel = 6;
    static constexpr qint16 ShowMessageOnly = 9;
    static constexpr qint16 UpdateOrShowWithCancel = 26;
    static constexpr qint16 UpdateOrShowMessageOnly = 29;
    static constexpr qint16 Close = 100;
    // The answer of its "&Cancelar" button.
    static constexpr qint16 CancelAnswer = 2;

    virtual ~ProgressDialog() = default;
    // 0, or the number of the failure it reported.
    virtual qint16 Display(qint16 func, const QString& message, const QString& title) = 0;
    virtual qint16 Answer() const = 0;
    virtual void SetAnswer(qint16 answer) = 0;
};
