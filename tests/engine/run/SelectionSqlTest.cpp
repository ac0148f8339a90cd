/*
 * Checks the SQL that the run start builds to select employees, and the filtering the program does
 * on the selection afterwards. BuildSelectionSql takes a GeneralParameters and a RunOptions. Its
 * text must equal the fixed kSelect head, plus an optional WHERE clause, plus an ORDER BY.
 * KeepEmployeesAboveBaseAmount is given a ResultSet built in memory, and the employee codes left
 * in it are compared with the expected ones. Smaller checks cover BuildEmployeeListSql and the
 * parsing of the months and sequence texts.
 */
#include "core/AppError.h"
#include "core/Configuration.h"
#include "data/ResultSet.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/RunStart.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Every selection SQL is expected to start with this exact text, whatever the options. Only the
// WHERE and ORDER BY parts differ between cases, so any change to the column list breaks every
// case at once.
const QString kSelect = QStringLiteral(
    "SELECT EMPLEADO.NOMBRE, EMPLEADO.CALLE, EMPLEADO.NUMERO, EMPLEADO.PISO, EMPLEADO.DEPTO, EMPLEADO.LOCALIDAD, "
    "EMPLEADO.CODPOSTAL, EMPLEADO.PROVINCIA, EMPLEADO.NROCUIL, EMPLEADO.FECINGRESO, EMPLEADO.FECBAJA, "
    "EMPLEADO.GCIASMES, EMPLEADO.CATGCIAS, SUBCATGCIAS,VALORES.*, MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,10,1) AS CONYUGEDGIACT, MID$(EMPLEADO.ADICIONAL,19,1) AS HIJOSDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,20,1) AS HIJOSDGIACT, MID$(EMPLEADO.ADICIONAL,21,1) AS OTROSDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,22,1) AS OTROSDGIACT, EMPLEADO.CONDICION FROM (EMPLEADO INNER JOIN VALORES ON "
    "EMPLEADO.EMPLEADO = VALORES.EMPLEADO)");
// The default sort is by employee code alone. Sorting by name puts NOMBRE first and keeps the code
// as the second key.
const QString kCodeOrder = QStringLiteral(" ORDER BY EMPLEADO.EMPLEADO");
// One combination of options. Each bool is copied into the GeneralParameters or RunOptions field
// of matching meaning.
struct SelectionCase {
    const char* name;
    bool previousYear;
    bool finalLiquidation;
    bool exportF1357;
    bool listAll;
    ConditionFilter condition;
    // An empty text means the SQL has no WHERE clause at all, not a bare " WHERE ".
    QString expectedConditions; // after WHERE
};

TEST(SelectionSql, ConditionsForEveryCombinationOfOptions)
{
    // The table shows how the options combine. With final liquidation alone there is no VALORES68
    // condition; it appears only with previous year. Exporting F.1357 drops both VALORES
    // conditions but keeps the condition filter. Listing every employee drops every condition,
    // even with F.1357 and final liquidation set.
    const SelectionCase cases[] = {
        {"current year", false, false, false, false, ConditionFilter::All, QStringLiteral("VALORES.VALORES51 > 0")},
        {"previous year", true, false, false, false, ConditionFilter::All, QStringLiteral("VALORES.VALORES68 > 0")},
        {"previous year and final", true, true, false, false, ConditionFilter::All,
         QStringLiteral("VALORES.VALORES51 > 0 AND VALORES.VALORES68 > 0")},
        {"condition C", false, true, false, false, ConditionFilter::ConditionZero,
         QStringLiteral("EMPLEADO.CONDICION = '0' AND VALORES.VALORES51 > 0")},
        {"condition N", false, false, false, false, ConditionFilter::OtherConditions,
         QStringLiteral("EMPLEADO.CONDICION <> '0' AND VALORES.VALORES51 > 0")},
        // The F.1357 base amount is compared by the program
        // (KeepEmployeesAboveBaseAmount), never in SQL.
        {"F.1357 current year", false, false, true, false, ConditionFilter::All, QString()},
        {"F.1357 previous year", true, false, true, false, ConditionFilter::All, QString()},
        {"F.1357 previous year and final", true, true, true, false, ConditionFilter::All, QString()},
        {"F.1357 condition C", false, true, true, false, ConditionFilter::ConditionZero,
         QStringLiteral("EMPLEADO.CONDICION = '0'")},
        {"every employee listed", false, false, false, true, ConditionFilter::All, QString()},
        {"every employee listed with F.1357", false, true, true, true, ConditionFilter::All, QString()},
    };
    for (const SelectionCase& c : cases) {
        GeneralParameters parameters;
        parameters.previousYearMode = c.previousYear;
        parameters.listAllEmployees = c.listAll;
        // The base amount and the code range are set in every case so that any effect they had on
        // the SQL would show up as a mismatch.
        parameters.baseAmountF1357 = 1000000;
        parameters.rangeCodeFrom = QStringLiteral("0001");
        parameters.rangeCodeTo = QStringLiteral("0005");
        RunOptions options;
        options.finalLiquidation = c.finalLiquidation;
        options.exportF1357 = c.exportF1357;
        options.conditionFilter = c.condition;
        // " WHERE " is prefixed only when there are conditions. This matches the empty-text rule
        // of the cases.
        const QString where =
            c.expectedConditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.expectedConditions;
        // The case name is streamed into the failure message, so a mismatch shows which
        // combination failed.
        EXPECT_EQ(BuildSelectionSql(parameters, options), kSelect + where + kCodeOrder) << c.name;
    }
}

