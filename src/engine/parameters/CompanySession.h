#pragma once

#include "core/Configuration.h"
#include "data/DataSession.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/TaxTables.h"

#include <QString>

// A company opened by the start-up: its databases (the data session), the
// regional and display settings, the general parameters and the tables of
// the liquidation. The windows and the runs of the program read it; only
// the start-up, the parameters window and a run's start change it.
class CompanySession : public DataSession {
public:
    using DataSession::DataSession;

    QString programFolder;
    QString companyName;

    RegionalSettings regional;
    MeasurementUnitTable measurementUnits{};

    GeneralParameters generalParameters;
    TaxScale taxScale;
    LiquidationParameters liquidationParameters;
    ProvinceTable provinceTable;
};
