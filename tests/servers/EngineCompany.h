#pragma once

#include "data/Connection.h"
#include "support/MariaDbServer.h"
#include "support/PostgreSqlServer.h"
#include "support/ScopedConnection.h"
#include "support/TestCompany.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The three engines the payroll database runs on in these tests.
enum class Engine { Sqlite, PostgreSql, MariaDb };

std::string EngineName(Engine engine);
// For INSTANTIATE_TEST_SUITE_P: the engine's name as the test's suffix.
std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info);

// Whether the engine can be used here: SQLite always; a server when
// ./run test started it. Without it the test is skipped, and fails under CI.
bool EngineAvailable(Engine engine, std::string& reason);

// A TestCompany (TABLAS.MDB as SQLite beside it) whose payroll database is
// on the engine: its own SQLite NOMINA.DB, or a fresh database on the
// throw-away server with the payroll tables, opened through OpenDatabase
// with the engine's dialect.
class EngineCompany {
public:
    explicit EngineCompany(Engine engine);

    // A second user of the payroll database: a connection of the test's own.
    std::unique_ptr<ScopedConnection> OtherUser() const;
    // The same on the local tables database (TABLAS.MDB).
    std::unique_ptr<ScopedConnection> OtherTablesUser() const;

    Engine engine;
    TestCompany company;
    std::unique_ptr<PostgreSqlServer> postgreSql;
    std::unique_ptr<MariaDbServer> mariaDb;
};

// Parameterised over the engines; SetUp skips (or fails under CI) where the
// engine's server is missing and builds the company.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override { engineCompany.reset(); }

    CompanySession& Company() { return engineCompany->company.session; }
    RecordingUserInterface& Ui() { return engineCompany->company.ui; }
    FakeClock& Clock() { return engineCompany->company.clock; }

    std::unique_ptr<EngineCompany> engineCompany;
};

// "Skipped unless under CI, where a missing server fails": the body of a
// SetUp that needs every engine at once.
void RequireServers(bool& skip);
