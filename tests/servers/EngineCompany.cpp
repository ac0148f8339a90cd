/*
 * Builds the per-engine test company and the availability checks that the server tests share.
 * `EngineAvailable` decides whether an engine can be used, and `EngineTest::SetUp` turns a missing
 * server into a skip, or into a failure under CI. It then builds an `EngineCompany`, whose
 * constructor opens the payroll on a fresh server database or keeps the local SQLite one.
 * `OtherUser` and `OtherTablesUser` give tests a second, independent connection to the same data.
 */
#include "servers/EngineCompany.h"

#include "data/DatabaseConnection.h"

namespace {

bool UnderCi()
{
    // Any letter case of "true" counts as running under CI.
    return qEnvironmentVariable("CI").toLower() == QLatin1String("true");
}

} // namespace

std::string EngineName(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        return "SQLite";
    case Engine::PostgreSql:
        return "PostgreSQL";
    case Engine::MariaDb:
        return "MariaDB";
    }
    // Only reached for a value outside the enum.
    return "?";
}

std::string EngineParamName(const ::testing::TestParamInfo<Engine>& testInfo)
{
    return EngineName(testInfo.param);
}

// `reason` is written only when the answer is false.
bool EngineAvailable(Engine engine, std::string& reason)
{
    if (engine == Engine::PostgreSql && !PostgreSqlServer::Configured()) {
        reason = "no PostgreSQL test server (GANANCIAS_TEST_PGHOST is not set)";
        return false;
    }
    if (engine == Engine::MariaDb && !MariaDbServer::Configured()) {
        reason = "no MariaDB test server (GANANCIAS_TEST_MYSOCKET is not set)";
        return false;
    }
    return true;
}

// When a server cannot create its database, the failure is recorded and the payroll stays
// unopened; `EngineTest::SetUp` catches this through HasFailure.
EngineCompany::EngineCompany(Engine chosenEngine) : engine(chosenEngine)
{
    RunContext& context = company.context;
    switch (engine) {
    case Engine::Sqlite:
        return; // TestCompany opened NOMINA.DB already
    case Engine::PostgreSql: {
        postgreSql = std::make_unique<PostgreSqlServer>();
        if (!postgreSql->Ready()) {
            ADD_FAILURE() << "cannot create a database on the PostgreSQL test server";
            return;
        }
        postgreSql->CreateSchema();
        context.company.dialect.engine = QStringLiteral("POSTGRESQL");
        // Only the PostgreSQL dialect gets a version; for MariaDB only the engine name is set.
        context.company.dialect.engineVersion = QStringLiteral("15");
        EXPECT_EQ(OpenDatabase(context.company, context.company.payrollDatabase, postgreSql->Settings()),
                  OpeningStatus::Opened);
        return;
    }
    case Engine::MariaDb:
        mariaDb = std::make_unique<MariaDbServer>();
        if (!mariaDb->Ready()) {
            ADD_FAILURE() << "cannot create a database on the MariaDB test server";
            return;
        }
        mariaDb->CreateSchema();
        context.company.dialect.engine = QStringLiteral("MYSQL");
        EXPECT_EQ(OpenDatabase(context.company, context.company.payrollDatabase, mariaDb->Settings()),
                  OpeningStatus::Opened);
        return;
    }
}

// On a server this is a separate connection of the server's own. On SQLite the same NOMINA.DB file
// is opened again under a new connection.
std::unique_ptr<ScopedConnection> EngineCompany::OtherUser() const
{
    if (postgreSql)
        return postgreSql->Connect();
    if (mariaDb)
        return mariaDb->Connect();
    auto connection = std::make_unique<ScopedConnection>(QStringLiteral("QSQLITE"));
    connection->db.setDatabaseName(company.FilePath(QStringLiteral("NOMINA.DB")));
    // Without a busy timeout of its own: the second user takes its locks at once.
    if (!connection->db.open())
        ADD_FAILURE() << "cannot open NOMINA.DB a second time";
    return connection;
}

// Always SQLite, whatever the engine: the tables database stays a local file in every case.
std::unique_ptr<ScopedConnection> EngineCompany::OtherTablesUser() const
{
    auto connection = std::make_unique<ScopedConnection>(QStringLiteral("QSQLITE"));
    connection->db.setDatabaseName(company.FilePath(QStringLiteral("TABLAS.MDB")));
    if (!connection->db.open())
        ADD_FAILURE() << "cannot open TABLAS.MDB a second time";
    return connection;
}

// FAIL and GTEST_SKIP both return from SetUp at once, so no company is built when the engine is
// missing.
void EngineTest::SetUp()
{
    std::string reason;
    if (!EngineAvailable(GetParam(), reason)) {
        if (UnderCi())
            FAIL() << reason << ": the server tests cannot run under CI";
        GTEST_SKIP() << reason;
    }
    engineCompany = std::make_unique<EngineCompany>(GetParam());
    ASSERT_FALSE(HasFailure()) << "the " << EngineName(GetParam()) << " company could not be prepared";
}

// Checks both servers without stopping at the first one missing. Under CI each missing server adds
// its own failure, and `skip` is true if either is missing.
void RequireServers(bool& skip)
{
    skip = false;
    for (Engine engine : {Engine::PostgreSql, Engine::MariaDb}) {
        std::string reason;
        if (!EngineAvailable(engine, reason)) {
            if (UnderCi())
                ADD_FAILURE() << reason << ": the server tests cannot run under CI";
            skip = true;
        }
    }
}
