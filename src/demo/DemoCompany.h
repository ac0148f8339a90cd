#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppContext;

// Where the payroll tables go when they go to a PostgreSQL server.
struct PostgreSqlTarget {
    QString host; // a host name, an address or the directory of a Unix socket
    QString port; // empty: the server's default
    QString user;
    QString password;
    QString database;
    bool passwordGiven = false; // "password=" present, even if empty
};

struct DemoOptions {
    QString directory;
    int employeeCount = 40;
    bool replace = false;
    std::optional<PostgreSqlTarget> postgreSql;
};

inline constexpr int kDemoMaxEmployees = 100000;

enum class DemoCommand { Run, Help, Invalid };

struct DemoArguments {
    DemoCommand command = DemoCommand::Invalid;
    DemoOptions options;
    QString error; // the reason, when Invalid
};

// The command line after the program name:
//   DIR [--empleados N] [--postgresql CONNINFO] [--reemplazar] | --help
DemoArguments ParseDemoArguments(const QStringList& arguments);

// A libpq connection text of key=value pairs (host, port, user, password,
// dbname; values may be quoted with apostrophes, "\" escapes). False with
// the reason in error for anything else.
bool ParsePostgreSqlConnInfo(const QString& text, PostgreSqlTarget& target, QString& error);

QString DemoUsageText();

// Writes the demo company into options.directory. Returns 0 on success;
// otherwise non-zero after the failure was shown through the context's
// user interface. A directory that already holds a company is refused
// unless options.replace; what was there stays untouched when the
// generation fails.
int GenerateDemoCompany(AppContext& context, const DemoOptions& options);

// The whole program: arguments, help, generation, messages; returns the
// exit status.
int RunDemoCommand(AppContext& context, const QStringList& arguments);
