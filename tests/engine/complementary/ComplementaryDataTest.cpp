/*
 * Tests reading and saving an employee's complementary data, kept as one DATOSCOM row per employee
 * code and fiscal-year key EA, 0 for the current year and -1 for the previous one. Each fixture
 * test starts from a TestCompany holding employee 0001 and inspects the table directly through
 * Stored and RowCount to see what a save wrote. The cases cover a missing row, round trips under a
 * comma decimal separator, amounts kept as text, columns added or dropped through another
 * connection, and rows stored under the code as earlier quoting wrote it.
 */
#include "engine/complementary/ComplementaryData.h"
#include "core/AppError.h"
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

    // Returns one column of employee 0001's row for the given EA, or a null QVariant when there is
    // no row; column is pasted into the SQL, so only fixed column names are passed.
    QVariant Stored(const QString& column, int ea)
    {
        QSqlQuery query(company.session.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT %1 FROM DATOSCOM WHERE EMPLEADO = '0001' AND EA = %2").arg(column).arg(ea)));
        return query.next() ? query.value(0) : QVariant();
    }

    // Counts every DATOSCOM row, to show a save added none or exactly one.
    int RowCount()
    {
        QSqlQuery query(company.session.payrollDatabase.Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")));
        return query.next() ? query.value(0).toInt() : -1;
    }

    TestCompany company;
};

TEST_F(ComplementaryStore, MissingRowReadsAsEmptyAndZero)
{
    bool found = true;
    // found starts true so the test shows the read clears it when no row exists; the code is still
    // filled in and every field stays empty or zero, with no message to the user.
    const ComplementaryData data = ReadComplementaryData(company.session, QStringLiteral("0001"), 0, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(data.employeeCode, QStringLiteral("0001"));
    EXPECT_TRUE(data.employeeTaxOffice.isEmpty());
    EXPECT_EQ(data.otherEmployer1Gross, 0);
    EXPECT_EQ(data.workClothing, 0);
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ComplementaryStore, SavedEntryReadsBackUnderACommaDecimalSeparator)
{
    // With ',' as decimal and '.' as grouping separator, 1.234,5 is 1234.5 and 12,34 is 12.34; the
    // name loses its trailing space and the tax office's straight apostrophes come back
    // typographic.
    company.session.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    ComplementaryDataEntry entry;
    entry.employeeName = QStringLiteral("PEREZ, JUAN ");
    entry.employeeTaxOffice = QStringLiteral("Agencia 'Norte'");
    entry.otherEmployer1Name = QStringLiteral("OTRA S.A.");
    entry.otherEmployer1Cuit = QStringLiteral("30-11111111-1");
    entry.otherEmployer1Gross = QStringLiteral("1.234,5");
    entry.otherEmployer1UnionFees = QStringLiteral("12,34");
    entry.childrenAllowanceNotApplicable = QStringLiteral("");
    entry.unionDuesConcept = QStringLiteral("Otras Deducciones / Cuota Sindical");
    // found=false tells the save there is no row yet, so it inserts one.
    SaveComplementaryData(company.session, QStringLiteral("0001"), 0, false, entry);
    EXPECT_TRUE(company.ui.messages.empty());

    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.session, QStringLiteral("0001"), 0, &found);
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
    // Nothing typed for an employee without a row writes nothing at all.
    SaveComplementaryData(company.session, QStringLiteral("0001"), 0, false, ComplementaryDataEntry{});
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ComplementaryStore, PreviousYearSaveLeavesTheCurrentYearRowAlone)
{
    ComplementaryDataEntry current;
    current.otherEmployer1Gross = QStringLiteral("100");
    SaveComplementaryData(company.session, QStringLiteral("0001"), 0, false, current);

    ComplementaryDataEntry previous;
    previous.otherEmployer1Gross = QStringLiteral("200");
    // The second previous-year save passes true because the first created the row, so 250 updates
    // it in place of a new insert, while the current-year row keeps 100.
    SaveComplementaryData(company.session, QStringLiteral("0001"), -1, false, previous);
    previous.otherEmployer1Gross = QStringLiteral("250");
    SaveComplementaryData(company.session, QStringLiteral("0001"), -1, true, previous);

    EXPECT_EQ(RowCount(), 2);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), 0).toDouble(), 100);
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("NETO1"), -1).toDouble(), 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.session, QStringLiteral("0001"), -1).otherEmployer1Gross, 250);
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.session, QStringLiteral("0001"), 0).otherEmployer1Gross, 100);
}

