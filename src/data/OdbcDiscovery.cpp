/*
 * Chooses the ODBC driver names that connections use. On Windows a driver is taken from the
 * candidate list or a fixed name without looking; elsewhere the candidates are searched for in the
 * driver manager's odbcinst.ini files.
 */
#include "data/OdbcDiscovery.h"

#include "core/Configuration.h"

QString InstalledOdbcDriver(const QStringList& candidates)
{
#ifdef Q_OS_WIN
    return candidates.isEmpty() ? QString() : candidates.first();
#else
    // The files form the outer loop, so any candidate in the first file wins over a higher-ranked
    // one found only in the second.
    for (const char* registry : {"/etc/odbcinst.ini", "/usr/local/etc/odbcinst.ini"}) {
        for (const QString& candidate : candidates) {
            if (!ReadIniValue(candidate, QStringLiteral("Driver"), QLatin1String(registry)).isEmpty())
                return candidate;
        }
    }
    return {};
#endif
}

QString SqlServerOdbcDriver()
{
    const QString driver =
        InstalledOdbcDriver({QStringLiteral("ODBC Driver 18 for SQL Server"),
                             QStringLiteral("ODBC Driver 17 for SQL Server"), QStringLiteral("FreeTDS")});
    if (!driver.isEmpty())
        return driver;
#ifdef Q_OS_WIN
    return QStringLiteral("SQL Server");
#else
    return QStringLiteral("ODBC Driver 18 for SQL Server");
#endif
}

QString AccessOdbcDriver()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Microsoft Access Driver (*.mdb)");
#else
    return InstalledOdbcDriver({QStringLiteral("MDBTools")});
#endif
}
