/*
 * Provides the MariaDB test fixture. The constructor reads the socket and log-on from the
 * environment, connects without a database and creates one whose name is gan_test_ followed by 20
 * characters of a random UUID. The destructor drops that database only when creation succeeded.
 * Settings describes the database for the program's OpenDatabase, while Connect and CreateSchema
 * open the test's own connections to it. MariaDbTest::SetUp builds the server for each test and
 * releases it in TearDown.
 */
#include "support/MariaDbServer.h"

#include "data/PayrollSchema.h"

#include <QSqlError>
#include <QUuid>

namespace {

// A failed open is a non-fatal test failure; the closed connection is still returned, so callers
// check isOpen themselves.
std::unique_ptr<ScopedConnection> ConnectTo(const MariaDbServer& server, const QString& database)
{
    auto connection = std::make_unique<ScopedConnection>(QStringLiteral("QMYSQL"));
    connection->db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + server.socket);
    connection->db.setUserName(server.user);
    // An empty password is not set at all, leaving the driver's default.
    if (!server.password.isEmpty())
        connection->db.setPassword(server.password);
    connection->db.setDatabaseName(database);
    if (!connection->db.open())
        ADD_FAILURE() << "cannot connect to MariaDB database " << database.toStdString() << ": "
                      << connection->db.lastError().text().toStdString();
    return connection;
}

} // namespace

bool MariaDbServer::Configured()
{
    return !qEnvironmentVariableIsEmpty("GANANCIAS_TEST_MYSOCKET");
}

MariaDbServer::MariaDbServer()
{
    if (!Configured())
        return;
    socket = qEnvironmentVariable("GANANCIAS_TEST_MYSOCKET");
    user = qEnvironmentVariableIsEmpty("GANANCIAS_TEST_MYUSER") ? QStringLiteral("root")
                                                                : qEnvironmentVariable("GANANCIAS_TEST_MYUSER");
    password = qEnvironmentVariable("GANANCIAS_TEST_MYPASSWORD");
    // Id128 gives hex digits without braces or dashes, so the name can be put into the SQL below
    // without quoting.
    database = QStringLiteral("gan_test_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    auto admin = ConnectTo(*this, QString());
    if (!admin->db.isOpen())
        return;
    // ready_ becomes true only when CREATE DATABASE succeeded, and the destructor drops nothing
    // otherwise.
    ready_ = admin->Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(database));
}

MariaDbServer::~MariaDbServer()
{
    if (!ready_)
        return;
    auto admin = ConnectTo(*this, QString());
    if (admin->db.isOpen())
        admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
}

ConnectionSettings MariaDbServer::Settings(const QString& titleWord) const
{
    ConnectionSettings settings;
    settings.provider = QStringLiteral("MYSQLPROV");
    settings.server = socket;
    settings.file = database;
    settings.user = user;
    settings.password = password;
    settings.titleWord = titleWord;
    return settings;
}

std::unique_ptr<ScopedConnection> MariaDbServer::Connect() const
{
    return ConnectTo(*this, database);
}

void MariaDbServer::CreateSchema() const
{
    auto connection = Connect();
    // Payroll statements run before the table statements. A failing statement is reported, and the
    // rest still run.
    for (const QString& statement :
         PayrollSchemaStatements(DatabaseKind::MySql) + TablesSchemaStatements(DatabaseKind::MySql))
        connection->Exec(statement);
}

void MariaDbTest::SetUp()
{
    if (!MariaDbServer::Configured()) {
        // FAIL returns from SetUp, so under CI the test stops here instead of skipping.
        if (qEnvironmentVariable("CI").toLower() == QLatin1String("true"))
            FAIL() << "GANANCIAS_TEST_MYSOCKET is not set: the MariaDB tests cannot run under CI";
        GTEST_SKIP() << "no MariaDB test server (GANANCIAS_TEST_MYSOCKET is not set)";
    }
    server = std::make_unique<MariaDbServer>();
    ASSERT_TRUE(server->Ready()) << "cannot create a database on the MariaDB test server";
}
