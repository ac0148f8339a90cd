#include "data/DatabaseConnection.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/UserInterface.h"
#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DataSession.h"
#include "data/ErrorLog.h"
#include "data/OdbcDiscovery.h"
#include "data/SqliteFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

#ifdef Q_OS_WIN
#include <QProcessEnvironment>
#endif

namespace {

const QString kOperation = QStringLiteral("Abrir Base de Datos");
// ADO's own errors when a provider or driver cannot be used at all.
constexpr qint32 kProviderNotFound = 3706;
// Milliseconds a lock of another user is waited for inside the database
// before the statement fails and the lock-retry policy takes over.
constexpr int kSqliteBusyTimeoutMs = 500;
constexpr int kServerLockTimeoutSeconds = 1;
constexpr int kProviderDefaultCommandTimeout = 30;

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A file named in the settings, which may carry "\" as the payroll system
// writes it, as this platform opens it.
QString NativeFilePath(const QString& path)
{
    return NativeDirectory(path.trimmed() + QLatin1Char('\\'));
}

// A server named by the path of its Unix socket file (a MySQL or MariaDB
// server of this computer), not by a host name.
bool IsSocketPath(const QString& server)
{
#ifdef Q_OS_WIN
    Q_UNUSED(server);
    return false;
#else
    return server.startsWith(QLatin1Char('/'));
#endif
}

bool HasSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(header.size()) == header;
}

// The first bytes of an Access database: a version word, then the engine's
// name ("Standard Jet DB" for .mdb files, "Standard ACE DB" for .accdb).
bool HasAccessHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(19);
    return start.size() == 19 && (start.mid(4) == "Standard Jet DB" || start.mid(4) == "Standard ACE DB");
}

DatabaseError ProviderFailure(const QString& description, const QString& source)
{
    DatabaseError error;
    error.number = ErrorNumber::UnspecifiedFailure;
    error.description = description;
    error.source = source;
    error.nativeError = QStringLiteral("0");
    return error;
}

// How the settings reach a Qt driver.
struct DriverPlan {
    QString driver;
    DatabaseKind kind = DatabaseKind::None;
    QString databaseName;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;
    bool sqlServer = false; // ODBC to SQL Server: lock timeout set per session
};

DriverPlan MakePlan(const QString& driver, DatabaseKind kind)
{
    DriverPlan plan;
    plan.driver = driver;
    plan.kind = kind;
    return plan;
}

// "host:port" as one server name: the port apart when it is a number.
void SplitPort(QString host, DriverPlan& plan)
{
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool numeric = false;
        const int port = host.mid(colon + 1).toInt(&numeric);
        if (numeric) {
            plan.port = port;
            host.truncate(colon);
        }
    }
    plan.host = host;
}

// The password under either of its keys; an empty PASSWORD= still wins.
QString PasswordOf(const QMap<QString, QString>& settings)
{
    return settings.contains(QStringLiteral("PASSWORD")) ? settings.value(QStringLiteral("PASSWORD"))
                                                         : settings.value(QStringLiteral("PWD"));
}

DriverPlan MySqlPlan(const QMap<QString, QString>& settings, const QString& timeout)
{
    DriverPlan plan = MakePlan(QStringLiteral("QMYSQL"), DatabaseKind::MySql);
    const QString host = FirstOf(settings, {"LOCATION", "SERVER"});
    QString socket;
    if (IsSocketPath(host))
        socket = host; // a server of this computer reached through its Unix socket
    else
        SplitPort(host, plan);
    plan.databaseName = FirstOf(settings, {"DATA SOURCE", "DATABASE", "INITIAL CATALOG"});
    plan.user = FirstOf(settings, {"USER ID", "UID", "USER"});
    plan.password = PasswordOf(settings);
    const QString port = FirstOf(settings, {"PORT"});
    if (!port.isEmpty())
        plan.port = port.toInt();
    plan.options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + timeout;
    if (!socket.isEmpty())
        plan.options += QStringLiteral(";UNIX_SOCKET=") + socket;
    return plan;
}

