/*
 * Runs the program's start-up from one command line. It loads the regional and display settings,
 * takes the user and the data folder from the command line, reads the payroll settings, opens both
 * databases, loads the general parameters and reads the company name. Each step uses what the
 * earlier ones put into the context. The data folder must be known before the payroll settings are
 * read, and both databases must be open before the parameters and the company query.
 * StartupFailureText builds the message shown when a start-up fails.
 */
#include "app/Startup.h"

#include "app/AppContext.h"
#include "app/AppError.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "parameters/GeneralParameters.h"

namespace {

// Turns the busy pointer off however the start-up ends.
class BusyPointer {
public:
    // The destructor clears the busy pointer during stack unwinding too, so a step that throws
    // does not leave the pointer busy.
    explicit BusyPointer(UserInterface& ui) : ui_(ui) { ui_.SetBusy(true); }
    ~BusyPointer() { ui_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    UserInterface& ui_;
};

} // namespace

void RunStartup(AppContext& context, const QString& commandLine)
{
    context.regional = ReadRegionalSettings();
    context.measurementUnits =
        LoadDisplaySettings(EnsureTrailingBackslash(context.programFolder) + QLatin1String(kDisplaySettingsFileName));

    const CommandLine parsed = ParseCommandLine(commandLine);
    context.userCode = parsed.userCode;
    context.dataDirectory = parsed.dataDirectory;

    // Set only after parsing, so the settings and database work is what runs under the busy
    // pointer.
    BusyPointer busy(context.ui);

    const PayrollSettings settings = ReadPayrollSettings(context.dataDirectory);
    context.dialect = settings.dialect;

    ConnectionSettings payroll;
    payroll.provider = settings.provider;
    payroll.server = settings.server;
    payroll.file = settings.file;
    payroll.user = settings.user;
    payroll.password = settings.password;
    payroll.connectionString = settings.connectionString;
    payroll.titleWord = QStringLiteral("Sueldos");
    payroll.systemDatabase = settings.systemDatabase;
    OpenDatabase(context, context.payrollDatabase, payroll);

    ConnectionSettings tables;
    // The local tables always come from TABLAS.MDB in the data folder through the Jet provider,
    // whatever engine the payroll uses. The name is appended directly, so dataDirectory must
    // already end with a separator.
    tables.provider = QStringLiteral("MICROSOFT.JET.OLEDB.4.0");
    tables.server = context.dataDirectory + QStringLiteral("TABLAS.MDB");
    tables.user = QStringLiteral("Admin");
    tables.password = settings.tablesPassword;
    tables.titleWord = QStringLiteral("Tablas");
    OpenDatabase(context, context.localTablesDatabase, tables);

    LoadGeneralParameters(context);

    ResultSet company;
    // The company's name is the FUNCION field of the row with key QV00100, cut to 50 characters
    // and trimmed.
    OpenTablesQuery(context, company, QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE = 'QV00100'"));
    company.MoveFirst();
    context.companyName = company.Text(QStringLiteral("FUNCION")).left(50).trimmed();
    CloseRecordset(company);
}

QString StartupFailureText(qint32 number, const QString& description)
{
    // For example, the number 53 with the description X gives "Programa inicializado
    // incorrectamente.", then a CRLF, then "Error 53 - X".
    return QStringLiteral("Programa inicializado incorrectamente.\r\nError %1 - %2").arg(number).arg(description);
}
