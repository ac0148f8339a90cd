/*
 * Builds a demonstration payroll company in a directory: an ini configuration, a SQLite parameters
 * database, and a payroll that is either a SQLite file beside them or tables on a PostgreSQL or
 * MariaDB server. The connection texts are scanned and checked so that every value they give can
 * be written into the ini line by line. Generator::Run checks the directory, writes the databases
 * under staging names and closes them, removes the old company's files, renames the new ones into
 * place, writes the ini last through QSaveFile, and clears staging leftovers before and after.
 * Failures are shown through the session's UI as a nonzero status.
 */
#include "tools/demo/DemoCompany.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "data/BulkLoader.h"
#include "data/DatabaseConnection.h"
#include "data/PayrollSchema.h"
#include "data/QueryExecution.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/parameters/CompanySession.h"
#include "tools/demo/DemoPayroll.h"
#include "tools/demo/DemoTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <type_traits>

namespace {

const QString kTitle = QStringLiteral("Empresa de demostración");
const QString kProgram = QStringLiteral("ganancias-demo");
const QString kIniName = QStringLiteral("QorvBase.ini");
const QString kPayrollName = QStringLiteral("NOMINA.DB");
const QString kTablesName = QStringLiteral("TABLAS.MDB");
// The databases are built under these names and renamed into place only
// when complete, so a failed run never leaves a half company behind.
const QString kStagingSuffix = QStringLiteral(".nuevo");
// The empty first suffix is the database itself, and the others are the files SQLite may keep
// beside it (rollback journal, write-ahead log and its shared memory), so a removal covers all
// four.
const QStringList kSqliteCompanions = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                       QStringLiteral("-shm")};

// ------------------------------------------------------------ files

// The names of the company files the directory holds, as they are written
// there (letter case ignored: the payroll system runs on Windows).
QStringList CompanyFiles(const QDir& dir)
{
    // The outer loop runs over the wanted names, so results come in ini, payroll, tables order; on
    // a case-sensitive system, NOMINA.DB and nomina.db are both returned.
    QStringList found;
    // Hidden and system files count too, so a hidden ini still marks the directory as holding a
    // company.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& wanted : {kIniName, kPayrollName, kTablesName}) {
        for (const QString& entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
                found << entry;
        }
    }
    return found;
}

bool RemoveDatabaseFile(const QDir& dir, const QString& name)
{
    bool ok = true;
    // A companion that does not exist is no failure; one that exists and cannot be removed makes
    // the result false, and the remaining ones are still tried.
    for (const QString& companion : kSqliteCompanions) {
        const QString path = dir.filePath(name + companion);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            ok = false;
    }
    return ok;
}