DriverPlan PostgreSqlPlan(const QMap<QString, QString>& settings, const QString& timeout)
{
    DriverPlan plan = MakePlan(QStringLiteral("QPSQL"), DatabaseKind::PostgreSql);
    QString host = FirstOf(settings, {"DATA SOURCE", "SERVER", "HOST"});
    SplitPort(host, plan);
    plan.databaseName = FirstOf(settings, {"INITIAL CATALOG", "DATABASE"});
    plan.user = FirstOf(settings, {"USER ID", "UID"});
    plan.password = PasswordOf(settings);
    plan.options = QStringLiteral("connect_timeout=") + timeout;
    return plan;
}

DriverPlan SqlServerPlan(const QMap<QString, QString>& settings, const QString& timeout)
{
    DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
    plan.sqlServer = true;
    QStringList parts{QStringLiteral("DRIVER={%1}").arg(SqlServerOdbcDriver()),
                      QStringLiteral("SERVER=") + OdbcValue(FirstOf(settings, {"DATA SOURCE", "SERVER"}))};
    const QString database = FirstOf(settings, {"INITIAL CATALOG", "DATABASE"});
    if (!database.isEmpty())
        parts << QStringLiteral("DATABASE=") + OdbcValue(database);
    const QString user = FirstOf(settings, {"USER ID", "UID"});
    if (!user.isEmpty()) {
        parts << QStringLiteral("UID=") + OdbcValue(user);
        parts << QStringLiteral("PWD=") + OdbcValue(settings.value(QStringLiteral("PASSWORD")));
    } else {
        parts << QStringLiteral("Trusted_Connection=yes");
    }
    plan.databaseName = parts.join(QLatin1Char(';'));
    plan.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
    return plan;
}

// A connection string that names its ODBC data source or driver goes to the
// driver manager as it stands, without the OLE DB provider.
DriverPlan OdbcConnectionStringPlan(const QString& connectionString, const QString& timeout)
{
    DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
    QStringList parts;
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        if (!part.trimmed().toUpper().startsWith(QLatin1String("PROVIDER")))
            parts << part;
    }
    plan.databaseName = parts.join(QLatin1Char(';'));
    plan.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
    return plan;
}

// Without a provider the data source names an ODBC data source.
DriverPlan DataSourceNamePlan(const QMap<QString, QString>& settings, const QString& timeout)
{
    DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
    QStringList parts{QStringLiteral("DSN=") + OdbcValue(FirstOf(settings, {"DATA SOURCE"}))};
    const QString database = FirstOf(settings, {"INITIAL CATALOG"});
    if (!database.isEmpty())
        parts << QStringLiteral("DATABASE=") + OdbcValue(database);
    const QString user = FirstOf(settings, {"USER ID"});
    if (!user.isEmpty())
        parts << QStringLiteral("UID=") + OdbcValue(user);
    const QString password = settings.value(QStringLiteral("PASSWORD"));
    if (!password.isEmpty())
        parts << QStringLiteral("PWD=") + OdbcValue(password);
    plan.databaseName = parts.join(QLatin1Char(';'));
    plan.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
    return plan;
}

DriverPlan SqliteFilePlan(const QString& path)
{
    DriverPlan plan = MakePlan(QStringLiteral("QSQLITE"), DatabaseKind::Sqlite);
    plan.databaseName = path;
    plan.options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs);
    return plan;
}

DriverPlan AccessFilePlan(const QString& driver, const QString& path, const QString& password)
{
    DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
    QStringList parts{QStringLiteral("DRIVER={%1}").arg(driver), QStringLiteral("DBQ=") + OdbcValue(path)};
    if (!password.isEmpty())
        parts << QStringLiteral("PWD=") + OdbcValue(password);
    plan.databaseName = parts.join(QLatin1Char(';'));
    return plan;
}

struct OpenOutcome {
    bool opened = false;
    std::optional<DatabaseError> runtimeError; // no error collection: a run-time error
};

// One opening of a slot: from its settings to a driver plan, then to an open
// database with its session prepared. A failure lands in the slot's error
// collection, or in the outcome as a run-time error.
class Opener {
public:
    explicit Opener(Connection& slot) : slot_(slot) {}

