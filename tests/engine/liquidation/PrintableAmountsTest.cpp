/*
 * Checks that every amount bound for the certificate is either printed or refused with AppError
 * number 6. IsPrintableAmount and UnprintableAmountReason must agree on which doubles are refused.
 * AmountInWords and F1357AmountText must throw for those doubles and must render the largest
 * allowed ones exactly. CheckPrintableAmounts is driven through a small valid liquidation spoiled
 * one field at a time, and its message must name the employee and the column or computed amount.
 * SourceAmountsOf is checked for the columns and in-progress flags that each fiscal-year mode
 * yields.
 */
#include "engine/liquidation/PrintableAmounts.h"

#include "core/AppError.h"
#include "engine/liquidation/AmountInWords.h"
#include "engine/liquidation/EmployeeLiquidation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Amounts no certificate can show: no number at all, or more than twelve
// digits of pesos once rounded to cents.
const double kUnprintable[] = {
    kNaN,   kInfinity,     -kInfinity, 1e308, -1e308,           std::numeric_limits<double>::max(),
    1e15,   -1e15,         1e12,       -1e12, 999999999999.995, -999999999999.996,
    9.3e18, 9.3e18 + 2048, -9.3e18,
};

TEST(PrintableAmountsTest, HostileAmountsAreRefusedInWordsAndInTheExportField)
{
    // Every amount must fail all four checks. When a conversion returns instead of throwing,
    // ADD_FAILURE records the text it produced, so a silent print is reported rather than passing.
    for (double amount : kUnprintable) {
        EXPECT_FALSE(IsPrintableAmount(amount)) << amount;
        EXPECT_FALSE(UnprintableAmountReason(amount).isEmpty()) << amount;
        // Only the first line gets a width, wide enough that the whole wording lands in lines[0].
        std::array<int, 4> widths = {300, 0, 0, 0};
        std::array<QString, 4> lines;
        try {
            AmountInWords(amount, QString(), widths, lines);
            ADD_FAILURE() << "words of " << amount << ": " << lines[0].toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number, 6) << amount;
            EXPECT_TRUE(error.description.contains(QStringLiteral("en letras"))) << error.description.toStdString();
        }
        try {
            const QString field = F1357AmountText(amount);
            ADD_FAILURE() << "F.1357 field of " << amount << ": " << field.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number, 6) << amount;
        }
    }
    // The two kinds of refusal have fixed wording: one for a value that is not finite, another for
    // a value beyond the form's maximum.
    EXPECT_EQ(UnprintableAmountReason(kNaN), QStringLiteral("no es un número finito"));
    EXPECT_EQ(UnprintableAmountReason(1e15),
              QStringLiteral("supera el máximo de 999999999999.99 que admite el formulario"));
}

// 999999999999.994 still rounds to 99 cents and prints, while 999999999999.995 in the refused list
// rounds up to a thirteenth digit of pesos. The export field is fifteen characters with the cents
// included and no decimal point. A positive amount is zero-padded, as in "0" plus fourteen nines.
// A negative amount spends the first character on the minus sign. The words carry no sign, so both
// signs read the same.
TEST(PrintableAmountsTest, TheLargestAmountsStillPrint)
{
    struct Case {
        double amount;
        const char* words;
        const char* field;
    };
    const Case cases[] = {
        {999999999999.99,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE  CON 99/100",
         "099999999999999"},
        {-999999999999.99,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE  CON 99/100",
         "-99999999999999"},
        {999999999999.994,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE  CON 99/100",
         "099999999999999"},
        {-0.0, "CERO ", "000000000000000"},
        {5e-324, "CERO ", "000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsPrintableAmount(c.amount)) << c.amount;
        EXPECT_TRUE(UnprintableAmountReason(c.amount).isEmpty()) << c.amount;
        std::array<int, 4> widths = {300, 0, 0, 0};
        std::array<QString, 4> lines;
        AmountInWords(c.amount, QString(), widths, lines);
        EXPECT_EQ(lines[0].toStdString(), c.words) << c.amount;
        EXPECT_EQ(F1357AmountText(c.amount).toStdString(), c.field) << c.amount;
    }
}

// Builds a liquidation that the test below expects CheckPrintableAmounts to accept. Each case then
// spoils one field of a fresh copy, so any refusal comes from that field alone.
EmployeeLiquidation PrintableLiquidation()
{
    EmployeeLiquidation l;
    l.employeeCode = QStringLiteral("0042");
    l.employeeName = QStringLiteral("PEREZ, JUAN");
    l.computableRemuneration = 120000;
    l.sourceAmounts = {{QStringLiteral("VALORES49"), false, 120000}, {QStringLiteral("VALORES51"), false, 3000}};
    return l;
}

// Returns the refusal text, or an empty string when CheckPrintableAmounts does not throw. Every
// refusal must also carry error number 6.
QString RefusalOf(const EmployeeLiquidation& liquidation)
{
    try {
        CheckPrintableAmounts(liquidation);
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, 6);
        return error.description;
    }
    return QString();
}

