/*
 * Runs the data layer against a PostgreSQL server provided by the test support, and is skipped
 * when the base fixture skips. Before each test the schema is created and filled with one
 * employee, one VALORES row and one LIQUIDAC row holding bytes. These rows go in through a second
 * connection, which later also holds locks and reads results back. The company session is then
 * opened as PostgreSQL 15. The tests cover the lock timeout set at opening, translated string
 * functions in a query, waiting out another user's row lock through the test clock, the SQL state
 * in error reports, and a refused log-on that stays silent until a read fails.
 */
#include "core/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "support/PostgreSqlServer.h"
#include "support/TestCompany.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class PostgreSqlDataTest : public PostgreSqlTest {
protected:
    void SetUp() override
    {
        PostgreSqlTest::SetUp();
        // Without a usable server, or after a skip, the rest of the setup must not run.
        if (HasFatalFailure() || IsSkipped())
            return;
        server->CreateSchema();
        other = server->Connect();
        other->Exec(QStringLiteral("INSERT INTO EMPLEADO (EMPLEADO, NOMBRE, NROCUIL, ADICIONAL, FECINGRESO) VALUES "
                                   "('0001', 'PEREZ JUAN', '20123456789', '12345678SN', DATE '2020-03-01')"));
        other->Exec(QStringLiteral("INSERT INTO VALORES (EMPLEADO, VALORES1) VALUES ('0001', 1000.5)"));
        other->Exec(QStringLiteral("INSERT INTO LIQUIDAC (EMPLEADO, REGISTRO, CONCEPTOS) VALUES "
                                   "('0001', 1, '\\x0100ff'::bytea)"));
        // The dialect is set before opening, so statements on this session are translated for
        // PostgreSQL.
        company.session.dialect.engine = QStringLiteral("POSTGRESQL");
        company.session.dialect.engineVersion = QStringLiteral("15");
        ASSERT_EQ(OpenDatabase(company.session, company.session.payrollDatabase, server->Settings()),
                  OpeningStatus::Opened)
            << (company.ui.messages.empty() ? std::string() : company.ui.messages.back().text.toStdString());
    }

    TestCompany company;
    // A separate connection acts as another user: it inserts rows, holds locks and checks what the
    // session wrote.
    std::unique_ptr<ScopedConnection> other;
};

TEST_F(PostgreSqlDataTest, OpensThroughTheSocketWithAShortLockTimeout)
{
    Connection& payroll = company.session.payrollDatabase;
    EXPECT_EQ(payroll.kind, DatabaseKind::PostgreSql);
    EXPECT_TRUE(company.ui.messages.empty());
    ResultSet rows;
    QString sql = QStringLiteral("SHOW lock_timeout");
    ASSERT_TRUE(OpenRecordset(company.session, rows, sql, payroll));
    // Opening sets lock_timeout to one second, so a locked row fails fast instead of blocking the
    // statement.
    EXPECT_EQ(rows.Text(QStringLiteral("lock_timeout")), QStringLiteral("1s"));
}

TEST_F(PostgreSqlDataTest, RecordsetReadsTranslatedTextNumbersDatesAndBytes)
{
    // MID$(ADICIONAL,9,1) on '12345678SN' gives "S", and LEFT$(NOMBRE,5) on 'PEREZ JUAN' gives
    // "PEREZ". This works only if both are translated for PostgreSQL.
    QString sql = QStringLiteral(
        "SELECT EMPLEADO.NOMBRE, EMPLEADO.FECINGRESO, VALORES.*, MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, "
        "LEFT$(EMPLEADO.NOMBRE,5) AS APELLIDO FROM (EMPLEADO INNER JOIN VALORES ON EMPLEADO.EMPLEADO = "
        "VALORES.EMPLEADO) WHERE EMPLEADO.EMPLEADO = '0001'");
    ResultSet rows;
    ASSERT_TRUE(OpenRecordset(company.session, rows, sql, company.session.payrollDatabase));
    EXPECT_EQ(rows.Text(QStringLiteral("NOMBRE")), QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(rows.Text(QStringLiteral("CONYUGEDGIANT")), QStringLiteral("S"));
    EXPECT_EQ(rows.Text(QStringLiteral("APELLIDO")), QStringLiteral("PEREZ"));
    EXPECT_EQ(rows.Value(QStringLiteral("FECINGRESO")).toDate(), QDate(2020, 3, 1));
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("VALORES1")), 1000.5);
    // VALORES.* brings every column, and the ones never filled read as null.
    EXPECT_TRUE(rows.IsNull(QStringLiteral("VALORES120")));

    QString packed = QStringLiteral("SELECT * FROM LIQUIDAC");
    ASSERT_TRUE(OpenRecordset(company.session, rows, packed, company.session.payrollDatabase));
    // The bytea literal with bytes 01 00 ff must come back as those three bytes, including the
    // zero.
    EXPECT_EQ(rows.Value(QStringLiteral("CONCEPTOS")).toByteArray(), QByteArray("\x01\x00\xff", 3));
}

