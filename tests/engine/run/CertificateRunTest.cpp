/*
 * Checks how a CertificateRun turns a selected result set into numbered pages. SelectEmployees
 * takes the employees read from the selection, SelectBlankForm replaces them with one page that
 * has no employee, and Clear leaves no page at all. EmployeeOfPage counts pages from 1 and raises
 * NoCurrentRecord outside that range.
 */
#include "engine/run/CertificateRun.h"

#include "core/AppError.h"
#include "data/ResultSet.h"

#include <gtest/gtest.h>

namespace {

// Returns the error number EmployeeOfPage raises for a page, or 0 when it returns normally, so
// that out-of-range pages can be compared in a loop.
int ErrorOf(const CertificateRun& run, int page)
{
    try {
        run.EmployeeOfPage(page);
    } catch (const AppError& error) {
        return error.number;
    }
    return 0;
}

// The selection as the run's start reads it: code, CUIL and name trimmed,
// the whole payroll row kept for the liquidation.
TEST(CertificateRun, EachSelectedEmployeeIsOnePageWithHisPayrollRow)
{
    ResultSet selection;
    selection.Assign(
        {QStringLiteral("EMPLEADO"), QStringLiteral("NOMBRE"), QStringLiteral("NROCUIL"), QStringLiteral("VALORES49")},
        {{QStringLiteral("0001  "), QStringLiteral(" PEREZ, JUAN "), QStringLiteral("20-1-1 "), 10.5},
         {QStringLiteral("0002"), QStringLiteral("GOMEZ, ANA"), QVariant(), QVariant()}});
    CertificateRun run;
    run.SelectEmployees(SelectedEmployeesOf(selection));
    // The selection is closed before any page is read, which shows the run still holds its
    // employees once the result set is gone.
    selection.Close();

    ASSERT_EQ(run.PageCount(), 2);
    const SelectedEmployee& first = run.EmployeeOfPage(1);
    EXPECT_EQ(first.code, QStringLiteral("0001"));
    EXPECT_EQ(first.name, QStringLiteral("PEREZ, JUAN"));
    EXPECT_EQ(first.cuil, QStringLiteral("20-1-1"));
    EXPECT_DOUBLE_EQ(first.payroll.Number(QStringLiteral("VALORES49")), 10.5);
    // A null CUIL reads as an empty string, while a null payroll value stays null rather than
    // becoming zero.
    EXPECT_EQ(run.EmployeeOfPage(2).cuil, QString());
    EXPECT_TRUE(run.EmployeeOfPage(2).payroll.IsNull(QStringLiteral("VALORES49")));

    for (int page : {0, 3, -1})
        EXPECT_EQ(ErrorOf(run, page), ErrorNumber::NoCurrentRecord) << page;
}

TEST(CertificateRun, ABlankFormIsOnePageWithoutAnEmployeeAndClearLeavesNoPage)
{
    ResultSet selection;
    selection.Assign({QStringLiteral("EMPLEADO"), QStringLiteral("NOMBRE")}, {{QStringLiteral("0001"), QString()}});
    CertificateRun run;
    run.SelectEmployees(SelectedEmployeesOf(selection));
    run.SelectBlankForm();
    EXPECT_EQ(run.PageCount(), 1);
    EXPECT_TRUE(run.Employees().isEmpty());
    EXPECT_EQ(ErrorOf(run, 1), ErrorNumber::NoCurrentRecord);

    run.Clear();
    EXPECT_EQ(run.PageCount(), 0);
    EXPECT_EQ(ErrorOf(run, 1), ErrorNumber::NoCurrentRecord);
}

} // namespace
