/*
 * Checks, on each engine, that saving complementary data, reading it and writing a parameter wait
 * out a lock held by a second connection, show the lock notice once the wait passes three minutes,
 * and still finish with the right values stored. ContentionTest's SetUp inserts employee 0001's
 * row through that second connection; each test then takes a lock with Hold. The injected clock's
 * onPause hook jumps time forward and releases the lock at a chosen pause, so the length of the
 * wait is fixed. The checks then cover the pause count, the single message, the absence of
 * Qorv.log and the stored data.
 */
#include "servers/EngineCompany.h"

#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/complementary/ComplementaryData.h"
#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Compared whole in both save tests, complementary data and parameters, so any change in its
// wording fails both.
const QString kLockNotice = QStringLiteral("Pasaron 3 minutos y hay registros bloqueados por otra terminal, oprima "
                                           "Aceptar para volver a intentar la actualización.");

ComplementaryDataEntry SavedEntry()
{
    ComplementaryDataEntry entry;
    entry.employeeName = QStringLiteral("PÉREZ, JUAN");
    entry.employeeTaxOffice = QStringLiteral("AGENCIA 10");
    entry.otherEmployer1Name = QStringLiteral("OTRA S.A.");
    entry.otherEmployer1Cuit = QStringLiteral("30-11111111-2");
    entry.otherEmployer1Gross = QStringLiteral("1234.5");
    entry.otherEmployer1UnionFees = QStringLiteral("12.34");
    entry.unionDues = QStringLiteral("-7.5");
    entry.unionDuesConcept = QStringLiteral("Otras Deducciones / Cuota Sindical");
    return entry;
}

// What the second user does to hold the lock, and to let it go.
struct LockStatements {
    QStringList take;
    QString release;
};

// On PostgreSQL and MariaDB, FOR UPDATE inside the open transaction holds only row 0001 until
// COMMIT. An engine value outside the switch gives empty statements, and Hold then takes no lock.
LockStatements RowLock(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        // SQLite locks the whole file: a pending write keeps other writers out.
        return {{QStringLiteral("BEGIN IMMEDIATE"),
                 QStringLiteral("UPDATE DATOSCOM SET DEPINSEMP = 'OTRA TERMINAL' WHERE EMPLEADO = '0001'")},
                QStringLiteral("ROLLBACK")};
    case Engine::PostgreSql:
    case Engine::MariaDb:
        return {{QStringLiteral("BEGIN"),
                 QStringLiteral("SELECT * FROM DATOSCOM WHERE EMPLEADO = '0001' AND EA = 0 FOR UPDATE")},
                QStringLiteral("COMMIT")};
    }
    return {};
}

// Unlike RowLock's pending write on SQLite, these locks also stop readers, which is what the read
// test needs to make it wait.
LockStatements TableLock(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        return {{QStringLiteral("BEGIN EXCLUSIVE")}, QStringLiteral("ROLLBACK")};
    case Engine::PostgreSql:
        return {{QStringLiteral("BEGIN"), QStringLiteral("LOCK TABLE DATOSCOM IN ACCESS EXCLUSIVE MODE")},
                QStringLiteral("COMMIT")};
    case Engine::MariaDb:
        return {{QStringLiteral("LOCK TABLES DATOSCOM WRITE")}, QStringLiteral("UNLOCK TABLES")};
    }
    return {};
}

class ContentionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base SetUp may skip an engine or fail fatally; returning here leaves other unset and
        // runs nothing against it.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The single row gives NETO1 the value 10, which ReadComplementaryData returns as
        // otherEmployer1Gross; the column test relies on that.
        other = engineCompany->OtherUser();
        ASSERT_TRUE(other->Exec(QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NOMBRE, DEPINSEMP, NETO1) "
                                               "VALUES ('0001', 0, 'PEREZ JUAN', 'AGENCIA 1', 10)")));
    }

    void Hold(const LockStatements& lock)
    {
        // An ASSERT here only leaves Hold, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // the whole test.
        for (const QString& statement : lock.take)
            ASSERT_TRUE(other->Exec(statement));
    }

    std::unique_ptr<ScopedConnection> other;
};

