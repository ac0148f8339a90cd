#pragma once

#include "core/Clock.h"
#include "core/Configuration.h"
#include "core/ProgramVersion.h"
#include "core/UserInterface.h"
#include "data/Connection.h"

#include <QString>

#include <optional>

// What the data layer needs of the program: where its messages go, the clock
// of lock waits, the error log's folder and user, the SQL dialect and the two
// connections (the payroll database and the local tables).
class DataSession {
public:
    DataSession(UserInterface& userInterface, Clock& sessionClock) : ui(userInterface), clock(sessionClock) {}
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    UserInterface& ui;
    Clock& clock;

    QString dataDirectory; // always ends in "\"
    QString userCode = QString(10, QLatin1Char(' '));
    ProgramVersion version;
    DialectSettings dialect;

    // How long a locked record is waited for before the operation gives
    // up; none: as long as it takes (the desktop program).
    std::optional<int> lockWaitLimitSeconds;

    Connection payrollDatabase{QStringLiteral("Sueldos")};
    Connection localTablesDatabase{QStringLiteral("Tablas")};
};