    OpenOutcome Open()
    {
        std::optional<DriverPlan> plan = Plan();
        if (!plan || !DriverAvailable(*plan))
            return outcome_;
        QSqlDatabase db = slot_.Create(plan->driver);
        Configure(db, *plan);
        if (!db.open()) {
            slot_.errors << DatabaseErrorFrom(db.lastError(), plan->driver);
            return outcome_;
        }
        slot_.kind = plan->kind;
        if (!PrepareSession(db, *plan)) {
            db.close();
            slot_.kind = DatabaseKind::None;
            return outcome_;
        }
        outcome_.opened = true;
        return outcome_;
    }

private:
    QString ProviderName() const
    {
        const QString provider = slot_.provider.trimmed();
        if (!provider.isEmpty())
            return provider;
        return ParseConnectionString(slot_.connectionString).value(QStringLiteral("PROVIDER"));
    }

    void RuntimeFailure(qint32 number, const QString& description, const QString& source)
    {
        DatabaseError error;
        error.number = number;
        error.description = description;
        error.source = source;
        outcome_.runtimeError = error;
    }

    bool DriverAvailable(const DriverPlan& plan)
    {
        if (QSqlDatabase::isDriverAvailable(plan.driver))
            return true;
        RuntimeFailure(kProviderNotFound,
                       QStringLiteral("No está disponible el controlador %1 de Qt para el proveedor \"%2\". Es "
                                      "posible que no esté instalado correctamente.")
                           .arg(plan.driver, ProviderName()),
                       QStringLiteral("ADODB.Connection"));
        return false;
    }

    static void Configure(QSqlDatabase& db, const DriverPlan& plan)
    {
        db.setDatabaseName(plan.databaseName);
        if (!plan.host.isEmpty())
            db.setHostName(plan.host);
        if (plan.port > 0)
            db.setPort(plan.port);
        if (!plan.user.isEmpty())
            db.setUserName(plan.user);
        if (!plan.password.isEmpty())
            db.setPassword(plan.password);
        db.setConnectOptions(plan.options);
    }

    // The provider, or the form of the connection string, decides the driver.
    std::optional<DriverPlan> Plan()
    {
        const QMap<QString, QString> settings = ConnectionSettingsOf(slot_.connectionString, slot_.properties);
        const QString provider = ProviderName().trimmed();
        const QString upper = provider.toUpper();
        const QString timeout = QString::number(slot_.connectionTimeoutSeconds);

        if (upper == QLatin1String("MYSQLPROV"))
            return MySqlPlan(settings, timeout);
        if (NamesDataSource(slot_.connectionString) || NamesOdbcDriver(slot_.connectionString))
            return OdbcConnectionStringPlan(slot_.connectionString, timeout);
        if (upper == QLatin1String("SQLITE"))
            return FilePlan(FirstOf(settings, {"DATA SOURCE", "INITIAL CATALOG"}), false);
        if (upper.contains(QLatin1String("JET.OLEDB")))
            return FilePlan(FirstOf(settings, {"DATA SOURCE"}), true,
                            FirstOf(settings, {"JET OLEDB:DATABASE PASSWORD", "PASSWORD"}));
        if (upper == QLatin1String("POSTGRESQL"))
            return PostgreSqlPlan(settings, timeout);
        if (upper == QLatin1String("SQLOLEDB") || upper.startsWith(QLatin1String("SQLNCLI"))
            || upper.startsWith(QLatin1String("MSOLEDBSQL")))
            return SqlServerPlan(settings, timeout);
        if (provider.isEmpty() && FirstOf(settings, {"DATA SOURCE"}).isEmpty()
            && slot_.connectionString.trimmed().isEmpty()) {
            NothingNamedFailure();
            return std::nullopt;
        }
        if (provider.isEmpty())
            return DataSourceNamePlan(settings, timeout);
        RuntimeFailure(kProviderNotFound,
                       QStringLiteral("No se encuentra el proveedor \"%1\". Es posible que no esté instalado "
                                      "correctamente.")
                           .arg(provider),
                       QStringLiteral("ADODB.Connection"));
        return std::nullopt;
    }