// The second user holds the row being saved. The save waits in 2-second
// pauses; the injected clock jumps so that the third-minute mark falls
// after the second pause; the lock goes at the third.
TEST_P(ContentionTest, SaveWaitsForTheRowLockShowsTheNoticeAndStoresWhatWasSaved)
{
    const LockStatements lock = RowLock(GetParam());
    ASSERT_NO_FATAL_FAILURE(Hold(lock));
    // onPause gets the running count of pauses; lock is captured by reference and outlives every
    // call made during the save.
    Clock().onPause = [&](int pauses) {
        if (pauses == 1)
            Clock().now = Clock().now.addSecs(178);
        if (pauses == 3)
            other->Exec(lock.release);
    };

    SaveComplementaryData(Company(), QStringLiteral("0001"), 0, true, SavedEntry());

    // Three pauses of 2000 ms give 6000 ms. The notice appears once, although the wait goes on
    // after it.
    EXPECT_EQ(Clock().pauseCount, 3);
    EXPECT_EQ(Clock().pausedMilliseconds, 3 * 2000);
    ASSERT_EQ(Ui().messages.size(), 1u);
    EXPECT_EQ(Ui().messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(Ui().messages[0].title, QStringLiteral("Actualiza Datos Complementarios"));
    EXPECT_EQ(Ui().messages[0].text, kLockNotice);
    EXPECT_EQ(Ui().messages[0].buttons, MessageButtons::Ok);
    // No Qorv.log: a wait that ends in success is not written down as an error.
    EXPECT_FALSE(QFile::exists(engineCompany->company.FilePath(QStringLiteral("Qorv.log"))));

    bool found = false;
    const ComplementaryData stored = ReadComplementaryData(Company(), QStringLiteral("0001"), 0, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(stored.employeeName, QStringLiteral("PÉREZ, JUAN"));
    EXPECT_EQ(stored.employeeTaxOffice, QStringLiteral("AGENCIA 10"));
    EXPECT_EQ(stored.otherEmployer1Name, QStringLiteral("OTRA S.A."));
    EXPECT_EQ(stored.otherEmployer1Cuit, QStringLiteral("30-11111111-2"));
    EXPECT_EQ(stored.otherEmployer1Gross, 1234.5);
    EXPECT_EQ(stored.otherEmployer1UnionFees, 12.34);
    EXPECT_EQ(stored.unionDues, -7.5);
    EXPECT_EQ(stored.otherEmployer2Gross, 0);
    EXPECT_EQ(stored.unionDuesConcept, QStringLiteral("Otras Deducciones / Cuota Sindical"));
    // The save changed the existing row instead of adding a second one, so the count stays at 1.
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM DATOSCOM")).toInt(), 1);
}

// Another terminal adds a column to a table while a run reads it page after
// page through a kept statement: the next read gives the table as it is,
// on every engine; the complementary data read by name are the same.
TEST_P(ContentionTest, AColumnAddedByAnotherTerminalBetweenTwoReads)
{
    // The SQL text is the same on both calls, so the second open meets the statement kept from the
    // first and must still report the new column.
    const auto readAll = [&](ResultSet& rows) {
        QString sql = QStringLiteral("SELECT * FROM DATOSCOM WHERE EMPLEADO = ? AND EA = 0");
        return OpenRecordset(Company(), rows, sql, QVariantList{QStringLiteral("0001")}, Company().payrollDatabase);
    };
    ResultSet rows;
    ASSERT_TRUE(readAll(rows));
    const qsizetype columnsBefore = rows.Columns().size();
    EXPECT_DOUBLE_EQ(ReadComplementaryData(Company(), QStringLiteral("0001"), 0).otherEmployer1Gross, 10);

    // The reader has never seen ZZ1. Changing NETO1 to 20 shows that the values are fresh too, not
    // only the layout.
    ASSERT_TRUE(other->Exec(QStringLiteral("ALTER TABLE DATOSCOM ADD COLUMN ZZ1 DOUBLE PRECISION")));
    ASSERT_TRUE(other->Exec(QStringLiteral("UPDATE DATOSCOM SET ZZ1 = 1, NETO1 = 20")));

    ASSERT_TRUE(readAll(rows));
    EXPECT_EQ(rows.Columns().size(), columnsBefore + 1);
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("NETO1")), 20);
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("ZZ1")), 1);
    // The complementary data read the column by name, so the added column does not disturb them:
    // 10 before, 20 after.
    EXPECT_DOUBLE_EQ(ReadComplementaryData(Company(), QStringLiteral("0001"), 0).otherEmployer1Gross, 20);
    EXPECT_TRUE(Ui().messages.empty());
}