TEST_F(PostgreSqlDataTest, StatementWaitsOutARowLockOfAnotherUser)
{
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN")));
    // The open transaction keeps the row locked, so the session's UPDATE hits the one-second lock
    // timeout.
    ASSERT_TRUE(other->Exec(QStringLiteral("SELECT * FROM EMPLEADO WHERE EMPLEADO = '0001' FOR UPDATE")));
    // onPause gets the number of pauses so far. Committing at the second pause frees the row, so
    // the statement succeeds after two waits, with no message and no log file.
    company.clock.onPause = [&](int pauses) {
        if (pauses == 2)
            other->Exec(QStringLiteral("COMMIT"));
    };
    QString sql = QStringLiteral("UPDATE EMPLEADO SET NOMBRE = 'GOMEZ ANA' WHERE EMPLEADO = '0001'");
    EXPECT_TRUE(ExecuteStatement(company.session, sql, company.session.payrollDatabase,
                                 QStringLiteral("Actualiza Datos Complementarios")));
    EXPECT_EQ(company.clock.pauseCount, 2);
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_FALSE(QFile::exists(company.FilePath(QStringLiteral("Qorv.log"))));
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT NOMBRE FROM EMPLEADO")).toString(), QStringLiteral("GOMEZ ANA"));
}

TEST_F(PostgreSqlDataTest, SyntaxErrorCarriesTheSqlState)
{
    // A malformed UPDATE. PostgreSQL reports SQLSTATE 42601 for a syntax error, and the driver
    // gives native error 0. Both must appear in the message and in the log line.
    QString sql = QStringLiteral("UPDATE EMPLEADO SET WHERE");
    EXPECT_FALSE(ExecuteStatement(company.session, sql, company.session.payrollDatabase, QStringLiteral("Prueba")));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("   (Origen: QPSQL)\r\n"
                                                                    "   (Estado de SQL: 42601)\r\n"
                                                                    "   (Error nativo: 0)\r\n")))
        << company.ui.messages[0].text.toStdString();
    EXPECT_TRUE(company.LogText().contains(
        QStringLiteral("       Origen: QPSQL  Estado de SQL: 42601   Error nativo: 0   Reintentos:  0 \r\n")));
}

TEST_F(PostgreSqlDataTest, RefusedLogOnIsRetryableAndSilent)
{
    ConnectionSettings settings = server->Settings();
    settings.user = QStringLiteral("nadie");
    Connection slot(QStringLiteral("Prueba"));
    // An unknown user makes the opening retryable. It shows nothing to the user and only writes a
    // log entry with zero retries.
    EXPECT_EQ(OpenDatabase(company.session, slot, settings), OpeningStatus::NotOpenedRetryable);
    EXPECT_TRUE(company.ui.messages.empty());
    const QString log = company.LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("       Operacion: Abrir Base de Datos Error Nro.:-2147217843  "
                                            "Descripcion: ")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Reintentos:  0 \r\n\r\n")));
    EXPECT_FALSE(slot.IsOpen());
}

// The refused log-on is silent at the opening; the read that then fails on
// the closed connection says why (the log's first line of the cause), naming
// the server and the database, in its one report.
TEST_F(PostgreSqlDataTest, AReadAfterARefusedLogOnNamesTheServerAndTheCause)
{
    ConnectionSettings settings = server->Settings();
    settings.user = QStringLiteral("nadie");
    settings.password = QStringLiteral("equivocada");
    Connection slot(QStringLiteral("Prueba"));
    ASSERT_EQ(OpenDatabase(company.session, slot, settings), OpeningStatus::NotOpenedRetryable);
    ASSERT_TRUE(company.ui.messages.empty());

    ResultSet rows;
    QString sql = QStringLiteral("SELECT * FROM EMPLEADO");
    // The read on the never-opened connection ends the program with error 3709. Its one message
    // names host, port, database and the user, but never the password, which is also absent from
    // the log.
    EXPECT_THROW(OpenRecordset(company.session, rows, sql, slot), ProgramEnded);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const QString text = company.ui.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error Nº: 3709\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No se abrió la base de datos de Sueldos en el servidor '%1:%2' (base "
                                             "'%3'): ")
                                  .arg(server->host)
                                  .arg(server->port)
                                  .arg(server->database)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nadie"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("equivocada"))) << "the password is never shown";
    EXPECT_FALSE(company.LogText().contains(QStringLiteral("equivocada")));
}

} // namespace
