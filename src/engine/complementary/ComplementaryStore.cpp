/*
 * Reads and writes an employee's DATOSCOM row, keyed by employee code and EA.
 * ReadComplementaryData fills a ComplementaryData from that row, reading texts as text and amounts
 * through StoredAmount, and reports through found whether the row exists. SaveComplementaryData
 * takes that fact back as rowFound, builds its statements with ComplementaryDataStatements and
 * runs them in order: an INSERT of the bare key when there was no row and something was entered,
 * then one UPDATE of every column. CurrentFiscalYearKey gives the EA that matches the current
 * previous-year mode.
 */
#include "engine/complementary/ComplementaryData.h"

#include "engine/run/AppContext.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"

#include <QMetaType>
#include <QVariant>

#include <utility>

namespace {

// An amount column as stored: a number is taken as it is; a text (a table
// kept by an older payroll with text columns) goes through the regional
// conversion, as an entered amount does; a null is 0.
double StoredAmount(const ResultSet& row, const QString& column, const RegionalSettings& regional)
{
    const QVariant value = row.Value(column);
    if (value.isNull())
        return 0;
    // Only these numeric types are taken directly; anything else, a Bool or a date included, is
    // turned into text and parsed as an entered amount.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    default:
        break;
    }
    return ParseAmountText(value.toString(), regional);
}

// EA goes into the SQL as text; only the employee code is a bound value.
QString EaText(qint16 ea)
{
    return InvariantNumberText(ea);
}

} // namespace

qint16 CurrentFiscalYearKey(const AppContext& context)
{
    // Anything other than kFalse counts as previous-year mode: that mode reads and writes rows
    // with EA -1, the other mode rows with EA 0.
    return context.generalParameters.previousYearMode != kFalse ? qint16(-1) : qint16(0);
}

ComplementaryData ReadComplementaryData(AppContext& context, const QString& employeeCode, qint16 ea, bool* found)
{
    // The key is set before the query, so a missing row still returns the employee and EA with
    // every other field at its default.
    ComplementaryData data;
    data.EMPLEADO = employeeCode;
    data.EA = ea;

    // The code as the payroll stores it, bound: an apostrophe in it finds
    // the employee's own row.
    QString sql = QStringLiteral("SELECT * FROM DATOSCOM WHERE EMPLEADO = ? AND EA = ") + QString::number(ea);
    ResultSet row;
    const bool hasRow = OpenRecordset(context, row, sql, QVariantList{employeeCode}, context.payrollDatabase);
    // found may be null when the caller needs only the data.
    if (found)
        *found = hasRow;
    if (!hasRow) {
        CloseRecordset(row);
        return data;
    }
    // Only the first matching row is read.
    row.MoveFirst();

    const RegionalSettings& regional = context.regional;
    // Both lambdas refer to row and regional; they are used only before CloseRecordset below.
    auto text = [&row](const char* column) { return row.Text(QString::fromLatin1(column)); };
    auto amount = [&row, &regional](const char* column) {
        return StoredAmount(row, QString::fromLatin1(column), regional);
    };

    data.NOMBRE = text("NOMBRE");
    data.DEPINSEMP = text("DEPINSEMP");
    data.IMPPS = amount("IMPPS");
    data.NOCORCONYUGE = amount("NOCORCONYUGE");
    data.NOCORHIJOS = amount("NOCORHIJOS");
    data.NOCOROTROS = amount("NOCOROTROS");
    data.EMPRESA1 = text("EMPRESA1");
    data.CUIT1 = text("CUIT1");
    data.NETO1 = amount("NETO1");
    data.NETO3 = amount("NETO3");
    data.IMPCM1 = amount("IMPCM1");
    data.IMPDGS1 = amount("IMPDGS1");
    data.EMPRESA2 = text("EMPRESA2");
    data.CUIT2 = text("CUIT2");
    data.NETO2 = amount("NETO2");
    data.NETO4 = amount("NETO4");
    data.IMPCM2 = amount("IMPCM2");
    data.IMPDGS2 = amount("IMPDGS2");
    data.OTRASD1 = text("OTRASD1");
    data.IMPOD1 = amount("IMPOD1");
    data.OTRASD2 = text("OTRASD2");
    data.IMPOD2 = amount("IMPOD2");
    data.OTRASD3 = text("OTRASD3");
    data.IMPOD3 = amount("IMPOD3");
    data.PSEGURO = text("PSEGURO");
    data.GVIAJANTES = amount("GVIAJANTES");
    data.DONAC1 = text("DONAC1");
    data.IMPDD1 = amount("IMPDD1");
    data.DONAC2 = text("DONAC2");
    data.IMPDD2 = amount("IMPDD2");

    CloseRecordset(row);
    return data;
}

