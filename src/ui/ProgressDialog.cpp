#include "ui/ProgressDialog.h"

#include "core/AppError.h"
#include "core/UserInterface.h"
#include "ui/PrepareWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The captions of the standard message-box answers, by answer number.
const char* const kCaptions[] = {nullptr, "&Aceptar", "&Cancelar", "An&ular", "&Reintentar", "&Ignorar", "&Si", "&No"};
constexpr int kFirstAnswer = static_cast<int>(ProgressAnswer::Ok);
constexpr int kLastAnswer = static_cast<int>(ProgressAnswer::No);

// Sizes of the window's two layouts, in twips: the minimum window, what the
// window adds around its label, and the gaps around the label.
constexpr int kMinimumWidth = 3000;
constexpr int kMinimumHeight = 1500;
constexpr int kWidthAroundLabel = 390;
constexpr int kHeightAroundLabel = 675;
constexpr int kGap = 150;

// What the run-time library reports when a window cannot be made.
constexpr qint32 kOutOfMemory = 7;

// The label keeps the blanks the callers put around a message to size the
// window: blanks at the end of a line would be dropped by the text layout.
QString LabelText(QString message)
{
    return message.replace(QLatin1Char(' '), QChar(0x00A0));
}

} // namespace

ProgressDialog::ProgressDialog(UserInterface& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui)
{
    setObjectName(QStringLiteral("FrmWait"));
    setModal(false);

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("LblWait"));
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    for (int number = kFirstAnswer; number <= kLastAnswer; ++number) {
        const auto answer = static_cast<ProgressAnswer>(number);
        auto* button = new QPushButton(QString::fromUtf8(kCaptions[number]), this);
        button->setObjectName(QStringLiteral("CmdWait%1").arg(number));
        button->setAutoDefault(false);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, answer] { answer_ = answer; });
        answerButtons_[number] = button;
    }
}

ProgressDialog::~ProgressDialog() = default;

QPushButton* ProgressDialog::AnswerButton(ProgressAnswer answer) const
{
    const int number = static_cast<int>(answer);
    return number >= kFirstAnswer && number <= kLastAnswer ? answerButtons_[number] : nullptr;
}

