#pragma once

#include "data/DatabaseConnection.h"
#include "support/ScopedConnection.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh database on the throw-away MariaDB server that ./run test starts
// (GANANCIAS_TEST_MYSOCKET, the server's Unix socket; GANANCIAS_TEST_MYUSER
// and GANANCIAS_TEST_MYPASSWORD, the log-on), created with a random name and
// dropped again by the destructor.
class MariaDbServer {
public:
    // Whether the variables name a server.
    static bool Configured();

    MariaDbServer();
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer&) = delete;
    MariaDbServer& operator=(const MariaDbServer&) = delete;

    bool Ready() const { return ready_; }

    // The settings OpenDatabase takes for this database: provider MYSQLPROV
    // (the payroll system's MySQL provider), server the socket, file the
    // database, the user and password.
    ConnectionSettings Settings(const QString& titleWord = QStringLiteral("Sueldos")) const;
    // A connection of the test itself to the database (opened; a failure to
    // open is a test failure). Its sql_mode is the server's default.
    std::unique_ptr<ScopedConnection> Connect() const;
    // The payroll tables and TABLASS.
    void CreateSchema() const;

    QString socket;
    QString user;
    QString password;
    QString database;

private:
    bool ready_ = false;
};

// A test that needs the server: skipped when none is configured, failed
// when none is configured under CI (CI=true), where skipping would hide it.
class MariaDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { server.reset(); }

    std::unique_ptr<MariaDbServer> server;
};
