/*
 * Tests the payroll data layer against a real MariaDB server. Each test's SetUp builds the schema,
 * adds one employee with its values and one packed LIQUIDAC row through a second connection, then
 * opens the payroll database through the data layer with the MySQL dialect. The tests read rows
 * through OpenRecordset, check the session settings the layer applies, and check how a syntax
 * error and a refused logon are reported and logged.
 */
#include "core/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "support/MariaDbServer.h"
#include "support/QtPrinters.h"
#include "support/TestCompany.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class MariaDbDataTest : public MariaDbTest {
protected:
    void SetUp() override
    {
        MariaDbTest::SetUp();
        // The base SetUp may skip the test when no server is reachable, or fail; without this
        // return the code below would use a server that isn't there.
        if (HasFatalFailure() || IsSkipped())
            return;
        server->CreateSchema();
        other = server->Connect();
        // Rows are written through the separate connection, not through the session under test, so
        // the tests exercise only the data layer's read path. The Exec results are not checked
        // here.
        other->Exec(QStringLiteral("INSERT INTO EMPLEADO (EMPLEADO, NOMBRE, NROCUIL, ADICIONAL, FECINGRESO) VALUES "
                                   "('0001', 'PEREZ JUAN', '20123456789', '12345678SN', DATE '2020-03-01')"));
        other->Exec(QStringLiteral("INSERT INTO VALORES (EMPLEADO, VALORES1) VALUES ('0001', 1000.5)"));
        other->Exec(QStringLiteral("INSERT INTO LIQUIDAC (EMPLEADO, REGISTRO, CONCEPTOS) VALUES "
                                   "('0001', 1, X'0100ff')"));
        // The dialect's engine name is set before OpenDatabase, and the session test below expects
        // this open to produce a MySql-kind connection.
        company.session.dialect.engine = QStringLiteral("MYSQL");
        ASSERT_EQ(OpenDatabase(company.session, company.session.payrollDatabase, server->Settings()),
                  OpeningStatus::Opened)
            << (company.ui.messages.empty() ? std::string() : company.ui.messages.back().text.toStdString());
    }

    TestCompany company;
    std::unique_ptr<ScopedConnection> other;
};

TEST_F(MariaDbDataTest, RecordsetReadsTranslatedTextNumbersDatesAndBytes)
{
    // The query uses MID$ and LEFT$, so it only runs if the layer translates them for MySQL. With
    // ADICIONAL '12345678SN', character 9 is 'S'; the first five characters of 'PEREZ JUAN' give
    // 'PEREZ'.
    QString sql = QStringLiteral(
        "SELECT EMPLEADO.NOMBRE, EMPLEADO.FECINGRESO, VALORES.*, MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, "
        "LEFT$(EMPLEADO.NOMBRE,5) AS APELLIDO FROM (EMPLEADO INNER JOIN VALORES ON EMPLEADO.EMPLEADO = "
        "VALORES.EMPLEADO) WHERE EMPLEADO.EMPLEADO = '0001'");
    ResultSet rows;
    ASSERT_TRUE(OpenRecordset(company.session, rows, sql, company.session.payrollDatabase));
    EXPECT_EQ(rows.Text(QStringLiteral("NOMBRE")), QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(rows.Text(QStringLiteral("CONYUGEDGIANT")), QStringLiteral("S"));
    EXPECT_EQ(rows.Text(QStringLiteral("APELLIDO")), QStringLiteral("PEREZ"));
    // The date column has to come back as a QDate, not as text.
    EXPECT_EQ(rows.Value(QStringLiteral("FECINGRESO")), QVariant(QDate(2020, 3, 1)));
    EXPECT_EQ(rows.Value(QStringLiteral("VALORES1")), QVariant(1000.5));
    // VALORES.* brings in columns the insert left out, and those read as null.
    EXPECT_TRUE(rows.IsNull(QStringLiteral("VALORES120")));

    // Opening again on the same ResultSet replaces the previous rows.
    QString packed = QStringLiteral("SELECT * FROM LIQUIDAC");
    ASSERT_TRUE(OpenRecordset(company.session, rows, packed, company.session.payrollDatabase));
    // The blob, zero byte included, must come back as the same three bytes in a QByteArray,
    // neither cut short at the zero nor turned into text.
    EXPECT_EQ(rows.Value(QStringLiteral("CONCEPTOS")), QVariant(QByteArray("\x01\x00\xff", 3)));
    EXPECT_EQ(rows.Text(QStringLiteral("EMPLEADO")), QStringLiteral("0001"));
}

// The session the data layer prepares: literals cannot be escaped with "\\",
// over-long texts fail instead of being cut, and locks of other users give
// up after a second so that the lock-retry policy can wait them out.
TEST_F(MariaDbDataTest, SessionIsStrictWithoutBackslashEscapesAndShortLockWaits)
{
    EXPECT_EQ(company.session.payrollDatabase.kind, DatabaseKind::MySql);
    ResultSet rows;
    QString sql = QStringLiteral("SELECT @@SESSION.sql_mode AS MODO, @@SESSION.innodb_lock_wait_timeout AS FILAS, "
                                 "@@SESSION.lock_wait_timeout AS TABLAS");
    ASSERT_TRUE(OpenRecordset(company.session, rows, sql, company.session.payrollDatabase));
    // sql_mode is a comma-separated list that may hold other modes, so the test checks for the two
    // it needs rather than the whole string.
    const QStringList modes = rows.Text(QStringLiteral("MODO")).split(QLatin1Char(','));
    EXPECT_TRUE(modes.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"))) << modes.join(',').toStdString();
    EXPECT_TRUE(modes.contains(QStringLiteral("STRICT_ALL_TABLES"))) << modes.join(',').toStdString();
    EXPECT_EQ(rows.Number(QStringLiteral("FILAS")), 1);
    EXPECT_EQ(rows.Number(QStringLiteral("TABLAS")), 1);
}

TEST_F(MariaDbDataTest, SyntaxErrorIsReportedWithTheServersNumber)
{
    QString sql = QStringLiteral("UPDATE EMPLEADO SET WHERE");
    EXPECT_FALSE(ExecuteStatement(company.session, sql, company.session.payrollDatabase, QStringLiteral("Prueba")));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Prueba"));
    // The report names the driver, an empty SQL state and the server's native error number.
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("   (Origen: QMYSQL)\r\n"
                                                                    "   (Estado de SQL: )\r\n"
                                                                    "   (Error nativo: 1064)\r\n")))
        << company.ui.messages[0].text.toStdString();
    EXPECT_TRUE(company.LogText().contains(QStringLiteral("       SQL: UPDATE EMPLEADO SET WHERE\r\n")));
}

TEST_F(MariaDbDataTest, RefusedLogOnIsRetryableAndSilent)
{
    // The settings come from the running server, but the user doesn't exist there, so the server
    // refuses the logon.
    ConnectionSettings settings = server->Settings();
    settings.user = QStringLiteral("nadie");
    settings.password = QStringLiteral("clave");
    Connection slot(QStringLiteral("Prueba"));
    // A refused logon must be retryable, show no message, go only to the log and leave the slot
    // closed.
    EXPECT_EQ(OpenDatabase(company.session, slot, settings), OpeningStatus::NotOpenedRetryable);
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_TRUE(company.LogText().contains(
        QStringLiteral("       Operacion: Abrir Base de Datos Error Nro.:-2147217843  Descripcion: ")))
        << company.LogText().toStdString();
    EXPECT_FALSE(slot.IsOpen());
}

} // namespace
