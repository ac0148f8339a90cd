/*
 * Generates a demo company into a temporary directory and opens it through the same start-up the
 * program uses. The tests then check the company from outside: the ini file, the parameter rows in
 * TABLASS, the payroll tables, and the packed liquidation decoded against what MakeDemoEmployee
 * produces for the same index. Every fixture test shares one CompanySession, which is wired to a
 * recording UI and a fake clock. A test must call Generate before Start, and Start before any
 * query on the payroll database. Other tests cover refusals: an existing company, a file in place
 * of the directory, and an unreachable server. The last test runs the standalone program as a
 * child process.
 */
#include "tools/demo/DemoCompany.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "data/DatabaseConnection.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/Startup.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"
#include "tools/demo/DemoPayroll.h"
#include "tools/demo/DemoTables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

QByteArray FileHash(const QString& path)
{
    // An unreadable or missing file hashes to an empty array, so comparing hashes taken before and
    // after proves the bytes did not change.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The defaulted == compares all four fields exactly, so quantities and amounts must come back from
// the database bit for bit as the generator wrote them.
struct Entry {
    int conceptNumber;
    float quantity;
    double amount;
    double unitValue;
    bool operator==(const Entry&) const = default;
};

// The packed liquidation as the payroll readers take it: entries of the
// concepts column, the amount and unit-value columns joined.
QList<Entry> DecodeRow(const ResultSet& row)
{
    const QByteArray concepts = row.Value(QStringLiteral("CONCEPTOS")).toByteArray();
    const QByteArray quantities = row.Value(QStringLiteral("CANTIDADES")).toByteArray();
    const QByteArray amounts =
        row.Value(QStringLiteral("IMPORTES1")).toByteArray() + row.Value(QStringLiteral("IMPORTES2")).toByteArray();
    const QByteArray units =
        row.Value(QStringLiteral("VALOR1")).toByteArray() + row.Value(QStringLiteral("VALOR2")).toByteArray();
    QList<Entry> entries;
    // Each concept slot is 2 bytes, so a 40-byte CONCEPTOS column gives 20 slots. The quantity
    // column must then hold at least 80 bytes, and the joined amount and unit-value columns at
    // least 160 bytes each.
    const qsizetype n = concepts.size() / 2;
    // Checks the sizes before any read, so a short column is reported as a test failure instead of
    // a read past the buffer.
    if (quantities.size() < 4 * n || amounts.size() < 8 * n || units.size() < 8 * n) {
        ADD_FAILURE() << "short packed columns";
        return entries;
    }
    for (qsizetype i = 0; i < n; ++i) {
        Entry e{};
        e.conceptNumber = qFromLittleEndian<qint16>(concepts.constData() + 2 * i);
        // A concept number of 0 marks an unused slot. Skipping it lets the result compare equal to
        // the generator's list, which has no padding.
        if (e.conceptNumber == 0)
            continue;
        const quint32 q = qFromLittleEndian<quint32>(quantities.constData() + 4 * i);
        // Reads the little-endian integer and copies its bits into the float, so the stored IEEE
        // value is taken as it is rather than converted.
        std::memcpy(&e.quantity, &q, 4);
        const quint64 a = qFromLittleEndian<quint64>(amounts.constData() + 8 * i);
        std::memcpy(&e.amount, &a, 8);
        const quint64 u = qFromLittleEndian<quint64>(units.constData() + 8 * i);
        std::memcpy(&e.unitValue, &u, 8);
        entries.append(e);
    }
    return entries;
}

// Keeps the generator's order, so comparing against DecodeRow also checks that packing and reading
// back preserve the order of the entries.
QList<Entry> Expected(const DemoEmployee& employee)
{
    QList<Entry> entries;
    for (const DemoLiquidationEntry& e : employee.liquidation)
        entries.append({e.conceptNumber, e.quantity, e.amount, e.unitValue});
    return entries;
}

// A demo company generated into a temporary directory, then opened the way
// the program opens a company: the start-up with the directory on the
// command line.
class DemoCompanyTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so ui and clock exist before context takes them.
    DemoCompanyTest() : context(ui, clock) {}
    // Runs before the members are destroyed. The databases are therefore closed before
    // QTemporaryDir deletes the directory that holds their files.
    ~DemoCompanyTest() override { CloseAllDatabases(context); }

    // The subdirectory does not exist before generation; the generator is expected to create it.
    QString Dir() const { return root.filePath(QStringLiteral("EMPRESA1")); }
    QString File(const QString& name) const { return QDir(Dir()).filePath(name); }

    // Returns the generator's status, where 0 means success. Failures are reported through the
    // recording UI.
    int Generate(int employees, bool replace = false)
    {
        DemoOptions options;
        options.directory = Dir();
        options.employeeCount = employees;
        options.replace = replace;
        return GenerateDemoCompany(context, options);
    }

    void Start()
    {
        // The start-up receives the company directory followed by a fixed extra argument, as one
        // command-line string. Both databases must be open afterwards for the queries that follow.
        ASSERT_NO_THROW(RunStartup(context, Dir() + QStringLiteral(" **X0001")));
        ASSERT_TRUE(context.payrollDatabase.IsOpen());
        ASSERT_TRUE(context.localTablesDatabase.IsOpen());
    }

    // Needs an open payroll database, so call Start first. COUNT(*) always yields exactly one row,
    // which makes MoveFirst safe here.
    int Count(const QString& table)
    {
        ResultSet rows;
        QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM ") + table;
        OpenRecordset(context, rows, sql, context.payrollDatabase);
        rows.MoveFirst();
        return static_cast<int>(rows.Number(QStringLiteral("N")));
    }

    QTemporaryDir root;
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context;
};