    // Nothing names a database: the driver manager would only say, in
    // English, that the empty data source name was not found.
    void NothingNamedFailure()
    {
        RuntimeFailure(ErrorNumber::UnspecifiedFailure,
                       QStringLiteral("No se indicó qué base de datos abrir: faltan el proveedor (PROVEEDOR) y "
                                      "el archivo o servidor (ARCHIVO o SERVER) de la sección [SUELDOS] de "
                                      "QorvBase.ini."),
                       QStringLiteral("ADODB.Connection"));
    }

    void FileFailure(const QString& description, bool jet)
    {
        DatabaseError error = ProviderFailure(description, jet ? QStringLiteral("Microsoft JET Database Engine")
                                                               : QStringLiteral("QSQLITE"));
        if (jet)
            error.sqlState = QStringLiteral("3024");
        slot_.errors << error;
    }

    // SQLite files, and the Jet provider's file: SQLite when it carries the
    // SQLite header, otherwise a genuine Access file through ODBC.
    std::optional<DriverPlan> FilePlan(const QString& settingsPath, bool jet, const QString& password = {})
    {
        const QString path = NativeFilePath(settingsPath);
        const QFileInfo info(path);
        // The messages name the file as the user finds it on the disk.
        const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
        if (!FileIsThere(settingsPath, info, shown, jet))
            return std::nullopt;
        // An empty file is what SQLite itself leaves for a database without tables.
        if (HasSqliteHeader(path) || (!jet && info.size() == 0))
            return SqliteFilePlan(path);
        if (!jet) {
            slot_.errors << ProviderFailure(
                QStringLiteral("El archivo '%1' no es una base de datos SQLite.").arg(shown),
                QStringLiteral("QSQLITE"));
            return std::nullopt;
        }
        return AccessPlan(path, shown, password);
    }

    bool FileIsThere(const QString& settingsPath, const QFileInfo& info, const QString& shown, bool jet)
    {
        if (settingsPath.trimmed().isEmpty())
            FileFailure(QStringLiteral("No se indicó el archivo de base de datos."), jet);
        else if (info.isDir())
            FileFailure(QStringLiteral("'%1' es una carpeta, no un archivo de base de datos.").arg(shown), jet);
        else if (!info.exists() || !info.isFile())
            FileFailure(QStringLiteral("No se encuentra el archivo de base de datos '%1'.").arg(shown), jet);
        else
            return true;
        return false;
    }

    // A Jet file that is no SQLite database: an Access file read through the
    // Access ODBC driver.
    std::optional<DriverPlan> AccessPlan(const QString& path, const QString& shown, const QString& password)
    {
        if (!HasAccessHeader(path)) {
            FileFailure(QStringLiteral("El archivo '%1' no es una base de datos: no tiene el formato de SQLite ni el "
                                       "de Access (puede estar dañado o ser otro archivo).")
                            .arg(shown),
                        true);
            return std::nullopt;
        }
        const QString driver = AccessOdbcDriver();
        if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            slot_.errors << ProviderFailure(
                QStringLiteral("El archivo '%1' es una base de datos de Access y no hay instalado un controlador "
                               "ODBC de Access (MDBTools) para abrirla.")
                    .arg(shown),
                QStringLiteral("Microsoft JET Database Engine"));
            return std::nullopt;
        }
        return AccessFilePlan(driver, path, password);
    }

    // Session settings every connection needs before the first statement.
    bool PrepareSession(QSqlDatabase& db, const DriverPlan& plan)
    {
        QSqlQuery query(db);
        switch (plan.kind) {
        case DatabaseKind::Sqlite:
            if (!RegisterSqliteFunctions(db)) {
                slot_.errors << ProviderFailure(
                    QStringLiteral("No se pudo registrar la función LEN en la base de datos SQLite."), plan.driver);
                return false;
            }
            return true;
        case DatabaseKind::PostgreSql:
            // A blocked statement must fail quickly so that the lock-retry
            // policy can wait it out; servers without lock_timeout simply
            // make the statement wait in the server instead.
            query.exec(QStringLiteral("SET lock_timeout = '%1s'").arg(kServerLockTimeoutSeconds));
            query.exec(QStringLiteral("SET statement_timeout = '%1s'").arg(slot_.commandTimeoutSeconds));
            return true;
        case DatabaseKind::MySql:
            return PrepareMySqlSession(query, plan);
        case DatabaseKind::Odbc:
            if (plan.sqlServer)
                query.exec(QStringLiteral("SET LOCK_TIMEOUT %1").arg(kServerLockTimeoutSeconds * 1000));
            return true;
        case DatabaseKind::None:
            break;
        }
        return true;
    }

    bool PrepareMySqlSession(QSqlQuery& query, const DriverPlan& plan)
    {
        // Literals made by QuoteSqlText must not be escapable with "\":
        // without this mode the connection is not safe to use. A text
        // too long for its column must fail as it does on the other
        // engines, not be cut short in silence by a lenient server.
        if (!query.exec(QStringLiteral("SET SESSION sql_mode = TRIM(BOTH ',' FROM "
                                       "CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES'))"))) {
            slot_.errors << DatabaseErrorFrom(query.lastError(), plan.driver);
            return false;
        }
        // Row locks and table locks (LOCK TABLES, a table being altered)
        // are waited for apart; both must give up quickly so that the
        // lock-retry policy can wait them out.
        query.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(kServerLockTimeoutSeconds));
        query.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(kServerLockTimeoutSeconds));
        return true;
    }

    Connection& slot_;
    OpenOutcome outcome_;
};

