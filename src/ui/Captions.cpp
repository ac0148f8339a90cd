/*
 * Builds the labels placed beside controls: Caption aligns a label and binds its mnemonic to an
 * optional buddy, and NamingCaption also names that buddy for screen readers.
 */
#include "ui/Captions.h"

#include <QLabel>

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel* NamingCaption(const QString& text, QWidget* buddy, QWidget* parent)
{
    QLabel* label = Caption(text, buddy, parent);
    if (buddy)
        buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).simplified());
    return label;
}
