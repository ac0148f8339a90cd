/*
 * Builds a throwaway company for tests. The constructor creates two SQLite files in a temporary
 * directory from the schema statements, then opens them through OpenDatabase into the session that
 * the RunContext shares. The destructor closes them all. The other helpers read the error log from
 * that directory and write rows straight into the open connections with prepared statements. Each
 * SQL error becomes a GoogleTest failure rather than stopping the test, so every broken setup step
 * gets reported.
 */
#include "support/TestCompany.h"

#include "core/Configuration.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/PayrollSchema.h"
#include "support/ScopedConnection.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Runs each statement in turn on a connection that belongs to the test, which ScopedConnection
// closes and removes on return. That happens before OpenDatabase opens the same file. A failed
// statement is reported by Exec, and the remaining statements still run.
void CreateDatabaseFile(const QString& path, const QStringList& statements)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    connection.db.setDatabaseName(path);
    if (!connection.db.open()) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return;
    }
    for (const QString& statement : statements)
        connection.Exec(statement);
}

} // namespace

// session and context take references to members declared before them in the class (ui, clock,
// then session). That declaration order is what makes these initialisers valid.
TestCompany::TestCompany() : session(ui, clock), context(session)
{
    // Without a directory there is nowhere to write, so the fixture stops here and leaves both
    // databases unopened.
    if (!directory.isValid()) {
        ADD_FAILURE() << "no temporary directory";
        return;
    }
    // The trailing backslash keeps the Windows form of a data directory. Paths of files under it
    // are built through FilePath.
    session.dataDirectory = directory.path() + QLatin1Char('\\');
    session.userCode = QStringLiteral("PRUEBA01XY");
    session.dialect.engine = QStringLiteral("SQLITE");

    // Both files get SQLite schemas, TABLAS.MDB included despite its extension. They must exist
    // before the OpenDatabase calls below.
    CreateDatabaseFile(FilePath(QStringLiteral("NOMINA.DB")), PayrollSchemaStatements(DatabaseKind::Sqlite));
    CreateDatabaseFile(FilePath(QStringLiteral("TABLAS.MDB")), TablesSchemaStatements(DatabaseKind::Sqlite));

    ConnectionSettings payroll;
    payroll.provider = QStringLiteral("SQLITE");
    payroll.server = session.dataDirectory + QStringLiteral("NOMINA.DB");
    payroll.titleWord = QStringLiteral("Sueldos");
    EXPECT_EQ(OpenDatabase(session, session.payrollDatabase, payroll), OpeningStatus::Opened);

    ConnectionSettings tables;
    // The tables database keeps the Jet provider name and Admin user of a Windows setup, while its
    // file is the SQLite one created above. The test expects OpenDatabase to open it all the same.
    tables.provider = QStringLiteral("MICROSOFT.JET.OLEDB.4.0");
    tables.server = session.dataDirectory + QStringLiteral("TABLAS.MDB");
    tables.user = QStringLiteral("Admin");
    tables.titleWord = QStringLiteral("Tablas");
    EXPECT_EQ(OpenDatabase(session, session.localTablesDatabase, tables), OpeningStatus::Opened);
}

TestCompany::~TestCompany()
{
    // The destructor body runs before the members are destroyed, so the connections are closed
    // while the temporary directory still exists.
    CloseAllDatabases(session);
}

QString TestCompany::FilePath(const QString& fileName) const
{
    return DataFilePath(session.dataDirectory, fileName);
}

