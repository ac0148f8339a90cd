#include "ui/QtUserInterface.h"

#include "ui/GatheredWarningsDialog.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>

MessageAnswer QtUserInterface::ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                                           MessageButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    case MessageIcon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case MessageIcon::Question:
        boxIcon = QMessageBox::Question;
        break;
    case MessageIcon::None:
        break;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // Before the main window is shown (the start-up's messages) a box owned
    // by it would be centred on a window that has no place yet, at the top
    // left of the screen; without an owner it is centred on the screen, where
    // the maximised main window then opens.
    QWidget* owner = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    QMessageBox box(boxIcon, title, shown, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == MessageButtons::OkCancel)
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);

    // A message must be readable even while the hourglass is up.
    const bool busy = busyDepth_ > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return cancel && box.clickedButton() == cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

void QtUserInterface::ShowGatheredWarnings(const QString& title, const QStringList& lines)
{
    QWidget* owner = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    GatheredWarningsDialog dialog(*this, title, lines, owner);
    if (warningsFolder_)
        dialog.SetSaveFolder(warningsFolder_());
    dialog.SetOutputRefusal(warningsRefusal_);
    const bool busy = busyDepth_ > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
}

void QtUserInterface::SetBusy(bool busy)
{
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void QtUserInterface::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void QtUserInterface::EndProgram(int status)
{
    // Every event loop ends (modal ones too) once the ProgramEnded the
    // caller throws has reached the loop's guard; main() then closes the
    // connections and returns the status.
    if (!requestedEnd_)
        requestedEnd_ = status;
    QCoreApplication::exit(status);
}
