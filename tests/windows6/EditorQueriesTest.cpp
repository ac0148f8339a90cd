/*
 * Tests the employee query built for the complementary editor from the general parameters' code or
 * name range, including how the bounds are trimmed and padded and how quotes are kept inside their
 * literals. It also tests the lookup of an employee's other deductions in a TestCompany, choosing
 * the value by the previous-year flag and raising AppError for an unknown code.
 */
#include "complementary/ComplementaryEditorQueries.h"

#include "app/AppError.h"
#include "parameters/GeneralParameters.h"
#include "support/QtPrinters.h"
#include "support/TestCompany.h"

#include <gtest/gtest.h>

namespace {

EmployeeRecord Employee(const QString& code, const QString& name)
{
    EmployeeRecord employee;
    employee.code = code;
    employee.name = name;
    return employee;
}

TEST(EditorEmployeesSql, ByCodeCompletesTheUpperBoundToSevenCharacters)
{
    GeneralParameters p;
    p.rangeCodeFrom = QStringLiteral(" 0001 ");
    p.rangeCodeTo = QStringLiteral("0005 ");
    // The lower code " 0001 " is trimmed on both sides. The upper "0005 " is trimmed and then
    // padded with z to seven characters, "0005zzz", so codes that begin with 0005 are still
    // included.
    EXPECT_EQ(EditorEmployeesSql(p, 0),
              QStringLiteral("SELECT EMPLEADO, NOMBRE, NROCUIL FROM EMPLEADO WHERE EMPLEADO.EMPLEADO >= '0001' "
                             "AND EMPLEADO.EMPLEADO <= '0005zzz' ORDER BY EMPLEADO.EMPLEADO "));
}

TEST(EditorEmployeesSql, ByNameCompletesTheUpperBoundToThirtyCharacters)
{
    GeneralParameters p;
    p.rangeNameFrom = QStringLiteral("  GOMEZ  ");
    p.rangeNameTo = QStringLiteral("LOPEZ  ");
    // Name bounds lose only their trailing blanks: "  GOMEZ  " becomes '  GOMEZ'. The upper bound
    // "LOPEZ" is padded with z to thirty characters.
    EXPECT_EQ(EditorEmployeesSql(p, 1),
              QStringLiteral("SELECT EMPLEADO, NOMBRE, NROCUIL FROM EMPLEADO WHERE EMPLEADO.NOMBRE >= '  GOMEZ' "
                             "AND EMPLEADO.NOMBRE <= 'LOPEZzzzzzzzzzzzzzzzzzzzzzzzzz' ORDER BY EMPLEADO.NOMBRE "));
}

TEST(EditorEmployeesSql, RangeTextsCannotLeaveTheirLiteral)
{
    GeneralParameters p;
    p.rangeNameFrom = QStringLiteral("O'BRIEN");
    p.rangeNameTo = QStringLiteral("X' OR '1'='1");
    const QString sql = EditorEmployeesSql(p, 1);
    EXPECT_FALSE(sql.contains(QLatin1Char('\'') + QStringLiteral(" OR ")));
    // Each straight quote inside a bound becomes U+2019, so only the two pairs of quotes around
    // the bounds remain, four in all.
    EXPECT_TRUE(sql.contains(QStringLiteral("'O\u2019BRIEN'")));
    EXPECT_EQ(sql.count(QLatin1Char('\'')), 4);
}

class EmployeeOtherDeductionsTest : public ::testing::Test {
protected:
    TestCompany company;
};

TEST_F(EmployeeOtherDeductionsTest, TakesTheColumnOfTheFiscalYear)
{
    company.AddEmployee(Employee(QStringLiteral("0001"), QStringLiteral("PEREZ JUAN")),
                        {{65, 300.3}, {82, 120.5}});
    company.AddEmployee(Employee(QStringLiteral("0002"), QStringLiteral("GOMEZ ANA")));
    AppContext& context = company.context;
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context, QStringLiteral("0001")), 300.3);
    // An employee added without values gives 0.
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context, QStringLiteral("0002")), 0); // a null total
    context.generalParameters.previousYearMode = kTrue;
    // With previousYearMode set, the value stored under 82 is read instead of the one under 65.
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context, QStringLiteral("0001")), 120.5);
}

TEST_F(EmployeeOtherDeductionsTest, NoValoresRowIsNoCurrentRecord)
{
    try {
        EmployeeOtherDeductions(company.context, QStringLiteral("9999"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::NoCurrentRecord);
    }
    // The error reaches the caller as an exception; no message is shown to the user.
    EXPECT_TRUE(company.ui.messages.empty());
}

} // namespace
