#pragma once

#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/PageContent.h"
#include "render/CertificateSettings.h"

class DrawingSurface;

// The text of the liquidation table's title band (region 8), before the
// strike-through of "ANUAL" or "FINAL".
QString FrontPageTitle(const GeneralParameters& general, bool blank);

// The caption of the balance line with its label.
QString BalanceCaption(const EmployeeLiquidation& liquidation, bool blank);

// Draws the front page of the F.649 certificate on a prepared surface:
// identification, beneficiary, withholding agent, the liquidation table of
// the content, the closing lines and the table's title and grid. A blank
// form draws captions, lines and boxes only.
void DrawCertificateFront(DrawingSurface& surface, double scale, double zoom, const PageContent& content,
                          const CertificateSettings& settings, bool blank);