TEST_F(DemoCompanyTest, ConfigurationPointsToTheSqliteDatabases)
{
    // On failure, shows the generator's last message, if there is one.
    ASSERT_EQ(Generate(40), 0) << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());

    QFile ini(File(QStringLiteral("QorvBase.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // The two counts are equal only when no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CRLF";
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const QString path = File(QStringLiteral("QorvBase.ini"));
    const QString section = QStringLiteral("SUELDOS");
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("PROVEEDOR"), path), QStringLiteral("SQLITE"));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("ARCHIVO"), path), QStringLiteral("NOMINA.DB"));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("BASE"), path), QStringLiteral("SQLITE"));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("CURSOR"), path), QStringLiteral("3"));

    // ReadPayrollSettings takes the directory with a trailing backslash, so the server path it
    // builds ends in the database file name.
    const PayrollSettings settings = ReadPayrollSettings(EnsureTrailingBackslash(Dir()));
    EXPECT_EQ(settings.provider, QStringLiteral("SQLITE"));
    EXPECT_TRUE(settings.server.endsWith(QLatin1String("NOMINA.DB")));
    EXPECT_EQ(settings.dialect.engine, QStringLiteral("SQLITE"));
    EXPECT_EQ(settings.dialect.cursorLocation, 3);

    // Only the company's files are left behind.
    QStringList files = QDir(Dir()).entryList(QDir::Files);
    files.sort();
    // Sorting makes the comparison independent of listing order. Only the three company files may
    // remain, with nothing left over from staging.
    EXPECT_EQ(files, (QStringList{"NOMINA.DB", "QorvBase.ini", "TABLAS.MDB"}));
}

TEST_F(DemoCompanyTest, ProgramStartsOnItAndReadsTheParameters)
{
    ASSERT_EQ(Generate(40), 0);
    // Drops the generator's own "created" message, so any message left afterwards came from the
    // start-up.
    ui.messages.clear();
    Start();
    // gtest evaluates the streamed message only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();

    EXPECT_EQ(context.companyName, QStringLiteral("DEMOSTRACIÓN S.A."));
    const GeneralParameters& p = context.generalParameters;
    EXPECT_EQ(p.presentedYear, 2015);
    EXPECT_EQ(p.fiscalPeriod, 2015);
    EXPECT_EQ(p.accumulatedMonths, 12);
    EXPECT_FALSE(p.previousYearMode);
    EXPECT_EQ(p.periodFrom, QDate(2015, 1, 1));
    EXPECT_EQ(p.periodTo, QDate(2015, 12, 31));
    EXPECT_EQ(p.employerName.trimmed(), QStringLiteral("DEMOSTRACIÓN S.A."));
    ASSERT_EQ(p.employerCuit.size(), 13);
    // The CUIT has the form XX-XXXXXXXX-X. left(2) plus mid(3, 8) gives the ten digits, and the
    // last character must be their check digit.
    EXPECT_EQ(CuitCheckDigit(p.employerCuit.left(2) + p.employerCuit.mid(3, 8)), p.employerCuit.right(1).toInt());
    EXPECT_FALSE(p.signatoryName.trimmed().isEmpty());
    EXPECT_FALSE(p.placeAndDate.trimmed().isEmpty());
    EXPECT_FALSE(p.remarks.trimmed().isEmpty());
    EXPECT_GT(p.baseAmountF1357, 0);
    EXPECT_EQ(p.installationCode.size(), 4);
    EXPECT_FALSE(p.installationCode.trimmed().isEmpty());
    EXPECT_NE(p.installationCode, QStringLiteral("KOLP"));
    EXPECT_NE(p.installationCode, QStringLiteral("DERV"));
    EXPECT_NE(p.payrollTableVariant, QStringLiteral("P")) << "the packed table LIQUIDAC is the one filled";
}

