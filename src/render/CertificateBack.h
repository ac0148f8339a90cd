#pragma once

#include "engine/run/PageContent.h"
#include "render/CertificateSettings.h"

class DrawingSurface;

// Draws the back page of the F.649 certificate on a prepared surface: the
// other employments and the other deductions of the content's complementary
// data, and the remarks box with its exempt remuneration and the general
// parameters' remarks. A blank form draws captions, lines and boxes only.
void DrawCertificateBack(DrawingSurface& surface, double scale, double zoom, const PageContent& content,
                         const CertificateSettings& settings, bool blank);
