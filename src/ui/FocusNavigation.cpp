#include "ui/FocusNavigation.h"

#include <QApplication>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace {

// The window's controls in tab order: its descendants as they stand in the
// focus chain.
QList<QWidget*> TabOrder(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && !controls.contains(w))
            controls.append(w);
        if (controls.size() > 10000) // a broken chain must not hang the window
            break;
    }
    return controls;
}

QWidget* ActiveControl(QWidget* window)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && window->isAncestorOf(focused))
        return focused;
    return window->focusWidget();
}

} // namespace

bool SafeSetFocus(QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool GiveFirstFocus(QWidget* control)
{
    // Visible within its window: a dialog gives the focus before it is shown.
    if (!control || !control->isVisibleTo(control->window()) || !control->isEnabled()
        || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    // Qt marks the window for the focus frame only when it is already active
    // and forgets the mark when it shows the window: a dialog about to be
    // shown is marked again once its event loop runs.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::TabFocusReason);
    if (!control->window()->isVisible()) {
        QTimer::singleShot(0, control, [control] {
            if (control->window()->focusWidget() != control)
                return;
            control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            control->update();
        });
    }
    return true;
}

void FocusNextControl(QWidget* window)
{
    if (!window)
        return;
    const QList<QWidget*> controls = TabOrder(window);
    const qsizetype active = controls.indexOf(ActiveControl(window));
    if (active < 0)
        return;
    qsizetype target = active + 1;
    // Every index is tried at most once: a window where nothing else can
    // take the focus leaves it where it is instead of searching forever.
    for (qsizetype tries = 0; tries < controls.size(); ++tries) {
        if (target >= controls.size())
            return;
        if (SafeSetFocus(controls[target]))
            return;
        ++target;
        if (target > controls.size() - 1)
            target = 0;
    }
}
