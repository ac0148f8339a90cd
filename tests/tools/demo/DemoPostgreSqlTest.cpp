/*
 * Runs the demo command against a throw-away PostgreSQL server supplied by the PostgreSqlTest base
 * and checks what it leaves behind. It checks the settings file written into the company folder,
 * the program's start on that folder, the refusal to overwrite existing payroll tables, the
 * permissions of the file holding the password, and the message for a refused log-on. Every test
 * works in its own temporary folder through a CompanySession whose messages go to a recording
 * interface and whose time comes from a fake clock. The bulk-loader checks run on the same server.
 */
#include "BulkLoaderChecks.h"

#include "tools/demo/DemoCompany.h"

#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/Startup.h"
#include "support/FakeClock.h"
#include "support/PostgreSqlServer.h"
#include "support/RecordingUserInterface.h"
#include "tools/demo/DemoPayroll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The demo payroll loaded into a database of the throw-away server, the
// parameter tables in the directory.
class DemoPostgreSqlTest : public PostgreSqlTest {
protected:
    // ui and clock are declared before context, so they are already constructed when it takes
    // them; keep that member order.
    DemoPostgreSqlTest() : context(ui, clock) {}
    // Closes the session's databases before the base fixture's destructor runs, so the server is
    // not torn down while the session still holds connections to it.
    ~DemoPostgreSqlTest() override { CloseAllDatabases(context); }

    QString ConnInfo() const
    {
        // Builds a libpq connection string; the password is quoted because it contains a space.
        // The two-argument arg fills %3 with the user and %4 with the database in one call.
        return QStringLiteral("host=%1 port=%2 user=%3 password='clave secreta' dbname=%4")
            .arg(server->host)
            .arg(server->port)
            .arg(server->user, server->database);
    }

    // Returns the demo command's exit status, which the tests expect to be 0 on success; replace
    // adds the flag that allows existing payroll tables to be overwritten.
    int Generate(const QString& directory, int employees, bool replace = false)
    {
        QStringList arguments{directory, QStringLiteral("--empleados"), QString::number(employees),
                              QStringLiteral("--postgresql"), ConnInfo()};
        if (replace)
            arguments << QStringLiteral("--reemplazar");
        return RunDemoCommand(context, arguments);
    }

    // Counts the rows through a fresh server connection rather than the session, so it sees what
    // the demo left on the server whatever the session has open.
    int EmployeesOnServer()
    {
        auto connection = server->Connect();
        return connection->Scalar(QStringLiteral("SELECT COUNT(*) FROM EMPLEADO")).toInt();
    }

    // Holds the company folders of a test; it is deleted with the fixture.
    QTemporaryDir root;
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context;
};

TEST_F(DemoPostgreSqlTest, PayrollGoesToTheServerAndTheProgramStartsOnIt)
{
    const QString dir = root.filePath(QStringLiteral("EMPRESA_PG"));
    // On failure, prints the last message the demo showed, if there is one, to explain the status.
    ASSERT_EQ(Generate(dir, 50), 0) << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());

    const QString ini = QDir(dir).filePath(QStringLiteral("QorvBase.ini"));
    const QString section = QStringLiteral("SUELDOS");
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("PROVEEDOR"), ini), QStringLiteral("POSTGRESQL"));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("SERVER"), ini),
              QStringLiteral("%1:%2").arg(server->host).arg(server->port));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("ARCHIVO"), ini), server->database);
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("USUARIO"), ini), server->user);
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("BASE"), ini), QStringLiteral("POSTGRESQL"));
    // The stored password must not appear in plain text, yet must decode back to the one given in
    // the connection string.
    const QString stored = ReadIniValue(section, QStringLiteral("PWD"), ini);
    EXPECT_FALSE(stored.contains(QStringLiteral("clave"))) << "never in the clear";
    EXPECT_EQ(DecodeStoredPassword(stored), QStringLiteral("clave secreta"));

    // Sorted so the comparison does not depend on the order in which the directory is listed; the
    // folder must hold exactly these two files.
    QStringList files = QDir(dir).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"QorvBase.ini", "TABLAS.MDB"}));

    // The messages are cleared and the databases closed so that startup opens the payroll itself,
    // and any message it shows comes from startup alone.
    ui.messages.clear();
    CloseAllDatabases(context);
    ASSERT_NO_THROW(RunStartup(context, dir + QStringLiteral(" **X0001")));
    // No message at all means startup opened the server database without complaint.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(context.payrollDatabase.kind, DatabaseKind::PostgreSql);
    EXPECT_EQ(context.companyName, QStringLiteral("DEMOSTRACIÓN S.A."));

    ResultSet rows;
    // MID$ is 1-based, so MID$(ADICIONAL,20,1) is the character that mid(19, 1) yields 0-based on
    // the same text.
    QString sql = QStringLiteral("SELECT EMPLEADO, NOMBRE, MID$(ADICIONAL,20,1) AS HIJOS FROM EMPLEADO "
                                 "ORDER BY EMPLEADO");
    ASSERT_TRUE(OpenRecordset(context, rows, sql, context.payrollDatabase));
    EXPECT_EQ(rows.RecordCount(), 50);
    // The eighth row in EMPLEADO order is compared with MakeDemoEmployee(7, 4).
    rows.MoveTo(8);
    const DemoEmployee eighth = MakeDemoEmployee(7, 4);
    EXPECT_EQ(rows.Text(QStringLiteral("NOMBRE")), eighth.name) << "the apostrophe of O'BRIEN is kept";
    EXPECT_EQ(rows.Text(QStringLiteral("HIJOS")), eighth.additional.mid(19, 1));

    // The packed liquidation arrives as bytea and decodes to what was written.
    ResultSet packed;
    sql = QStringLiteral("SELECT * FROM LIQUIDAC WHERE EMPLEADO = '0008' ORDER BY REGISTRO");
    ASSERT_TRUE(OpenRecordset(context, packed, sql, context.payrollDatabase));
    // The eighth employee's concepts are split over two LIQUIDAC rows; they are joined in REGISTRO
    // order before decoding.
    ASSERT_EQ(packed.RecordCount(), 2);
    QByteArray concepts;
    for (packed.MoveFirst(); !packed.Eof(); packed.MoveNext())
        concepts += packed.Value(QStringLiteral("CONCEPTOS")).toByteArray();
    QList<int> decoded;
    // Reads 16-bit little-endian signed numbers: the low byte unsigned, the high byte signed and
    // shifted. For example, bytes 0x2C 0x01 give 300 and 0xFF 0xFF give -1. A trailing odd byte is
    // ignored, and zeros are skipped so only the written concept numbers are compared.
    for (qsizetype i = 0; i + 1 < concepts.size(); i += 2) {
        const int number = static_cast<unsigned char>(concepts[i]) | (static_cast<signed char>(concepts[i + 1]) << 8);
        if (number != 0)
            decoded << number;
    }
    QList<int> expected;
    for (const DemoLiquidationEntry& entry : eighth.liquidation)
        expected << entry.conceptNumber;
    EXPECT_EQ(decoded, expected);
}

