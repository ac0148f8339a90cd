/*
 * Lists the company files that no output may replace, each paired with the Spanish phrase a
 * message uses to name it. A database connection is listed only when it points at a file. The
 * other entries are fixed names in the data directory.
 */
#include "engine/run/CompanyFiles.h"

#include "core/Configuration.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"

#include <QFileInfo>

namespace {

// The file behind a connection, when it is one (SQLite, an Access file
// through ODBC); empty for a server.
QString DatabaseFile(const Connection& connection)
{
    // An SQLite connection's database name is its file. Any other kind counts only when its Data
    // Source property names a file that exists, as an Access file reached through ODBC does.
    if (connection.kind == DatabaseKind::Sqlite)
        return connection.Database().databaseName();
    const QString source = connection.properties.value(QStringLiteral("Data Source"));
    if (!source.isEmpty() && QFileInfo(NativePath(source)).isFile())
        return NativePath(source);
    return {};
}

} // namespace

QList<NamedPath> CompanyOwnFiles(const CompanySession& company)
{
    QList<NamedPath> files;
    const QString payroll = DatabaseFile(company.payrollDatabase);
    if (!payroll.isEmpty())
        files.append({QStringLiteral("la base de datos de sueldos"), payroll});
    // TABLAS.MDB of the data directory is always listed. When the local tables connection names
    // another file, that file is listed too, under the same phrase.
    files.append({QStringLiteral("la tabla de parámetros TABLAS.MDB"),
                  DataFilePath(company.dataDirectory, QStringLiteral("TABLAS.MDB"))});
    const QString tables = DatabaseFile(company.localTablesDatabase);
    if (!tables.isEmpty())
        files.append({QStringLiteral("la tabla de parámetros TABLAS.MDB"), tables});
    files.append({QStringLiteral("la configuración QorvBase.ini"),
                  DataFilePath(company.dataDirectory, QStringLiteral("QorvBase.ini"))});
    files.append({QStringLiteral("el registro de errores Qorv.log"),
                  DataFilePath(company.dataDirectory, QStringLiteral("Qorv.log"))});
    return files;
}
