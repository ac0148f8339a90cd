/*
 * Builds the company that the fuzz targets share. The constructor makes sure an application object
 * exists and creates TABLAS.MDB in a temporary directory as an SQLite file with the tables schema.
 * It then opens that file through OpenDatabase, as the program would. ReplaceTablass rewrites
 * TABLASS in one transaction for each input, and the destructor calls CloseAllDatabases. Any step
 * that fails aborts the process through Fail.
 */
#include "FuzzCompany.h"

#include "data/DatabaseConnection.h"
#include "data/PayrollSchema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "FuzzCompany: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

// A failing statement aborts with its SQL and the driver's error, so a broken setup stops the run
// instead of being fuzzed.
void Exec(QSqlDatabase database, const QString& sql)
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        Fail("statement failed:", sql + QStringLiteral(" / ") + query.lastError().text());
}

} // namespace

FuzzCompany::FuzzCompany() : session(ui, clock)
{
    // The SQL drivers are plugins, found through the application object.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);

    if (!directory.isValid())
        Fail("no temporary directory");
    // The directory is kept ending in "\", and the server path below appends the file name
    // straight to it.
    session.dataDirectory = directory.path() + QLatin1Char('\\');
    session.userCode = QStringLiteral("FUZZ000001");
    session.dialect.engine = QStringLiteral("SQLITE");
    const QString tables = directory.filePath(QStringLiteral("TABLAS.MDB"));
    {
        // The creating connection lives in its own block so that it is destroyed before
        // removeDatabase, which Qt reports as still in use otherwise.
        QSqlDatabase creator = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-create"));
        creator.setDatabaseName(tables);
        if (!creator.open())
            Fail("cannot create", tables);
        for (const QString& statement : TablesSchemaStatements(DatabaseKind::Sqlite))
            Exec(creator, statement);
        creator.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz-create"));

    ConnectionSettings settings;
    settings.provider = QStringLiteral("MICROSOFT.JET.OLEDB.4.0");
    settings.server = session.dataDirectory + QStringLiteral("TABLAS.MDB");
    settings.user = QStringLiteral("Admin");
    settings.titleWord = QStringLiteral("Tablas");
    if (OpenDatabase(session, session.localTablesDatabase, settings) != OpeningStatus::Opened)
        Fail("cannot open", tables);
    // Every input rewrites the table: nothing of it needs to reach the disk.
    Exec(session.localTablesDatabase.Database(), QStringLiteral("PRAGMA synchronous = OFF"));
    Exec(session.localTablesDatabase.Database(), QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

FuzzCompany::~FuzzCompany()
{
    CloseAllDatabases(session);
}

void FuzzCompany::ReplaceTablass(const QList<TablassRow>& rows)
{
    QSqlDatabase database = session.localTablesDatabase.Database();
    if (!database.transaction())
        Fail("no transaction", database.lastError().text());
    // Because the delete and inserts share one transaction, and the insert replaces, a key given
    // twice keeps its last row instead of failing.
    Exec(database, QStringLiteral("DELETE FROM TABLASS"));
    QSqlQuery insert(database);
    if (!insert.prepare(QStringLiteral("INSERT OR REPLACE INTO TABLASS (CLAVE, FUNCION, VALOR) VALUES (?, ?, ?)")))
        Fail("cannot prepare the insert", insert.lastError().text());
    for (const TablassRow& row : rows) {
        insert.addBindValue(row.key);
        // An invalid QVariant becomes a typed null, so the column receives NULL.
        insert.addBindValue(row.text.isValid() ? row.text : QVariant(QMetaType(QMetaType::QString)));
        insert.addBindValue(row.value.isValid() ? row.value : QVariant(QMetaType(QMetaType::Double)));
        if (!insert.exec())
            Fail("cannot insert", row.key + QStringLiteral(" / ") + insert.lastError().text());
    }
    if (!database.commit())
        Fail("no commit", database.lastError().text());
    // The messages of earlier inputs are dropped, so a target can require that its own call noted
    // none.
    ui.messages.clear();
}
