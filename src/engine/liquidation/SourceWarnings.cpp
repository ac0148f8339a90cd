/*
 * Lists, as "NAME = value" texts, the negative source amounts of one employee. The VALORES
 * accumulator columns of the selection row come first, in the row's column order, followed by the
 * complementary amounts in the order of their table. It only reports these amounts and changes
 * none of them.
 */
#include "engine/liquidation/SourceWarnings.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "data/ResultRow.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/ColumnValues.h"

#include <QRegularExpression>

namespace {

// The value goes through FormatTwoDecimals with "." as its separator, so the text does not follow
// the regional decimal sign.
QString Named(const QString& name, double value)
{
    return name + QStringLiteral(" = ") + FormatTwoDecimals(value, QStringLiteral("."));
}

} // namespace

QStringList NegativeSourceAmounts(const ResultRow& row, const ComplementaryData& c, const RegionalSettings& regional)
{
    // Static, so it is compiled once. It admits "valores51" but not "VALORES" alone or
    // "VALORES5A". Case is ignored when matching, and the name is upper-cased in the warning.
    static const QRegularExpression accumulator(QStringLiteral("^VALORES[0-9]+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList warnings;
    for (const QString& column : row.Columns()) {
        // A null column is skipped rather than read as zero, and a zero amount never warns because
        // only value < 0 does.
        if (!accumulator.match(column).hasMatch() || row.IsNull(column))
            continue;
        double value = 0;
        try {
            value = ReadAmountColumnOrZero(row, column, regional);
        } catch (const AppError&) {
            continue; // not a number: the liquidation reports it where it reads it
        }
        if (value < 0)
            warnings << Named(column.toUpper(), value);
    }
    // Each name is the DATOSCOM column the amount came from, prefixed when reported: a spouse
    // allowance of -10 yields a warning naming DATOSCOM.NOCORCONYUGE.
    const std::pair<const char*, double> amounts[] = {
        {"IMPPS", c.nonTaxableRemuneration},
        {"NOCORCONYUGE", c.spouseAllowanceNotApplicable},
        {"NOCORHIJOS", c.childrenAllowanceNotApplicable},
        {"NOCOROTROS", c.otherDependantsAllowanceNotApplicable},
        {"NETO1", c.otherEmployer1Gross},
        {"NETO2", c.otherEmployer2Gross},
        {"NETO3", c.otherEmployer1PensionContributions},
        {"NETO4", c.otherEmployer2PensionContributions},
        {"IMPCM1", c.otherEmployer1HealthInsurance},
        {"IMPCM2", c.otherEmployer2HealthInsurance},
        {"IMPDGS1", c.otherEmployer1UnionFees},
        {"IMPDGS2", c.otherEmployer2UnionFees},
        {"IMPOD1", c.mandatoryDeductions},
        {"IMPOD2", c.unionDues},
        {"IMPOD3", c.mutualGuaranteeContributions},
        {"GVIAJANTES", c.travelExpenses},
        {"IMPDD1", c.pensionFundContributions},
        {"IMPDD2", c.workClothing},
    };
    for (const auto& [name, value] : amounts) {
        if (value < 0)
            warnings << Named(QStringLiteral("DATOSCOM.") + QLatin1String(name), value);
    }
    return warnings;
}