TEST(SelectionSql, RangeTextsNeverReachTheSql)
{
    // The range is applied by the program in the order of the dialog's
    // lists, the same on every engine; the texts cannot change the SQL.
    GeneralParameters parameters;
    // Listing all employees removes every condition, so the only parts that could vary are the
    // range texts and the sort.
    parameters.listAllEmployees = true;
    // These texts hold single quotes. If any of them were spliced into the SQL, the result would
    // no longer equal kSelect + kCodeOrder.
    parameters.rangeCodeFrom = QStringLiteral("O'1");
    parameters.rangeCodeTo = QStringLiteral("X' OR '1'='1");
    parameters.rangeNameFrom = QStringLiteral("D'ANGELO, JUAN");
    parameters.rangeNameTo = QStringLiteral("LOPEZ");
    RunOptions options;
    EXPECT_EQ(BuildSelectionSql(parameters, options), kSelect + kCodeOrder);
    // Changing only the sort must change only the ORDER BY part. The range texts still stay out of
    // the SQL.
    options.sortOrder = SortOrder::ByName;
    EXPECT_EQ(BuildSelectionSql(parameters, options),
              kSelect + QStringLiteral(" ORDER BY EMPLEADO.NOMBRE, EMPLEADO.EMPLEADO"));
}

// The F.1357 selection keeps the employees whose remuneration exceeds the
// base amount, in the program: a null leaves the employee out (as the SQL sum
// of a null did), a text that is not a number stops the run naming the
// employee and the column, whatever the engine.
TEST(SelectionBaseAmount, EmployeesAboveTheBaseAmountInEveryMode)
{
    // One scenario for employee 0002; the other two employees are fixed.
    struct Case {
        const char* name;
        bool previousYear;
        bool finalLiquidation;
        bool exportF1357;
        // Keys are VALORES column numbers, and values may be numbers, texts or null QVariants.
        QMap<int, QVariant> values; // of employee 0002; the others hold 0
        bool kept;                  // 0002 kept
        // A null pointer means the call must return normally. Otherwise the text must appear
        // inside the AppError description.
        const char* refusal;        // part of the message when the run stops
    };
    // Worked sums with a base of 250000.5 follow. 250000.25 + 0.5 = 250000.75 is above the base,
    // so 0002 is kept. 250000 + 0.5 equals the base exactly and is dropped, so the comparison is
    // strict. In previous-year mode 49 does not count, while 98 alone (250001) is enough. With
    // previous year and final, both sums must exceed the base, so 66 = 100 drops 0002 despite
    // 900000 in 49.
    const Case cases[] = {
        {"above the base with decimals", false, true, true, {{49, 250000.25}, {81, 0.5}}, true, nullptr},
        {"exactly the base", false, true, true, {{49, 250000}, {62, 0.5}}, false, nullptr},
        {"the four columns add up",
         false,
         true,
         true,
         {{49, 100000}, {60, 100000}, {62, 50000}, {81, 1}},
         true,
         nullptr},
        {"previous-year columns in previous-year mode", true, false, true, {{49, 900000}, {98, 250001}}, true, nullptr},
        {"current-year columns left in previous-year mode", true, false, true, {{49, 900000}}, false, nullptr},
        {"both sums with previous year and final", true, true, true, {{49, 900000}, {66, 100}}, false, nullptr},
        {"both sums above", true, true, true, {{49, 900000}, {66, 900000}}, true, nullptr},
        {"a null leaves the employee out", false, true, true, {{49, 900000}, {60, QVariant()}}, false, nullptr},
        {"stored as a number text", false, true, true, {{49, QStringLiteral("300000")}}, true, nullptr},
        {"NaN as text",
         false,
         true,
         true,
         {{49, QStringLiteral("NaN")}},
         false,
         "El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES49 el texto \"NaN\", que no es un importe."},
        {"digits and letters",
         false,
         true,
         true,
         {{49, 300000}, {81, QStringLiteral("12abc")}},
         false,
         "El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES81 el texto \"12abc\""},
        {"text in a previous-year column",
         true,
         false,
         true,
         {{79, QStringLiteral("x")}},
         false,
         "tiene en la columna VALORES79 el texto \"x\""},
        {"without F.1357 nothing is compared", false, true, false, {{49, QStringLiteral("NaN")}}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The columns are EMPLEADO, NOMBRE, then VALORES1 to VALORES120. VALORESn therefore sits
        // at index n + 1, which is why the row is written at key + 1.
        QStringList columns{QStringLiteral("EMPLEADO"), QStringLiteral("NOMBRE")};
        for (int i = 1; i <= 120; ++i)
            columns << QStringLiteral("VALORES%1").arg(i);
        QList<QVector<QVariant>> rows;
        const char* const codes[] = {"0001", "0002", "0003"};
        const char* const names[] = {"ALVAREZ, RITA", "BARRIOS, LUIS", "CASTRO, EVA"};
        for (int e = 0; e < 3; ++e) {
            QVector<QVariant> row{QString::fromLatin1(codes[e]), QString::fromLatin1(names[e])};
            for (int i = 1; i <= 120; ++i)
                row << QVariant(e == 2 ? 1e6 : 0.0); // 0003 is above the base in every sum
            if (e == 1) {
                for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
                    row[it.key() + 1] = it.value();
            }
            rows << row;
        }
        ResultSet selection;
        selection.Assign(columns, rows);
        GeneralParameters parameters;
        parameters.previousYearMode = c.previousYear;
        parameters.baseAmountF1357 = 250000.5;
        RunOptions options;
        options.finalLiquidation = c.finalLiquidation;
        options.exportF1357 = c.exportF1357;
        const RegionalSettings regional{QStringLiteral(","), QStringLiteral(".")};
        // In the refusal path the call must throw. ADD_FAILURE records a call that returned
        // instead.
        if (c.refusal) {
            try {
                KeepEmployeesAboveBaseAmount(selection, parameters, options, regional);
                ADD_FAILURE() << "the run was not stopped";
            } catch (const AppError& error) {
                // A number text that does not parse is reported as a type mismatch. Its
                // description names the employee code, the name and the column.
                EXPECT_EQ(error.number, ErrorNumber::TypeMismatch);
                EXPECT_TRUE(error.description.contains(QString::fromUtf8(c.refusal)))
                    << error.description.toStdString();
            }
            // The kept-codes check below is skipped, since the selection after a throw is not
            // defined by the test.
            continue;
        }
        KeepEmployeesAboveBaseAmount(selection, parameters, options, regional);
        // Without F.1357 nothing is filtered, and all three codes remain even when 0002 holds
        // "NaN".
        const QStringList expected =
            c.exportF1357 ? (c.kept ? QStringList{QStringLiteral("0002"), QStringLiteral("0003")}
                                    : QStringList{QStringLiteral("0003")})
                          : QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")};
        EXPECT_EQ(selection.ColumnTexts(QStringLiteral("EMPLEADO")), expected);
    }
}

TEST(EmployeeListSql, OnlyEmployeesWithTaxWithheldUnlessAllAreListed)
{
    GeneralParameters parameters;
    // With no flag set, the list needs VALORES51 or VALORES68 above zero. The LEFT JOIN is still
    // written, and the trailing space after the ORDER BY column is part of the expected text.
    EXPECT_EQ(BuildEmployeeListSql(parameters),
              QStringLiteral("SELECT EMPLEADO.* FROM EMPLEADO LEFT JOIN VALORES ON EMPLEADO.EMPLEADO = "
                             "VALORES.EMPLEADO WHERE (VALORES.VALORES51 > 0 OR VALORES.VALORES68 > 0) ORDER BY "
                             "EMPLEADO.EMPLEADO "));
    parameters.listAllEmployees = true;
    EXPECT_EQ(BuildEmployeeListSql(parameters),
              QStringLiteral("SELECT EMPLEADO.* FROM EMPLEADO LEFT JOIN VALORES ON EMPLEADO.EMPLEADO = "
                             "VALORES.EMPLEADO ORDER BY EMPLEADO.EMPLEADO "));
}

TEST(RunChoiceTexts, MonthsAndSequence)
{
    // Leading blanks are ignored. An empty text gives 0.
    EXPECT_EQ(MonthsFromText(QStringLiteral("12")), 12);
    EXPECT_EQ(MonthsFromText(QStringLiteral(" 6")), 6);
    EXPECT_EQ(MonthsFromText(QString()), 0);
    // Values beyond the 16-bit signed range are clamped to 32767 and -32768 rather than wrapped.
    EXPECT_EQ(MonthsFromText(QStringLiteral("40000")), 32767);
    EXPECT_EQ(MonthsFromText(QStringLiteral("-99999")), -32768);
    // The sequence is left-padded with zeros to two characters. A text of blanks counts as empty
    // and gives "00", and two digits pass unchanged.
    EXPECT_EQ(PaddedSequence(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(PaddedSequence(QStringLiteral("  ")), QStringLiteral("00"));
    EXPECT_EQ(PaddedSequence(QStringLiteral("12")), QStringLiteral("12"));
}

} // namespace