// Where the slot was to be opened, for the messages: the file, the server
// and database, or the ODBC data source; empty when the settings name none.
QString TargetText(const Connection& slot)
{
    const QMap<QString, QString> settings = ConnectionSettingsOf(slot.connectionString, slot.properties);
    const QString provider = slot.provider.trimmed().toUpper();
    if (provider == QLatin1String("SQLITE") || provider.contains(QLatin1String("JET.OLEDB"))) {
        const QString file = FirstOf(settings, {"DATA SOURCE", "INITIAL CATALOG"});
        return QStringLiteral("el archivo '%1'")
            .arg(QDir::toNativeSeparators(QFileInfo(NativeFilePath(file)).absoluteFilePath()));
    }
    if (NamesDataSource(slot.connectionString))
        return QStringLiteral("el origen de datos ODBC '%1'").arg(FirstOf(settings, {"DSN"}));
    QString server = FirstOf(settings, {"LOCATION", "SERVER", "HOST"});
    QString database = FirstOf(settings, {"INITIAL CATALOG", "DATABASE"});
    const QString dataSource = FirstOf(settings, {"DATA SOURCE"});
    // The MySQL provider names the database as its data source.
    if (slot.connectionString.toUpper().contains(QLatin1String("PROVIDER=MYSQLPROV")) && database.isEmpty())
        database = dataSource;
    else if (server.isEmpty())
        server = dataSource;
    if (server.isEmpty() && database.isEmpty())
        return QString();
    if (database.isEmpty())
        return QStringLiteral("el servidor '%1'").arg(server);
    if (server.isEmpty())
        return QStringLiteral("la base '%1' del servidor local").arg(database);
    return QStringLiteral("el servidor '%1' (base '%2')").arg(server, database);
}

// A new connection object in the slot.
void ResetSlot(Connection& slot)
{
    slot.Close();
    slot.errors.clear();
    slot.provider.clear();
    slot.connectionString.clear();
    slot.properties.clear();
    slot.kind = DatabaseKind::None;
    slot.openingFailure.clear();
    slot.commandTimeoutSeconds = kProviderDefaultCommandTimeout;
}

QString OpeningCaption(const QString& titleWord)
{
    return IsBlank(titleWord) ? QStringLiteral("Error en la Apertura de la Base de Datos")
                              : QStringLiteral("Error en la Apertura de la Base de Datos de ") + titleWord;
}

void MoveFileAndServerIntoConnectionString(ConnectionSettings& settings)
{
    if (!IsBlank(settings.file)) {
        settings.connectionString += QStringLiteral(";Data Source=") + settings.file;
        settings.file.clear();
    }
    if (!IsBlank(settings.server)) {
        settings.connectionString += QStringLiteral(";Location=") + settings.server;
        settings.server.clear();
    }
}