TEST_F(ComplementaryStore, AmountsKeptAsTextAreReadUnderTheRegionalSettings)
{
    // Tables kept by older payroll versions hold some amounts as texts.
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO2, GVIAJANTES, IMPOD3) "
                                                 "VALUES ('0001', 0, '1.500,25', '', NULL)")));
    // The text 1.500,25 in NETO2 reads as 1500.25 under these separators; the empty text and the
    // NULL both read as 0.
    company.session.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    bool found = false;
    const ComplementaryData data = ReadComplementaryData(company.session, QStringLiteral("0001"), 0, &found);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(data.otherEmployer2Gross, 1500.25);
    EXPECT_EQ(data.travelExpenses, 0);
    EXPECT_EQ(data.mutualGuaranteeContributions, 0);
}

TEST_F(ComplementaryStore, CurrentFiscalYearKeyFollowsThePreviousYearMode)
{
    // The key is 0 normally and -1 once previous-year mode is set in the general parameters.
    EXPECT_EQ(CurrentFiscalYearKey(company.session), 0);
    company.session.generalParameters.previousYearMode = true;
    EXPECT_EQ(CurrentFiscalYearKey(company.session), -1);
}

// The row is read by its columns' names: a column another terminal adds
// while a run reads page after page changes nothing of what is read.
TEST_F(ComplementaryStore, AColumnAddedByAnotherTerminalChangesNothingRead)
{
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1, IMPOD2) "
                                                 "VALUES ('0001', 0, 38841.42, 12.5)")));
    EXPECT_DOUBLE_EQ(ReadComplementaryData(company.session, QStringLiteral("0001"), 0).otherEmployer1Gross, 38841.42);
    // A second connection to the same NOMINA.DB file stands for another terminal changing the
    // table's shape under the session's open connection.
    ScopedConnection other(QStringLiteral("QSQLITE"));
    other.db.setDatabaseName(company.FilePath(QStringLiteral("NOMINA.DB")));
    ASSERT_TRUE(other.db.open());
    ASSERT_TRUE(other.Exec(QStringLiteral("ALTER TABLE DATOSCOM ADD COLUMN ZZ1 DOUBLE")));
    ASSERT_TRUE(other.Exec(QStringLiteral("UPDATE DATOSCOM SET ZZ1 = 1, IMPOD2 = 13.5")));
    const ComplementaryData data = ReadComplementaryData(company.session, QStringLiteral("0001"), 0);
    EXPECT_DOUBLE_EQ(data.otherEmployer1Gross, 38841.42);
    // The other connection's IMPOD2 of 13.5 arrives as unionDues, so reading by name still reaches
    // the right column after ZZ1 is added.
    EXPECT_DOUBLE_EQ(data.unionDues, 13.5);
    EXPECT_NO_THROW(CheckComplementaryColumns(company.session));

    ASSERT_TRUE(other.Exec(QStringLiteral("ALTER TABLE DATOSCOM DROP COLUMN IMPOD2")));
    ASSERT_TRUE(other.Exec(QStringLiteral("ALTER TABLE DATOSCOM DROP COLUMN CUIT2")));
    // Once two columns the read needs are dropped, the check must throw; ADD_FAILURE reports the
    // case where it returns normally.
    try {
        CheckComplementaryColumns(company.session);
        ADD_FAILURE() << "the missing columns were not told";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::ItemNotFound);
        EXPECT_EQ(error.description, QStringLiteral("La tabla DATOSCOM de la base de datos de sueldos no tiene las "
                                                    "columnas CUIT2, IMPOD2, que el programa lee para los datos "
                                                    "complementarios. Agregue las columnas a la tabla."));
    }
    // Neither the added column nor the failed check put any message before the user.
    EXPECT_TRUE(company.ui.messages.empty());
}

