/*
 * Loads the liquidation tables of a company from TABLASS into its CompanySession: the parameter
 * rows and increase factor, two sets of tax brackets, and the province list, which ProvinceName
 * then searches by code. Each loader reads fixed character positions of FUNCION and, where needed,
 * the VALOR column. The public loaders catch AppError, show one critical message titled with the
 * program title and return its number. A failure part way leaves the slots read before it filled.
 */
#include "engine/parameters/TaxTables.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/parameters/CompanySession.h"

#include <cmath>

namespace {

void ReportLoadFailure(CompanySession& company, const QString& firstLine, const AppError& error)
{
    company.ui.ShowMessage(MessageIcon::Critical, company.ui.ProgramTitle(),
                           QStringLiteral("%1\n%2 : %3").arg(firstLine).arg(error.number).arg(error.description));
}

// The leading number of the field, not rounded, so a rate or an amount keeps its decimals.
double NumberAt(const QString& text, int first, int last)
{
    return LeadingNumber(FieldAt(text, first, last));
}

QString TablassRowQuery(const QString& key)
{
    // The key goes through QuoteSqlText instead of being pasted between quotes.
    return QStringLiteral("SELECT CLAVE, FUNCION, VALOR FROM TABLASS WHERE CLAVE = %1").arg(QuoteSqlText(key));
}

// VALOR of a parameter row: a number column, so a null cannot stand for zero,
// and an infinity (SQLite keeps one for "1e999") is no number a liquidation
// can compute with.
double ValueColumn(const ResultSet& row)
{
    const QVariant value = row.Value(QStringLiteral("VALOR"));
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, RuntimeErrorDescription(ErrorNumber::InvalidUseOfNull));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
    return number;
}

void LoadParameterRows(CompanySession& company)
{
    LiquidationParameters& parameters = company.liquidationParameters;
    // Cleared first so that, when QV12101 yields no row, no flags of an earlier load remain.
    parameters.prorationFlags.clear();
    ResultSet row;
    // Keys QV12101 to QV12110 fill rows[1] to rows[10]; rows[0] is never written.
    for (int i = 1; i <= 10; ++i) {
        const QString key = QStringLiteral("QV121%1").arg(i, 2, 10, QLatin1Char('0'));
        ParameterRow& target = parameters.rows[static_cast<size_t>(i)];
        // When OpenTablesQuery reports false, the slot is reset to zeros instead of keeping the
        // amounts of a previous load.
        if (!OpenTablesQuery(company, row, TablassRowQuery(key))) {
            target = ParameterRow{};
            continue;
        }
        row.MoveFirst();
        const QString text = row.Text(QStringLiteral("FUNCION"));
        target.previousAmount = NumberAt(text, 16, 30);
        target.currentAmount = NumberAt(text, 31, 45);
        // Read after the two amounts: a null or non-finite VALOR ends the whole load in the
        // caller's catch, with the later slots untouched.
        target.rowValue = ValueColumn(row);
        if (i == 1)
            parameters.prorationFlags = FieldAt(text, 91, 99);
    }
    CloseRecordset(row);

    // The increase factor has no sensible default: without its row the run
    // cannot know how to treat the special category.
    if (!OpenTablesQuery(company, row, TablassRowQuery(QStringLiteral("QV12199")))) {
        CloseRecordset(row);
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord));
    }
    row.MoveFirst();
    const QString text = row.Text(QStringLiteral("FUNCION"));
    CloseRecordset(row);
    // Chars 46-50 hold a percent: 12.5 there gives 1 + 12.5 / 100 = 1.125, kept to four decimals.
    parameters.increaseFactor = RoundTo(1 + NumberAt(text, 46, 50) / 100, 4);
}

