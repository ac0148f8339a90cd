#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/RunStart.h"

#include <gtest/gtest.h>

namespace {

const QString kSelect = QStringLiteral(
    "SELECT EMPLEADO.NOMBRE, EMPLEADO.CALLE, EMPLEADO.NUMERO, EMPLEADO.PISO, EMPLEADO.DEPTO, EMPLEADO.LOCALIDAD, "
    "EMPLEADO.CODPOSTAL, EMPLEADO.PROVINCIA, EMPLEADO.NROCUIL, EMPLEADO.FECINGRESO, EMPLEADO.FECBAJA, "
    "EMPLEADO.GCIASMES, EMPLEADO.CATGCIAS, SUBCATGCIAS,VALORES.*, MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,10,1) AS CONYUGEDGIACT, MID$(EMPLEADO.ADICIONAL,19,1) AS HIJOSDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,20,1) AS HIJOSDGIACT, MID$(EMPLEADO.ADICIONAL,21,1) AS OTROSDGIANT, "
    "MID$(EMPLEADO.ADICIONAL,22,1) AS OTROSDGIACT, EMPLEADO.CONDICION FROM (EMPLEADO INNER JOIN VALORES ON "
    "EMPLEADO.EMPLEADO = VALORES.EMPLEADO)");
const QString kCodeOrder = QStringLiteral(" ORDER BY EMPLEADO.EMPLEADO");
const QString kCurrentF1357 = QStringLiteral(
    "(VALORES.VALORES49 + VALORES.VALORES60 + VALORES.VALORES62 + VALORES.VALORES81) >  1000000");
const QString kPreviousF1357 = QStringLiteral(
    "(VALORES.VALORES66 + VALORES.VALORES77 + VALORES.VALORES79 + VALORES.VALORES98) >  1000000");

struct SelectionCase {
    const char* name;
    bool previousYear;
    bool finalLiquidation;
    bool exportF1357;
    bool listAll;
    ConditionFilter condition;
    QString expectedConditions; // after WHERE
};

TEST(SelectionSql, ConditionsForEveryCombinationOfOptions)
{
    const SelectionCase cases[] = {
        {"current year", false, false, false, false, ConditionFilter::All, QStringLiteral("VALORES.VALORES51 > 0")},
        {"previous year", true, false, false, false, ConditionFilter::All, QStringLiteral("VALORES.VALORES68 > 0")},
        {"previous year and final", true, true, false, false, ConditionFilter::All,
         QStringLiteral("VALORES.VALORES51 > 0 AND VALORES.VALORES68 > 0")},
        {"condition C", false, true, false, false, ConditionFilter::ConditionZero,
         QStringLiteral("EMPLEADO.CONDICION = '0' AND VALORES.VALORES51 > 0")},
        {"condition N", false, false, false, false, ConditionFilter::OtherConditions,
         QStringLiteral("EMPLEADO.CONDICION <> '0' AND VALORES.VALORES51 > 0")},
        {"F.1357 current year", false, false, true, false, ConditionFilter::All, kCurrentF1357},
        {"F.1357 previous year", true, false, true, false, ConditionFilter::All, kPreviousF1357},
        {"F.1357 previous year and final", true, true, true, false, ConditionFilter::All,
         kCurrentF1357 + " AND " + kPreviousF1357},
        {"every employee listed", false, false, false, true, ConditionFilter::All, QString()},
        {"every employee listed with F.1357", false, true, true, true, ConditionFilter::All, kCurrentF1357},
    };
    for (const SelectionCase& c : cases) {
        GeneralParameters parameters;
        parameters.previousYearMode = c.previousYear;
        parameters.listAllEmployees = c.listAll;
        parameters.baseAmountF1357 = 1000000;
        parameters.rangeCodeFrom = QStringLiteral("0001");
        parameters.rangeCodeTo = QStringLiteral("0005");
        RunOptions options;
        options.finalLiquidation = c.finalLiquidation;
        options.exportF1357 = c.exportF1357;
        options.conditionFilter = c.condition;
        const QString where = c.expectedConditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.expectedConditions;
        EXPECT_EQ(BuildSelectionSql(parameters, options), kSelect + where + kCodeOrder) << c.name;
    }
}

TEST(SelectionSql, RangeTextsNeverReachTheSql)
{
    // The range is applied by the program in the order of the dialog's
    // lists, the same on every engine; the texts cannot change the SQL.
    GeneralParameters parameters;
    parameters.listAllEmployees = true;
    parameters.rangeCodeFrom = QStringLiteral("O'1");
    parameters.rangeCodeTo = QStringLiteral("X' OR '1'='1");
    parameters.rangeNameFrom = QStringLiteral("D'ANGELO, JUAN");
    parameters.rangeNameTo = QStringLiteral("LOPEZ");
    RunOptions options;
    EXPECT_EQ(BuildSelectionSql(parameters, options), kSelect + kCodeOrder);
    options.sortOrder = SortOrder::ByName;
    EXPECT_EQ(BuildSelectionSql(parameters, options),
              kSelect + QStringLiteral(" ORDER BY EMPLEADO.NOMBRE, EMPLEADO.EMPLEADO"));
}

TEST(SelectionSql, BaseAmountWithDecimals)
{
    GeneralParameters parameters;
    parameters.baseAmountF1357 = 250000.5;
    RunOptions options;
    options.exportF1357 = true;
    EXPECT_TRUE(BuildSelectionSql(parameters, options)
                    .contains(QStringLiteral("VALORES.VALORES81) >  250000.5 ORDER BY EMPLEADO.EMPLEADO")));
}

TEST(EmployeeListSql, OnlyEmployeesWithTaxWithheldUnlessAllAreListed)
{
    GeneralParameters parameters;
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
    EXPECT_EQ(MonthsFromText(QStringLiteral("12")), 12);
    EXPECT_EQ(MonthsFromText(QStringLiteral(" 6")), 6);
    EXPECT_EQ(MonthsFromText(QString()), 0);
    EXPECT_EQ(MonthsFromText(QStringLiteral("40000")), 32767);
    EXPECT_EQ(MonthsFromText(QStringLiteral("-99999")), -32768);
    EXPECT_EQ(PaddedSequence(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(PaddedSequence(QStringLiteral("  ")), QStringLiteral("00"));
    EXPECT_EQ(PaddedSequence(QStringLiteral("12")), QStringLiteral("12"));
}

} // namespace