// Builds the statements without touching the database. Each one carries its SQL, an operation
// label and the employee code as its one bound value. A conversion error thrown by ParseAmountText
// leaves the function before any statement is returned.
QList<ComplementaryStatement> ComplementaryDataStatements(const QString& employeeCode, qint16 ea, bool rowFound,
                                                          const ComplementaryDataEntry& entry,
                                                          const RegionalSettings& regional)
{
    // Every amount is converted first: a field that is not a number stops the
    // save before anything is written.
    auto amount = [&regional](const QString& fieldText) { return ParseAmountText(fieldText, regional); };
    // value holds only the parsed amounts; the texts are taken from entry directly.
    ComplementaryData value;
    value.IMPPS = amount(entry.IMPPS);
    value.NOCORCONYUGE = amount(entry.NOCORCONYUGE);
    value.NOCORHIJOS = amount(entry.NOCORHIJOS);
    value.NOCOROTROS = amount(entry.NOCOROTROS);
    value.NETO1 = amount(entry.NETO1);
    value.NETO2 = amount(entry.NETO2);
    value.NETO3 = amount(entry.NETO3);
    value.NETO4 = amount(entry.NETO4);
    value.IMPCM1 = amount(entry.IMPCM1);
    value.IMPCM2 = amount(entry.IMPCM2);
    value.IMPDGS1 = amount(entry.IMPDGS1);
    value.IMPDGS2 = amount(entry.IMPDGS2);
    value.IMPOD1 = amount(entry.IMPOD1);
    value.IMPOD2 = amount(entry.IMPOD2);
    value.IMPOD3 = amount(entry.IMPOD3);
    value.GVIAJANTES = amount(entry.GVIAJANTES);
    value.IMPDD1 = amount(entry.IMPDD1);
    value.IMPDD2 = amount(entry.IMPDD2);

    QList<ComplementaryStatement> statements;

    // With an existing row only the UPDATE is produced.
    if (!rowFound) {
        bool anyText = false;
        // Only these five texts decide whether a new row is inserted; NOMBRE, PSEGURO, OTRASD1-3
        // and DONAC1-2 do not count here.
        for (const QString* text : {&entry.DEPINSEMP, &entry.EMPRESA1, &entry.EMPRESA2, &entry.CUIT1, &entry.CUIT2})
            anyText = anyText || !text->trimmed().isEmpty();
        bool anyAmount = false;
        // An amount counts only when it parses to something other than 0, so an entry whose every
        // amount reads as 0 counts as untouched.
        for (double item : {value.IMPPS, value.NOCORCONYUGE, value.NOCORHIJOS, value.NOCOROTROS, value.NETO1,
                            value.NETO2, value.NETO3, value.NETO4, value.IMPCM1, value.IMPCM2, value.IMPDGS1,
                            value.IMPDGS2, value.IMPOD1, value.IMPOD2, value.IMPOD3, value.GVIAJANTES, value.IMPDD1,
                            value.IMPDD2})
            anyAmount = anyAmount || item != 0;
        // An employee looked at and left untouched gets no row.
        if (!anyText && !anyAmount)
            return statements;
        // The INSERT writes only the key; every other column comes from the UPDATE that follows,
        // so the two must run in this order.
        statements.append({QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA) VALUES (?, ") + EaText(ea)
                               + QStringLiteral(")"),
                           QStringLiteral("Alta Datos Complementarios"), {employeeCode}});
    }

    // Texts are trimmed and put into the SQL as literals through QuoteSqlText.
    auto text = [](const QString& entered) { return QuoteSqlText(entered.trimmed()); };
    // Amounts are written with InvariantNumberText rather than in the regional format they were
    // entered in.
    auto number = [](double amountValue) { return InvariantNumberText(amountValue); };

    // Every column is assigned on every save, whether its field changed or not: a text left blank
    // replaces the stored one with an empty text.
    const std::pair<const char*, QString> assignments[] = {
        {"NOMBRE", text(entry.NOMBRE)},
        {"DEPINSEMP", text(entry.DEPINSEMP)},
        {"NOCORCONYUGE", number(value.NOCORCONYUGE)},
        {"NOCORHIJOS", number(value.NOCORHIJOS)},
        {"NOCOROTROS", number(value.NOCOROTROS)},
        {"EMPRESA1", text(entry.EMPRESA1)},
        {"CUIT1", text(entry.CUIT1)},
        {"NETO1", number(value.NETO1)},
        {"EMPRESA2", text(entry.EMPRESA2)},
        {"CUIT2", text(entry.CUIT2)},
        {"NETO2", number(value.NETO2)},
        {"NETO3", number(value.NETO3)},
        {"NETO4", number(value.NETO4)},
        {"IMPCM1", number(value.IMPCM1)},
        {"IMPCM2", number(value.IMPCM2)},
        {"PSEGURO", text(entry.PSEGURO)},
        {"IMPPS", number(value.IMPPS)},
        {"IMPDGS1", number(value.IMPDGS1)},
        {"IMPDGS2", number(value.IMPDGS2)},
        {"DONAC1", text(entry.DONAC1)},
        {"DONAC2", text(entry.DONAC2)},
        {"OTRASD1", text(entry.OTRASD1)},
        {"GVIAJANTES", number(value.GVIAJANTES)},
        {"IMPOD1", number(value.IMPOD1)},
        {"OTRASD2", text(entry.OTRASD2)},
        {"IMPOD2", number(value.IMPOD2)},
        {"OTRASD3", text(entry.OTRASD3)},
        {"IMPOD3", number(value.IMPOD3)},
        {"IMPDD1", number(value.IMPDD1)},
        {"IMPDD2", number(value.IMPDD2)},
    };
    // The SQL lists the columns in the order of the array, joined by commas without spaces.
    QStringList parts;
    for (const auto& [column, assigned] : assignments)
        parts << QString::fromLatin1(column) + QStringLiteral(" = ") + assigned;

    // The WHERE matches the same key the INSERT above writes.
    statements.append({QStringLiteral("UPDATE DATOSCOM SET ") + parts.join(QLatin1Char(','))
                           + QStringLiteral(" WHERE EMPLEADO = ? AND EA = ") + EaText(ea),
                       QStringLiteral("Actualiza Datos Complementarios"), {employeeCode}});
    return statements;
}

void SaveComplementaryData(AppContext& context, const QString& employeeCode, qint16 ea, bool rowFound,
                           const ComplementaryDataEntry& entry)
{
    // All statements are built before the first one runs, so an amount that does not parse writes
    // nothing.
    const QList<ComplementaryStatement> statements =
        ComplementaryDataStatements(employeeCode, ea, rowFound, entry, context.regional);
    for (const ComplementaryStatement& statement : statements) {
        QString sql = statement.sql;
        // A failed INSERT has been reported by ExecuteStatement; the UPDATE
        // still runs, as a row written by another terminal meanwhile is
        // updated all the same.
        ExecuteStatement(context, sql, statement.boundValues, context.payrollDatabase, statement.operation);
    }
}