TEST_F(DemoCompanyTest, ParameterRowsHoldTheAmountsAtTheirPositions)
{
    ASSERT_EQ(Generate(40), 0);
    Start();

    struct Field {
        const char* key;
        int first, last;
        double expected;
    };
    // Each row names a parameter key and a character range as FieldAt takes it. LeadingNumber
    // reads the number at the start of that range.
    const Field fields[] = {
        {"QV12101", 16, 30, 15552},     {"QV12101", 31, 45, 15552},     {"QV12102", 16, 30, 74649.60},
        {"QV12102", 31, 45, 74649.60},  {"QV12103", 31, 45, 17280},     {"QV12104", 31, 45, 8640},
        {"QV12105", 31, 45, 8640},      {"QV12106", 31, 45, 996.23},    {"QV12108", 16, 30, 40},
        {"QV12108", 31, 45, 5},         {"QV12109", 31, 45, 20000},     {"QV12110", 16, 30, 1261.16},
        {"QV12110", 31, 45, 1261.16},   {"QV12199", 46, 50, 22},        {"QV12111", 71, 76, 0},
        {"QV12111", 77, 91, 999999999}, {"QV12151", 77, 91, 999999999},
    };
    for (const Field& f : fields) {
        const QString text = ReadParameter(context, QLatin1String(f.key));
        // The streamed key and range identify which of the repeated keys failed.
        EXPECT_DOUBLE_EQ(LeadingNumber(FieldAt(text, f.first, f.last)), f.expected)
            << f.key << " " << f.first << "-" << f.last;
    }
    EXPECT_EQ(FieldAt(ReadParameter(context, QStringLiteral("QV12101")), 91, 99), QStringLiteral("SSSSSSSNN"));
    EXPECT_EQ(FieldAt(ReadParameter(context, QStringLiteral("QV12199")), 31, 45), QStringLiteral("335337000000000"));

    // Row values of rows 8 and 9.
    for (const char* key : {"QV12108", "QV12109"}) {
        ResultSet row;
        ASSERT_TRUE(
            OpenTablesQuery(context, row, QStringLiteral("SELECT VALOR FROM TABLASS WHERE CLAVE = '%1'").arg(key)));
        row.MoveFirst();
        EXPECT_DOUBLE_EQ(row.Number(QStringLiteral("VALOR")), 5) << key;
    }

    // The art. 90 scale, current and previous year.
    const double limits[] = {10000, 20000, 30000, 60000, 90000, 120000, 999999999};
    const double rates[] = {9, 14, 19, 23, 27, 31, 35};
    const double fixed[] = {0, 900, 2300, 4200, 11100, 19200, 28500};
    // The two prefixes plus slots 1 to 7 give the keys QV12111 to QV12117 and QV12151 to QV12157.
    // The same seven brackets must appear under both.
    for (const char* prefix : {"QV1211", "QV1215"}) {
        for (int slot = 1; slot <= 7; ++slot) {
            const QString text = ReadParameter(context, QLatin1String(prefix) + QString::number(slot));
            SCOPED_TRACE(std::string(prefix) + std::to_string(slot));
            EXPECT_DOUBLE_EQ(LeadingNumber(FieldAt(text, 11, 15)), rates[slot - 1]);
            EXPECT_DOUBLE_EQ(LeadingNumber(FieldAt(text, 16, 30)), limits[slot - 1]);
            EXPECT_DOUBLE_EQ(LeadingNumber(FieldAt(text, 31, 45)), fixed[slot - 1]);
        }
    }

    // Signs of the concepts at position 27.
    EXPECT_EQ(FieldAt(ReadParameter(context, QStringLiteral("QV011001")), 27, 27), QStringLiteral("+"));
    EXPECT_EQ(FieldAt(ReadParameter(context, QStringLiteral("QV011100")), 27, 27), QStringLiteral("-"));
    EXPECT_EQ(FieldAt(ReadParameter(context, QStringLiteral("QV011150")), 27, 27), QStringLiteral(" "));

    // The 24 jurisdictions, and every employee's province among them.
    ResultSet provinces;
    OpenTablesQuery(context, provinces, QStringLiteral("SELECT CLAVE FROM TABLASS WHERE CLAVE LIKE 'QV051%'"));
    EXPECT_EQ(provinces.RecordCount(), 24);
    QSet<QString> codes;
    for (provinces.MoveFirst(); !provinces.Eof(); provinces.MoveNext())
        codes.insert(provinces.Text(QStringLiteral("CLAVE")).mid(5, 2));
    ResultSet employees;
    QString sql = QStringLiteral("SELECT PROVINCIA FROM EMPLEADO");
    OpenRecordset(context, employees, sql, context.payrollDatabase);
    for (employees.MoveFirst(); !employees.Eof(); employees.MoveNext())
        EXPECT_TRUE(codes.contains(employees.Text(QStringLiteral("PROVINCIA"))));

    // Accumulator definitions of group GC, read as the accumulation reads them.
    ResultSet definitions;
    // A string range over the keys: everything greater than QVAP1GC0000, up to and including
    // QVAP1GC9999, in key order.
    OpenTablesQuery(context, definitions,
                    QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE > 'QVAP1GC0000' AND CLAVE <= 'QVAP1GC9999' "
                                   "ORDER BY CLAVE"));
    EXPECT_GE(definitions.RecordCount(), 3);
}

