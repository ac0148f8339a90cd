#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CompanySession;

// Where the payroll tables go when they go to a PostgreSQL server.
struct PostgreSqlTarget {
    QString host; // a host name, an address or the directory of a Unix socket
    QString port; // empty: the server's default
    QString user;
    QString password;
    QString database;
    bool passwordGiven = false; // "password=" present, even if empty
};

// Where the payroll tables go when they go to a MariaDB or MySQL server.
struct MariaDbTarget {
    QString host;   // a host name or an address; empty with a socket
    QString port;   // empty: the server's default
    QString socket; // the path of the server's Unix socket file
    QString user;
    QString password;
    QString database;
    bool passwordGiven = false; // "password=" present, even if empty

    // SERVER of QorvBase.ini: the socket path, or host[:port].
    QString ServerText() const;
};

struct DemoOptions {
    QString directory;
    int employeeCount = 40;
    bool replace = false;
    std::optional<PostgreSqlTarget> postgreSql;
    std::optional<MariaDbTarget> mariaDb;
};

inline constexpr int kDemoMaxEmployees = 100000;

enum class DemoCommand { Run, Help, Invalid };

struct DemoArguments {
    DemoCommand command = DemoCommand::Invalid;
    DemoOptions options;
    QString error; // the reason, when Invalid
};

// The command line after the program name:
//   DIR [--empleados N] [--postgresql CONNINFO | --mariadb CONNINFO] [--reemplazar] | --help
DemoArguments ParseDemoArguments(const QStringList& arguments);

// A libpq connection text of key=value pairs (host, port, user, password,
// dbname; values may be quoted with apostrophes, "\" escapes). False with
// the reason in error for anything else.
bool ParsePostgreSqlConnInfo(const QString& text, PostgreSqlTarget& target, QString& error);

// The same key=value form for a MariaDB or MySQL server: host (a name, an
// address, or the path of a Unix socket file), port, socket, user,
// password, dbname. A server (host or socket) and dbname are required.
bool ParseMariaDbConnInfo(const QString& text, MariaDbTarget& target, QString& error);

QString DemoUsageText();

// Writes the demo company into options.directory. Returns 0 on success;
// otherwise non-zero after the failure was shown through the context's
// user interface. A directory that already holds a company is refused
// unless options.replace; what was there stays untouched when the
// generation fails.
int GenerateDemoCompany(CompanySession& context, const DemoOptions& options);

// The whole program: arguments, help, generation, messages; returns the
// exit status.
int RunDemoCommand(CompanySession& context, const QStringList& arguments);
