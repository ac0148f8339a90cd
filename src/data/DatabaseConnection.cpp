#include "data/DatabaseConnection.h"

#include "data/DataSession.h"
#include "core/AppError.h"
#include "core/UserInterface.h"
#include "data/Connection.h"
#include "data/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <sqlite3.h>

#include <optional>

#ifdef Q_OS_WIN
#include <QProcessEnvironment>
#else
#include <pwd.h>
#include <unistd.h>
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

// key=value pairs of an OLE DB or ODBC connection string, keys in upper case.
QMap<QString, QString> ParseConnectionString(const QString& connectionString)
{
    QMap<QString, QString> pairs;
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = part.left(equals).trimmed().toUpper();
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, part.mid(equals + 1).trimmed());
    }
    return pairs;
}

QString FirstOf(const QMap<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString value = pairs.value(QLatin1String(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// An ODBC attribute value; braces keep ";" and "=" inside it.
QString OdbcValue(const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}')) ||
        value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))) {
        QString escaped = value;
        escaped.replace(QLatin1String("}"), QLatin1String("}}"));
        return QLatin1Char('{') + escaped + QLatin1Char('}');
    }
    return value;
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

// Name of an installed ODBC driver among the candidates, from the driver
// manager's registry of drivers; empty when none is installed.
QString InstalledOdbcDriver(const QStringList& candidates)
{
#ifdef Q_OS_WIN
    return candidates.isEmpty() ? QString() : candidates.first();
#else
    for (const char* registry : {"/etc/odbcinst.ini", "/usr/local/etc/odbcinst.ini"}) {
        for (const QString& candidate : candidates) {
            if (!ReadIniValue(candidate, QStringLiteral("Driver"), QLatin1String(registry)).isEmpty())
                return candidate;
        }
    }
    return {};
#endif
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

// SQL Server's and Jet's LEN on SQLite: the length in characters, null for
// null. The RIGHT$ translation of the dialect relies on it.
void SqliteLen(sqlite3_context* session, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(session);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int(session, sqlite3_value_bytes(value));
        return;
    default: {
        const unsigned char* text = sqlite3_value_text(value);
        const int bytes = sqlite3_value_bytes(value);
        int characters = 0;
        for (int i = 0; i < bytes; ++i) {
            if ((text[i] & 0xC0) != 0x80)
                ++characters;
        }
        sqlite3_result_int(session, characters);
    }
    }
}

