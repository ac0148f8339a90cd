#pragma once

#include "data/DatabaseConnection.h"
#include "support/ScopedConnection.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh database on the throw-away PostgreSQL server that ./run test
// starts (GANANCIAS_TEST_PGHOST, GANANCIAS_TEST_PGPORT, GANANCIAS_TEST_PGUSER),
// created with a random name and dropped again by the destructor.
class PostgreSqlServer {
public:
    // Whether the variables name a server.
    static bool Configured();

    PostgreSqlServer();
    ~PostgreSqlServer();
    PostgreSqlServer(const PostgreSqlServer&) = delete;
    PostgreSqlServer& operator=(const PostgreSqlServer&) = delete;

    bool Ready() const { return ready_; }

    // The settings OpenDatabase takes for this database: provider
    // POSTGRESQL, server host:port, file the database, the user.
    ConnectionSettings Settings(const QString& titleWord = QStringLiteral("Sueldos")) const;
    // A connection of the test itself to the database (opened; a failure to
    // open is a test failure).
    std::unique_ptr<ScopedConnection> Connect() const;
    // The payroll tables and TABLASS.
    void CreateSchema() const;

    QString host;
    int port = 5432;
    QString user;
    QString database;

private:
    bool ready_ = false;
};

// A test that needs the server: skipped when none is configured, failed
// when none is configured under CI (CI=true), where skipping would hide it.
class PostgreSqlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { server.reset(); }

    std::unique_ptr<PostgreSqlServer> server;
};