// The MySQL and InterBase providers are named inside a connection string
// made of the file and server settings.
void MoveProviderIntoConnectionString(ConnectionSettings& settings)
{
    if (!IsBlank(settings.connectionString))
        return;
    const QString upperProvider = settings.provider.trimmed().toUpper();
    if (upperProvider == QLatin1String("MYSQLPROV")) {
        // A server on this very computer is reached without log-on data.
        if (settings.server.trimmed().toUpper() == ComputerName().toUpper()) {
            settings.server.clear();
            settings.password.clear();
            settings.user.clear();
        }
        settings.connectionString = QStringLiteral("Provider=MySqlProv");
        settings.provider.clear();
        MoveFileAndServerIntoConnectionString(settings);
    } else if (upperProvider == QLatin1String("IBOLEDB")) {
        settings.connectionString = QStringLiteral("Provider=IbOleDb");
        settings.provider.clear();
        MoveFileAndServerIntoConnectionString(settings);
    }
}

// A connection string takes the log-on, server and file settings with it
// (ODBC's names for a data source, OLE DB's otherwise) and is the slot's.
void CompleteConnectionString(ConnectionSettings& settings, Connection& slot)
{
    if (IsBlank(settings.connectionString))
        return;
    const bool dataSourceName = NamesDataSource(settings.connectionString);
    if (!IsBlank(settings.user)) {
        settings.connectionString +=
            (dataSourceName ? QStringLiteral(";UID=") : QStringLiteral(";User ID=")) + settings.user;
        settings.user.clear();
    }
    if (!IsBlank(settings.password)) {
        settings.connectionString +=
            (dataSourceName ? QStringLiteral(";PWD=") : QStringLiteral(";Password=")) + settings.password;
        settings.password.clear();
    }
    if (!IsBlank(settings.server)) {
        settings.connectionString += QStringLiteral(";SERVER=") + settings.server;
        settings.server.clear();
    }
    if (!IsBlank(settings.file)) {
        settings.connectionString += QStringLiteral(";DATABASE=") + settings.file;
        settings.file.clear();
    }
    slot.connectionString = settings.connectionString;
}

// What the connection string did not take becomes the provider and its
// properties.
void SetProviderProperties(const ConnectionSettings& settings, Connection& slot)
{
    if (!IsBlank(settings.provider))
        slot.provider = settings.provider;
    if (!IsBlank(settings.server))
        slot.properties.insert(QStringLiteral("Data Source"), settings.server);
    if (!IsBlank(settings.file))
        slot.properties.insert(QStringLiteral("Initial Catalog"), settings.file);
    if (!IsBlank(settings.user))
        slot.properties.insert(QStringLiteral("User ID"), settings.user);
    if (IsBlank(settings.password))
        return;
    if (!settings.provider.toUpper().contains(QLatin1String("JET.OLEDB"))) {
        slot.properties.insert(QStringLiteral("Password"), settings.password);
    } else if (!settings.systemDatabase.isEmpty()) {
        slot.properties.insert(QStringLiteral("Jet OLEDB:System Database"), settings.systemDatabase);
        slot.properties.insert(QStringLiteral("Password"), settings.password);
    } else {
        slot.properties.insert(QStringLiteral("Jet OLEDB:Database Password"), settings.password);
    }
}

void SetTimeouts(Connection& slot)
{
    slot.cursorLocation = 2;
    slot.connectionTimeoutSeconds = 60;
    slot.commandTimeoutSeconds *= 15;
}

// "No se abrió la base de datos de <title> en <target>: <first line of the cause>".
QString OpeningFailureText(const Connection& slot, const QString& titleWord, const QString& cause)
{
    const QString target = TargetText(slot);
    return QStringLiteral("No se abrió la base de datos%1%2: %3")
        .arg(IsBlank(titleWord) ? QString() : QStringLiteral(" de ") + titleWord,
             target.isEmpty() ? QString() : QStringLiteral(" en ") + target,
             cause.section(QLatin1Char('\n'), 0, 0).trimmed());
}