QByteArray TestCompany::LogBytes() const
{
    // A missing log is not an error. The result is then empty, which lets a test check that
    // nothing was logged.
    QFile file(FilePath(QStringLiteral("Qorv.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString TestCompany::LogText() const
{
    // The log is written in Windows-1252, so the bytes are decoded with that code page rather than
    // as UTF-8.
    return DecodeWindows1252(LogBytes());
}

bool TestCompany::Exec(Connection& connection, const QString& sql)
{
    // The statement runs on the program's own connection, so it sees and changes exactly what the
    // code under test uses.
    QSqlQuery query(connection.Database());
    if (!query.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n  " << query.lastError().text().toStdString();
        return false;
    }
    return true;
}

// Replaces the row by deleting and then inserting, so exactly one row for the key remains whether
// or not one existed. A failed delete is reported, but the insert is still tried.
void TestCompany::SetParameter(const QString& key, const QVariant& text, double amount)
{
    QSqlQuery remove(session.localTablesDatabase.Database());
    remove.prepare(QStringLiteral("DELETE FROM TABLASS WHERE CLAVE = ?"));
    remove.addBindValue(key);
    if (!remove.exec())
        ADD_FAILURE() << "cannot delete " << key.toStdString() << ": " << remove.lastError().text().toStdString();

    QSqlQuery insert(session.localTablesDatabase.Database());
    insert.prepare(QStringLiteral("INSERT INTO TABLASS (CLAVE, FUNCION, VALOR) VALUES (?, ?, ?)"));
    insert.addBindValue(key);
    // An invalid QVariant becomes a string-typed null, so FUNCION is stored as NULL. For example,
    // SetParameter("X", QVariant(), 5) stores CLAVE X, FUNCION NULL, VALOR 5.
    insert.addBindValue(text.isValid() ? text : QVariant(QMetaType(QMetaType::QString)));
    insert.addBindValue(amount);
    if (!insert.exec())
        ADD_FAILURE() << "cannot insert " << key.toStdString() << ": " << insert.lastError().text().toStdString();
}

void TestCompany::AddEmployee(const EmployeeRecord& employee, const QMap<int, double>& values)
{
    // A null QDate becomes a date-typed null, so a terminationDate left at its default is stored
    // as a NULL FECBAJA.
    auto date = [](const QDate& value) {
        return value.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(value);
    };
    QSqlQuery insert(session.payrollDatabase.Database());
    insert.prepare(QStringLiteral(
        "INSERT INTO EMPLEADO (EMPLEADO, NOMBRE, CALLE, NUMERO, PISO, DEPTO, LOCALIDAD, CODPOSTAL, PROVINCIA, "
        "NROCUIL, FECINGRESO, FECBAJA, GCIASMES, CATGCIAS, SUBCATGCIAS, ADICIONAL, CONDICION) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The seventeen values are bound in the same order as the column list above, so adding a
    // column means changing both lists together.
    for (const QVariant& value :
         {QVariant(employee.code), QVariant(employee.name), QVariant(employee.street), QVariant(employee.number),
          QVariant(employee.floor), QVariant(employee.apartment), QVariant(employee.locality),
          QVariant(employee.postalCode), QVariant(employee.province), QVariant(employee.cuil), date(employee.hireDate),
          date(employee.terminationDate), QVariant(employee.monthlyTax), QVariant(employee.category),
          QVariant(employee.subcategory), QVariant(employee.additional), QVariant(employee.condition)})
        insert.addBindValue(value);
    if (!insert.exec())
        ADD_FAILURE() << "cannot insert employee " << employee.code.toStdString() << ": "
                      << insert.lastError().text().toStdString();

    // Only the accumulators given are named. For values {3: 10.5, 7: 2} the statement is INSERT
    // INTO VALORES (EMPLEADO, VALORES3, VALORES7) VALUES (?, ?, ?), and every other column is left
    // out.
    QStringList columns{QStringLiteral("EMPLEADO")};
    QStringList marks{QStringLiteral("?")};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << QStringLiteral("VALORES%1").arg(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery accumulators(session.payrollDatabase.Database());
    accumulators.prepare(QStringLiteral("INSERT INTO VALORES (%1) VALUES (%2)")
                             .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    accumulators.addBindValue(employee.code);
    // QMap iterates in key order both here and in the column loop, so each value lines up with its
    // VALORESn column.
    for (double value : values)
        accumulators.addBindValue(value);
    if (!accumulators.exec())
        ADD_FAILURE() << "cannot insert VALORES of " << employee.code.toStdString() << ": "
                      << accumulators.lastError().text().toStdString();
}