// Lines are joined with CRLF and the last one ends with it too; with host "db" and port "5433" the
// server line reads SERVER=db:5433, and without a port SERVER=db.
QString IniText(const DemoOptions& options)
{
    QStringList lines;
    lines << QStringLiteral("; Empresa de demostración creada por %1").arg(kProgram) << QStringLiteral("[SUELDOS]");
    // PostgreSQL is checked first; ParseDemoArguments has refused options that carry both servers.
    if (options.postgreSql) {
        const PostgreSqlTarget& pg = *options.postgreSql;
        lines << QStringLiteral("PROVEEDOR=POSTGRESQL")
              << QStringLiteral("SERVER=%1").arg(pg.port.isEmpty() ? pg.host : pg.host + QLatin1Char(':') + pg.port)
              << QStringLiteral("ARCHIVO=%1").arg(pg.database);
        if (!pg.user.isEmpty())
            lines << QStringLiteral("USUARIO=%1").arg(pg.user);
        // The payroll system's own encoding of stored passwords; the file
        // format leaves no other choice, so the directory must be kept as
        // private as the password itself.
        lines << QStringLiteral("PWD=%1").arg(EncodeStoredPassword(pg.password)) << QStringLiteral("BASE=POSTGRESQL");
    } else if (options.mariaDb) {
        const MariaDbTarget& my = *options.mariaDb;
        // The payroll system's MySQL provider; the program reaches the
        // server through the Qt MySQL driver (MariaDB included).
        lines << QStringLiteral("PROVEEDOR=MYSQLPROV") << QStringLiteral("SERVER=%1").arg(my.ServerText())
              << QStringLiteral("ARCHIVO=%1").arg(my.database);
        if (!my.user.isEmpty())
            lines << QStringLiteral("USUARIO=%1").arg(my.user);
        lines << QStringLiteral("PWD=%1").arg(EncodeStoredPassword(my.password)) << QStringLiteral("BASE=MYSQL");
    } else {
        // ARCHIVO names the final payroll file, not the staging name it is built under; it is
        // right once PutInPlace has renamed the file.
        lines << QStringLiteral("PROVEEDOR=SQLITE") << QStringLiteral("ARCHIVO=%1").arg(kPayrollName)
              << QStringLiteral("BASE=SQLITE");
    }
    lines << QStringLiteral("CURSOR=3");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Takes the first word after CREATE TABLE in each statement, ignoring case and leading blanks;
// statements that create anything else, such as indexes, add no name.
QStringList TableNames(const QStringList& createStatements)
{
    static const QRegularExpression name(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString& statement : createStatements) {
        const QRegularExpressionMatch match = name.match(statement);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

QVariant DateValue(const QDate& date)
{
    // An invalid date becomes a null QVariant that still carries the QDate type, not an invalid
    // date value.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

QVariant NullNumber()
{
    // A null that keeps the double type, used for the VALORES columns that hold nothing.
    return QVariant(QMetaType::fromType<double>());
}

// VALORES columns the certificate reads; the payroll's other accumulators
// are left null, as the payroll leaves the ones it never touched.
bool ReadByCertificate(int column)
{
    // Three ranges, 34 + 6 + 20 = 60 of the 120 columns, are always written.
    return (column >= 49 && column <= 82) || (column >= 93 && column <= 98) || (column >= 101 && column <= 120);
}

// The statements of the five payroll tables, prepared once for every
// employee; the loader's numbers for them.
struct PayrollInserts {
    // -1 marks a statement not prepared; PreparePayrollInserts checks all five together through
    // Prepared instead of after each call.
    int employees = -1;
    int values = -1;
    int packed = -1;
    int perConcept = -1;
    int complementary = -1;

    bool Prepared() const
    {
        return employees >= 0 && values >= 0 && packed >= 0 && perConcept >= 0 && complementary >= 0;
    }
};

// data table: the columns of the five payroll tables the demo fills
PayrollInserts PreparePayrollInserts(BulkLoader& loader)
{
    PayrollInserts inserts;
    // Every Insert with this handle must give its values in this column order; the first list in
    // InsertEmployee follows it name by name.
    inserts.employees = loader.PrepareInsert(
        QStringLiteral("EMPLEADO"),
        {QStringLiteral("EMPLEADO"), QStringLiteral("NOMBRE"), QStringLiteral("CALLE"), QStringLiteral("NUMERO"),
         QStringLiteral("PISO"), QStringLiteral("DEPTO"), QStringLiteral("LOCALIDAD"), QStringLiteral("CODPOSTAL"),
         QStringLiteral("PROVINCIA"), QStringLiteral("NROCUIL"), QStringLiteral("FECINGRESO"),
         QStringLiteral("FECBAJA"), QStringLiteral("GCIASMES"), QStringLiteral("CATGCIAS"),
         QStringLiteral("SUBCATGCIAS"), QStringLiteral("ADICIONAL"), QStringLiteral("CONDICION")});
    QStringList valueColumns{QStringLiteral("EMPLEADO")};
    // EMPLEADO plus VALORES1 to VALORES120 gives 121 names, matching the 121 values that ValuesRow
    // reserves and appends.
    for (int i = 1; i <= 120; ++i)
        valueColumns << QStringLiteral("VALORES%1").arg(i);
    inserts.values = loader.PrepareInsert(QStringLiteral("VALORES"), valueColumns);
    inserts.packed =
        loader.PrepareInsert(QStringLiteral("LIQUIDAC"),
                             {QStringLiteral("EMPLEADO"), QStringLiteral("REGISTRO"), QStringLiteral("CONTINUAC"),
                              QStringLiteral("CONCEPTOS"), QStringLiteral("CANTIDADES"), QStringLiteral("IMPORTES1"),
                              QStringLiteral("IMPORTES2"), QStringLiteral("VALOR1"), QStringLiteral("VALOR2")});
    inserts.perConcept = loader.PrepareInsert(
        QStringLiteral("LIQUIDAP"), {QStringLiteral("EMPLEADO"), QStringLiteral("CONCEPTO"), QStringLiteral("CANTIDAD"),
                                     QStringLiteral("VALOR"), QStringLiteral("IMPORTE")});
    // The columns come from ComplementaryDataColumns, so the order of ComplementaryRow must follow
    // that list.
    inserts.complementary = loader.PrepareInsert(QStringLiteral("DATOSCOM"), ComplementaryDataColumns());
    return inserts;
}

// The VALORES row: the columns the certificate reads are always written,
// the others only when they hold an amount.
QVariantList ValuesRow(const DemoEmployee& e)
{
    QVariantList row;
    row.reserve(121);
    row << e.code;
    for (int column = 1; column <= 120; ++column) {
        // values is read at indexes 1 to 120, so it needs at least 121 entries; index 0 is not
        // read here.
        const double value = e.values[static_cast<size_t>(column)];
        // A certificate column holding 0 is written as 0, while column 10 holding 0 becomes NULL
        // and holding 5.5 becomes 5.5.
        row << (ReadByCertificate(column) || value != 0 ? QVariant(value) : NullNumber());
    }
    return row;
}

// data table: the DATOSCOM row, in the order of its columns
QVariantList ComplementaryRow(const DemoEmployee& e, const DemoComplementary& c)
{
    // Only the DATOSCOM copy of the name is trimmed; EMPLEADO gets the name as the employee holds
    // it.
    return {e.code,
            static_cast<int>(c.ea),
            e.name.trimmed(),
            c.taxOffice,
            c.notReached,
            c.notApplicableSpouse,
            c.notApplicableChildren,
            c.notApplicableOthers,
            c.employer1,
            c.cuit1,
            c.gross1,
            c.retirement1,
            c.health1,
            c.unionFees1,
            c.employer2,
            c.cuit2,
            c.gross2,
            c.retirement2,
            c.health2,
            c.unionFees2,
            QString::fromUtf8(kDemoLawDeductionsText),
            c.lawDeductions,
            QString::fromUtf8(kDemoUnionDeductionsText),
            c.unionDeductions,
            QString::fromUtf8(kDemoGuaranteeSocietyText),
            c.guaranteeSociety,
            QString::fromUtf8(kDemoTravelExpensesText),
            c.travelExpenses,
            QString::fromUtf8(kDemoComplementaryFundsText),
            c.complementaryFunds,
            QString::fromUtf8(kDemoWorkClothesText),
            c.workClothes};
}

// One employee in every table that holds it; false when the loader failed.
bool InsertEmployee(BulkLoader& loader, const PayrollInserts& inserts, const DemoEmployee& e)
{
    // Tables are filled in the order EMPLEADO, VALORES, LIQUIDAC, LIQUIDAP, DATOSCOM, and the
    // first failed insert ends the employee; nothing is committed, because WritePayroll commits
    // only after every employee is in.
    if (!loader.Insert(inserts.employees,
                       {e.code, e.name, e.street, e.streetNumber, e.floor, e.apartment, e.locality, e.postalCode,
                        e.province, e.cuil, DateValue(e.hired), DateValue(e.terminated), e.monthlyTax, e.category,
                        e.subcategory, e.additional, e.condition}))
        return false;
    if (!loader.Insert(inserts.values, ValuesRow(e)))
        return false;
    // LIQUIDAC receives the liquidation packed into records by PackLiquidation; LIQUIDAP below
    // receives the same entries, one row per concept.
    for (const PackedLiquidationRow& packedRow : PackLiquidation(e.liquidation)) {
        if (!loader.Insert(inserts.packed,
                           {e.code, packedRow.record, packedRow.continuation, packedRow.concepts, packedRow.quantities,
                            packedRow.amounts1, packedRow.amounts2, packedRow.unitValues1, packedRow.unitValues2}))
            return false;
    }
    for (const DemoLiquidationEntry& entry : e.liquidation) {
        // The quantity is converted to double and passed through RoundCentsAwayFromZero before it
        // is stored; the unit value and amount go in as they are.
        const double quantity = RoundCentsAwayFromZero(static_cast<double>(entry.quantity));
        if (!loader.Insert(inserts.perConcept, {e.code, entry.conceptNumber, quantity, entry.unitValue, entry.amount}))
            return false;
    }
    // One DATOSCOM row for each complementary record; an employee with none gets no row.
    for (const DemoComplementary& c : e.complementary) {
        if (!loader.Insert(inserts.complementary, ComplementaryRow(e, c)))
            return false;
    }
    return true;
}

// ------------------------------------------------------------ generation

class Generator {
public:
    // Only references are kept, so the session and options must outlive the Generator;
    // GenerateDemoCompany keeps it alive for the one Run call.
    Generator(CompanySession& context, const DemoOptions& options) : context_(context), options_(options) {}

    int Run();

private:
    // Shows the text as a critical message and returns 1, so a failing step can return Fail(...)
    // directly as its status.
    int Fail(const QString& text)
    {
        context_.ui.ShowMessage(MessageIcon::Critical, kTitle, text);
        return 1;
    }
    // what is the object of the Spanish sentence, such as the tables file name or "la base de
    // sueldos"; the loader's own error text goes on a second line.
    int LoaderFailure(const QString& what, const BulkLoader& loader)
    {
        return Fail(QStringLiteral("No se pudo cargar %1.\n%2").arg(what, loader.ErrorText()));
    }

    bool OpenSqlite(Connection& slot, const QString& path, const QString& titleWord);
    bool OpenServer();
    OpeningStatus OpenPostgreSql();
    OpeningStatus OpenMariaDb();
    // When true, the payroll lives on the server: it is neither staged nor renamed, and only the
    // tables database moves into place.
    bool OnServer() const { return options_.postgreSql || options_.mariaDb; }
    DatabaseKind PayrollKind() const;
    QString ServerDescription() const;
    int CheckServerTables(const QStringList& tables);
    int WriteTables();
    int WritePayroll(const QStringList& tablesToDrop);
    int InsertEmployees(BulkLoader& loader);
    int PrepareDirectory();
    int WriteStagedCompany();
    int PutInPlace();
    void ReportCreated();
    void RemoveStaging();

    CompanySession& context_;
    const DemoOptions& options_;
    // The absolute company directory, set by PrepareDirectory; every file step after it builds its
    // paths from it.
    QDir dir_;
    // Company files found before writing, with their names as they are on disk; PutInPlace removes
    // them, and removes the ini too if it is written in another case.
    QStringList existing_;
    bool stagingUsed_ = false;
};

bool Generator::OpenSqlite(Connection& slot, const QString& path, const QString& titleWord)
{
    // An empty file is an empty SQLite database; the connection opens only
    // files that exist.
    QFile file(path);
    // WriteOnly with Truncate creates the file or empties one already there, so the database
    // always starts without tables.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(QStringLiteral("No se pudo crear el archivo %1.\n%2")
                 .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    file.close();
    ConnectionSettings settings;
    settings.provider = QStringLiteral("SQLITE");
    settings.server = path;
    settings.titleWord = titleWord;
    // Any status other than Opened gives false, and no message is added here.
    return OpenDatabase(context_, slot, settings) == OpeningStatus::Opened;
}

bool Generator::OpenServer()
{
    // The same precedence as IniText and PayrollKind, so the connection opened is the one the ini
    // will describe.
    const OpeningStatus status = options_.postgreSql ? OpenPostgreSql() : OpenMariaDb();
    if (status == OpeningStatus::Opened)
        return true;
    // A refused log-on is not reported by the opening itself (the payroll
    // programs ask again later); here there is no later: say why.
    if (status == OpeningStatus::NotOpenedRetryable) {
        // These are the variables RunDemoCommand reads the password from when the connection text
        // has no password key.
        const QString variable = options_.postgreSql ? QStringLiteral("PGPASSWORD") : QStringLiteral("MYSQL_PWD");
        Fail(QStringLiteral("El servidor no aceptó la conexión.\n%1\nRevise el usuario y la clave de la conexión "
                            "(password=... o la variable %2).")
                 .arg(context_.payrollDatabase.openingFailure, variable));
    }
    // Other statuses that are not Opened return false without a message from this method.
    return false;
}

OpeningStatus Generator::OpenPostgreSql()
{
    const PostgreSqlTarget& pg = *options_.postgreSql;
    ConnectionSettings settings;
    settings.provider = QStringLiteral("POSTGRESQL");
    // The same host or host:port text as the SERVER line of IniText, so the ini names the server
    // this run connected to.
    settings.server = pg.port.isEmpty() ? pg.host : pg.host + QLatin1Char(':') + pg.port;
    settings.file = pg.database;
    settings.user = pg.user;
    settings.password = pg.password;
    settings.titleWord = QStringLiteral("Sueldos");
    return OpenDatabase(context_, context_.payrollDatabase, settings);
}

OpeningStatus Generator::OpenMariaDb()
{
    const MariaDbTarget& my = *options_.mariaDb;
    ConnectionSettings settings;
    settings.provider = QStringLiteral("MYSQLPROV");
    // The socket path when one was given, otherwise host or host:port.
    settings.server = my.ServerText();
    settings.file = my.database;
    settings.user = my.user;
    settings.password = my.password;
    settings.titleWord = QStringLiteral("Sueldos");
    return OpenDatabase(context_, context_.payrollDatabase, settings);
}

DatabaseKind Generator::PayrollKind() const
{
    // The same order as OpenServer, so the dialect chosen in WritePayroll matches the connection
    // that was opened.
    if (options_.postgreSql)
        return DatabaseKind::PostgreSql;
    if (options_.mariaDb)
        return DatabaseKind::MySql;
    return DatabaseKind::Sqlite;
}

QString Generator::ServerDescription() const
{
    if (options_.postgreSql)
        return QStringLiteral("PostgreSQL %1").arg(options_.postgreSql->database);
    // Called only on a server run: when postgreSql is empty it expects mariaDb to be set.
    return QStringLiteral("MariaDB %1").arg(options_.mariaDb->database);
}

int Generator::WriteTables()
{
    // The parameters database is always SQLite whatever the payroll uses, so the dialect is set
    // before its statements run; WritePayroll sets it again afterwards.
    context_.dialect.engine = QStringLiteral("SQLITE");
    Connection& tables = context_.localTablesDatabase;
    // The loader's transaction begun here covers both the table creation and the rows, all on the
    // staging file.
    BulkLoader loader(tables);
    if (!loader.Begin())
        return LoaderFailure(kTablesName, loader);
    // Each statement is taken as a modifiable copy, and that copy is what ExecuteStatement
    // receives, as in WritePayroll.
    for (QString statement : TablesSchemaStatements(DatabaseKind::Sqlite)) {
        if (!ExecuteStatement(context_, statement, tables, QStringLiteral("Crear tabla de parámetros")))
            return 1;
    }
    const int insert = loader.PrepareInsert(
        QStringLiteral("TABLASS"), {QStringLiteral("CLAVE"), QStringLiteral("FUNCION"), QStringLiteral("VALOR")});
    if (insert < 0)
        return LoaderFailure(kTablesName, loader);
    for (const TablesRow& row : DemoTablesRows()) {
        if (!loader.Insert(insert, {row.key, row.text, row.value}))
            return LoaderFailure(kTablesName, loader);
    }
    if (!loader.Commit())
        return LoaderFailure(kTablesName, loader);
    return 0;
}

int Generator::CheckServerTables(const QStringList& tables)
{
    // For example, if only EMPLEADO and VALORES exist, both are named in the message unless
    // --reemplazar was given.
    const QStringList present = ExistingTables(context_.payrollDatabase, tables);
    if (present.isEmpty() || options_.replace)
        return 0;
    return Fail(QStringLiteral("La base %1 ya tiene tablas de sueldos (%2).\n"
                               "Para reemplazarlas use la opción --reemplazar.")
                    .arg(ServerDescription(), present.join(QStringLiteral(", "))));
}

int Generator::WritePayroll(const QStringList& tablesToDrop)
{
    Connection& payroll = context_.payrollDatabase;
    const DatabaseKind kind = PayrollKind();
    // The dialect follows the payroll connection, so the statements run below use that engine's
    // name.
    context_.dialect.engine = kind == DatabaseKind::PostgreSql ? QStringLiteral("POSTGRESQL")
                              : kind == DatabaseKind::MySql    ? QStringLiteral("MYSQL")
                                                               : QStringLiteral("SQLITE");

    // On SQLite tablesToDrop is empty because the staging file is new; on a server it drops each
    // payroll table found before the schema is created again.
    auto createTables = [&]() {
        for (const QString& table : tablesToDrop) {
            // The bare name captured by TableNames, unquoted, as the schema statements create it.
            QString statement = QStringLiteral("DROP TABLE %1").arg(table);
            if (!ExecuteStatement(context_, statement, payroll, QStringLiteral("Borrar tabla de sueldos")))
                return false;
        }
        for (QString statement : PayrollSchemaStatements(kind)) {
            if (!ExecuteStatement(context_, statement, payroll, QStringLiteral("Crear tabla de sueldos")))
                return false;
        }
        return true;
    };
    // MySQL and MariaDB commit a transaction at every CREATE or DROP TABLE:
    // the tables are made first and only the rows share one transaction.
    if (kind == DatabaseKind::MySql && !createTables())
        return 1;

    // One transaction for everything: on PostgreSQL the old tables stay
    // as they were if anything fails.
    BulkLoader loader(payroll);
    if (!loader.Begin())
        return LoaderFailure(QStringLiteral("la base de sueldos"), loader);
    // On PostgreSQL and SQLite the drops and creations run inside the loader's transaction, ahead
    // of the rows.
    if (kind != DatabaseKind::MySql && !createTables())
        return 1;
    // A nonzero status returns before Commit, so the rows of this run are not committed.
    if (const int status = InsertEmployees(loader))
        return status;
    if (!loader.Commit())
        return LoaderFailure(QStringLiteral("la base de sueldos"), loader);
    return 0;
}

int Generator::InsertEmployees(BulkLoader& loader)
{
    const QString what = QStringLiteral("la base de sueldos");
    const PayrollInserts inserts = PreparePayrollInserts(loader);
    if (!inserts.Prepared())
        return LoaderFailure(what, loader);
    // The width depends only on the count, so every employee code has the same width; employees
    // are built for indexes 0 to count-1.
    const int codeWidth = DemoCodeWidth(options_.employeeCount);
    for (int index = 0; index < options_.employeeCount; ++index) {
        if (!InsertEmployee(loader, inserts, MakeDemoEmployee(index, codeWidth)))
            return LoaderFailure(what, loader);
    }
    return 0;
}

void Generator::RemoveStaging()
{
    // Each call also removes the journal, WAL and shared-memory companions of that staging file; a
    // failed removal is not checked here.
    RemoveDatabaseFile(dir_, kPayrollName + kStagingSuffix);
    RemoveDatabaseFile(dir_, kTablesName + kStagingSuffix);
}

int Generator::PutInPlace()
{
    // The old company goes only now that the new one is complete.
    for (const QString& name : std::as_const(existing_)) {
        if (name.compare(kIniName, Qt::CaseInsensitive) == 0)
            continue; // replaced atomically below
        // A database named in another case, such as nomina.db, is removed with its companions
        // under that name.
        if (!RemoveDatabaseFile(dir_, name))
            return Fail(QStringLiteral("No se pudo borrar %1 de la empresa anterior.")
                            .arg(QDir::toNativeSeparators(dir_.filePath(name))));
    }
    // The tables database is always staged; the payroll is staged only when it is a SQLite file.
    QStringList staged{kTablesName};
    if (!OnServer())
        staged << kPayrollName;
    for (const QString& name : staged) {
        const QString staging = dir_.filePath(name + kStagingSuffix);
        // The file under the final name is removed first because QFile::rename does not overwrite
        // an existing file.
        if (!RemoveDatabaseFile(dir_, name) || !QFile::rename(staging, dir_.filePath(name)))
            return Fail(QStringLiteral("No se pudo dejar %1 en el directorio %2.")
                            .arg(name, QDir::toNativeSeparators(dir_.absolutePath())));
    }

    // A configuration named in another letter case would be read instead of
    // the new one on Windows; it belongs to the old company.
    for (const QString& name : std::as_const(existing_)) {
        if (name.compare(kIniName, Qt::CaseInsensitive) == 0 && name != kIniName)
            QFile::remove(dir_.filePath(name));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before commit leaves the old ini as it was.
    QSaveFile ini(dir_.filePath(kIniName));
    const QString iniName = QDir::toNativeSeparators(dir_.filePath(kIniName));
    if (!ini.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("No se pudo escribir %1.\n%2").arg(iniName, ini.errorString()));
    // The password of a server company is stored in the payroll system's
    // encoding, which anyone can reverse: only the owner may read the file.
    // The mode is set before a byte is written.
    if (OnServer() && !ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(QStringLiteral("No se pudo dejar %1 legible sólo por su dueño (guarda la clave del "
                                   "servidor).\n%2")
                        .arg(iniName, ini.errorString()));
    // The whole text is encoded as Windows-1252, and the parser has refused connection values that
    // have no form there; a failed write or commit is reported with the file's error.
    if (ini.write(EncodeWindows1252(IniText(options_))) < 0 || !ini.commit())
        return Fail(QStringLiteral("No se pudo escribir %1.\n%2").arg(iniName, ini.errorString()));
    return 0;
}

int Generator::Run()
{
    // PrepareDirectory sets dir_ and existing_, which every later step relies on.
    if (const int status = PrepareDirectory())
        return status;
    // The error log of the data layer goes to the company's directory.
    context_.dataDirectory = EnsureTrailingBackslash(QDir::toNativeSeparators(dir_.absolutePath()));
    // The same value as the CURSOR=3 line that IniText writes.
    context_.dialect.cursorLocation = 3;

    // Staging is also removed after PutInPlace: after a failure this takes the half-built files,
    // and after success any companions the renames left behind.
    RemoveStaging(); // left over by a run that was cut short
    int status = WriteStagedCompany();
    if (!status)
        status = PutInPlace();
    RemoveStaging();
    // A failure skips the report; Fail has already shown its message.
    if (status)
        return status;
    ReportCreated();
    return 0;
}

// The options checked and the company's directory made; a company already
// there is replaced only when asked to.
int Generator::PrepareDirectory()
{
    // Checked again here, so the Generator does not depend on the options having passed through
    // ParseDemoArguments.
    if (options_.employeeCount < 1 || options_.employeeCount > kDemoMaxEmployees)
        return Fail(QStringLiteral("La cantidad de empleados debe estar entre 1 y %1.").arg(kDemoMaxEmployees));
    if (options_.directory.trimmed().isEmpty())
        return Fail(QStringLiteral("Falta el directorio de la empresa."));

    const QFileInfo info(options_.directory);
    if (info.exists() && !info.isDir())
        return Fail(QStringLiteral("%1 no es un directorio.").arg(QDir::toNativeSeparators(options_.directory)));
    // mkpath also succeeds on a directory that exists and creates missing parents; a relative path
    // has been made absolute against the current directory.
    if (!QDir().mkpath(info.absoluteFilePath()))
        return Fail(QStringLiteral("No se pudo crear el directorio %1.")
                        .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    dir_ = QDir(info.absoluteFilePath());
    existing_ = CompanyFiles(dir_);
    // With --reemplazar the old files are only noted here; PutInPlace removes them after the new
    // ones are complete.
    if (!existing_.isEmpty() && !options_.replace)
        return Fail(QStringLiteral("El directorio %1 ya contiene una empresa (%2).\n"
                                   "Para reemplazarla use la opción --reemplazar.")
                        .arg(QDir::toNativeSeparators(dir_.absolutePath()), existing_.join(QStringLiteral(", "))));
    return 0;
}

// The payroll and tables databases written beside the company (or the
// payroll on its server), closed whatever happened.
int Generator::WriteStagedCompany()
{
    // The payroll database first: a server that cannot be reached, or
    // holds a payroll already, stops the run before anything is written.
    const QStringList payrollTables = TableNames(PayrollSchemaStatements(DatabaseKind::PostgreSql));
    // Stays empty for SQLite; on a server it lists the payroll tables already there, filled only
    // once CheckServerTables has let the run go on.
    QStringList tablesToDrop;
    int status = 0;
    // Each step runs only if all before it succeeded, so the first nonzero status is the one
    // returned.
    if (OnServer()) {
        if (!OpenServer())
            status = 1;
        if (!status)
            status = CheckServerTables(payrollTables);
        if (!status)
            tablesToDrop = ExistingTables(context_.payrollDatabase, payrollTables);
    } else if (!OpenSqlite(context_.payrollDatabase, dir_.filePath(kPayrollName + kStagingSuffix),
                           QStringLiteral("Sueldos"))) {
        status = 1;
    }
    // The tables database is opened only when the payroll side succeeded, and it is always a
    // SQLite staging file in the directory.
    if (!status
        && !OpenSqlite(context_.localTablesDatabase, dir_.filePath(kTablesName + kStagingSuffix),
                       QStringLiteral("Tablas")))
        status = 1;
    if (!status)
        status = WriteTables();
    if (!status)
        status = WritePayroll(tablesToDrop);
    // Reached on success and on failure, so the staging files are closed before they are renamed
    // or removed.
    CloseAllDatabases(context_);
    return status;
}

void Generator::ReportCreated()
{
    QString payroll = QStringLiteral("%1 (SQLite)").arg(kPayrollName);
    // pg binds the optional itself, and the branch runs only when it holds a target.
    if (const auto& pg = options_.postgreSql)
        payroll = QStringLiteral("base PostgreSQL %1 en %2").arg(pg->database, pg->host);
    else if (const auto& my = options_.mariaDb)
        payroll = QStringLiteral("base MariaDB %1 en %2").arg(my->database, my->ServerText());
    context_.ui.ShowMessage(MessageIcon::Information, kTitle,
                            QStringLiteral("Empresa de demostración creada en %1.\n"
                                           "%2 empleados; sueldos en %3; parámetros en %4.")
                                .arg(QDir::toNativeSeparators(dir_.absolutePath()),
                                     QString::number(options_.employeeCount), payroll, kTablesName));
}

} // namespace

namespace {

// The key=value pairs of a libpq-style connection text, in order; values may
// be quoted with apostrophes, "\\" escapes the next character. The engine
// names the connection in the messages.
bool ScanConnInfo(const QString& text, const QString& engine, QList<QPair<QString, QString>>& pairs, QString& error)
{
    // Example: host=db password='a b\'c' dbname=x gives the pairs (host, db), (password, a b'c),
    // (dbname, x).
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        // A key ends at "=" or a blank, so "host =db" is accepted; "=x" gives an empty key, which
        // ReadConnInfo later refuses as unknown.
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skipBlanks();
        // Blanks before the "=" have been skipped; a word with no "=" after it, like "host db",
        // fails here.
        if (i >= n || text.at(i) != QLatin1Char('=')) {
            error = QStringLiteral("Falta \"=\" después de \"%1\" en la conexión %2.").arg(key, engine);
            return false;
        }
        ++i;
        skipBlanks();
        QString value;
        // A quoted value may hold blanks; it ends at the first apostrophe that is not escaped.
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                // Inside quotes, a backslash takes the next character literally; a backslash at
                // the very end falls through and is kept, and the value is then unclosed.
                if (c == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                error = QStringLiteral("Falta el apóstrofo que cierra el valor de \"%1\" en la conexión %2.")
                            .arg(key, engine);
                return false;
            }
        } else {
            while (i < n && !text.at(i).isSpace()) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < n)
                    value += text.at(i++);
                else
                    value += c;
            }
        }
        // Repeated keys are all kept in order; ReadConnInfo applies them in turn, so the last one
        // wins.
        pairs.append({key, value});
    }
    return true;
}

bool CheckPort(const QString& port, const QString& engine, QString& error)
{
    // An empty port is accepted and is left out of the server text.
    if (port.isEmpty())
        return true;
    bool ok = false;
    const int number = port.toInt(&ok);
    // "0", "70000" or "abc" is refused; 1 to 65535 passes.
    if (!ok || number < 1 || number > 65535) {
        error = QStringLiteral("El puerto de la conexión %1 no es válido: %2").arg(engine, port);
        return false;
    }
    return true;
}

// A value of the connection goes into a line of QorvBase.ini, which must
// give it back as it was: the reader trims the value and keeps 254
// characters, a line break would start another key, and the file is written
// in Windows-1252. Empty when the value can be kept; otherwise why not.
QString IniValueProblem(const QString& value)
{
    // " db" or "db " fails, because the reader would trim it and give back "db".
    if (value != value.trimmed())
        return QStringLiteral("empieza o termina con un blanco");
    // A value of 255 characters would come back with its last character cut.
    if (value.size() > 254)
        return QStringLiteral("tiene más de 254 caracteres");
    for (const QChar c : value) {
        // Control characters and the Unicode line and paragraph separators are refused, since a
        // line break would start a new key.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("lleva un carácter de control");
        // A negative result means the character has no Windows-1252 code.
        if (UnicodeToWindows1252(c) < 0)
            return QStringLiteral("lleva el carácter \"%1\", que no existe en Windows-1252").arg(c);
    }
    return QString();
}

// The same for the password, which the file keeps in the payroll system's
// encoding: six digits a character within the 254 of the line, trimmed when
// it is read back.
QString PasswordProblem(const QString& password)
{
    if (password != password.trimmed())
        return QStringLiteral("empieza o termina con un blanco");
    // At six digits a character, 42 × 6 = 252 digits, the most that fit within 254.
    if (password.size() > 42)
        return QStringLiteral("tiene más de 42 caracteres");
    for (const QChar c : password) {
        if (UnicodeToWindows1252(c) < 0)
            return QStringLiteral("lleva un carácter que no existe en Windows-1252");
    }
    return QString();
}

// The values of a connection that QorvBase.ini will hold, by the key that
// gave them; false with the reason when one of them cannot be kept there.
bool CheckIniValues(const QList<QPair<QString, QString>>& values, const QString& password, const QString& engine,
                    QString& error)
{
    // The key only names the value in the message; for a server the value checked is the whole
    // host:port or socket text.
    for (const auto& [key, value] : values) {
        const QString problem = IniValueProblem(value);
        if (!problem.isEmpty()) {
            error = QStringLiteral("El valor de %1 de la conexión %2 no se puede guardar en QorvBase.ini: %3.")
                        .arg(key, engine, problem);
            return false;
        }
    }
    // The password is checked against its own limits, not IniValueProblem's, because it is stored
    // encoded.
    const QString problem = PasswordProblem(password);
    if (!problem.isEmpty()) {
        error =
            QStringLiteral("La clave de la conexión %1 no se puede guardar en QorvBase.ini: %2.").arg(engine, problem);
        return false;
    }
    return true;
}

// What sets the connection texts of the two servers apart: the name the
// messages give the server, the URI forms refused, the keys listed when one
// is unknown.
struct ConnInfoForm {
    QString engine;
    QStringList uriSchemes;
    QString acceptedKeys;
};

// One key=value pair into the target; false for a key the form does not take.
template <typename Target>
bool SetConnInfoValue(Target& target, const QString& key, const QString& value)
{
    // Resolved at compile time: only MariaDB targets have a socket, so a PostgreSQL text with
    // socket= is an unknown key.
    if constexpr (std::is_same_v<Target, MariaDbTarget>) {
        if (key == QLatin1String("socket")) {
            target.socket = value;
            return true;
        }
        // As with the mysql client, a path names the socket file.
        if (key == QLatin1String("host") && value.startsWith(QLatin1Char('/'))) {
            target.socket = value;
            return true;
        }
    }
    // Keys match exactly and case matters, so "Host=" is an unknown key.
    if (key == QLatin1String("host"))
        target.host = value;
    else if (key == QLatin1String("port"))
        target.port = value;
    else if (key == QLatin1String("user"))
        target.user = value;
    else if (key == QLatin1String("password")) {
        target.password = value;
        // passwordGiven tells password= with an empty value apart from no password key, and
        // RunDemoCommand reads the environment only in the second case.
        target.passwordGiven = true;
    } else if (key == QLatin1String("dbname"))
        target.database = value;
    else
        return false;
    return true;
}

// The pairs of a connection text into a fresh target, the later of a
// repeated key holding; false with the reason for a URI, a text that does
// not scan or a key the form does not take.
template <typename Target>
bool ReadConnInfo(const QString& text, const ConnInfoForm& form, Target& target, QString& error)
{
    // The target is reset so that nothing from an earlier use of it survives the parse.
    target = Target{};
    for (const QString& scheme : form.uriSchemes) {
        if (text.startsWith(scheme)) {
            error = QStringLiteral("La conexión %1 se indica como claves y valores "
                                   "(host=... dbname=...), no como URI.")
                        .arg(form.engine);
            return false;
        }
    }
    QList<QPair<QString, QString>> pairs;
    if (!ScanConnInfo(text, form.engine, pairs, error))
        return false;
    // The first unknown key stops the parse, even when later pairs are valid.
    for (const auto& [key, value] : pairs) {
        if (!SetConnInfoValue(target, key, value)) {
            error = QStringLiteral("Clave desconocida en la conexión %1: \"%2\" (se aceptan %3).")
                        .arg(form.engine, key, form.acceptedKeys);
            return false;
        }
    }
    return true;
}

bool CheckDatabaseGiven(const QString& database, const QString& engine, QString& error)
{
    if (!database.isEmpty())
        return true;
    error = QStringLiteral("Falta la base de datos (dbname=...) en la conexión %1.").arg(engine);
    return false;
}

const ConnInfoForm& PostgreSqlForm()
{
    static const ConnInfoForm form{QStringLiteral("PostgreSQL"),
                                   {QStringLiteral("postgres://"), QStringLiteral("postgresql://")},
                                   QStringLiteral("host, port, user, password y dbname")};
    return form;
}

const ConnInfoForm& MariaDbForm()
{
    static const ConnInfoForm form{QStringLiteral("MariaDB"),
                                   {QStringLiteral("mysql://"), QStringLiteral("mariadb://")},
                                   QStringLiteral("host, port, socket, user, password y dbname")};
    return form;
}

// One server, named by host; a comma would name several.
bool CheckPostgreSqlServer(const PostgreSqlTarget& target, QString& error)
{
    // An empty host, or one reset by a later host= with no value, is refused.
    if (target.host.isEmpty()) {
        error = QStringLiteral("Falta el servidor (host=...) en la conexión PostgreSQL.");
        return false;
    }
    // host=a,b would name two servers; only one can go into the SERVER line.
    if (target.host.contains(QLatin1Char(','))) {
        error = QStringLiteral("La conexión PostgreSQL admite un solo servidor (host=%1).").arg(target.host);
        return false;
    }
    return true;
}

// A host, or else the absolute path of a socket, without a port.
bool CheckMariaDbServer(const MariaDbTarget& target, QString& error)
{
    // With host=/path the value moved into socket, so this also passes a socket given through
    // host.
    if (target.host.isEmpty() && target.socket.isEmpty()) {
        error = QStringLiteral("Falta el servidor (host=... o socket=...) en la conexión MariaDB.");
        return false;
    }
    // A relative socket such as socket=mysqld.sock is refused.
    if (!target.socket.isEmpty() && !target.socket.startsWith(QLatin1Char('/'))) {
        error = QStringLiteral("El socket de la conexión MariaDB debe ser una ruta absoluta: %1").arg(target.socket);
        return false;
    }
    // host=db with socket=/run/x.sock is refused, as is host=/a with socket=/b, which only sets
    // socket twice and so reaches the repeated-key rule instead.
    if (!target.host.isEmpty() && !target.socket.isEmpty()) {
        error = QStringLiteral("La conexión MariaDB lleva un servidor (host=%1) o un socket (socket=%2), no ambos.")
                    .arg(target.host, target.socket);
        return false;
    }
    // ServerText would drop the port for a socket, so port=3306 with a socket is refused rather
    // than ignored.
    if (!target.socket.isEmpty() && !target.port.isEmpty()) {
        error = QStringLiteral("La conexión MariaDB por socket no lleva puerto (port=%1).").arg(target.port);
        return false;
    }
    return true;
}

// The name travels in the provider's connection string, where a ";"
// would end it: only the names a server creates without quoting.
bool CheckMariaDbDatabaseName(const QString& database, QString& error)
{
    // anchoredPattern makes the whole name match: 1 to 64 letters, digits, "_" or "$"; "nómina" or
    // "a;b" fails.
    static const QRegularExpression plainName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_$]{1,64}")));
    if (plainName.match(database).hasMatch())
        return true;
    error = QStringLiteral("El nombre de la base MariaDB no es válido: %1 (se admiten letras, dígitos, \"_\" y "
                           "\"$\").")
                .arg(database);
    return false;
}

} // namespace

QString MariaDbTarget::ServerText() const
{
    // A socket takes precedence; the parser ensures that host is then empty.
    if (!socket.isEmpty())
        return socket;
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

bool ParsePostgreSqlConnInfo(const QString& text, PostgreSqlTarget& target, QString& error)
{
    const QString& engine = PostgreSqlForm().engine;
    // The checks run in order and stop at the first failure, so error holds only that message.
    if (!ReadConnInfo(text, PostgreSqlForm(), target, error) || !CheckPostgreSqlServer(target, error)
        || !CheckDatabaseGiven(target.database, engine, error) || !CheckPort(target.port, engine, error))
        return false;
    // The same host or host:port text that IniText writes as SERVER is the one checked for the
    // ini.
    const QString server = target.port.isEmpty() ? target.host : target.host + QLatin1Char(':') + target.port;
    return CheckIniValues({{QStringLiteral("host"), server},
                           {QStringLiteral("dbname"), target.database},
                           {QStringLiteral("user"), target.user}},
                          target.password, engine, error);
}

bool ParseMariaDbConnInfo(const QString& text, MariaDbTarget& target, QString& error)
{
    const QString& engine = MariaDbForm().engine;
    // The database name is not given to CheckIniValues; CheckMariaDbDatabaseName already limits it
    // to plain characters within 64.
    if (!ReadConnInfo(text, MariaDbForm(), target, error) || !CheckMariaDbServer(target, error)
        || !CheckDatabaseGiven(target.database, engine, error) || !CheckMariaDbDatabaseName(target.database, error)
        || !CheckPort(target.port, engine, error))
        return false;
    // The key in any message is socket or host, according to what ServerText will write.
    return CheckIniValues(
        {{target.socket.isEmpty() ? QStringLiteral("host") : QStringLiteral("socket"), target.ServerText()},
         {QStringLiteral("user"), target.user}},
        target.password, engine, error);
}

QString DemoUsageText()
{
    return QStringLiteral(
               "Uso: %1 DIRECTORIO [--empleados N] [--postgresql CONEXION | --mariadb CONEXION]\n"
               "       [--reemplazar]\n"
               "\n"
               "Crea en DIRECTORIO una empresa de demostración completa para el Formulario de\n"
               "Ganancias (F.649), período fiscal 2015: QorvBase.ini, la base de sueldos\n"
               "NOMINA.DB y la base de parámetros TABLAS.MDB (ambas SQLite).\n"
               "\n"
               "Opciones:\n"
               "  --empleados N          cantidad de empleados, de 1 a %2 (por omisión 40)\n"
               "  --postgresql CONEXION  carga las tablas de sueldos en una base PostgreSQL en\n"
               "                         lugar de NOMINA.DB; TABLAS.MDB queda en DIRECTORIO.\n"
               "                         CONEXION es la forma de claves de libpq, por ejemplo\n"
               "                         \"host=servidor port=5432 user=sueldos password=clave dbname=nomina\"\n"
               "                         (host y dbname son obligatorios; sin password se toma\n"
               "                         la variable PGPASSWORD). La clave queda en QorvBase.ini\n"
               "                         con la codificación del sistema de sueldos.\n"
               "  --mariadb CONEXION     lo mismo en una base MariaDB o MySQL, que la empresa\n"
               "                         usa con PROVEEDOR=MYSQLPROV y BASE=MYSQL. CONEXION lleva\n"
               "                         las mismas claves (host, port, user, password, dbname);\n"
               "                         en host o en socket va la ruta del socket Unix de un\n"
               "                         servidor local, por ejemplo\n"
               "                         \"socket=/run/mysqld/mysqld.sock user=sueldos dbname=nomina\"\n"
               "                         (sin password se toma la variable MYSQL_PWD).\n"
               "  --reemplazar           reemplaza la empresa que ya haya en DIRECTORIO y las\n"
               "                         tablas de sueldos que ya haya en la base del servidor\n"
               "  -h, --help             muestra esta ayuda\n")
        .arg(kProgram)
        .arg(kDemoMaxEmployees);
}

int GenerateDemoCompany(CompanySession& context, const DemoOptions& options)
{
    // The Generator is a temporary that lives for the Run call, holding references to both
    // arguments.
    return Generator(context, options).Run();
}

int RunDemoCommand(CompanySession& context, const QStringList& arguments)
{
    DemoArguments parsed = ParseDemoArguments(arguments);
    // Help returns 0 and invalid arguments return 2, and in both cases nothing is written.
    if (parsed.command == DemoCommand::Help) {
        context.ui.ShowMessage(MessageIcon::None, kProgram, DemoUsageText());
        return 0;
    }
    if (parsed.command == DemoCommand::Invalid) {
        context.ui.ShowMessage(MessageIcon::Critical, kProgram,
                               parsed.error + QStringLiteral("\nUse %1 --help para ver las opciones.").arg(kProgram));
        return 2;
    }
    // A password from the environment goes into QorvBase.ini as one given
    // on the command line does.
    auto passwordFrom = [&](const char* variable, QString& password) {
        // qEnvironmentVariable gives an empty string for an unset variable, and an empty password
        // passes PasswordProblem.
        password = qEnvironmentVariable(variable);
        const QString problem = PasswordProblem(password);
        if (problem.isEmpty())
            return true;
        context.ui.ShowMessage(MessageIcon::Critical, kProgram,
                               QStringLiteral("La clave de %1 no se puede guardar en QorvBase.ini: %2.")
                                   .arg(QLatin1String(variable), problem));
        return false;
    };
    // The environment is read only when the connection text had no password key, and a bad value
    // returns 2 before anything is written.
    if (parsed.options.postgreSql && !parsed.options.postgreSql->passwordGiven
        && !passwordFrom("PGPASSWORD", parsed.options.postgreSql->password))
        return 2;
    if (parsed.options.mariaDb && !parsed.options.mariaDb->passwordGiven
        && !passwordFrom("MYSQL_PWD", parsed.options.mariaDb->password))
        return 2;
    // Failures thrown from the generation are turned into a status here: ProgramEnded keeps its
    // status, and AppError shows its number and description and returns 1.
    try {
        return GenerateDemoCompany(context, parsed.options);
    } catch (const ProgramEnded& ended) {
        // A ProgramEnded carrying 0 still returns 1, so an ended run never reports success.
        return ended.status != 0 ? ended.status : 1;
    } catch (const AppError& error) {
        context.ui.ShowMessage(MessageIcon::Critical, kTitle,
                               QStringLiteral("No se pudo crear la empresa de demostración.\n%1 : %2")
                                   .arg(error.number)
                                   .arg(error.description));
        return 1;
    }
}
