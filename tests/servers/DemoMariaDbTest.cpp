/*
 * Tests the MariaDB side of the demo generator. It checks how `ParseMariaDbConnInfo` reads a
 * key=value connection string, and that --postgresql and --mariadb cannot be combined. Against a
 * live test server it then checks what a generated company holds: the ini, the files left beside
 * it, and a program start-up on that server. It also covers how a refused log-on is reported, and
 * that existing payroll tables on the server are replaced only when --reemplazar is given. The
 * server fixture's socket, user, database and password tie each generated ini back to the server.
 */
#include "tools/demo/DemoCompany.h"

#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/Startup.h"
#include "support/FakeClock.h"
#include "support/MariaDbServer.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "tools/demo/DemoPayroll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One connection string and its expected outcome. On success, host, port, socket and database must
// match exactly, with "" where the field must stay unset. On refusal, only `errorPart` has to
// appear somewhere in the error text.
struct ConnInfoCase {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
    const char* socket;
    const char* database;
    const char* errorPart; // part of the refusal
};

class MariaDbConnInfoTest : public ::testing::TestWithParam<ConnInfoCase> {};

TEST_P(MariaDbConnInfoTest, Parses)
{
    const ConnInfoCase& c = GetParam();
    MariaDbTarget target;
    QString error;
    // An ASSERT, so that the fields of an unexpected outcome are never compared; the parser's
    // error is printed to show why it failed.
    ASSERT_EQ(ParseMariaDbConnInfo(QString::fromUtf8(c.text), target, error), c.ok) << error.toStdString();
    if (c.ok) {
        EXPECT_EQ(target.host, QString::fromUtf8(c.host));
        EXPECT_EQ(target.port, QString::fromUtf8(c.port));
        EXPECT_EQ(target.socket, QString::fromUtf8(c.socket));
        EXPECT_EQ(target.database, QString::fromUtf8(c.database));
    } else {
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    }
}

// The second case shows that a host value starting with "/" is taken as the socket. The third
// shows that a quoted value keeps its space. The refusals cover a missing dbname, neither host nor
// socket, both together, a port with a socket, a ";" in the name, port 0, the URI form and an
// unknown key.
INSTANTIATE_TEST_SUITE_P(
    Cases, MariaDbConnInfoTest,
    ::testing::Values(ConnInfoCase{"host=db1 port=3307 user=sueldos dbname=nomina", true, "db1", "3307", "", "nomina",
                                   ""},
                      ConnInfoCase{"host=/run/mysqld/mysqld.sock dbname=nomina", true, "", "",
                                   "/run/mysqld/mysqld.sock", "nomina", ""},
                      ConnInfoCase{"socket='/tmp/a b/mysqld.sock' user=root dbname=n_1", true, "", "",
                                   "/tmp/a b/mysqld.sock", "n_1", ""},
                      ConnInfoCase{"host=db1", false, "", "", "", "", "dbname"},
                      ConnInfoCase{"dbname=nomina", false, "", "", "", "", "host=... o socket=..."},
                      ConnInfoCase{"host=db1 socket=/tmp/s dbname=n", false, "", "", "", "", "no ambos"},
                      ConnInfoCase{"socket=/tmp/s port=3306 dbname=n", false, "", "", "", "", "no lleva puerto"},
                      ConnInfoCase{"host=db1 dbname=a;b", false, "", "", "", "", "no es válido"},
                      ConnInfoCase{"host=db1 port=0 dbname=n", false, "", "", "", "", "puerto"},
                      ConnInfoCase{"mysql://db1/nomina", false, "", "", "", "", "no como URI"},
                      ConnInfoCase{"host=db1 dbname=n sslmode=x", false, "", "", "", "",
                                   "Clave desconocida en la conexión MariaDB"}));

TEST(DemoMariaDbArgumentsTest, OneServerAtATime)
{
    // Both server options in one command line must make the whole command invalid, with this exact
    // message.
    const DemoArguments parsed =
        ParseDemoArguments({QStringLiteral("DIR"), QStringLiteral("--postgresql"), QStringLiteral("host=a dbname=b"),
                            QStringLiteral("--mariadb"), QStringLiteral("host=a dbname=b")});
    EXPECT_EQ(parsed.command, DemoCommand::Invalid);
    EXPECT_EQ(parsed.error, QStringLiteral("Las opciones --postgresql y --mariadb no se pueden usar juntas."));
}

// `ui` and `clock` are declared before `context`, so they are built first and the session's
// constructor can take references to them.
class DemoMariaDbTest : public MariaDbTest {
protected:
    DemoMariaDbTest() : context(ui, clock) {}
    // Closes every database the session opened while `ui` and `clock` still exist.
    ~DemoMariaDbTest() override { CloseAllDatabases(context); }

    // Points the demo at the fixture's server through its socket; `replace` adds --reemplazar.
    // Returns the command's exit status, which is 0 on success.
    int Generate(const QString& directory, int employees, bool replace = false)
    {
        QStringList arguments{
            directory, QStringLiteral("--empleados"), QString::number(employees), QStringLiteral("--mariadb"),
            QStringLiteral("socket=%1 user=%2 dbname=%3").arg(server->socket, server->user, server->database)};
        if (replace)
            arguments << QStringLiteral("--reemplazar");
        return RunDemoCommand(context, arguments);
    }

    QTemporaryDir root;
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context;
};

