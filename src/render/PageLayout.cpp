/*
 * Implements the two non-inline steps of the certificate layout: choosing one of its fixed fonts
 * and placing a one-line text. Fonts go through SetDrawingFont with the layout's zoom, while texts
 * are placed with its scale, so the two factors reach the drawing primitives separately.
 */
#include "render/PageLayout.h"

void PageLayout::UseFont(CertificateFont font)
{
    const QString arial = QStringLiteral("Arial");
    switch (font) {
    case CertificateFont::Title18Black:
        SetDrawingFont(surface_, zoom_, QStringLiteral("Arial Black"), 18, true, false, false);
        break;
    case CertificateFont::Bold6:
        SetDrawingFont(surface_, zoom_, arial, 6, true, false, false);
        break;
    case CertificateFont::Regular6:
        SetDrawingFont(surface_, zoom_, arial, 6, false, false, false);
        break;
    case CertificateFont::Bold7:
        SetDrawingFont(surface_, zoom_, arial, 7, true, false, false);
        break;
    case CertificateFont::Regular7:
        SetDrawingFont(surface_, zoom_, arial, 7, false, false, false);
        break;
    case CertificateFont::Bold8:
        SetDrawingFont(surface_, zoom_, arial, 8, true, false, false);
        break;
    case CertificateFont::Regular8:
        SetDrawingFont(surface_, zoom_, arial, 8, false, false, false);
        break;
    }
}

double PageLayout::Text(double x, double y, double width, HorizontalAlignment align, const QString& text)
{
    // The box is given height 0 and top alignment; the value returned is y as it stands after this
    // call.
    DrawTextInBox(surface_, scale_, text, align, VerticalAlignment::Top, x, y, width, 0);
    return y;
}
