#include "render/FontResolution.h"

#include "core/TextHash.h"
#include "render/DrawingSurface.h"

#include <QHashFunctions>

QStringList FontFamiliesFor(const QString& faceName)
{
    const QString name = faceName.trimmed();
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    if (name.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Arial Black"), QStringLiteral("Liberation Sans")};
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")};
    return {name};
}

QFont ResolveDrawingFont(const DrawingFont& font, double deviceDpiY, double fontScale)
{
    QFont resolved;
    resolved.setFamilies(FontFamiliesFor(font.name));
    const bool black = font.name.trimmed().compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0;
    resolved.setWeight(black ? QFont::Black : font.bold ? QFont::Bold : QFont::Normal);
    resolved.setItalic(font.italic);
    resolved.setUnderline(font.underline);
    // Qt turns points into logical units with the device's resolution; the
    // painter's logical unit is the twip, so the point size is pre-scaled
    // to come out as 20 twips per point.
    resolved.setPointSizeF(font.size * fontScale * 1440.0 / deviceDpiY);
    // Advances at their design size and without kerning, as the printer
    // driver lays the text out: a text measures the same on the screen, the
    // printer and the PDF.
    resolved.setHintingPreference(QFont::PreferNoHinting);
    resolved.setKerning(false);
    return resolved;
}

size_t qHash(const DrawingFont& font, size_t seed) noexcept
{
    return qHashMulti(seed, TextHash(font.name), font.size, font.bold, font.italic, font.underline);
}
