#include "engine/run/Startup.h"

#include "core/AppError.h"
#include "core/UserInterface.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/CertificateRun.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The data directory and its configuration file, before anything is opened
// in them: without them every later step fails with a message that names
// something else (an ODBC data source, a missing TABLAS.MDB).
void CheckDataDirectory(const QString& dataDirectory)
{
    const QFileInfo directory(NativeDirectory(dataDirectory));
    const QString directoryName = QDir::toNativeSeparators(directory.absoluteFilePath());
    if (!directory.exists())
        throw AppError(ErrorNumber::PathNotFound,
                       QStringLiteral("No existe la carpeta de datos de la empresa '%1'.").arg(directoryName));
    if (!directory.isDir())
        throw AppError(ErrorNumber::PathNotFound,
                       QStringLiteral("'%1' no es una carpeta: el programa se inicia con la carpeta de datos de la "
                                      "empresa.")
                           .arg(directoryName));
    const QFileInfo configuration(DataFilePath(dataDirectory, QStringLiteral("QorvBase.ini")));
    const QString configurationName = QDir::toNativeSeparators(configuration.absoluteFilePath());
    if (configuration.isDir())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("'%1' es una carpeta, no el archivo de configuración de la empresa.")
                           .arg(configurationName));
    if (!configuration.exists())
        throw AppError(ErrorNumber::FileNotFound,
                       QStringLiteral("No se encuentra el archivo de configuración '%1': sin él no se sabe qué base "
                                      "de sueldos abrir.")
                           .arg(configurationName));
}

// The user code as the payroll system's command line gives it: always 10
// characters, the way Qorv.log and the F.1357 lock name the user.
QString TenCharacterUserCode(const QString& userCode)
{
    return userCode.leftJustified(10, QLatin1Char(' '), true);
}

} // namespace

void RunStartup(CompanySession& company, const QString& commandLine)
{
    const CommandLine parsed = ParseCommandLine(commandLine);
    RunStartup(company, StartupCompany{parsed.dataDirectory, parsed.userCode});
}

void RunStartup(CompanySession& company, const StartupCompany& startupCompany)
{
    company.regional = ReadRegionalSettings();
    company.measurementUnits =
        LoadDisplaySettings(EnsureTrailingBackslash(company.programFolder) + QLatin1String(kDisplaySettingsFileName));

    company.userCode = TenCharacterUserCode(startupCompany.userCode);
    company.dataDirectory = EnsureTrailingBackslash(startupCompany.dataDirectory.trimmed());

    BusyPointer busy(company.ui);

    CheckDataDirectory(company.dataDirectory);
    const PayrollSettings settings = ReadPayrollSettings(company.dataDirectory);
    company.dialect = settings.dialect;

    ConnectionSettings payroll;
    payroll.provider = settings.provider;
    payroll.server = settings.server;
    payroll.file = settings.file;
    payroll.user = settings.user;
    payroll.password = settings.password;
    payroll.connectionString = settings.connectionString;
    payroll.titleWord = QStringLiteral("Sueldos");
    payroll.systemDatabase = settings.systemDatabase;
    OpenDatabase(company, company.payrollDatabase, payroll);

    ConnectionSettings tables;
    tables.provider = QStringLiteral("MICROSOFT.JET.OLEDB.4.0");
    tables.server = company.dataDirectory + QStringLiteral("TABLAS.MDB");
    tables.user = QStringLiteral("Admin");
    tables.password = settings.tablesPassword;
    tables.titleWord = QStringLiteral("Tablas");
    if (OpenDatabase(company, company.localTablesDatabase, tables) == OpeningStatus::NotOpened) {
        // The failure has been reported. Every later step reads TABLASS, and
        // the first read would end the program with a second report of the
        // same closed connection; it ends here instead.
        CloseAllDatabases(company);
        company.ui.EndProgram(1);
        throw ProgramEnded(1);
    }

    LoadGeneralParameters(company);

    ResultSet nameRow;
    OpenTablesQuery(company, nameRow, QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE = 'QV00100'"));
    nameRow.MoveFirst();
    company.companyName = nameRow.Text(QStringLiteral("FUNCION")).left(50).trimmed();
    CloseRecordset(nameRow);
}

QString StartupFailureText(qint32 number, const QString& description)
{
    return QStringLiteral("Programa inicializado incorrectamente.\r\nError %1 - %2").arg(number).arg(description);
}