// The message has a few variants. It names a source column directly, or adds "de los datos
// complementarios" for fields such as NETO1 and NOCOROTROS. It quotes a computed amount by its
// label. It shows the offending value in short exponent form, for example 1e+15. A non-finite
// value is never printed.
TEST(CheckPrintableAmountsTest, NamesTheEmployeeAndTheColumn)
{
    struct Case {
        std::function<void(EmployeeLiquidation&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](EmployeeLiquidation& l) { l.sourceAmounts[0].value = kInfinity; },
         "El empleado '0042' (PEREZ, JUAN) tiene en la columna VALORES49 un importe que no es un número finito."},
        {[](EmployeeLiquidation& l) { l.sourceAmounts[1].value = -1e308; },
         "El empleado '0042' (PEREZ, JUAN) tiene en la columna VALORES51 el importe -1e+308, que supera el máximo "
         "de 999999999999.99 que admite el formulario."},
        {[](EmployeeLiquidation& l) {
             l.sourceAmounts[0].value = 1e15;
             // The in-progress flag adds "(con la liquidación en curso)" after the column name.
             l.sourceAmounts[0].withLiquidationInProgress = true;
         },
         "El empleado '0042' (PEREZ, JUAN) tiene en la columna VALORES49 (con la liquidación en curso) el importe "
         "1e+15, que supera el máximo de 999999999999.99 que admite el formulario."},
        {[](EmployeeLiquidation& l) { l.otherEmployer1Gross = kNaN; },
         "El empleado '0042' (PEREZ, JUAN) tiene en la columna NETO1 de los datos complementarios un importe que "
         "no es un número finito."},
        {[](EmployeeLiquidation& l) { l.otherDependantsAllowanceNotApplicable = 2e12; },
         "El empleado '0042' (PEREZ, JUAN) tiene en la columna NOCOROTROS de los datos complementarios el importe "
         "2000000000000, que supera el máximo de 999999999999.99 que admite el formulario."},
        // Every column within range, the computation beyond it.
        {[](EmployeeLiquidation& l) { l.totalDeductions = 1.5e12; },
         "El empleado '0042' (PEREZ, JUAN) tiene en el importe calculado \"Total del rubro 2 - Deducciones\" el "
         "importe 1500000000000, que supera el máximo de 999999999999.99 que admite el formulario."},
        {[](EmployeeLiquidation& l) { l.childrenCount = kInfinity; },
         "El empleado '0042' (PEREZ, JUAN) tiene en el importe calculado \"Cantidad de hijos\" un importe que no "
         "es un número finito."},
        {[](EmployeeLiquidation& l) {
             // With no employee name, the parenthesised name drops out and only the code remains.
             l.employeeName.clear();
             l.balanceDueToEmployee = kNaN;
         },
         "El empleado '0042' tiene en el importe calculado \"Saldo a favor del beneficiario\" un importe que no es "
         "un número finito."},
    };
    // The unspoiled liquidation must pass before any case is tried.
    EXPECT_EQ(RefusalOf(PrintableLiquidation()), QString());
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's spoil out of the next.
        EmployeeLiquidation l = PrintableLiquidation();
        c.spoil(l);
        EXPECT_EQ(RefusalOf(l).toStdString(),
                  std::string(c.message) + " Corrija el dato antes de imprimir el formulario.");
    }
}

// A bad source column and two bad computed amounts are set together. The refusal must name
// VALORES51, so source columns are checked first. The trailing space keeps a longer column name
// with the same prefix from matching.
TEST(CheckPrintableAmountsTest, TheSourceColumnIsNamedBeforeWhatWasComputedFromIt)
{
    EmployeeLiquidation l = PrintableLiquidation();
    l.sourceAmounts[1].value = kNaN;
    l.taxWithheld = kNaN;
    l.balanceDueToEmployee = kNaN;
    EXPECT_TRUE(RefusalOf(l).contains(QStringLiteral("la columna VALORES51 ")));
}

// Distinct values 1 to 6 let each expected column be traced back to the source field it was taken
// from. The second argument selects previous-year mode. The third decides whether any entry
// carries the in-progress flag.
TEST(SourceAmountsOfTest, ColumnsOfEachFiscalYearMode)
{
    LiquidationSources sources;
    sources.grossRemuneration = 1;
    sources.exemptRemuneration = 2;
    sources.mortgageInterestPaid = 3;
    sources.rentPaid = 4;
    sources.bracketExclusion = 5;
    sources.monthsAdjustment = 6;
    struct Expected {
        const char* column;
        bool withLiquidation;
        double value;
    };
    // Looks each expected column up by name, so the order of the list is not tested. ASSERT_NE
    // leaves only this lambda call, not the whole test.
    auto check = [](const std::vector<SourceAmount>& amounts, std::initializer_list<Expected> expected) {
        for (const Expected& e : expected) {
            const auto found = std::find_if(amounts.begin(), amounts.end(),
                                            [&](const SourceAmount& a) { return a.column == QLatin1String(e.column); });
            ASSERT_NE(found, amounts.end()) << e.column;
            EXPECT_EQ(found->withLiquidationInProgress, e.withLiquidation) << e.column;
            EXPECT_EQ(found->value, e.value) << e.column;
        }
    };
    const std::vector<SourceAmount> current = SourceAmountsOf(sources, false, true);
    EXPECT_EQ(current.size(), 22u);
    check(current, {{"VALORES49", true, 1},
                    {"VALORES95", true, 2},
                    {"VALORES93", true, 3},
                    {"VALORES101", true, 4},
                    {"VALORES104", true, 5},
                    {"VALORES59", true, 6}});
    // In previous-year mode the flag is not uniform: only VALORES111 and VALORES114 of the checked
    // columns carry it.
    const std::vector<SourceAmount> previous = SourceAmountsOf(sources, true, true);
    EXPECT_EQ(previous.size(), 21u); // no months adjustment in the previous year
    check(previous, {{"VALORES66", false, 1},
                     {"VALORES98", false, 2},
                     {"VALORES96", false, 3},
                     {"VALORES111", true, 4},
                     {"VALORES114", true, 5}});
    check(SourceAmountsOf(sources, false, false), {{"VALORES49", false, 1}});
}

} // namespace