TEST_F(DemoCompanyTest, PayrollTablesHoldTheEmployees)
{
    ASSERT_EQ(Generate(40), 0);
    Start();
    EXPECT_EQ(Count(QStringLiteral("EMPLEADO")), 40);
    EXPECT_EQ(Count(QStringLiteral("VALORES")), 40);
    EXPECT_GT(Count(QStringLiteral("DATOSCOM")), 0);

    // The certificate's own selection (current year, every condition) reads
    // every employee with tax withheld, family codes included.
    ResultSet selection;
    // The string range '0001' to '0040zzz' covers every four-character code up to 0040. VALORES51
    // > 0 leaves out employees with no tax withheld.
    QString sql = QStringLiteral(
        "SELECT EMPLEADO.NOMBRE, EMPLEADO.NROCUIL, EMPLEADO.FECINGRESO, EMPLEADO.FECBAJA, EMPLEADO.GCIASMES, "
        "EMPLEADO.CATGCIAS, SUBCATGCIAS,VALORES.*, MID$(EMPLEADO.ADICIONAL,10,1) AS CONYUGEDGIACT, "
        "MID$(EMPLEADO.ADICIONAL,20,1) AS HIJOSDGIACT, EMPLEADO.CONDICION FROM (EMPLEADO INNER JOIN VALORES ON "
        "EMPLEADO.EMPLEADO = VALORES.EMPLEADO) WHERE VALORES.VALORES51 > 0 AND EMPLEADO.EMPLEADO >= '0001' AND "
        "EMPLEADO.EMPLEADO <= '0040zzz' ORDER BY EMPLEADO.EMPLEADO");
    ASSERT_TRUE(OpenRecordset(context, selection, sql, context.payrollDatabase));
    EXPECT_EQ(selection.RecordCount(), 39) << "all but the employee without tax withheld";
    int index = 0;
    for (selection.MoveFirst(); !selection.Eof(); selection.MoveNext(), ++index) {
        const QString code = selection.Text(QStringLiteral("EMPLEADO"));
        // Code "0001" maps back to index 0, with width 4 as in a 40-employee company, so the
        // generator yields the expected employee again.
        const DemoEmployee expected = MakeDemoEmployee(code.toInt() - 1, 4);
        EXPECT_EQ(selection.Text(QStringLiteral("NOMBRE")), expected.name);
        // MID$ counts from 1 and QString::mid from 0, so position 20 in SQL is mid(19, 1) here.
        EXPECT_EQ(selection.Text(QStringLiteral("HIJOSDGIACT")), expected.additional.mid(19, 1));
        EXPECT_DOUBLE_EQ(selection.Number(QStringLiteral("VALORES49")), expected.values[49]);
        EXPECT_EQ(selection.Value(QStringLiteral("FECBAJA")).isNull(), !expected.terminated.isValid());
    }
}