TEST_F(DemoMariaDbTest, PayrollGoesToTheServerAndTheProgramStartsOnIt)
{
    const QString dir = root.filePath(QStringLiteral("EMPRESA_MY"));
    // On failure, the last message the generator showed tells why.
    ASSERT_EQ(Generate(dir, 30), 0) << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());

    const QString ini = QDir(dir).filePath(QStringLiteral("QorvBase.ini"));
    const QString section = QStringLiteral("SUELDOS");
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("PROVEEDOR"), ini), QStringLiteral("MYSQLPROV"));
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("SERVER"), ini), server->socket);
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("ARCHIVO"), ini), server->database);
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("USUARIO"), ini), server->user);
    EXPECT_EQ(ReadIniValue(section, QStringLiteral("BASE"), ini), QStringLiteral("MYSQL"));
    // PWD is kept in stored form; decoding it must give back the server's password.
    EXPECT_EQ(DecodeStoredPassword(ReadIniValue(section, QStringLiteral("PWD"), ini)), server->password);
    QStringList files = QDir(dir).entryList(QDir::Files);
    files.sort();
    // Only the ini and the local tables database: with the payroll on the server, no NOMINA.DB is
    // written.
    EXPECT_EQ(files, (QStringList{"QorvBase.ini", "TABLAS.MDB"}));

    // Clearing the messages and closing everything lets start-up be judged on its own and makes it
    // reopen the payroll from the ini.
    ui.messages.clear();
    CloseAllDatabases(context);
    ASSERT_NO_THROW(RunStartup(context, dir + QStringLiteral(" **X0001")));
    // A start-up that shows no message at all counts as a success.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(context.payrollDatabase.kind, DatabaseKind::MySql);
    EXPECT_EQ(context.dialect.engine, QStringLiteral("MYSQL"));
    EXPECT_EQ(context.companyName, QStringLiteral("DEMOSTRACIÓN S.A."));

    ResultSet rows;
    // MID$ counts from 1, so position 20 is the character that `mid(19, 1)` takes from the
    // generated record.
    QString sql = QStringLiteral("SELECT EMPLEADO, NOMBRE, MID$(ADICIONAL,20,1) AS HIJOS FROM EMPLEADO "
                                 "ORDER BY EMPLEADO");
    ASSERT_TRUE(OpenRecordset(context, rows, sql, context.payrollDatabase));
    EXPECT_EQ(rows.RecordCount(), 30);
    rows.MoveTo(8);
    const DemoEmployee eighth = MakeDemoEmployee(7, 4);
    EXPECT_EQ(rows.Text(QStringLiteral("NOMBRE")), eighth.name);
    EXPECT_EQ(rows.Text(QStringLiteral("HIJOS")), eighth.additional.mid(19, 1));
}

TEST_F(DemoMariaDbTest, TheConfigurationWithThePasswordIsReadableByItsOwnerOnly)
{
    const QString dir = root.filePath(QStringLiteral("EMPRESA_MY"));
    ASSERT_EQ(Generate(dir, 3), 0) << (ui.messages.empty() ? "" : ui.messages.back().text.toStdString());
    const QFileInfo ini(QDir(dir).filePath(QStringLiteral("QorvBase.ini")));
    // QFileInfo also reports the User bits, which repeat the Owner bits for the file's owner; with
    // those masked out, the owner may only read and write, and group and others have nothing.
    EXPECT_EQ(ini.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(DemoMariaDbTest, ARefusedLogOnSaysWhy)
{
    const QString dir = root.filePath(QStringLiteral("RECHAZADA"));
    // Both the user and the password are wrong, so the server has to refuse the log-on.
    const int status =
        RunDemoCommand(context, {dir, QStringLiteral("--empleados"), QStringLiteral("3"), QStringLiteral("--mariadb"),
                                 QStringLiteral("socket=%1 user=no_existe password=equivocada dbname=%2")
                                     .arg(server->socket, server->database)});
    EXPECT_EQ(status, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString text = ui.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("El servidor no aceptó la conexión.\nNo se abrió la base de datos de "
                                               "Sueldos en el servidor '%1' (base '%2'): ")
                                    .arg(server->socket, server->database)))
        << text.toStdString();
    // The message names the refused user and MYSQL_PWD but never repeats the password it was
    // given.
    EXPECT_TRUE(text.contains(QStringLiteral("no_existe"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MYSQL_PWD"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("equivocada")));
    // A refused connection leaves no ini behind.
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("QorvBase.ini"))));
}

TEST_F(DemoMariaDbTest, ExistingPayrollTablesAreReplacedOnlyWhenAsked)
{
    // Both companies use the same server database, so the second generation, in directory B, meets
    // the 12-employee tables left by A.
    ASSERT_EQ(Generate(root.filePath(QStringLiteral("A")), 12), 0);
    ui.messages.clear();
    const QString other = root.filePath(QStringLiteral("B"));
    EXPECT_NE(Generate(other, 5), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_TRUE(ui.messages.back().text.startsWith(
        QStringLiteral("La base MariaDB %1 ya tiene tablas de sueldos (").arg(server->database)))
        << ui.messages.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(other).filePath(QStringLiteral("QorvBase.ini"))));

    // With --reemplazar the tables are rebuilt: the count is 5, not 12 plus 5.
    ASSERT_EQ(Generate(other, 5, true), 0) << ui.messages.back().text.toStdString();
    auto connection = server->Connect();
    EXPECT_EQ(connection->Scalar(QStringLiteral("SELECT COUNT(*) FROM EMPLEADO")).toInt(), 5);
}

} // namespace
