/*
 * Paints the program icon with QPainter and gathers one pixmap per size into a single QIcon, so
 * each window can use the size nearest its need.
 */
#include "ui/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap IconPicture(int size)
{
    QPixmap picture(size, size);
    // The corners outside the rounded square stay transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn on a 32-by-32 grid: at size 16 the scale is 0.5, so the square
    // from 1 to 31 covers pixels 0.5 to 15.5.
    painter.scale(size / 32.0, size / 32.0);
    // A white sheet with a folded corner on the logo's dark blue.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 51, 102));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QPolygonF sheet;
    sheet << QPointF(8, 5) << QPointF(20, 5) << QPointF(25, 10) << QPointF(25, 27) << QPointF(8, 27);
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.setBrush(QColor(190, 205, 225));
    QPolygonF fold;
    fold << QPointF(20, 5) << QPointF(25, 10) << QPointF(20, 10);
    painter.drawPolygon(fold);
    // The lines of the form and the "$" of an amount.
    painter.setPen(QPen(QColor(0, 51, 102), 1.2));
    for (double y : {13.0, 16.5, 20.0})
        painter.drawLine(QPointF(11, y), QPointF(18, y));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 120, 60));
    painter.drawText(QRectF(17, 16, 8, 10), Qt::AlignCenter, QStringLiteral("$"));
    return picture;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is painted at its own resolution instead of scaling one bitmap.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(IconPicture(size));
    return icon;
}
