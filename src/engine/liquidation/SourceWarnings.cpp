#include "engine/liquidation/SourceWarnings.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "engine/complementary/ComplementaryData.h"
#include "data/ResultSet.h"
#include "engine/liquidation/ColumnValues.h"

#include <QRegularExpression>

namespace {

QString Named(const QString& name, double value)
{
    return name + QStringLiteral(" = ") + FormatTwoDecimals(value, QStringLiteral("."));
}

} // namespace

QStringList NegativeSourceAmounts(const ResultSet& row, const ComplementaryData& c, const RegionalSettings& regional)
{
    static const QRegularExpression accumulator(QStringLiteral("^VALORES[0-9]+$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList warnings;
    for (const QString& column : row.Columns()) {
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
    const std::pair<const char*, double> amounts[] = {
        {"IMPPS", c.IMPPS},     {"NOCORCONYUGE", c.NOCORCONYUGE}, {"NOCORHIJOS", c.NOCORHIJOS},
        {"NOCOROTROS", c.NOCOROTROS}, {"NETO1", c.NETO1},         {"NETO2", c.NETO2},
        {"NETO3", c.NETO3},     {"NETO4", c.NETO4},               {"IMPCM1", c.IMPCM1},
        {"IMPCM2", c.IMPCM2},   {"IMPDGS1", c.IMPDGS1},           {"IMPDGS2", c.IMPDGS2},
        {"IMPOD1", c.IMPOD1},   {"IMPOD2", c.IMPOD2},             {"IMPOD3", c.IMPOD3},
        {"GVIAJANTES", c.GVIAJANTES}, {"IMPDD1", c.IMPDD1},       {"IMPDD2", c.IMPDD2},
    };
    for (const auto& [name, value] : amounts) {
        if (value < 0)
            warnings << Named(QStringLiteral("DATOSCOM.") + QLatin1String(name), value);
    }
    return warnings;
}