double ProgressDialog::TwipsPerPixelX() const
{
    const QScreen* screen = ScreenOf(this);
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

double ProgressDialog::TwipsPerPixelY() const
{
    const QScreen* screen = ScreenOf(this);
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

qint16 ProgressDialog::Display(ProgressAction action, const QString& message, const QString& title)
{
    message_ = message;
    title_ = title;
    try {
        switch (action) {
        case ProgressAction::ShowWithCancel:
            ShowMessage(true);
            break;
        case ProgressAction::ShowMessageOnly:
            ShowMessage(false);
            break;
        case ProgressAction::UpdateOrShowWithCancel:
            if (isVisible())
                UpdateMessage();
            else
                ShowMessage(true);
            break;
        case ProgressAction::UpdateOrShowMessageOnly:
            if (isVisible())
                UpdateMessage();
            else
                ShowMessage(false);
            break;
        default: // Close, and any other value
            answer_ = ProgressAnswer::None;
            Unload();
            break;
        }
        return 0;
    } catch (const AppError& error) {
        ui_.ShowMessage(MessageIcon::None, QStringLiteral("Formulario de Ganancias"),
                        QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
        return error.number == 0 ? qint16(-1) : static_cast<qint16>(std::clamp<qint32>(error.number, -32768, 32767));
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        ui_.ShowMessage(MessageIcon::None, QStringLiteral("Formulario de Ganancias"),
                        QStringLiteral("Error %1 : %2").arg(kOutOfMemory).arg(QString::fromLocal8Bit(error.what())));
        return static_cast<qint16>(kOutOfMemory);
    }
}

void ProgressDialog::ShowMessage(bool withCancel)
{
    SetModality(withCancel);
    setWindowTitle(title_);
    messageLabel_->setText(LabelText(message_));
    messageLabel_->adjustSize();
    messageLabel_->show();

    SizeForMessage(withCancel);
    PlaceLabelAndCancel(withCancel);
    answer_ = ProgressAnswer::None;

    CenterOnScreen();
    show();
    raise();
    if (withCancel)
        activateWindow();
    // On screen before the caller's next long step.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// While it offers "&Cancelar" the notice is the only window the user can
// reach: the operation that polls it goes on using the others (the preview,
// the print-range dialog), which must not close or start anything
// meanwhile. It takes the keyboard, so Alt+C cancels. Without the button it
// only shows and leaves the keyboard where it was.
void ProgressDialog::SetModality(bool withCancel)
{
    const Qt::WindowModality modality = withCancel ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        if (isVisible())
            hide();
        setWindowModality(modality);
    }
    setAttribute(Qt::WA_ShowWithoutActivating, !withCancel);
}

void ProgressDialog::SizeForMessage(bool withCancel)
{
    const double tppX = TwipsPerPixelX();
    const double tppY = TwipsPerPixelY();
    // Room for the longest text the caller announced, so that a counter
    // going up to its total is never cut.
    const int roomWidth = std::max(messageLabel_->width(), reserved_.isEmpty() ? 0 : LabelSize(reserved_).width());
    const int labelWidth = static_cast<int>(std::lround(roomWidth * tppX));
    const int labelHeight = static_cast<int>(std::lround(messageLabel_->height() * tppY));
    QPushButton* cancel = AnswerButton(ProgressAnswer::Cancel);
    cancel->adjustSize();
    const int buttonHeight = static_cast<int>(std::lround(cancel->height() * tppY));

    // The title bar shows the whole title too.
    const int titleWidth = static_cast<int>(std::lround(TitleWidth() * tppX));
    const int width = std::max({kMinimumWidth, kWidthAroundLabel + labelWidth, titleWidth});
    const int height = withCancel ? std::max(kMinimumHeight, kHeightAroundLabel + labelHeight + kGap + buttonHeight)
                                  : std::max(kMinimumHeight, kHeightAroundLabel + labelHeight);
    sizeTwips_ = QSize(width, height);
    setFixedSize(static_cast<int>(std::lround(width / tppX)), static_cast<int>(std::lround(height / tppY)));
}

// With "&Cancelar" the message stands at the top and the button below it;
// alone it stands in the middle.
void ProgressDialog::PlaceLabelAndCancel(bool withCancel)
{
    const double tppY = TwipsPerPixelY();
    QPushButton* cancel = AnswerButton(ProgressAnswer::Cancel);
    const int innerWidth = this->width();
    const int innerHeight = this->height();
    if (withCancel) {
        const int labelTop = static_cast<int>(std::lround(kGap / tppY));
        messageLabel_->move((innerWidth - messageLabel_->width()) / 2, labelTop);
        cancel->move((innerWidth - cancel->width()) / 2,
                     labelTop + messageLabel_->height() + static_cast<int>(std::lround(kGap / tppY)));
        cancel->show();
    } else {
        messageLabel_->move((innerWidth - messageLabel_->width()) / 2, (innerHeight - messageLabel_->height()) / 2);
        cancel->hide();
    }
}

void ProgressDialog::CenterOnScreen()
{
    if (const QScreen* screen = ScreenOf(this)) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
}

void ProgressDialog::UpdateMessage()
{
    // A text that fits where the label stands keeps the label's left and top
    // edges and the window as it is; a longer one is centred again, and
    // widens the window when it does not fit in it: a cut counter would
    // show a wrong number.
    const QPoint corner = messageLabel_->pos();
    messageLabel_->setText(LabelText(message_));
    messageLabel_->adjustSize();
    const int labelWidth = messageLabel_->width();
    if (corner.x() >= 0 && corner.x() + labelWidth <= this->width()) {
        messageLabel_->move(corner);
    } else {
        MakeRoomFor(labelWidth);
        messageLabel_->move((this->width() - labelWidth) / 2, corner.y());
    }
    repaint();
}

QSize ProgressDialog::LabelSize(const QString& message) const
{
    QLabel probe;
    probe.setFont(messageLabel_->font());
    probe.setTextFormat(Qt::PlainText);
    probe.setText(LabelText(message));
    probe.adjustSize();
    return probe.size();
}

int ProgressDialog::TitleWidth() const
{
    // The window manager puts its icon and margins beside the title.
    const QFontMetrics metrics = fontMetrics();
    return metrics.horizontalAdvance(title_) + 4 * metrics.height();
}

void ProgressDialog::MakeRoomFor(int labelWidth)
{
    const double tppX = TwipsPerPixelX();
    const int needed = labelWidth + static_cast<int>(std::lround(kWidthAroundLabel / tppX));
    const int oldWidth = this->width();
    if (needed <= oldWidth)
        return;
    setFixedSize(needed, this->height());
    move(x() - (needed - oldWidth) / 2, y());
    sizeTwips_.setWidth(static_cast<int>(std::lround(needed * tppX)));
    QPushButton* cancel = AnswerButton(ProgressAnswer::Cancel);
    cancel->move((needed - cancel->width()) / 2, cancel->y());
}

void ProgressDialog::Unload()
{
    reserved_.clear();
    unloading_ = true;
    hide();
    unloading_ = false;
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    // No close box: only the caller closes the window.
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this one stays until its caller closes it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
