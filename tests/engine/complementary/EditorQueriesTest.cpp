/*
 * Checks two queries of the complementary editor against a test company. One fixture loads nine
 * employees whose names and codes carry accents, lower case, apostrophes, a suffixed code and a
 * leading blank. It then calls OpenEditorEmployees through Names, which first writes the from/to
 * range into the session's general parameters and the sort order into the run options. A second
 * fixture checks EmployeeOtherDeductions: the value it picks for the fiscal year, and the error it
 * raises for an employee with no row.
 */
#include "data/ResultSet.h"
#include "engine/complementary/ComplementaryEditorQueries.h"

#include "core/AppError.h"
#include "engine/parameters/GeneralParameters.h"
#include "support/QtPrinters.h"
#include "support/TestCompany.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// Fills only the code and name; every other field keeps the EmployeeRecord default.
EmployeeRecord Employee(const QString& code, const QString& name)
{
    EmployeeRecord employee;
    employee.code = code;
    employee.name = name;
    return employee;
}

class EditorEmployeesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [code, name] :
             std::initializer_list<std::pair<const char*, const char*>>{{"0001", "VILLALBA, JUAN"},
                                                                        {"0002", "\u00c1LVAREZ, ANA"},
                                                                        {"0003", "de la FUENTE, ANA"},
                                                                        {"0004'", "O'BRIEN, EDUARDO"},
                                                                        {"0005", "LOPEZ, ANA"},
                                                                        {"0005A", "LOPEZZI, MARTA"},
                                                                        {"0006", "R\u00cdOS, LUIS"},
                                                                        {"0007", "ROJAS, EVA"},
                                                                        {" 0008", " GALVAN, ROSA"}})
            company.AddEmployee(Employee(QString::fromUtf8(code), QString::fromUtf8(name)));
    }

    QStringList Names(SortOrder sortOrder, const QString& from, const QString& to)
    {
        GeneralParameters& p = company.session.generalParameters;
        // Only the pair of range fields for the chosen order is written, and the other pair keeps
        // whatever an earlier call left there. The conditional expression yields an lvalue, so
        // each assignment goes straight to the selected field.
        const bool byName = sortOrder == SortOrder::ByName;
        (byName ? p.rangeNameFrom : p.rangeCodeFrom) = from;
        (byName ? p.rangeNameTo : p.rangeCodeTo) = to;
        company.context.run.runOptions.sortOrder = sortOrder;
        ResultSet employees;
        QStringList names;
        // A query that does not open gives an empty list, the same result as one that finds
        // nobody.
        if (OpenEditorEmployees(company.session, company.context.run.runOptions, employees)) {
            // Names are trimmed, so the stored " GALVAN, ROSA" compares equal to "GALVAN, ROSA".
            for (employees.MoveFirst(); !employees.Eof(); employees.MoveNext())
                names << employees.Text(QStringLiteral("NOMBRE")).trimmed();
        }
        return names;
    }

    TestCompany company;
};

TEST_F(EditorEmployeesTest, RangesFollowTheListsOfTheDialog)
{
    // By name: Spanish order, letter case and accents as a reader expects.
    EXPECT_EQ(
        Names(SortOrder::ByName, QStringLiteral("\u00c1LVAREZ, ANA"), QStringLiteral("VILLALBA, JUAN")),
        (QStringList{QStringLiteral("\u00c1LVAREZ, ANA"), QStringLiteral("de la FUENTE, ANA"),
                     QStringLiteral("GALVAN, ROSA"), QStringLiteral("LOPEZ, ANA"), QStringLiteral("LOPEZZI, MARTA"),
                     QStringLiteral("O'BRIEN, EDUARDO"), QStringLiteral("R\u00cdOS, LUIS"),
                     QStringLiteral("ROJAS, EVA"), QStringLiteral("VILLALBA, JUAN")}));
    // A range ending at LOPEZ holds every name that begins with it.
    EXPECT_EQ(Names(SortOrder::ByName, QStringLiteral("LOPEZ"), QStringLiteral("LOPEZ")),
              (QStringList{QStringLiteral("LOPEZ, ANA"), QStringLiteral("LOPEZZI, MARTA")}));
    // Straight or typographic apostrophe, the employee is found.
    for (const QString& typed : {QStringLiteral("O'BRIEN, EDUARDO"), QStringLiteral("O\u2019BRIEN, EDUARDO")})
        EXPECT_EQ(Names(SortOrder::ByName, typed, typed), QStringList{QStringLiteral("O'BRIEN, EDUARDO")});
    // By code: 0005 holds 0005A; a code stored with a blank in front is in order.
    EXPECT_EQ(Names(SortOrder::ByCode, QStringLiteral("0005"), QStringLiteral("0005")),
              (QStringList{QStringLiteral("LOPEZ, ANA"), QStringLiteral("LOPEZZI, MARTA")}));
    // The code " 0008" is stored with a leading blank, yet it still falls inside 0007 to 0008 and
    // comes after ROJAS.
    EXPECT_EQ(Names(SortOrder::ByCode, QStringLiteral("0007"), QStringLiteral("0008")),
              (QStringList{QStringLiteral("ROJAS, EVA"), QStringLiteral("GALVAN, ROSA")}));
    // Range texts never reach the SQL: one that looks like SQL finds nobody.
    EXPECT_TRUE(Names(SortOrder::ByName, QStringLiteral("X' OR '1'='1"), QStringLiteral("X' OR '1'='1")).isEmpty());
}

class EmployeeOtherDeductionsTest : public ::testing::Test {
protected:
    TestCompany company;
};

TEST_F(EmployeeOtherDeductionsTest, TakesTheColumnOfTheFiscalYear)
{
    // The value given with 65 is the one expected in the normal year, and the one given with 82 is
    // expected under previousYearMode.
    company.AddEmployee(Employee(QStringLiteral("0001"), QStringLiteral("PEREZ JUAN")), {{65, 300.3}, {82, 120.5}});
    company.AddEmployee(Employee(QStringLiteral("0002"), QStringLiteral("GOMEZ ANA")));
    RunContext& context = company.context;
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context.company, QStringLiteral("0001")), 300.3);
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context.company, QStringLiteral("0002")), 0); // a null total
    // Turning the flag on in the same context changes which stored value is read; no employee is
    // added or changed.
    context.company.generalParameters.previousYearMode = true;
    EXPECT_DOUBLE_EQ(EmployeeOtherDeductions(context.company, QStringLiteral("0001")), 120.5);
}

TEST_F(EmployeeOtherDeductionsTest, NoValoresRowIsNoCurrentRecord)
{
    try {
        // No employee 9999 exists, so there is no row to read and the call must throw.
        EmployeeOtherDeductions(company.session, QStringLiteral("9999"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::NoCurrentRecord);
    }
    // The error reaches only the caller; nothing is shown through the test UI.
    EXPECT_TRUE(company.ui.messages.empty());
}

} // namespace
