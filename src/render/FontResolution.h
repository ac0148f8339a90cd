#pragma once

#include "render/DrawingSurface.h"

#include <QFont>
#include <QStringList>

// The installed families that stand for a Windows face name, best first.
// "Arial" and "Times New Roman" fall back to their metric-compatible
// Liberation faces. "Arial Black" has no metric twin among the free fonts:
// it falls back to Liberation Sans at the heaviest weight installed (the
// Bold face), so the form's header word keeps its weight.
QStringList FontFamiliesFor(const QString& faceName);

// The QFont that draws a layout font on a device of the given vertical
// resolution under a twips world transform: its size in logical units is
// points x 20 x fontScale, so one logical unit is one twip.
QFont ResolveDrawingFont(const DrawingFont& font, double deviceDpiY, double fontScale = 1.0);
