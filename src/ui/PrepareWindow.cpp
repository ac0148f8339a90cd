/*
 * Prepares each working window before use. ScreenOf picks a screen for a widget. PrepareWindow
 * centres the window, takes bold off every control, and re-reads the regional separators into the
 * caller's settings for the amount fields.
 */
#include "ui/PrepareWindow.h"

#include "core/Configuration.h"
#include "ui/EditControls.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

QScreen* ScreenOf(const QWidget* widget)
{
    if (QScreen* screen = widget->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

void PrepareWindow(RegionalSettings& regional, QWidget* window)
{
    QWidget* frame = window;
    QRect area;
    // An MDI child moves as its subwindow frame and is centred in the viewport's own coordinates;
    // a top-level window is centred in its screen's available area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame = sub;
        if (QMdiArea* mdi = sub->mdiArea())
            area = QRect(QPoint(0, 0), mdi->viewport()->size());
    } else if (QScreen* screen = ScreenOf(window)) {
        area = screen->availableGeometry();
    }
    if (area.isValid())
        frame->move(area.x() + (area.width() - frame->width()) / 2, area.y() + (area.height() - frame->height()) / 2);

    for (QWidget* control : window->findChildren<QWidget*>()) {
        QFont font = control->font();
        if (font.bold()) {
            font.setBold(false);
            control->setFont(font);
        }
    }

    // The caller's settings are overwritten first, so they and the amount fields hold the same
    // separators.
    regional = ReadRegionalSettings();
    for (AmountEdit* amount : window->findChildren<AmountEdit*>())
        amount->SetSeparators(regional.decimalSeparator, regional.thousandsSeparator);
}
