#pragma once

#include "core/UserInterface.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

// The seam of the desktop program: message boxes, the hourglass, events.
class QtUserInterface final : public UserInterface {
public:
    // Message boxes are centred on the parent window while it is set.
    void SetParentWindow(QWidget* parent) { parent_ = parent; }

    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons) override;
    // The gathered warnings in their window (GatheredWarningsDialog), modal.
    void ShowGatheredWarnings(const QString& title, const QStringList& lines) override;
    // Where that window saves: the folder it suggests, and why a path may
    // not be written (the company's own files); both asked at each save.
    void SetWarningsSaving(std::function<QString()> folder, std::function<QString(const QString&)> refusal)
    {
        warningsFolder_ = std::move(folder);
        warningsRefusal_ = std::move(refusal);
    }
    void SetBusy(bool busy) override;
    void ProcessEvents() override;
    // Stops the event loops; main() returns the status.
    void EndProgram(int status) override;
    // The status EndProgram was given, if it was called.
    std::optional<int> RequestedEnd() const { return requestedEnd_; }

private:
    std::optional<int> requestedEnd_;
    QPointer<QWidget> parent_;
    int busyDepth_ = 0;
    std::function<QString()> warningsFolder_;
    std::function<QString(const QString&)> warningsRefusal_;
};
