/*
 * Builds the certificate settings from the company's general and regional parameters and the run's
 * final-liquidation option.
 */
#include "render/CertificateSettings.h"

#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"

CertificateSettings RunCertificateSettings(const CompanySession& company, const CertificateRun& run)
{
    CertificateSettings settings;
    settings.general = company.generalParameters;
    settings.finalLiquidation = run.runOptions.finalLiquidation;
    settings.regional = company.regional;
    return settings;
}
