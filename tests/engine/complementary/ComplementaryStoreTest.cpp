/*
 * Tests reading and saving an employee's complementary data through a TestCompany context, with
 * employee 0001 added before each test. Saves go through SaveComplementaryData and are checked
 * both by reading back with ReadComplementaryData and by querying DATOSCOM directly, where each
 * row is keyed by employee code and EA, 0 for the current fiscal year and -1 for the previous one.
 */
#include "engine/complementary/ComplementaryData.h"
#include "support/ScopedConnection.h"
#include "support/TestCompany.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class ComplementaryStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        EmployeeRecord employee;
        employee.code = QStringLiteral("0001");
        employee.name = QStringLiteral("PEREZ, JUAN");
        company.AddEmployee(employee, {{51, 100}});
    }

    // Reads one column of employee 0001's row for an EA straight from the table, without the
    // regional parsing of ReadComplementaryData; a null QVariant when there is no row.
    QVariant Stored(const QString& column, int ea)
    {
        QSqlQuery query(company.context.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM DATOSCOM WHERE EMPLEADO = '0001' AND EA = %2")
                                   .arg(column)
                                   .arg(ea)));
        return query.next() ? query.value(0) : QVariant();
    }

    // Total rows in DATOSCOM, or -1 if the count could not be read.
    int RowCount()
    {
        QSqlQuery query(company.context.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")));
        return query.next() ? query.value(0).toInt() : -1;
    }

    TestCompany company;
};

TEST_F(ComplementaryStore, MissingRowReadsAsEmptyAndZero)
{
    // Setting found to true first shows that a read without a row sets it to false instead of
    // leaving it alone.
    bool found = true;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(data.employeeCode, QStringLiteral("0001"));
    EXPECT_TRUE(data.employeeTaxOffice.isEmpty());
    EXPECT_EQ(data.otherEmployer1Gross, 0);
    EXPECT_EQ(data.workClothing, 0);
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryStore, SavedEntryReadsBackUnderACommaDecimalSeparator)
{
    // Comma decimal and dot grouping: the entry's 1.234,5 must reach the table as the number
    // 1234.5, and the empty children allowance must read back as 0.
    company.context.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    ComplementaryDataEntry entry;
    entry.employeeName = QStringLiteral("PEREZ, JUAN ");
    entry.employeeTaxOffice = QStringLiteral("Agencia 'Norte'");
    entry.otherEmployer1Name = QStringLiteral("OTRA S.A.");
    entry.otherEmployer1Cuit = QStringLiteral("30-11111111-1");
    entry.otherEmployer1Gross = QStringLiteral("1.234,5");
    entry.otherEmployer1UnionFees = QStringLiteral("12,34");
    entry.childrenAllowanceNotApplicable = QStringLiteral("");
    entry.unionDuesConcept = QStringLiteral("Otras Deducciones / Cuota Sindical");
    // false says no row exists yet, so the save inserts one for EA 0.
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, entry);
    EXPECT_TRUE(company.ui.messages.empty());

    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(data.employeeName, QStringLiteral("PEREZ, JUAN"));
    EXPECT_EQ(data.employeeTaxOffice, QStringLiteral("Agencia ’Norte’"));
    EXPECT_EQ(data.otherEmployer1Name, QStringLiteral("OTRA S.A."));
    EXPECT_EQ(data.otherEmployer1Cuit, QStringLiteral("30-11111111-1"));
    EXPECT_DOUBLE_EQ(data.otherEmployer1Gross, 1234.5);
    EXPECT_DOUBLE_EQ(data.otherEmployer1UnionFees, 12.34);
    EXPECT_EQ(data.childrenAllowanceNotApplicable, 0);
    EXPECT_EQ(data.unionDuesConcept, QStringLiteral("Otras Deducciones / Cuota Sindical"));
    // Stored as a number, not as a text in the user's format.
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), 0).toDouble(), 1234.5);
}

TEST_F(ComplementaryStore, UntouchedEmployeeWithoutRowGetsNoRow)
{
    // Nothing was entered and no row exists, so the save must not create an empty row.
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, ComplementaryDataEntry{});
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ComplementaryStore, PreviousYearSaveLeavesTheCurrentYearRowAlone)
{
    ComplementaryDataEntry current;
    current.otherEmployer1Gross = QStringLiteral("100");
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, current);

    ComplementaryDataEntry previous;
    previous.otherEmployer1Gross = QStringLiteral("200");
    SaveComplementaryData(company.context, QStringLiteral("0001"), -1, false, previous);
    previous.otherEmployer1Gross = QStringLiteral("250");
    // true now because the save before created the previous-year row; 250 replaces 200 there while
    // EA 0 keeps 100, leaving two rows.
    SaveComplementaryData(company.context, QStringLiteral("0001"), -1, true, previous);

    EXPECT_EQ(RowCount(), 2);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), 0).toDouble(), 100);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), -1).toDouble(), 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.context, QStringLiteral("0001"), -1).otherEmployer1Gross, 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.context, QStringLiteral("0001"), 0).otherEmployer1Gross, 100);
}

TEST_F(ComplementaryStore, AmountsKeptAsTextAreReadUnderTheRegionalSettings)
{
    // Tables kept by older payroll versions hold some amounts as texts.
    ASSERT_TRUE(TestCompany::Exec(company.context.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO2, GVIAJANTES, IMPOD3) "
                                                 "VALUES ('0001', 0, '1.500,25', '', NULL)")));
    // The text 1.500,25 parses as 1500.25 under these separators; the empty text in GVIAJANTES and
    // the NULL in IMPOD3 both read as 0.
    company.context.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(data.otherEmployer2Gross, 1500.25);
    EXPECT_EQ(data.travelExpenses, 0);
    EXPECT_EQ(data.mutualGuaranteeContributions, 0);
}

TEST_F(ComplementaryStore, CurrentFiscalYearKeyFollowsThePreviousYearMode)
{
    EXPECT_EQ(CurrentFiscalYearKey(company.context), 0);
    // previousYearMode switches the key from 0 to -1.
    company.context.generalParameters.previousYearMode = true;
    EXPECT_EQ(CurrentFiscalYearKey(company.context), -1);
}

} // namespace
