#pragma once

#include "core/Configuration.h"
#include "engine/parameters/GeneralParameters.h"

class CertificateRun;
class CompanySession;

// What both pages of the certificate print besides their employee's content:
// the general parameters (the period, the withholding agent, the closing
// lines, the remarks), whether the run is a final liquidation, and the
// regional settings the amounts are written with.
struct CertificateSettings {
    GeneralParameters general;
    bool finalLiquidation = false;
    RegionalSettings regional;
};

// The settings of the company's started run.
CertificateSettings RunCertificateSettings(const CompanySession& company, const CertificateRun& run);