TEST_F(DemoPostgreSqlTest, ExistingPayrollTablesAreReplacedOnlyWhenAsked)
{
    // A first payroll of 20 employees fills the server's database.
    ASSERT_EQ(Generate(root.filePath(QStringLiteral("A")), 20), 0);
    ui.messages.clear();

    // A new directory, but the database already holds a payroll.
    const QString other = root.filePath(QStringLiteral("B"));
    // Without the replace flag the demo must fail, explain that the database already holds payroll
    // tables, write no settings file, and leave the 20 employees in place.
    EXPECT_NE(Generate(other, 5), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_TRUE(ui.messages.back().text.contains(QStringLiteral("ya tiene tablas de sueldos")))
        << ui.messages.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(other).filePath(QStringLiteral("QorvBase.ini"))));
    EXPECT_EQ(EmployeesOnServer(), 20);

    // With the flag, the 5 new employees replace the earlier 20 and the settings file is written.
    ASSERT_EQ(Generate(other, 5, true), 0) << ui.messages.back().text.toStdString();
    EXPECT_EQ(EmployeesOnServer(), 5);
    EXPECT_TRUE(QFile::exists(QDir(other).filePath(QStringLiteral("QorvBase.ini"))));
}

// QorvBase.ini of a server company keeps the server's password in an
// encoding anyone can reverse: only its owner may read it, also when an old
// world-readable file is replaced.
TEST_F(DemoPostgreSqlTest, TheConfigurationWithThePasswordIsReadableByItsOwnerOnly)
{
    const QString dir = root.filePath(QStringLiteral("EMPRESA_PG"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // An existing settings file with read permission for group and others stands in the folder
    // before the demo runs with replace.
    QFile old(QDir(dir).filePath(QStringLiteral("QorvBase.ini")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[SUELDOS]\r\n");
    old.close();
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther));
    ASSERT_EQ(Generate(dir, 3, true), 0) << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());
    // The user bits are masked out because Qt reports them for the current user, so only the
    // owner, group and other bits are compared: read and write for the owner, nothing else.
    EXPECT_EQ(QFileInfo(old.fileName()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A refused log-on is silent at the opening; the demo has nothing to retry
// and says why, naming the server, instead of ending with status 1 alone.
TEST_F(DemoPostgreSqlTest, ARefusedLogOnSaysWhy)
{
    const QString dir = root.filePath(QStringLiteral("RECHAZADA"));
    // The user and password here are refused by the server, so the demo stops before writing
    // anything.
    const int status = RunDemoCommand(
        context, {dir, QStringLiteral("--empleados"), QStringLiteral("3"), QStringLiteral("--postgresql"),
                  QStringLiteral("host=%1 port=%2 user=no_existe password=equivocada dbname=%3")
                      .arg(server->host)
                      .arg(server->port)
                      .arg(server->database)});
    EXPECT_EQ(status, 1);
    // Exactly one critical message, which names the server and database, mentions the user and the
    // PGPASSWORD variable, and never echoes the rejected password.
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString text = ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(text.startsWith(QStringLiteral("El servidor no aceptó la conexión.\nNo se abrió la base de datos de "
                                               "Sueldos en el servidor '%1:%2' (base '%3'): ")
                                    .arg(server->host)
                                    .arg(server->port)
                                    .arg(server->database)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("no_existe"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PGPASSWORD"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("equivocada")));
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("QorvBase.ini"))));
}

TEST_F(DemoPostgreSqlTest, BulkLoaderOnTheServer)
{
    // The schema is created first, and the dialect is set to PostgreSQL before opening so the
    // session uses the server's SQL.
    server->CreateSchema();
    context.dialect.engine = QStringLiteral("POSTGRESQL");
    ASSERT_EQ(OpenDatabase(context, context.payrollDatabase, server->Settings()), OpeningStatus::Opened);
    // The fragment passed is PostgreSQL's wording for a unique-key violation.
    CheckBulkLoader(context, context.payrollDatabase, "duplicate key");
}

} // namespace
