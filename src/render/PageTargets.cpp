/*
 * Fills the holder's screen resolution, in twips per pixel, from the primary screen.
 */
#include "render/PageTargets.h"

#include <QGuiApplication>
#include <QScreen>

PagePictureHolder::PagePictureHolder()
{
    if (const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr) {
        const double dpiX = screen->logicalDotsPerInchX();
        const double dpiY = screen->logicalDotsPerInchY();
        // 96 dpi gives 1440 / 96 = 15; with no application, no screen or no positive resolution
        // the default 15 × 15 stays.
        if (dpiX > 0 && dpiY > 0)
            screenTwipsPerPixel = QSizeF(1440.0 / dpiX, 1440.0 / dpiY);
    }
}
