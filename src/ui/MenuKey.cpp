/*
 * Gives a window its own F10 shortcut, active while the focus is in the window or its children.
 * The shortcut opens the first menu of the given bar that is both visible and enabled; with none,
 * the key does nothing.
 */
#include "ui/MenuKey.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

void OpenMenuOnF10(QWidget* window, QMenuBar* menuBar)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    key->setObjectName(QStringLiteral("MenuKeyF10"));
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, menuBar, [bar = QPointer<QMenuBar>(menuBar)] {
        if (!bar)
            return;
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
}