// A read meets a lock on the whole table: it waits, and past three minutes
// it tells the user why.
TEST_P(ContentionTest, ReadOfALockedTableWaitsAndTellsTheUser)
{
    const LockStatements lock = TableLock(GetParam());
    ASSERT_NO_FATAL_FAILURE(Hold(lock));
    // A 600-second jump puts the wait well past three minutes at the first pause. The release at
    // the second pause makes pauseCount 2 with one message.
    Clock().onPause = [&](int pauses) {
        if (pauses == 1)
            Clock().now = Clock().now.addSecs(600);
        if (pauses == 2)
            other->Exec(lock.release);
    };

    bool found = false;
    const ComplementaryData stored = ReadComplementaryData(Company(), QStringLiteral("0001"), 0, &found);

    EXPECT_TRUE(found);
    EXPECT_EQ(stored.employeeTaxOffice, QStringLiteral("AGENCIA 1"));
    EXPECT_EQ(stored.otherEmployer1Gross, 10);
    EXPECT_EQ(Clock().pauseCount, 2);
    ASSERT_EQ(Ui().messages.size(), 1u);
    EXPECT_TRUE(Ui().messages[0].text.endsWith(QStringLiteral("para volver a intentar la lectura.")));
    // The read keeps waiting after the notice; it does not end the program.
    EXPECT_FALSE(Ui().endProgramStatus.has_value());
    EXPECT_FALSE(QFile::exists(engineCompany->company.FilePath(QStringLiteral("Qorv.log"))));
}

INSTANTIATE_TEST_SUITE_P(Engines, ContentionTest,
                         ::testing::Values(Engine::Sqlite, Engine::PostgreSql, Engine::MariaDb), EngineParamName);

// TABLASS lives in TABLAS.MDB, an SQLite file whatever the payroll engine.
TEST(ParameterContentionTest, WriteParameterWaitsForTheTablesWriteLock)
{
    // Always SQLite here, because the parameter tables are SQLite whatever the payroll engine.
    EngineCompany engine(Engine::Sqlite);
    TestCompany& company = engine.company;
    company.SetParameter(QStringLiteral("F649101"), QStringLiteral("ANTES"), 1);
    auto other = engine.OtherTablesUser();
    // The pending write lets readers through but keeps other writers out until the ROLLBACK.
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(other->Exec(QStringLiteral("UPDATE TABLASS SET VALOR = 2 WHERE CLAVE = 'F649101'")));
    // The existence test reads before the write: the pending write of the
    // other terminal does not stop readers.
    company.clock.onPause = [&](int pauses) {
        // A 179-second jump takes the wait past three minutes only after the second pause's 2
        // seconds. That pause also releases the lock, so there is one notice and two pauses.
        if (pauses == 1)
            company.clock.now = company.clock.now.addSecs(179);
        if (pauses == 2)
            other->Exec(QStringLiteral("ROLLBACK"));
    };

    // The parameter was already set above, so this write meets an existing key; "U" is the result
    // expected for it.
    EXPECT_EQ(WriteParameter(company.session, QStringLiteral("F649101"), QStringLiteral("DESPUÉS"), 0.5),
              QStringLiteral("U"));

    EXPECT_EQ(company.clock.pauseCount, 2);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Actualiza Tablas"));
    EXPECT_EQ(company.ui.messages[0].text, kLockNotice);
    EXPECT_EQ(ReadParameter(company.session, QStringLiteral("F649101")).trimmed(), QStringLiteral("DESPUÉS"));
    // Seen from the other connection after its rollback: 0.5 replaced both the 1 set at the start
    // and the 2 that was rolled back.
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT VALOR FROM TABLASS WHERE CLAVE = 'F649101'")).toDouble(), 0.5);
    EXPECT_FALSE(QFile::exists(company.FilePath(QStringLiteral("Qorv.log"))));
}

} // namespace
