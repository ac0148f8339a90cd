#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// The labels the windows put beside their controls.

// A label whose mnemonic ("&Nombre:") moves the focus to `buddy` (none when
// null).
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The same, and `buddy` is named for screen readers by the caption without
// its "&" ("Nombre:"), for a control that has no accessible name of its own.
QLabel* NamingCaption(const QString& text, QWidget* buddy, QWidget* parent);
