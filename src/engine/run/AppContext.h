#pragma once

#include "core/Clock.h"
#include "core/Configuration.h"
#include "core/UserInterface.h"
#include "data/Connection.h"
#include "data/ResultSet.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/liquidation/TaxTables.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/RunOptions.h"

#include <QString>

#include <functional>
#include <optional>

struct ProgramVersion {
    int major = 6;
    int minor = 0;
    int revision = 4;
    QString Text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }
};

// The records the whole program shares: created by main() (or by a test),
// passed by reference, never global.
class AppContext {
public:
    AppContext(UserInterface& ui, Clock& clock) : ui(ui), clock(clock) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    UserInterface& ui;
    Clock& clock;

    // Set once by the start-up.
    QString dataDirectory;                        // always ends in "\"
    QString programFolder;
    QString userCode = QString(10, QLatin1Char(' '));
    QString companyName;
    ProgramVersion version;
    QString mainWindowTitle = QStringLiteral("TARKENBY SOFTWARE - Formulario de Ganancias");

    DialectSettings dialect;
    RegionalSettings regional;
    MeasurementUnitTable measurementUnits{};

    // How long a locked record is waited for before the operation gives
    // up; none: as long as it takes (the desktop program).
    std::optional<int> lockWaitLimitSeconds;

    Connection payrollDatabase{QStringLiteral("Sueldos")};
    Connection localTablesDatabase{QStringLiteral("Tablas")};

    GeneralParameters generalParameters;
    RunOptions runOptions;
    ResultSet employeeSelection;
    int pageCount = 0;

    TaxScale taxScale;
    LiquidationParameters liquidationParameters;
    ProvinceTable provinceTable;
};
