#pragma once

#include "printing/ProgressReporter.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;
class UserInterface;

// The message and progress dialog: a small modeless notice that shows one
// message while a long operation runs, optionally with a "&Cancelar" button
// that the operation polls through Answer. The user cannot close it.
class FrmWait final : public QDialog, public ProgressDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmWait)

public:
    // Failures are reported through ui.
    explicit FrmWait(UserInterface& ui, QWidget* parent = nullptr);
    ~FrmWait() override;

    qint16 Display(qint16 func, const QString& xMsg, const QString& xTitle) override;
    qint16 Answer() const override { return answer_; }
    void SetAnswer(qint16 answer) override { answer_ = answer; }

    QString Msg() const { return msg_; }
    QString Title() const { return title_; }
    // The size the last layout gave the window, in twips.
    QSize SizeTwips() const { return sizeTwips_; }
    // Screen twips per pixel (15 at 96 dots per inch).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    QPushButton* CmdWait(int number) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMessage(bool withCancel);
    void UpdateMessage();
    void Unload();

    UserInterface& ui_;
    qint16 answer_ = 0;
    QString msg_;
    QString title_;
    QSize sizeTwips_;
    QLabel* lblWait_ = nullptr;
    QPushButton* cmdWait_[8] = {};
    bool unloading_ = false;
};
