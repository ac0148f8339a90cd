/*
 * Manages one named Qt SQL connection slot and a cache of prepared queries keyed by their SQL
 * text. Create drops the previous connection and registers a new one under a name built from the
 * slot, the object's address and a counter; Database, IsOpen and Release all look it up by that
 * name. Release empties the query cache and the schema version before closing and removing the Qt
 * connection. DatabaseErrorFrom turns a QSqlError into one error-collection entry and marks
 * refused log-ons per driver.
 */
#include "data/Connection.h"

#include "core/AppError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Statements kept per connection before they are all let go: far more than
// the run repeats, far fewer than a database allows.
constexpr size_t kMaximumPreparedStatements = 64;

} // namespace

Connection::Connection(QString slotName) : slotName_(std::move(slotName)) {}

Connection::~Connection()
{
    Close();
}

QSqlDatabase Connection::Create(const QString& driver)
{
    Release();
    // The counter makes each opening's name new. For example, slot "x" at address 1f0 is named
    // "x-1f0-2" on its second opening.
    ++generation_;
    // Several contexts (tests, the demo loader) may live in one process: the
    // address of the slot keeps their connection names apart.
    currentName_ =
        QStringLiteral("%1-%2-%3").arg(slotName_).arg(reinterpret_cast<quintptr>(this), 0, 16).arg(generation_);
    return QSqlDatabase::addDatabase(driver, currentName_);
}

QSqlDatabase Connection::Database() const
{
    if (currentName_.isEmpty())
        return {};
    // The false argument looks the connection up without opening it. An empty name means nothing
    // was created, so an invalid QSqlDatabase is returned.
    return QSqlDatabase::database(currentName_, false);
}

bool Connection::IsOpen() const
{
    return !currentName_.isEmpty() && Database().isOpen();
}

void Connection::Close()
{
    Release();
    // Unlike Release, Close also clears the connection string; provider and properties stay.
    connectionString.clear();
}

QSqlQuery* Connection::PreparedStatement(const QString& sql) const
{
    const auto found = prepared_.find(sql);
    return found == prepared_.end() ? nullptr : found->second.get();
}

QSqlQuery& Connection::KeepPreparedStatement(const QString& sql, std::unique_ptr<QSqlQuery> statement)
{
    // When the cache is full it is emptied as a whole rather than one entry at a time, and every
    // QSqlQuery taken from it earlier is destroyed with it.
    if (prepared_.size() >= kMaximumPreparedStatements)
        prepared_.clear();
    // A statement already kept for the same text is replaced and destroyed.
    return *(prepared_[sql] = std::move(statement));
}

void Connection::ForgetPreparedStatements()
{
    prepared_.clear();
}

void Connection::ForgetPreparedStatement(const QString& sql)
{
    prepared_.erase(sql);
}

void Connection::Release()
{
    // The statements before the connection they were prepared on.
    prepared_.clear();
    // The schema version belongs to the database being closed, so it goes with the statements.
    schemaVersion.reset();
    if (!currentName_.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(currentName_, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(currentName_);
        currentName_.clear();
    }
}

namespace {

bool IsPostgreSqlLogonRefusal(const QString& sqlState, const QString& text)
{
    // Either SQLSTATE decides on its own. Otherwise the message is matched in lower case against
    // English and Spanish wording.
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000"))
        return true;
    // libpq gives no SQLSTATE for a refused connection: only the message.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("authentication failed"))
           || lower.contains(QLatin1String("no password supplied"))
           || (lower.contains(QLatin1String("role \"")) && lower.contains(QLatin1String("does not exist")))
           || lower.contains(QLatin1String("autentificación")) || lower.contains(QLatin1String("autenticación"))
           || lower.contains(QLatin1String("(28p01)")) || lower.contains(QLatin1String("(28000)"));
}

} // namespace

DatabaseError DatabaseErrorFrom(const QSqlError& error, const QString& driverName)
{
    DatabaseError entry;
    // Every entry starts as an unspecified failure; only a recognized log-on refusal changes the
    // number.
    entry.number = ErrorNumber::UnspecifiedFailure;
    // One line, as the log and the message box show it.
    entry.description = error.databaseText().simplified();
    if (entry.description.isEmpty())
        entry.description = error.driverText().simplified();
    entry.source = driverName;
    const QString code = error.nativeErrorCode().trimmed();
    bool refused = false;
    if (driverName == QLatin1String("QPSQL")) {
        entry.sqlState = code;
        // PostgreSQL's code is a SQLSTATE, not a number, so it goes to sqlState and the native
        // error is "0".
        entry.nativeError = QStringLiteral("0");
        refused = IsPostgreSqlLogonRefusal(code, entry.description);
    } else {
        entry.nativeError = code.isEmpty() ? QStringLiteral("0") : code;
        // toInt gives 0 for an empty or non-numeric code, which matches none of the refusal
        // numbers.
        const int native = code.toInt();
        if (driverName == QLatin1String("QMYSQL") || driverName == QLatin1String("QMARIADB"))
            refused = native == 1045 || native == 1698;
        else if (driverName == QLatin1String("QODBC"))
            refused = native == 18456;
    }
    if (refused)
        entry.number = ErrorNumber::AuthenticationFailed;
    return entry;
}

QString ConnectionNotUsableDescription(const Connection& connection)
{
    QString description = QStringLiteral("No se puede usar la conexión para realizar esta operación. Está cerrada o "
                                         "no es válida en este contexto.");
    // The last opening's failure is appended after a space only when there is one.
    if (!connection.openingFailure.isEmpty())
        description += QLatin1Char(' ') + connection.openingFailure;
    return description;
}
