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

    QVariant Stored(const QString& column, int ea)
    {
        QSqlQuery query(company.context.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM DATOSCOM WHERE EMPLEADO = '0001' AND EA = %2")
                                   .arg(column)
                                   .arg(ea)));
        return query.next() ? query.value(0) : QVariant();
    }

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
    bool found = true;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(data.EMPLEADO, QStringLiteral("0001"));
    EXPECT_TRUE(data.DEPINSEMP.isEmpty());
    EXPECT_EQ(data.NETO1, 0);
    EXPECT_EQ(data.IMPDD2, 0);
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryStore, SavedEntryReadsBackUnderACommaDecimalSeparator)
{
    company.context.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    ComplementaryDataEntry entry;
    entry.NOMBRE = QStringLiteral("PEREZ, JUAN ");
    entry.DEPINSEMP = QStringLiteral("Agencia 'Norte'");
    entry.EMPRESA1 = QStringLiteral("OTRA S.A.");
    entry.CUIT1 = QStringLiteral("30-11111111-1");
    entry.NETO1 = QStringLiteral("1.234,5");
    entry.IMPDGS1 = QStringLiteral("12,34");
    entry.NOCORHIJOS = QStringLiteral("");
    entry.OTRASD2 = QStringLiteral("Otras Deducciones / Cuota Sindical");
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, entry);
    EXPECT_TRUE(company.ui.messages.empty());

    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(data.NOMBRE, QStringLiteral("PEREZ, JUAN"));
    EXPECT_EQ(data.DEPINSEMP, QStringLiteral("Agencia ’Norte’"));
    EXPECT_EQ(data.EMPRESA1, QStringLiteral("OTRA S.A."));
    EXPECT_EQ(data.CUIT1, QStringLiteral("30-11111111-1"));
    EXPECT_DOUBLE_EQ(data.NETO1, 1234.5);
    EXPECT_DOUBLE_EQ(data.IMPDGS1, 12.34);
    EXPECT_EQ(data.NOCORHIJOS, 0);
    EXPECT_EQ(data.OTRASD2, QStringLiteral("Otras Deducciones / Cuota Sindical"));
    // Stored as a number, not as a text in the user's format.
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), 0).toDouble(), 1234.5);
}

TEST_F(ComplementaryStore, UntouchedEmployeeWithoutRowGetsNoRow)
{
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, ComplementaryDataEntry{});
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ComplementaryStore, PreviousYearSaveLeavesTheCurrentYearRowAlone)
{
    ComplementaryDataEntry current;
    current.NETO1 = QStringLiteral("100");
    SaveComplementaryData(company.context, QStringLiteral("0001"), 0, false, current);

    ComplementaryDataEntry previous;
    previous.NETO1 = QStringLiteral("200");
    SaveComplementaryData(company.context, QStringLiteral("0001"), -1, false, previous);
    previous.NETO1 = QStringLiteral("250");
    SaveComplementaryData(company.context, QStringLiteral("0001"), -1, true, previous);

    EXPECT_EQ(RowCount(), 2);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), 0).toDouble(), 100);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), -1).toDouble(), 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.context, QStringLiteral("0001"), -1).NETO1, 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.context, QStringLiteral("0001"), 0).NETO1, 100);
}

TEST_F(ComplementaryStore, AmountsKeptAsTextAreReadUnderTheRegionalSettings)
{
    // Tables kept by older payroll versions hold some amounts as texts.
    ASSERT_TRUE(TestCompany::Exec(company.context.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO2, GVIAJANTES, IMPOD3) "
                                                 "VALUES ('0001', 0, '1.500,25', '', NULL)")));
    company.context.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.context, QStringLiteral("0001"), 0, &found);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(data.NETO2, 1500.25);
    EXPECT_EQ(data.GVIAJANTES, 0);
    EXPECT_EQ(data.IMPOD3, 0);
}

TEST_F(ComplementaryStore, CurrentFiscalYearKeyFollowsThePreviousYearMode)
{
    EXPECT_EQ(CurrentFiscalYearKey(company.context), 0);
    company.context.generalParameters.previousYearMode = kTrue;
    EXPECT_EQ(CurrentFiscalYearKey(company.context), -1);
}

} // namespace