// Logs and shows every error of the collection. A refused log-on, a
// cancelled one, or a provider's unspecified failure where the user may
// correct the settings, lets the opening be tried again.
OpeningStatus ReportProviderErrors(DataSession& session, ErrorLog& log, const Connection& slot, const QString& caption,
                                   const QString& originalProvider)
{
    OpeningStatus status = OpeningStatus::NotOpened;
    const QString upperOriginal = originalProvider.toUpper();
    const bool providerEmpty = IsBlank(originalProvider);
    const bool interBase = upperOriginal == QLatin1String("IBOLEDB");
    const bool g1 = upperOriginal.startsWith(QLatin1String("SYBASE.ASEOLEDBPROVIDER"))
                    || upperOriginal.startsWith(QLatin1String("ASAPROV")) || providerEmpty || interBase;
    const bool g2 = providerEmpty || interBase;
    for (const DatabaseError& error : slot.errors) {
        log.LogDatabaseError(error.number, error.description, kOperation, QString(), error.source, error.sqlState,
                             error.nativeError, 0);
        const bool a = error.number == ErrorNumber::AuthenticationFailed || error.number == ErrorNumber::Canceled;
        const bool b = error.number == ErrorNumber::UnspecifiedFailure;
        if ((g1 && b) || a) {
            if (g2 && b) {
                const MessageAnswer answer = session.ui.ShowMessage(MessageIcon::Critical, caption,
                                                                    ErrorReport(error, true), MessageButtons::OkCancel);
                status = answer == MessageAnswer::Cancel ? OpeningStatus::NotOpened : OpeningStatus::NotOpenedRetryable;
            } else {
                status = OpeningStatus::NotOpenedRetryable;
            }
        } else {
            session.ui.ShowMessage(MessageIcon::Critical, caption, ErrorReport(error, true), MessageButtons::Ok);
        }
    }
    return status;
}

// Records why the opening failed in the slot, then logs and shows it.
OpeningStatus ReportOpeningFailure(DataSession& session, Connection& slot, const OpenOutcome& outcome,
                                   const QString& titleWord, const QString& originalProvider)
{
    const QString caption = OpeningCaption(titleWord);
    OpeningStatus status = OpeningStatus::NotOpened;
    ErrorLog log(session);
    std::optional<DatabaseError> runtimeError = outcome.runtimeError;
    if (!runtimeError && slot.errors.isEmpty())
        runtimeError =
            ProviderFailure(QStringLiteral("No se pudo abrir la base de datos."), QStringLiteral("ADODB.Connection"));
    const QString cause = runtimeError ? runtimeError->description : slot.errors.first().description;
    slot.openingFailure = OpeningFailureText(slot, titleWord, cause);
    if (runtimeError) {
        const DatabaseError& error = *runtimeError;
        log.LogDatabaseError(error.number, error.description, kOperation, QString(), error.source, QString(), QString(),
                             0);
        session.ui.ShowMessage(MessageIcon::Critical, caption, ErrorReport(error, false), MessageButtons::Ok);
    } else {
        status = ReportProviderErrors(session, log, slot, caption, originalProvider);
    }
    log.WriteEmptyLine();
    return status;
}

} // namespace

OpeningStatus OpenDatabase(DataSession& session, Connection& slot, ConnectionSettings settings)
{
    BusyPointer busy(session.ui);
    ResetSlot(slot);
    const QString originalProvider = settings.provider;
    MoveProviderIntoConnectionString(settings);
    CompleteConnectionString(settings, slot);
    SetProviderProperties(settings, slot);
    SetTimeouts(slot);

    const OpenOutcome outcome = Opener(slot).Open();
    // The pointer the opening showed goes back now, once: the reports below
    // are read with the normal pointer, and a second release would take
    // away the hourglass of whoever called (the rest of the start-up).
    busy.Suspend();
    if (outcome.opened)
        return OpeningStatus::Opened;
    return ReportOpeningFailure(session, slot, outcome, settings.titleWord, originalProvider);
}

void CloseDatabase(Connection& slot)
{
    slot.Close();
}

void CloseAllDatabases(DataSession& session)
{
    CloseDatabase(session.payrollDatabase);
    CloseDatabase(session.localTablesDatabase);
}
