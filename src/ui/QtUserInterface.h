#pragma once

#include "core/UserInterface.h"

#include <QPointer>

class QWidget;

// The seam of the desktop program: message boxes, the hourglass, events.
class QtUserInterface final : public UserInterface {
public:
    // Message boxes are centred on the parent window while it is set.
    void SetParentWindow(QWidget* parent) { parent_ = parent; }

    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    void EndProgram(int status) override;

private:
    QPointer<QWidget> parent_;
    int busyDepth_ = 0;
};