TEST_F(DemoCompanyTest, PackedLiquidationDecodesToTheConceptsWritten)
{
    ASSERT_EQ(Generate(40), 0);
    Start();

    ResultSet packed;
    QString sql = QStringLiteral("SELECT * FROM LIQUIDAC ORDER BY EMPLEADO, REGISTRO");
    ASSERT_TRUE(OpenRecordset(context, packed, sql, context.payrollDatabase));
    // Rows are ordered by EMPLEADO and REGISTRO, so a continuation row's entries are appended
    // after those of its first row.
    QMap<QString, QList<Entry>> byEmployee;
    QMap<QString, int> rows;
    for (packed.MoveFirst(); !packed.Eof(); packed.MoveNext()) {
        const QString code = packed.Text(QStringLiteral("EMPLEADO"));
        byEmployee[code] += DecodeRow(packed);
        ++rows[code];
    }
    EXPECT_GE(byEmployee.size(), 5);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](int n) { return n > 1; })) << "a continuation row";

    for (auto it = byEmployee.cbegin(); it != byEmployee.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value(), Expected(MakeDemoEmployee(it.key().toInt() - 1, 4)));

        // The per-concept table holds the same liquidation.
        ResultSet perConcept;
        QString q = QStringLiteral("SELECT * FROM LIQUIDAP WHERE EMPLEADO = '%1'").arg(it.key());
        OpenRecordset(context, perConcept, q, context.payrollDatabase);
        // Padding slots are dropped by DecodeRow, so the per-concept table must have exactly one
        // row for each real entry.
        ASSERT_EQ(perConcept.RecordCount(), it.value().size());
        for (perConcept.MoveFirst(); !perConcept.Eof(); perConcept.MoveNext()) {
            const int number = static_cast<int>(perConcept.Number(QStringLiteral("CONCEPTO")));
            const auto entry = std::find_if(it.value().begin(), it.value().end(),
                                            [number](const Entry& e) { return e.conceptNumber == number; });
            ASSERT_NE(entry, it.value().end()) << number;
            EXPECT_DOUBLE_EQ(perConcept.Number(QStringLiteral("IMPORTE")), entry->amount);
            // The quantity is stored as a float in the packed column, hence a tolerance instead of
            // an exact comparison.
            EXPECT_NEAR(perConcept.Number(QStringLiteral("CANTIDAD")), entry->quantity, 0.005);
        }
    }
}

TEST_F(DemoCompanyTest, ThousandEmployees)
{
    // 1000 still fits in four digits, so the highest code is "1000" and the lowest "0001".
    ASSERT_EQ(Generate(1000), 0);
    Start();
    EXPECT_EQ(Count(QStringLiteral("EMPLEADO")), 1000);
    EXPECT_EQ(Count(QStringLiteral("VALORES")), 1000);
    ResultSet last;
    QString sql = QStringLiteral("SELECT MIN(EMPLEADO) AS A, MAX(EMPLEADO) AS B FROM EMPLEADO");
    OpenRecordset(context, last, sql, context.payrollDatabase);
    last.MoveFirst();
    EXPECT_EQ(last.Text(QStringLiteral("A")), QStringLiteral("0001"));
    EXPECT_EQ(last.Text(QStringLiteral("B")), QStringLiteral("1000"));
}

TEST_F(DemoCompanyTest, ExistingCompanyIsKeptUnlessReplaced)
{
    ASSERT_EQ(Generate(10), 0);
    // Hashes taken before the refused run, compared afterwards to show the refusal wrote nothing.
    const QByteArray payroll = FileHash(File(QStringLiteral("NOMINA.DB")));
    const QByteArray tables = FileHash(File(QStringLiteral("TABLAS.MDB")));
    const QByteArray ini = FileHash(File(QStringLiteral("QorvBase.ini")));
    ui.messages.clear();

    // Without the replace option, the second run must fail with exactly one critical message that
    // points to --reemplazar.
    EXPECT_NE(Generate(5), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("ya contiene una empresa")));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("--reemplazar")));
    EXPECT_EQ(FileHash(File(QStringLiteral("NOMINA.DB"))), payroll);
    EXPECT_EQ(FileHash(File(QStringLiteral("TABLAS.MDB"))), tables);
    EXPECT_EQ(FileHash(File(QStringLiteral("QorvBase.ini"))), ini);

    // Replacing: the new company, and nothing of the staging left.
    ASSERT_EQ(Generate(5, true), 0);
    QStringList files = QDir(Dir()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"NOMINA.DB", "QorvBase.ini", "TABLAS.MDB"}));
    Start();
    EXPECT_EQ(Count(QStringLiteral("EMPLEADO")), 5);
}