void LoadScaleSet(CompanySession& company, int set)
{
    auto& brackets = company.taxScale.sets[static_cast<size_t>(set)];
    // Every slot is zeroed first, so slots 0 and 10, and any key missing from the range, stay at
    // zero.
    brackets.fill(TaxBracket{});
    const QString range = set == 0 ? QStringLiteral("WHERE (CLAVE >= 'QV12111' AND CLAVE <= 'QV12119' )")
                                   : QStringLiteral("WHERE (CLAVE >= 'QV12151' AND CLAVE <= 'QV12159' )");
    ResultSet rows;
    if (OpenTablesQuery(company, rows,
                        QStringLiteral("SELECT * FROM TABLASS ") + range + QStringLiteral("ORDER BY CLAVE "))) {
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            const QString key = rows.Text(QStringLiteral("CLAVE"));
            // The seventh character of the key is the slot: QV12153 gives slot 3.
            const int slot = RoundHalfEven(LeadingNumber(key.mid(6, 1)));
            // The key range only admits slots 1 to 9; anything else is a key
            // this table does not define.
            if (slot < 1 || slot > 9)
                continue;
            const QString text = rows.Text(QStringLiteral("FUNCION"));
            TaxBracket& bracket = brackets[static_cast<size_t>(slot)];
            bracket.upperLimit = NumberAt(text, 16, 30);
            bracket.rate = NumberAt(text, 11, 15);
            bracket.fixedAmount = NumberAt(text, 31, 45);
            // Set 1 takes the reduction band only from a row whose chars 77-91 are not blank;
            // otherwise the zeros of the fill remain.
            if (set == 0 || !FieldAt(text, 77, 91).trimmed().isEmpty()) {
                bracket.reductionPercent = NumberAt(text, 71, 76);
                bracket.reductionLimit = NumberAt(text, 77, 91);
            }
        }
    }
    CloseRecordset(rows);
}

} // namespace

int LoadLiquidationParameters(CompanySession& company)
{
    try {
        LoadParameterRows(company);
    } catch (const AppError& error) {
        ReportLoadFailure(company, QStringLiteral("Error al cargar tabla de parámetros de Ganancias."), error);
        return error.number;
    }
    return 0;
}

int LoadTaxScale(CompanySession& company)
{
    try {
        // Set 0 is loaded first; if it throws, set 1 is not reloaded and keeps what it held.
        LoadScaleSet(company, 0);
        LoadScaleSet(company, 1);
    } catch (const AppError& error) {
        ReportLoadFailure(company, QStringLiteral("Error al leer escala de Ganancias."), error);
        return error.number;
    }
    return 0;
}

int LoadProvinceTable(CompanySession& company)
{
    ProvinceTable& table = company.provinceTable;
    for (QString& entry : table.entries)
        entry.clear();
    // The tables database is SQLite, whose LIKE wildcard is "%" (Jet's "*"
    // would match nothing there).
    ResultSet rows;
    // No order is requested, and at most 100 rows are kept. Chars 6-7 of the key become the code,
    // so key QV05102 gives an entry "02" followed by its FUNCION.
    if (OpenTablesQuery(company, rows,
                        QStringLiteral("SELECT CLAVE, FUNCION, VALOR FROM TABLASS WHERE CLAVE LIKE 'QV051%'"))) {
        size_t i = 0;
        for (rows.MoveFirst(); !rows.Eof() && i < table.entries.size(); rows.MoveNext(), ++i)
            table.entries[i] = rows.Text(QStringLiteral("CLAVE")).mid(5, 2) + rows.Text(QStringLiteral("FUNCION"));
    }
    CloseRecordset(rows);
    // Always 0: a query that opens nothing leaves every entry empty.
    return 0;
}

QString ProvinceName(const ProvinceTable& table, const QString& code)
{
    for (const QString& entry : table.entries) {
        // The first matching entry wins; the name is the 30 characters after the code, trimmed.
        if (entry.left(2).compare(code, Qt::CaseInsensitive) == 0)
            return entry.mid(2, 30).trimmed();
    }
    return QString();
}

// With equal arguments, or a NaN in either, the comparison is false and b is returned; MaxOf
// behaves the same way.
double MinOf(double a, double b)
{
    return a < b ? a : b;
}

double MaxOf(double a, double b)
{
    return a > b ? a : b;
}
