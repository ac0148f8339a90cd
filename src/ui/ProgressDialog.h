#pragma once

#include "printing/ProgressReporter.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;
class UserInterface;

// The message and progress dialog (legacy FrmWait): a small modeless notice
// that shows one message while a long operation runs, optionally with a
// "&Cancelar" button that the operation polls through Answer. The user
// cannot close it.
class ProgressDialog final : public QDialog, public ProgressReporter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressDialog)

public:
    // Failures are reported through ui.
    explicit ProgressDialog(UserInterface& ui, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    qint16 Display(ProgressAction action, const QString& message, const QString& title) override;
    ProgressAnswer Answer() const override { return answer_; }
    void SetAnswer(ProgressAnswer answer) override { answer_ = answer; }
    void ReserveRoomFor(const QString& longestMessage) override { reserved_ = longestMessage; }

    QString Message() const { return message_; }
    QString Title() const { return title_; }
    // The size the last layout gave the window, in twips.
    QSize SizeTwips() const { return sizeTwips_; }
    // Screen twips per pixel (15 at 96 dots per inch).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // The button that gives this answer (none for ProgressAnswer::None).
    QPushButton* AnswerButton(ProgressAnswer answer) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMessage(bool withCancel);
    void SetModality(bool withCancel);
    // The window's size for the message (and the button), in twips and
    // pixels.
    void SizeForMessage(bool withCancel);
    void PlaceLabelAndCancel(bool withCancel);
    void CenterOnScreen();
    void UpdateMessage();
    void Unload();
    // The label's size for a message, in pixels.
    QSize LabelSize(const QString& message) const;
    // The narrowest window whose title bar shows the whole title, in pixels.
    int TitleWidth() const;
    // Widens the window (never narrows it) so that a label this wide fits,
    // keeping the window's centre.
    void MakeRoomFor(int labelWidth);

    UserInterface& ui_;
    ProgressAnswer answer_ = ProgressAnswer::None;
    QString message_;
    QString title_;
    QString reserved_;
    QSize sizeTwips_;
    QLabel* messageLabel_ = nullptr;
    // By answer: index 0 (no answer) stays empty.
    QPushButton* answerButtons_[8] = {};
    bool unloading_ = false;
};
