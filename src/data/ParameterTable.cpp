/*
 * Reads and writes TABLASS rows by key on the session's local tables connection, and cuts fields
 * out of fixed-position texts such as the padded FUNCION value. WriteParameter reads the row first
 * to choose between UPDATE and INSERT.
 */
#include "data/ParameterTable.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "data/DataSession.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"

namespace {

constexpr int kFunctionWidth = 100;

} // namespace

QString ReadParameter(DataSession& session, const QString& key)
{
    // Keys are program constants; quoting them anyway keeps the query safe
    // should one ever come from elsewhere.
    const QString sql = QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE = ") + QuoteSqlText(key);
    ResultSet rows;
    QString result;
    if (OpenTablesQuery(session, rows, sql)) {
        rows.MoveFirst();
        // Padding and then cutting makes every found row 100 characters, even with an empty
        // FUNCION, so a found row never reads as empty; "ABC" becomes ABC and 97 blanks.
        result = QString(rows.Text(QStringLiteral("FUNCION")) + QString(kFunctionWidth, QLatin1Char(' ')))
                     .left(kFunctionWidth);
    }
    CloseRecordset(rows);
    return result;
}

QString WriteParameter(DataSession& session, const QString& key, const QString& text, double value)
{
    // Relies on that padding: any existing row counts as existing, whatever its FUNCION holds.
    const bool exists = !ReadParameter(session, key).isEmpty();
    const QString number = InvariantNumberText(value);
    QString sql;
    QString result;
    if (exists) {
        sql = QStringLiteral(" UPDATE TABLASS SET VALOR = ") + number;
        // On update an empty text leaves FUNCION as stored; an insert writes it as given.
        if (!text.isEmpty())
            sql += QStringLiteral(" , FUNCION = ") + QuoteSqlText(text);
        sql += QStringLiteral(" WHERE CLAVE = ") + QuoteSqlText(key);
        result = QStringLiteral("U");
    } else {
        sql = QStringLiteral(" INSERT INTO TABLASS (CLAVE, FUNCION, VALOR) VALUES (") + QuoteSqlText(key)
              + QStringLiteral(", ") + QuoteSqlText(text) + QStringLiteral(", ") + number + QLatin1Char(')');
        result = QStringLiteral("I");
    }
    if (!ExecuteStatement(session, sql, session.localTablesDatabase, QStringLiteral("Actualiza Tablas"))) {
        // Reported and logged by the statement; the caller's save failed
        // with it and must not go on as if the row were written.
        const QList<DatabaseError>& errors = session.localTablesDatabase.errors;
        if (errors.isEmpty())
            throw AppError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("No se pudo escribir la clave %1 de TABLASS.").arg(key));
        throw AppError(errors.first().number, errors.first().description);
    }
    return result;
}

QString FieldAt(const QString& text, int first, int last)
{
    if (first < 1)
        first = 1;
    if (last < first || first > text.size())
        return {};
    // Example: "ABCDEF" with first 2 and last 4 gives mid(1, 3), which is "BCD"; a last past the
    // end just yields the shorter tail.
    return text.mid(first - 1, last - first + 1);
}