bool RegisterSqliteFunctions(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    return sqlite3_create_function_v2(connection, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &SqliteLen, nullptr, nullptr, nullptr) == SQLITE_OK;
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

struct OpenOutcome {
    bool opened = false;
    std::optional<DatabaseError> runtimeError; // no error collection: a run-time error
};

class Opener {
public:
    explicit Opener(Connection& slot) : slot_(slot) {}

    OpenOutcome Open()
    {
        std::optional<DriverPlan> plan = Plan();
        if (!plan)
            return outcome_;
        if (!QSqlDatabase::isDriverAvailable(plan->driver)) {
            RuntimeFailure(kProviderNotFound,
                           QStringLiteral("No está disponible el controlador %1 de Qt para el proveedor \"%2\". Es "
                                          "posible que no esté instalado correctamente.")
                               .arg(plan->driver, ProviderName()),
                           QStringLiteral("ADODB.Connection"));
            return outcome_;
        }
        QSqlDatabase db = slot_.Create(plan->driver);
        db.setDatabaseName(plan->databaseName);
        if (!plan->host.isEmpty())
            db.setHostName(plan->host);
        if (plan->port > 0)
            db.setPort(plan->port);
        if (!plan->user.isEmpty())
            db.setUserName(plan->user);
        if (!plan->password.isEmpty())
            db.setPassword(plan->password);
        db.setConnectOptions(plan->options);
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

    std::optional<DriverPlan> Plan()
    {
        QMap<QString, QString> settings = ParseConnectionString(slot_.connectionString);
        for (auto it = slot_.properties.cbegin(); it != slot_.properties.cend(); ++it)
            settings.insert(it.key().toUpper(), it.value());
        const QString provider = ProviderName().trimmed();
        const QString upper = provider.toUpper();
        const QString upperString = slot_.connectionString.toUpper();
        const QString timeout = QString::number(slot_.connectionTimeoutSeconds);

        if (upper == QLatin1String("MYSQLPROV"))
            return MySqlPlan(settings, timeout);
        if (upperString.contains(QLatin1String("DSN=")) || upperString.contains(QLatin1String("DSN =")) ||
            upperString.contains(QLatin1String("DRIVER=")) || upperString.contains(QLatin1String("DRIVER ="))) {
            DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
            QStringList parts;
            for (const QString& part : slot_.connectionString.split(QLatin1Char(';'))) {
                if (!part.trimmed().toUpper().startsWith(QLatin1String("PROVIDER")))
                    parts << part;
            }
            plan.databaseName = parts.join(QLatin1Char(';'));
            plan.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
            return plan;
        }
        if (upper == QLatin1String("SQLITE"))
            return FilePlan(FirstOf(settings, {"DATA SOURCE", "INITIAL CATALOG"}), false);
        if (upper.contains(QLatin1String("JET.OLEDB")))
            return FilePlan(FirstOf(settings, {"DATA SOURCE"}), true,
                            FirstOf(settings, {"JET OLEDB:DATABASE PASSWORD", "PASSWORD"}));
        if (upper == QLatin1String("POSTGRESQL"))
            return PostgreSqlPlan(settings, timeout);
        if (upper == QLatin1String("SQLOLEDB") || upper.startsWith(QLatin1String("SQLNCLI")) ||
            upper.startsWith(QLatin1String("MSOLEDBSQL")))
            return SqlServerPlan(settings, timeout);
        if (provider.isEmpty() && FirstOf(settings, {"DATA SOURCE"}).isEmpty() &&
            slot_.connectionString.trimmed().isEmpty()) {
            // Nothing names a database: the driver manager would only say, in
            // English, that the empty data source name was not found.
            RuntimeFailure(ErrorNumber::UnspecifiedFailure,
                           QStringLiteral("No se indicó qué base de datos abrir: faltan el proveedor (PROVEEDOR) y "
                                          "el archivo o servidor (ARCHIVO o SERVER) de la sección [SUELDOS] de "
                                          "QorvBase.ini."),
                           QStringLiteral("ADODB.Connection"));
            return std::nullopt;
        }
        if (provider.isEmpty()) {
            // Without a provider the data source names an ODBC data source.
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
        RuntimeFailure(kProviderNotFound,
                       QStringLiteral("No se encuentra el proveedor \"%1\". Es posible que no esté instalado "
                                      "correctamente.")
                           .arg(provider),
                       QStringLiteral("ADODB.Connection"));
        return std::nullopt;
    }

    std::optional<DriverPlan> MySqlPlan(const QMap<QString, QString>& settings, const QString& timeout)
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
        plan.password = settings.contains(QStringLiteral("PASSWORD")) ? settings.value(QStringLiteral("PASSWORD"))
                                                                      : settings.value(QStringLiteral("PWD"));
        const QString port = FirstOf(settings, {"PORT"});
        if (!port.isEmpty())
            plan.port = port.toInt();
        plan.options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + timeout;
        if (!socket.isEmpty())
            plan.options += QStringLiteral(";UNIX_SOCKET=") + socket;
        return plan;
    }

    std::optional<DriverPlan> PostgreSqlPlan(const QMap<QString, QString>& settings, const QString& timeout)
    {
        DriverPlan plan = MakePlan(QStringLiteral("QPSQL"), DatabaseKind::PostgreSql);
        QString host = FirstOf(settings, {"DATA SOURCE", "SERVER", "HOST"});
        SplitPort(host, plan);
        plan.databaseName = FirstOf(settings, {"INITIAL CATALOG", "DATABASE"});
        plan.user = FirstOf(settings, {"USER ID", "UID"});
        plan.password = settings.contains(QStringLiteral("PASSWORD")) ? settings.value(QStringLiteral("PASSWORD"))
                                                                      : settings.value(QStringLiteral("PWD"));
        plan.options = QStringLiteral("connect_timeout=") + timeout;
        return plan;
    }

    std::optional<DriverPlan> SqlServerPlan(const QMap<QString, QString>& settings, const QString& timeout)
    {
        DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
        plan.sqlServer = true;
        QString driver = InstalledOdbcDriver({QStringLiteral("ODBC Driver 18 for SQL Server"),
                                              QStringLiteral("ODBC Driver 17 for SQL Server"),
                                              QStringLiteral("FreeTDS")});
        if (driver.isEmpty()) {
#ifdef Q_OS_WIN
            driver = QStringLiteral("SQL Server");
#else
            driver = QStringLiteral("ODBC Driver 18 for SQL Server");
#endif
        }
        QStringList parts{QStringLiteral("DRIVER={%1}").arg(driver),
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

    // SQLite files, and the Jet provider's file: SQLite when it carries the
    // SQLite header, otherwise a genuine Access file through ODBC.
    std::optional<DriverPlan> FilePlan(const QString& settingsPath, bool jet, const QString& password = {})
    {
        const QString source = jet ? QStringLiteral("Microsoft JET Database Engine") : QStringLiteral("QSQLITE");
        const QString path = NativeFilePath(settingsPath);
        QFileInfo info(path);
        // The messages name the file as the user finds it on the disk.
        const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
        auto fail = [&](const QString& description) {
            DatabaseError error = ProviderFailure(description, source);
            if (jet)
                error.sqlState = QStringLiteral("3024");
            slot_.errors << error;
            return std::nullopt;
        };
        if (settingsPath.trimmed().isEmpty())
            return fail(QStringLiteral("No se indicó el archivo de base de datos."));
        if (info.isDir())
            return fail(QStringLiteral("'%1' es una carpeta, no un archivo de base de datos.").arg(shown));
        if (!info.exists() || !info.isFile())
            return fail(QStringLiteral("No se encuentra el archivo de base de datos '%1'.").arg(shown));
        // An empty file is what SQLite itself leaves for a database without tables.
        if (HasSqliteHeader(path) || (!jet && info.size() == 0)) {
            DriverPlan plan = MakePlan(QStringLiteral("QSQLITE"), DatabaseKind::Sqlite);
            plan.databaseName = path;
            plan.options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs);
            return plan;
        }
        if (!jet) {
            slot_.errors << ProviderFailure(
                QStringLiteral("El archivo '%1' no es una base de datos SQLite.").arg(shown), source);
            return std::nullopt;
        }
        if (!HasAccessHeader(path))
            return fail(QStringLiteral("El archivo '%1' no es una base de datos: no tiene el formato de SQLite ni el "
                                       "de Access (puede estar dañado o ser otro archivo).")
                            .arg(shown));
#ifdef Q_OS_WIN
        const QString driver = QStringLiteral("Microsoft Access Driver (*.mdb)");
#else
        const QString driver = InstalledOdbcDriver({QStringLiteral("MDBTools")});
#endif
        if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            slot_.errors << ProviderFailure(
                QStringLiteral("El archivo '%1' es una base de datos de Access y no hay instalado un controlador "
                               "ODBC de Access (MDBTools) para abrirla.")
                    .arg(shown),
                source);
            return std::nullopt;
        }
        DriverPlan plan = MakePlan(QStringLiteral("QODBC"), DatabaseKind::Odbc);
        QStringList parts{QStringLiteral("DRIVER={%1}").arg(driver), QStringLiteral("DBQ=") + OdbcValue(path)};
        if (!password.isEmpty())
            parts << QStringLiteral("PWD=") + OdbcValue(password);
        plan.databaseName = parts.join(QLatin1Char(';'));
        return plan;
    }

    static void SplitPort(QString host, DriverPlan& plan)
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

    // Session settings every connection needs before the first statement.
    bool PrepareSession(QSqlDatabase& db, const DriverPlan& plan)
    {
        QSqlQuery query(db);
        switch (plan.kind) {
        case DatabaseKind::Sqlite:
            if (!RegisterSqliteFunctions(db)) {
                slot_.errors << ProviderFailure(
                    QStringLiteral("No se pudo registrar la función LEN en la base de datos SQLite."),
                    plan.driver);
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
        case DatabaseKind::Odbc:
            if (plan.sqlServer)
                query.exec(QStringLiteral("SET LOCK_TIMEOUT %1").arg(kServerLockTimeoutSeconds * 1000));
            return true;
        case DatabaseKind::None:
            break;
        }
        return true;
    }

    Connection& slot_;
    OpenOutcome outcome_;
};

// Where the slot was to be opened, for the messages: the file, the server
// and database, or the ODBC data source; empty when the settings name none.
QString TargetText(const Connection& slot)
{
    QMap<QString, QString> settings = ParseConnectionString(slot.connectionString);
    for (auto it = slot.properties.cbegin(); it != slot.properties.cend(); ++it)
        settings.insert(it.key().toUpper(), it.value());
    const QString provider = slot.provider.trimmed().toUpper();
    const QString upperString = slot.connectionString.toUpper();
    if (provider == QLatin1String("SQLITE") || provider.contains(QLatin1String("JET.OLEDB"))) {
        const QString file = FirstOf(settings, {"DATA SOURCE", "INITIAL CATALOG"});
        return QStringLiteral("el archivo '%1'")
            .arg(QDir::toNativeSeparators(QFileInfo(NativeFilePath(file)).absoluteFilePath()));
    }
    if (upperString.contains(QLatin1String("DSN=")) || upperString.contains(QLatin1String("DSN =")))
        return QStringLiteral("el origen de datos ODBC '%1'").arg(FirstOf(settings, {"DSN"}));
    QString server = FirstOf(settings, {"LOCATION", "SERVER", "HOST"});
    QString database = FirstOf(settings, {"INITIAL CATALOG", "DATABASE"});
    const QString dataSource = FirstOf(settings, {"DATA SOURCE"});
    // The MySQL provider names the database as its data source.
    if (upperString.contains(QLatin1String("PROVIDER=MYSQLPROV")) && database.isEmpty())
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

QString NameOrUnknown(const QString& name)
{
    if (name.size() < 2)
        return QStringLiteral("Desconocido");
    return name;
}

} // namespace

OpeningStatus OpenDatabase(DataSession& session, Connection& slot, ConnectionSettings settings)
{
    BusyPointer busy(session.ui);
    // A new connection object in the slot.
    slot.Close();
    slot.errors.clear();
    slot.provider.clear();
    slot.connectionString.clear();
    slot.properties.clear();
    slot.kind = DatabaseKind::None;
    slot.openingFailure.clear();
    slot.commandTimeoutSeconds = kProviderDefaultCommandTimeout;

    const QString originalProvider = settings.provider;
    const QString caption = IsBlank(settings.titleWord)
                                ? QStringLiteral("Error en la Apertura de la Base de Datos")
                                : QStringLiteral("Error en la Apertura de la Base de Datos de ") + settings.titleWord;

    auto appendFileAndServer = [&settings](QString& connectionString) {
        if (!IsBlank(settings.file)) {
            connectionString += QStringLiteral(";Data Source=") + settings.file;
            settings.file.clear();
        }
        if (!IsBlank(settings.server)) {
            connectionString += QStringLiteral(";Location=") + settings.server;
            settings.server.clear();
        }
    };

    const QString upperProvider = settings.provider.trimmed().toUpper();
    if (upperProvider == QLatin1String("MYSQLPROV") && IsBlank(settings.connectionString)) {
        // A server on this very computer is reached without log-on data.
        if (settings.server.trimmed().toUpper() == ComputerName().toUpper()) {
            settings.server.clear();
            settings.password.clear();
            settings.user.clear();
        }
        settings.connectionString = QStringLiteral("Provider=MySqlProv");
        settings.provider.clear();
        appendFileAndServer(settings.connectionString);
    } else if (upperProvider == QLatin1String("IBOLEDB") && IsBlank(settings.connectionString)) {
        settings.connectionString = QStringLiteral("Provider=IbOleDb");
        settings.provider.clear();
        appendFileAndServer(settings.connectionString);
    }

    if (!IsBlank(settings.connectionString)) {
        const QString upper = settings.connectionString.toUpper();
        const bool dataSourceName = upper.contains(QLatin1String("DSN=")) || upper.contains(QLatin1String("DSN ="));
        if (!IsBlank(settings.user)) {
            settings.connectionString += (dataSourceName ? QStringLiteral(";UID=") : QStringLiteral(";User ID=")) +
                                         settings.user;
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
    if (!IsBlank(settings.provider))
        slot.provider = settings.provider;
    if (!IsBlank(settings.server))
        slot.properties.insert(QStringLiteral("Data Source"), settings.server);
    if (!IsBlank(settings.file))
        slot.properties.insert(QStringLiteral("Initial Catalog"), settings.file);
    if (!IsBlank(settings.user))
        slot.properties.insert(QStringLiteral("User ID"), settings.user);
    if (!IsBlank(settings.password)) {
        if (!settings.provider.toUpper().contains(QLatin1String("JET.OLEDB"))) {
            slot.properties.insert(QStringLiteral("Password"), settings.password);
        } else if (!settings.systemDatabase.isEmpty()) {
            slot.properties.insert(QStringLiteral("Jet OLEDB:System Database"), settings.systemDatabase);
            slot.properties.insert(QStringLiteral("Password"), settings.password);
        } else {
            slot.properties.insert(QStringLiteral("Jet OLEDB:Database Password"), settings.password);
        }
    }
    slot.cursorLocation = 2;
    slot.connectionTimeoutSeconds = 60;
    slot.commandTimeoutSeconds *= 15;

    const OpenOutcome outcome = Opener(slot).Open();
    // The pointer the opening showed goes back now, once: the reports below
    // are read with the normal pointer, and a second release would take
    // away the hourglass of whoever called (the rest of the start-up).
    busy.Suspend();
    if (outcome.opened)
        return OpeningStatus::Opened;

    OpeningStatus status = OpeningStatus::NotOpened;
    {
        ErrorLog log(session);
        std::optional<DatabaseError> runtimeError = outcome.runtimeError;
        if (!runtimeError && slot.errors.isEmpty())
            runtimeError = ProviderFailure(QStringLiteral("No se pudo abrir la base de datos."),
                                           QStringLiteral("ADODB.Connection"));
        const QString cause = runtimeError ? runtimeError->description : slot.errors.first().description;
        const QString target = TargetText(slot);
        slot.openingFailure = QStringLiteral("No se abrió la base de datos%1%2: %3")
                                  .arg(IsBlank(settings.titleWord) ? QString() : QStringLiteral(" de ") + settings.titleWord,
                                       target.isEmpty() ? QString() : QStringLiteral(" en ") + target,
                                       cause.section(QLatin1Char('\n'), 0, 0).trimmed());
        if (runtimeError) {
            const DatabaseError& error = *runtimeError;
            log.LogDatabaseError(error.number, error.description, kOperation, QString(), error.source, QString(),
                                 QString(), 0);
            session.ui.ShowMessage(MessageIcon::Critical, caption, ErrorReport(error, false), MessageButtons::Ok);
        } else {
            const QString upperOriginal = originalProvider.toUpper();
            const bool providerEmpty = IsBlank(originalProvider);
            const bool interBase = upperOriginal == QLatin1String("IBOLEDB");
            const bool g1 = upperOriginal.startsWith(QLatin1String("SYBASE.ASEOLEDBPROVIDER")) ||
                            upperOriginal.startsWith(QLatin1String("ASAPROV")) || providerEmpty || interBase;
            const bool g2 = providerEmpty || interBase;
            for (const DatabaseError& error : std::as_const(slot.errors)) {
                log.LogDatabaseError(error.number, error.description, kOperation, QString(), error.source,
                                     error.sqlState, error.nativeError, 0);
                const bool a = error.number == ErrorNumber::AuthenticationFailed ||
                               error.number == ErrorNumber::Canceled;
                const bool b = error.number == ErrorNumber::UnspecifiedFailure;
                if ((g1 && b) || a) {
                    if (g2 && b) {
                        const MessageAnswer answer = session.ui.ShowMessage(
                            MessageIcon::Critical, caption, ErrorReport(error, true), MessageButtons::OkCancel);
                        status = answer == MessageAnswer::Cancel ? OpeningStatus::NotOpened : OpeningStatus::NotOpenedRetryable;
                    } else {
                        status = OpeningStatus::NotOpenedRetryable;
                    }
                } else {
                    session.ui.ShowMessage(MessageIcon::Critical, caption, ErrorReport(error, true),
                                           MessageButtons::Ok);
                }
            }
        }
        log.WriteEmptyLine();
    }
    return status;
}

int CloseDatabase(Connection& slot)
{
    slot.Close();
    return 0;
}

void CloseAllDatabases(DataSession& session)
{
    CloseDatabase(session.payrollDatabase);
    CloseDatabase(session.localTablesDatabase);
}

QString ComputerName()
{
    return NameOrUnknown(QSysInfo::machineHostName());
}

QString NetworkUserName()
{
#ifdef Q_OS_WIN
    return NameOrUnknown(qEnvironmentVariable("USERNAME"));
#else
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return NameOrUnknown(QString::fromLocal8Bit(entry->pw_name));
    return NameOrUnknown(qEnvironmentVariable("USER"));
#endif
}