TEST_F(DemoCompanyTest, AnyOneCompanyFileMeansACompany)
{
    // A single stray lowercase file is enough for the generator to refuse. No ini file is written,
    // and the stray file keeps its one byte.
    ASSERT_TRUE(QDir().mkpath(Dir()));
    QFile stray(File(QStringLiteral("tablas.mdb")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("x");
    stray.close();
    EXPECT_NE(Generate(3), 0);
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("QorvBase.ini"))));
    EXPECT_EQ(FileHash(File(QStringLiteral("tablas.mdb"))), QCryptographicHash::hash("x", QCryptographicHash::Sha256));
}

// The message of a company created in a directory whose name holds "%"
// signs names that directory (a chained arg() once read them as places of
// the template).
TEST_F(DemoCompanyTest, CreatedMessageNamesADirectoryWithPercentSigns)
{
    DemoOptions options;
    // The directory name contains %2 and %3. The expected text is built with replace(), so the
    // percent signs in the path are never taken as placeholders.
    options.directory = root.filePath(QStringLiteral("EMPRESA %2%3"));
    options.employeeCount = 3;
    ASSERT_EQ(GenerateDemoCompany(context, options), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("Empresa de demostración creada en %1.\n3 empleados; sueldos en NOMINA.DB (SQLite); "
                             "parámetros en TABLAS.MDB.")
                  .replace(QStringLiteral("%1"), QDir::toNativeSeparators(QDir(options.directory).absolutePath())));
}

TEST_F(DemoCompanyTest, DirectoryThatIsAFileIsRefused)
{
    // Creates an empty plain file at the company path, so the generator finds a file where it
    // needs a directory.
    QFile file(Dir());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_NE(Generate(3), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("no es un directorio")));
}

TEST_F(DemoCompanyTest, UnreachableServerLeavesNoCompany)
{
    DemoOptions options;
    options.directory = Dir();
    PostgreSqlTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = QStringLiteral("1"); // nothing listens there
    target.database = QStringLiteral("nomina");
    options.postgreSql = target;
    // A failed connection must leave neither the ini file nor the tables file, so nothing looks
    // like a company afterwards.
    EXPECT_NE(GenerateDemoCompany(context, options), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
    const QStringList files = QDir(Dir()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(QStringLiteral("QorvBase.ini")));
    EXPECT_FALSE(files.contains(QStringLiteral("TABLAS.MDB")));
}

// ------------------------------------------------------------ program

struct ProgramRun {
    // -1 stays when the program timed out or did not exit normally.
    int exitCode = -1;
    QString output;
};

ProgramRun RunProgram(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The program path comes from the GANANCIAS_DEMO_PROGRAM macro, which must be defined when
    // this file is compiled.
    process.start(QStringLiteral(GANANCIAS_DEMO_PROGRAM), arguments);
    ProgramRun run;
    // Waits up to 120000 ms, which is two minutes. On timeout the process is killed and reaped
    // before returning.
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "ganancias-demo did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // With merged channels, this output holds both standard output and error messages.
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

TEST(DemoProgramTest, HelpErrorsAndExitStatus)
{
    const ProgramRun help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains(QStringLiteral("Uso: ganancias-demo DIRECTORIO"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--reemplazar")));

    // Zero employees lies outside the accepted range of 1 to 100000.
    const ProgramRun wrong = RunProgram({QStringLiteral("--empleados"), QStringLiteral("0")});
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(wrong.output.contains(QStringLiteral("entre 1 y 100000"))) << wrong.output.toStdString();

    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("demo"));
    const ProgramRun first = RunProgram({dir, QStringLiteral("--empleados"), QStringLiteral("3")});
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("QorvBase.ini"))));

    // Runs again on the company just created; without --reemplazar it must fail, and with it must
    // succeed.
    const ProgramRun again = RunProgram({dir});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains(QStringLiteral("ya contiene una empresa"))) << again.output.toStdString();

    const ProgramRun replaced = RunProgram({dir, QStringLiteral("--reemplazar")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.output.toStdString();
}

} // namespace
