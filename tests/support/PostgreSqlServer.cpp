/*
 * Provides the PostgreSQL test fixture. The constructor takes host, port and user from the
 * environment, with defaults of 5432 and postgres. It connects to the postgres maintenance
 * database and creates gan_test_ followed by 20 characters of a random UUID. The destructor drops
 * that database, forcing off any sessions still open, but only after a successful creation.
 * Settings describes the database for OpenDatabase, Connect opens the test's own connection, and
 * CreateSchema runs the payroll and table statements through it. PostgreSqlTest::SetUp creates a
 * server for each test, and TearDown destroys it.
 */
#include "support/PostgreSqlServer.h"

#include "data/PayrollSchema.h"

#include <QSqlError>
#include <QUuid>

namespace {

// No password is set, so the server must accept this user without one. A failed open is reported
// as a non-fatal test failure, and the connection is returned closed.
std::unique_ptr<ScopedConnection> ConnectTo(const PostgreSqlServer& server, const QString& database)
{
    auto connection = std::make_unique<ScopedConnection>(QStringLiteral("QPSQL"));
    connection->db.setHostName(server.host);
    connection->db.setPort(server.port);
    connection->db.setUserName(server.user);
    connection->db.setDatabaseName(database);
    if (!connection->db.open())
        ADD_FAILURE() << "cannot connect to PostgreSQL database " << database.toStdString() << ": "
                      << connection->db.lastError().text().toStdString();
    return connection;
}

} // namespace

bool PostgreSqlServer::Configured()
{
    return !qEnvironmentVariableIsEmpty("GANANCIAS_TEST_PGHOST");
}

PostgreSqlServer::PostgreSqlServer()
{
    if (!Configured())
        return;
    host = qEnvironmentVariable("GANANCIAS_TEST_PGHOST");
    // A port text that is not a number gives toInt's 0.
    port = qEnvironmentVariableIsEmpty("GANANCIAS_TEST_PGPORT") ? 5432
                                                                : qEnvironmentVariable("GANANCIAS_TEST_PGPORT").toInt();
    user = qEnvironmentVariableIsEmpty("GANANCIAS_TEST_PGUSER") ? QStringLiteral("postgres")
                                                                : qEnvironmentVariable("GANANCIAS_TEST_PGUSER");
    // Id128 yields only hex digits, so the name is spliced into CREATE and DROP without quoting.
    database = QStringLiteral("gan_test_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    // CREATE DATABASE cannot run inside the new database, so the admin connection uses the
    // postgres database.
    auto admin = ConnectTo(*this, QStringLiteral("postgres"));
    if (!admin->db.isOpen())
        return;
    ready_ = admin->Exec(QStringLiteral("CREATE DATABASE %1").arg(database));
}

PostgreSqlServer::~PostgreSqlServer()
{
    if (!ready_)
        return;
    auto admin = ConnectTo(*this, QStringLiteral("postgres"));
    if (admin->db.isOpen())
        admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

ConnectionSettings PostgreSqlServer::Settings(const QString& titleWord) const
{
    ConnectionSettings settings;
    settings.provider = QStringLiteral("POSTGRESQL");
    // For example, host db and port 5433 give "db:5433".
    settings.server = QStringLiteral("%1:%2").arg(host).arg(port);
    settings.file = database;
    settings.user = user;
    settings.titleWord = titleWord;
    return settings;
}

std::unique_ptr<ScopedConnection> PostgreSqlServer::Connect() const
{
    return ConnectTo(*this, database);
}

void PostgreSqlServer::CreateSchema() const
{
    auto connection = Connect();
    for (const QString& statement :
         PayrollSchemaStatements(DatabaseKind::PostgreSql) + TablesSchemaStatements(DatabaseKind::PostgreSql))
        connection->Exec(statement);
}

void PostgreSqlTest::SetUp()
{
    if (!PostgreSqlServer::Configured()) {
        // Under CI, FAIL ends SetUp, so a missing server fails the test instead of skipping it.
        if (qEnvironmentVariable("CI").toLower() == QLatin1String("true"))
            FAIL() << "GANANCIAS_TEST_PGHOST is not set: the PostgreSQL tests cannot run under CI";
        GTEST_SKIP() << "no PostgreSQL test server (GANANCIAS_TEST_PGHOST is not set)";
    }
    server = std::make_unique<PostgreSqlServer>();
    ASSERT_TRUE(server->Ready()) << "cannot create a database on the PostgreSQL test server";
}