// Rows saved before codes were bound are stored under the code as the
// payroll programs' quoting wrote it (a typographic apostrophe for the
// straight one): they are the employee's while nothing is stored under the
// code itself, and a save updates them where they are.
TEST(ComplementaryStoreEarlierKey, RowsStoredUnderTheQuotedCodeAreFoundAndUpdated)
{
    // Each case stores NETO1 38841.42 under storedKey, and with rowUnderCodeToo a second row of 1
    // under the code itself, then reads and saves for the code.
    struct Case {
        const char* name;
        const char* code;      // as EMPLEADO holds it
        const char* storedKey; // the DATOSCOM row's EMPLEADO
        bool rowUnderCodeToo;  // a row of NETO1 1 also stored under the code itself
        double expectedOtherEmployer1Gross;
    };
    const Case cases[] = {
        {"straight apostrophe, earlier row", "O'BRIEN", "O\u2019BRIEN", false, 38841.42},
        {"two apostrophes", "D'A'01",
         "D\u2019A\u2019"
         "01",
         false, 38841.42},
        {"the code's own row wins", "O'BRIEN", "O\u2019BRIEN", true, 1},
        {"typographic apostrophe in the code itself", "O\u2019BRIEN", "O\u2019BRIEN", false, 38841.42},
        {"no earlier key for a plain code", "0001", "0001", false, 38841.42},
        {"a straight apostrophe is not the earlier key of a typographic one", "O\u2019BRIEN", "O'BRIEN", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCompany company;
        const QString code = QString::fromUtf8(c.code);
        EmployeeRecord employee;
        employee.code = code;
        employee.name = QStringLiteral("O'BRIEN, EDUARDO");
        company.AddEmployee(employee, {{51, 100}});
        QSqlQuery insert(company.session.payrollDatabase.Database());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1) VALUES (?, 0, ?)")));
        insert.addBindValue(QString::fromUtf8(c.storedKey));
        insert.addBindValue(38841.42);
        ASSERT_TRUE(insert.exec());
        if (c.rowUnderCodeToo) {
            insert.addBindValue(code);
            insert.addBindValue(1.0);
            ASSERT_TRUE(insert.exec());
        }

        bool found = false;
        ComplementaryData data = ReadComplementaryData(company.session, code, 0, &found);
        // found is expected exactly when a row was read; the last case expects 0 because a
        // typographic apostrophe in the code is not mapped to a straight one, so the O'BRIEN row
        // is not the employee's.
        EXPECT_EQ(found, c.expectedOtherEmployer1Gross != 0);
        EXPECT_DOUBLE_EQ(data.otherEmployer1Gross, c.expectedOtherEmployer1Gross);
        EXPECT_EQ(data.employeeCode, code);

        // The editor saves what it showed, changed, where it found it.
        ComplementaryDataEntry entry;
        entry.otherEmployer1Gross = QStringLiteral("500");
        // data.storedKey is the key the row was read under, so the save updates that row in place;
        // with found false in the last case the save inserts a row under the code.
        SaveComplementaryData(company.session, code, 0, found, entry, data.storedKey);
        data = ReadComplementaryData(company.session, code, 0, &found);
        EXPECT_TRUE(found);
        EXPECT_DOUBLE_EQ(data.otherEmployer1Gross, 500);
        QSqlQuery count(company.session.payrollDatabase.Database());
        ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")));
        ASSERT_TRUE(count.next());
        // One row per row stored before, plus the row the last case inserts: 1 for most cases, 2
        // when the code's own row was stored too or when the typographic code matched nothing.
        const int rowsBefore = (c.rowUnderCodeToo ? 2 : 1) + (c.expectedOtherEmployer1Gross == 0 ? 1 : 0);
        EXPECT_EQ(count.value(0).toInt(), rowsBefore) << "no second row for the employee";
        EXPECT_TRUE(company.ui.messages.empty());
    }
}

TEST(ComplementaryStoreEarlierKey, EarlierKeyIsTheCodeAsQuotingWroteIt)
{
    // The earlier key turns each straight apostrophe into a typographic one and drops trailing
    // spaces, as the third check shows for 'X' followed by a space; a code without apostrophes is
    // unchanged.
    EXPECT_EQ(EarlierComplementaryKey(QStringLiteral("O'BRIEN")), QStringLiteral("O\u2019BRIEN"));
    EXPECT_EQ(EarlierComplementaryKey(QStringLiteral("0001")), QStringLiteral("0001"));
    EXPECT_EQ(EarlierComplementaryKey(QStringLiteral("'X' ")), QStringLiteral("\u2019X\u2019"));
}

} // namespace
