#include "render/PageLayout.h"

void PageLayout::UseFont(CertificateFont font)
{
    const QString arial = QStringLiteral("Arial");
    switch (font) {
    case CertificateFont::K:
        SetDrawingFont(surface_, zoom_, QStringLiteral("Arial Black"), 18, true, false, false);
        break;
    case CertificateFont::S:
        SetDrawingFont(surface_, zoom_, arial, 6, true, false, false);
        break;
    case CertificateFont::s:
        SetDrawingFont(surface_, zoom_, arial, 6, false, false, false);
        break;
    case CertificateFont::P:
        SetDrawingFont(surface_, zoom_, arial, 7, true, false, false);
        break;
    case CertificateFont::p:
        SetDrawingFont(surface_, zoom_, arial, 7, false, false, false);
        break;
    case CertificateFont::B:
        SetDrawingFont(surface_, zoom_, arial, 8, true, false, false);
        break;
    case CertificateFont::T:
        SetDrawingFont(surface_, zoom_, arial, 8, false, false, false);
        break;
    }
}

double PageLayout::Text(double x, double y, double width, HorizontalAlignment align, const QString& text)
{
    DrawTextInBox(surface_, scale_, text, align, VerticalAlignment::Top, x, y, width, 0);
    return y;
}
