/*
 * Tests how OpenRecordset, OpenTablesQuery and ExecuteStatement wait out locks, translate their
 * SQL and report failures, against a TestCompany whose clock and UI are fakes. A second SQLite
 * connection from OtherUser takes a lock on one of the company's files. The clock's onPause
 * callback gets the running pause count and can release that lock at a chosen pause, so a test
 * sets how long a lock lasts with no real waiting. Each test then checks the pause count and
 * paused time, the messages the UI recorded, the error log text, and whether the program was ended
 * through ProgramEnded and endProgramStatus.
 */
#include "data/QueryExecution.h"
#include "core/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "support/ScopedConnection.h"
#include "support/TestCompany.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Expected notice for a statement still blocked after three minutes. A read blocked as long shows
// the same notice with a different last phrase.
const QString kNotice = QStringLiteral("Pasaron 3 minutos y hay registros bloqueados por otra terminal, oprima "
                                       "Aceptar para volver a intentar la actualización.");

class QueryExecutionTest : public ::testing::Test {
protected:
    // Seeds one employee with value slot 1 set to 1000.5 and the QV00100 parameter row, so each
    // read below that selects everything returns exactly one row.
    QueryExecutionTest()
    {
        EmployeeRecord employee;
        employee.code = QStringLiteral("0001");
        employee.name = QStringLiteral("PEREZ JUAN");
        employee.cuil = QStringLiteral("20123456789");
        employee.additional = QStringLiteral("12345678SN");
        // Slot 1 reads back as column VALORES1, and VALORES2 stays null, as the recordset test
        // shows.
        company.AddEmployee(employee, {{1, 1000.5}});
        company.SetParameter(QStringLiteral("QV00100"), QStringLiteral("EMPRESA DE PRUEBA"));
    }

    // A second user of one of the company's files.
    std::unique_ptr<ScopedConnection> OtherUser(const QString& fileName)
    {
        // A connection of its own on the same file, so its transactions block the company's
        // connection as another terminal's would.
        auto other = std::make_unique<ScopedConnection>(QStringLiteral("QSQLITE"));
        other->db.setDatabaseName(company.FilePath(fileName));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(other->db.open());
        return other;
    }

    // The first line expected for each log entry. It is built from ComputerName() and
    // NetworkUserName() so it matches on any machine. Its time matches only while the fake clock
    // has not moved; tests that pause replace it with the clock's time.
    QString LogHeader() const
    {
        return QStringLiteral("6.0.4 15/03/2024 10:20:30 Usuario: PRUEBA01 PC Name: ") + ComputerName()
               + QStringLiteral(" Usuario de red: ") + NetworkUserName() + QStringLiteral("\r\n");
    }

    TestCompany company;
    // A reference into company, so company must stay declared first: members are initialized in
    // declaration order.
    RunContext& context = company.context;
};

// Both databases are tried in turn. The other user holds an exclusive lock until the second pause,
// so each read must succeed after two 2000 ms pauses, with no message and no log file.
TEST_F(QueryExecutionTest, ShortLocksAreWaitedOutWithoutAWord)
{
    struct Read {
        const char* file;
        std::function<bool(ResultSet&)> open;
    };
    const Read reads[] = {
        {"NOMINA.DB",
         [&](ResultSet& rows) {
             QString sql = QStringLiteral("SELECT * FROM EMPLEADO");
             return OpenRecordset(context.company, rows, sql, context.company.payrollDatabase);
         }},
        {"TABLAS.MDB",
         [&](ResultSet& rows) {
             return OpenTablesQuery(context.company, rows,
                                    QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE = 'QV00100'"));
         }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.file);
        auto other = OtherUser(QString::fromLatin1(read.file));
        ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The clock is shared by both loop passes, so its counters are reset to measure each read
        // alone.
        company.clock.pauseCount = 0;
        company.clock.pausedMilliseconds = 0;
        // The callback gets the count that includes the pause just taken, so committing at 2 ends
        // the wait with pauseCount at 2.
        company.clock.onPause = [&](int pauses) {
            if (pauses == 2)
                other->Exec(QStringLiteral("COMMIT"));
        };
        ResultSet rows;
        EXPECT_TRUE(read.open(rows));
        EXPECT_EQ(company.clock.pauseCount, 2);
        EXPECT_EQ(company.clock.pausedMilliseconds, 4000);
        EXPECT_EQ(rows.RecordCount(), 1);
        EXPECT_TRUE(company.ui.messages.empty());
        EXPECT_FALSE(QFile::exists(company.FilePath(QStringLiteral("Qorv.log"))));
        // The callback captures other, which is destroyed at the end of this pass, so it is
        // cleared before that happens.
        company.clock.onPause = nullptr;
    }
}

// A lock that lasts: the read goes on waiting, and tells the user every
// three minutes why nothing happens.
TEST_F(QueryExecutionTest, LongLocksOnAReadAreToldEveryThreeMinutes)
{
    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // 200 pauses of 2 s: 400 s, two notices.
    company.clock.onPause = [&](int pauses) {
        if (pauses == 200)
            other->Exec(QStringLiteral("COMMIT"));
    };
    ResultSet rows;
    QString sql = QStringLiteral("SELECT * FROM EMPLEADO");
    EXPECT_TRUE(OpenRecordset(context.company, rows, sql, context.company.payrollDatabase));
    // With notices at 180 s and 360 s, 400 s of waiting gives exactly two.
    ASSERT_EQ(company.ui.messages.size(), 2u);
    for (const auto& message : company.ui.messages) {
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.title, QStringLiteral("Armar Recordset"));
        EXPECT_EQ(message.text, QStringLiteral("Pasaron 3 minutos y hay registros bloqueados por otra terminal, oprima "
                                               "Aceptar para volver a intentar la lectura."));
    }
    // A read that outlasts a long lock and then succeeds does not end the program.
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
}

TEST_F(QueryExecutionTest, AWaitLimitGivesUpWithTheNotice)
{
    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // With 2-second pauses, a 30-second limit means 15 pauses before giving up, which the 30000 ms
    // check below confirms for the read.
    context.company.lockWaitLimitSeconds = 30;

    // A statement gives up and returns false.
    QString statement = QStringLiteral("UPDATE EMPLEADO SET NOMBRE = 'X'");
    EXPECT_FALSE(
        ExecuteStatement(context.company, statement, context.company.payrollDatabase, QStringLiteral("Prueba")));
    // Only the give-up message is shown, not the three-minute notice, since the limit is reached
    // first.
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(
        company.ui.messages[0].text.endsWith(QStringLiteral("se abandona la actualización (límite de espera).")));

    // A read gives up and ends the program, as a failed read does.
    company.ui.messages.clear();
    // Reset so the paused time below counts only the read's wait, not the statement's.
    company.clock.pausedMilliseconds = 0;
    ResultSet rows;
    QString sql = QStringLiteral("SELECT * FROM EMPLEADO");
    EXPECT_THROW(OpenRecordset(context.company, rows, sql, context.company.payrollDatabase), ProgramEnded);
    EXPECT_EQ(company.ui.endProgramStatus.value_or(0), 1);
    // The read waits the full limit, just as the statement did, before ending the program.
    EXPECT_EQ(company.clock.pausedMilliseconds, 30000);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].text,
              QStringLiteral("Pasaron 30 segundos y hay registros bloqueados por otra terminal: se abandona la lectura "
                             "(límite de espera)."));
    // Releases the lock the other connection still holds.
    other->Exec(QStringLiteral("COMMIT"));
}

TEST_F(QueryExecutionTest, StatementWaitsOutAWriteLock)
{
    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    // BEGIN IMMEDIATE takes SQLite's write lock: others may still read, but the UPDATE must wait
    // until the commit at the third pause.
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN IMMEDIATE")));
    company.clock.onPause = [&](int pauses) {
        if (pauses == 3)
            other->Exec(QStringLiteral("COMMIT"));
    };
    QString sql = QStringLiteral("UPDATE EMPLEADO SET NOMBRE = 'GOMEZ ANA' WHERE EMPLEADO = '0001'");
    EXPECT_TRUE(ExecuteStatement(context.company, sql, context.company.payrollDatabase, QStringLiteral("Actualiza")));
    EXPECT_EQ(company.clock.pauseCount, 3);
    EXPECT_TRUE(company.ui.messages.empty());
    // The update is seen from the other connection, so it was committed and not left pending.
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT NOMBRE FROM EMPLEADO")).toString(), QStringLiteral("GOMEZ ANA"));
}

TEST_F(QueryExecutionTest, StatementBlockedSevenMinutesShowsTheNoticeEveryThreeMinutes)
{
    // Our own connection gives up at once, so that the 210 attempts of seven
    // minutes of 2-second waits cost no real time.
    ASSERT_TRUE(TestCompany::Exec(context.company.payrollDatabase, QStringLiteral("PRAGMA busy_timeout = 0")));
    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN IMMEDIATE")));
    std::vector<int> noticeAfterPause;
    size_t seen = 0;
    company.clock.onPause = [&](int pauses) {
        if (company.ui.messages.size() > seen) {
            seen = company.ui.messages.size();
            // The notice is shown before the pause that follows it, so pauses - 1 is the number of
            // waits already done when it appeared.
            noticeAfterPause.push_back(pauses - 1);
        }
        if (pauses == 210)
            other->Exec(QStringLiteral("COMMIT"));
    };
    QString sql = QStringLiteral("DELETE FROM VALORES");
    EXPECT_TRUE(
        ExecuteStatement(context.company, sql, context.company.payrollDatabase, QStringLiteral("Actualiza Tablas")));
    EXPECT_EQ(company.clock.pauseCount, 210);
    // A little more than 3 minutes (91 waits, 182 s), then 3 minutes after
    // the notice was dismissed.
    EXPECT_EQ(noticeAfterPause, (std::vector<int>{91, 182}));
    ASSERT_EQ(company.ui.messages.size(), 2u);
    for (const auto& message : company.ui.messages) {
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.title, QStringLiteral("Actualiza Tablas"));
        EXPECT_EQ(message.text, kNotice);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
    // Rows deleted after the long wait are gone as seen by the other connection.
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM VALORES")).toInt(), 0);
    // A statement that finally succeeds writes no log entry, however long it waited.
    EXPECT_FALSE(QFile::exists(company.FilePath(QStringLiteral("Qorv.log"))));
}

TEST_F(QueryExecutionTest, StatementFailingAfterFourLockWaitsLogsTheRetries)
{
    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN IMMEDIATE")));
    // The table is dropped inside the other user's transaction, so once that commits at the fourth
    // pause the retried DELETE fails with no such table.
    ASSERT_TRUE(other->Exec(QStringLiteral("DROP TABLE LIQUIDAP")));
    company.clock.onPause = [&](int pauses) {
        if (pauses == 4)
            other->Exec(QStringLiteral("COMMIT"));
    };
    QString sql = QStringLiteral("DELETE FROM LIQUIDAP WHERE EMPLEADO = '0001'");
    EXPECT_FALSE(ExecuteStatement(context.company, sql, context.company.payrollDatabase,
                                  QStringLiteral("Actualiza Datos Complementarios")));
    EXPECT_EQ(company.clock.pauseCount, 4);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const auto& message = company.ui.messages.front();
    EXPECT_EQ(message.icon, MessageIcon::Critical);
    EXPECT_EQ(message.title, QStringLiteral("Actualiza Datos Complementarios"));
    EXPECT_EQ(message.text, QStringLiteral("Error Nº: -2147467259\r\n"
                                           "   no such table: LIQUIDAP\r\n"
                                           "   (Origen: QSQLITE)\r\n"
                                           "   (Estado de SQL: )\r\n"
                                           "   (Error nativo: 1)\r\n"));
    // Four pauses moved the fake clock, so the header's fixed time is swapped for the clock's
    // current time.
    const QString clockTime = company.clock.now.toString(QStringLiteral("HH:mm:ss"));
    // The entry records the four retries, the operation name and the SQL exactly as run.
    EXPECT_EQ(company.LogText(),
              LogHeader().replace(QStringLiteral("10:20:30"), clockTime)
                  + QStringLiteral("       Operacion: Actualiza Datos Complementarios Error Nro.:-2147467259  "
                                   "Descripcion: no such table: LIQUIDAP\r\n"
                                   "       Origen: QSQLITE  Estado de SQL:    Error nativo: 1   Reintentos:  4 \r\n"
                                   "       SQL: DELETE FROM LIQUIDAP WHERE EMPLEADO = '0001'\r\n"
                                   "\r\n"));
    // A failing statement reports and returns false without ending the program.
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
}

TEST_F(QueryExecutionTest, SyntaxErrorInARecordsetEndsTheProgram)
{
    QString sql = QStringLiteral("SELECT MID$(NOMBRE,1,2) AS X FROM EMPLEADO WHERE");
    ResultSet rows;
    // OpenRecordset takes the SQL by reference and rewrites it in place: MID$ becomes SUBSTR with
    // a leading blank, as the next check shows.
    EXPECT_THROW(OpenRecordset(context.company, rows, sql, context.company.payrollDatabase), ProgramEnded);
    const QString translated = QStringLiteral("SELECT  SUBSTR(NOMBRE,1,2) AS X FROM EMPLEADO WHERE");
    EXPECT_EQ(sql, translated);
    EXPECT_EQ(company.ui.endProgramStatus, 1);
    // Ending the program after a failed read closes both databases and leaves the result set
    // closed.
    EXPECT_FALSE(context.company.payrollDatabase.IsOpen());
    EXPECT_FALSE(context.company.localTablesDatabase.IsOpen());
    EXPECT_FALSE(rows.IsOpen());
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Armar Recordset"));
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("Error Nº: -2147467259\r\n"
                                                          "   incomplete input\r\n"
                                                          "   (Origen: QSQLITE)\r\n"
                                                          "   (Estado de SQL: )\r\n"
                                                          "   (Error nativo: 1)\r\n"));
    // No pause happened, so the header's fixed time is the clock's time. The log carries the
    // translated text and zero retries.
    EXPECT_EQ(company.LogText(),
              LogHeader()
                  + QStringLiteral("       Operacion: Armar Recordset Error Nro.:-2147467259  Descripcion: "
                                   "incomplete input\r\n"
                                   "       Origen: QSQLITE  Estado de SQL:    Error nativo: 1   "
                                   "Reintentos:  0 \r\n"
                                   "       SQL: ")
                  + translated + QStringLiteral("\r\n\r\n"));
}

TEST_F(QueryExecutionTest, ThreeErrorsGiveThreeEntriesThreeBoxesAndOneEmptyLine)
{
    QList<DatabaseError> errors;
    for (int i = 1; i <= 3; ++i) {
        DatabaseError error;
        error.number = -2147467259;
        error.description = QStringLiteral("Error %1").arg(i);
        error.source = QStringLiteral("Proveedor");
        error.sqlState = QStringLiteral("S%1").arg(i);
        error.nativeError = QString::number(-i);
        errors << error;
    }
    // Three errors passed with a retry count of 2. Each gets its own box and its own log entry
    // with a full header.
    ReportDatabaseFailure(context.company, errors, false, QStringLiteral("Actualiza Tablas"),
                          QStringLiteral("UPDATE X"), 2);
    ASSERT_EQ(company.ui.messages.size(), 3u);
    QString expectedLog;
    for (int i = 1; i <= 3; ++i) {
        const auto& message = company.ui.messages[static_cast<size_t>(i - 1)];
        EXPECT_EQ(message.title, QStringLiteral("Actualiza Tablas"));
        EXPECT_EQ(message.text, QStringLiteral("Error Nº: -2147467259\r\n   Error %1\r\n   (Origen: Proveedor)\r\n"
                                               "   (Estado de SQL: S%1)\r\n   (Error nativo: -%1)\r\n")
                                    .arg(i));
        expectedLog += LogHeader()
                       + QStringLiteral("       Operacion: Actualiza Tablas Error Nro.:-2147467259  Descripcion: "
                                        "Error %1\r\n"
                                        "       Origen: Proveedor  Estado de SQL: S%1   Error nativo: -%1   "
                                        "Reintentos:  2 \r\n"
                                        "       SQL: UPDATE X\r\n")
                             .arg(i);
    }
    // Only one blank line closes the whole report, after the last entry, not one per error.
    EXPECT_EQ(company.LogText(), expectedLog + QStringLiteral("\r\n"));
}

TEST_F(QueryExecutionTest, BlankOperationIsNamedExecute)
{
    QString sql = QStringLiteral("UPDATE NOEXISTE SET A = 1");
    // An operation name made only of blanks is replaced by Execute in both the box title and the
    // log.
    EXPECT_FALSE(ExecuteStatement(context.company, sql, context.company.payrollDatabase, QStringLiteral("   ")));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Execute"));
    EXPECT_TRUE(company.LogText().contains(QStringLiteral("       Operacion: Execute Error Nro.:-2147467259  ")));
    EXPECT_TRUE(context.company.payrollDatabase.IsOpen()); // a failed statement does not end the program
}

TEST_F(QueryExecutionTest, UnwritableLogStillShowsTheReport)
{
    // A data directory that does not exist, so the log file cannot be opened.
    context.company.dataDirectory = company.FilePath(QStringLiteral("no existe")) + QLatin1Char('\\');
    QString sql = QStringLiteral("UPDATE NOEXISTE SET A = 1");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(
        ExecuteStatement(context.company, sql, context.company.payrollDatabase, QStringLiteral("Actualiza Tablas")));
    // When the log cannot be written, the failure and the entry's SQL go to standard error, and
    // the box is still shown.
    const std::string output = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("no such table: NOEXISTE")));
    EXPECT_NE(output.find("No se pudo escribir el registro de errores"), std::string::npos) << output;
    EXPECT_NE(output.find("SQL: UPDATE NOEXISTE SET A = 1"), std::string::npos) << output;
}

TEST_F(QueryExecutionTest, TranslationFailureIsARunTimeErrorOfTheOperation)
{
    // LEFT$ with a single argument cannot be translated, so the failure comes from translation
    // before any SQL reaches the database.
    QString statement = QStringLiteral("UPDATE EMPLEADO SET NOMBRE = LEFT$(NOMBRE)");
    EXPECT_FALSE(
        ExecuteStatement(context.company, statement, context.company.payrollDatabase, QStringLiteral("Actualiza")));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    // A translation failure reports error 5 with its source only; the box has no SQL-state or
    // native-error lines.
    const QString report = QStringLiteral("Error Nº: 5\r\n"
                                          "   Llamada a procedimiento o argumento no válidos\r\n"
                                          "   (Origen: Ganancias)\r\n");
    EXPECT_EQ(company.ui.messages[0].text, report);
    // In the log those fields stay present but empty.
    EXPECT_TRUE(company.LogText().contains(
        QStringLiteral("       Origen: Ganancias  Estado de SQL:    Error nativo:    Reintentos:  0 \r\n")));

    QString query = QStringLiteral("SELECT RIGHT$(NOMBRE FROM EMPLEADO");
    ResultSet rows;
    // The same kind of failure on a read ends the program, like any failed read.
    EXPECT_THROW(OpenRecordset(context.company, rows, query, context.company.payrollDatabase), ProgramEnded);
    ASSERT_EQ(company.ui.messages.size(), 2u);
    EXPECT_EQ(company.ui.messages[1].title, QStringLiteral("Armar Recordset"));
    EXPECT_EQ(company.ui.messages[1].text, report);
    EXPECT_EQ(company.ui.endProgramStatus, 1);
}

TEST_F(QueryExecutionTest, ReadOnAConnectionThatIsNotOpenEndsTheProgram)
{
    // With the tables database closed, the read fails before reaching SQLite.
    CloseDatabase(context.company.localTablesDatabase);
    ResultSet rows;
    EXPECT_THROW(OpenTablesQuery(context.company, rows, QStringLiteral("SELECT * FROM TABLASS")), ProgramEnded);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error Nº: 3709\r\n")));
    // Error 3709 reports no SQL-state line, and ending the program also closes the payroll
    // database.
    EXPECT_FALSE(company.ui.messages[0].text.contains(QStringLiteral("Estado de SQL")));
    EXPECT_EQ(company.ui.endProgramStatus, 1);
    EXPECT_FALSE(context.company.payrollDatabase.IsOpen());
}

TEST_F(QueryExecutionTest, RecordsetRunsTheTranslatedJetFunctionsOnSqlite)
{
    QString sql =
        QStringLiteral("SELECT EMPLEADO.EMPLEADO, RIGHT$(NROCUIL,1) AS DIGITO, MID$(ADICIONAL,9,1) AS CONYUGE, "
                       "LEFT$(NOMBRE,5) AS APELLIDO, VALORES.* FROM EMPLEADO INNER JOIN VALORES ON "
                       "EMPLEADO.EMPLEADO = VALORES.EMPLEADO WHERE EMPLEADO.EMPLEADO = '0001'");
    ResultSet rows;
    // The seeded CUIL ends in 9, and character 9 of the seeded additional field is S. The name's
    // first five characters are checked as APELLIDO.
    ASSERT_TRUE(OpenRecordset(context.company, rows, sql, context.company.payrollDatabase));
    // RIGHT$(X,1) becomes SUBSTR(X,LEN(X)- 0,1): the start is the length minus one less than the
    // count.
    EXPECT_TRUE(sql.contains(QStringLiteral(" SUBSTR(NROCUIL,LEN(NROCUIL)- 0,1)")));
    // Column names are looked up without regard to case, so digito finds DIGITO.
    EXPECT_EQ(rows.Text(QStringLiteral("digito")), QStringLiteral("9"));
    EXPECT_EQ(rows.Text(QStringLiteral("CONYUGE")), QStringLiteral("S"));
    EXPECT_EQ(rows.Text(QStringLiteral("APELLIDO")), QStringLiteral("PEREZ"));
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("VALORES1")), 1000.5);
    EXPECT_TRUE(rows.IsNull(QStringLiteral("VALORES2")));

    QString none = QStringLiteral("SELECT * FROM EMPLEADO WHERE EMPLEADO = 'X'");
    // A query with no rows returns false, yet the set stays open and nothing is reported; false is
    // not a failure.
    EXPECT_FALSE(OpenRecordset(context.company, rows, none, context.company.payrollDatabase));
    EXPECT_TRUE(rows.IsOpen());
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(QueryExecutionTest, StatementOnTheTablesDatabaseRuns)
{
    QString sql = QStringLiteral("UPDATE TABLASS SET VALOR = 2 WHERE CLAVE = 'QV00100'");
    EXPECT_TRUE(ExecuteStatement(context.company, sql, context.company.localTablesDatabase,
                                 QStringLiteral("Actualiza Tablas")));
    ResultSet rows;
    ASSERT_TRUE(OpenTablesQuery(context.company, rows, QStringLiteral("SELECT VALOR FROM TABLASS")));
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("VALOR")), 2);
    EXPECT_TRUE(company.ui.messages.empty());
}

// A read with bound values is prepared once and kept for the next read of
// the same text: each read still sees the rows as they are then, and
// between reads the kept statement holds no lock that would keep another
// terminal from writing.
TEST_F(QueryExecutionTest, KeptStatementsReadTheRowsAsTheyAreAndLockNothingBetweenReads)
{
    const QString text = QStringLiteral("SELECT NOMBRE FROM EMPLEADO WHERE EMPLEADO = ?");
    const auto nameOf = [&](const QString& code) {
        // Copied each time because OpenRecordset may rewrite its SQL argument in place. An empty
        // QString stands for no matching row.
        QString sql = text;
        ResultSet rows;
        return OpenRecordset(context.company, rows, sql, QVariantList{code}, context.company.payrollDatabase)
                   ? rows.Text(QStringLiteral("NOMBRE"))
                   : QString();
    };
    EXPECT_EQ(nameOf(QStringLiteral("0001")), QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(nameOf(QStringLiteral("9999")), QString());

    auto other = OtherUser(QStringLiteral("NOMINA.DB"));
    // Reset so the check below counts only waits caused by this part.
    company.clock.pauseCount = 0;
    // The exclusive lock can only be taken if the kept statement holds no read lock on the file.
    ASSERT_TRUE(other->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(
        other->Exec(QStringLiteral("UPDATE EMPLEADO SET NOMBRE = 'PEREZ JUAN CARLOS' WHERE EMPLEADO = '0001'")));
    ASSERT_TRUE(other->Exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(nameOf(QStringLiteral("0001")), QStringLiteral("PEREZ JUAN CARLOS"));
    EXPECT_EQ(company.clock.pauseCount, 0) << "no lock waited out";

    // A new opening of the database drops what was kept on the old one.
    CloseDatabase(context.company.payrollDatabase);
    // The kept statement is looked up under its translated text, which is the key it was stored
    // under.
    EXPECT_EQ(context.company.payrollDatabase.PreparedStatement(TranslateSql(text, context.company.dialect)), nullptr);
    EXPECT_TRUE(company.ui.messages.empty());
}

// A kept statement that selects every column meets a table changed by
// another terminal between two reads: the second read gives the table as it
// is then (the statement is prepared again), never a crash or a row of the
// old shape.
TEST_F(QueryExecutionTest, KeptStatementsFollowATableChangedByAnotherTerminal)
{
    struct Case {
        const char* name;
        const char* change;
        QStringList columnsAfter;
    };
    const Case cases[] = {
        {"a column added",
         "ALTER TABLE KEPT ADD COLUMN ZZ1 DOUBLE",
         {QStringLiteral("CODIGO"), QStringLiteral("VALOR"), QStringLiteral("ZZ1")}},
        {"two columns added",
         "ALTER TABLE KEPT ADD COLUMN ZZ1 DOUBLE; ALTER TABLE KEPT ADD COLUMN ZZ2 TEXT",
         {QStringLiteral("CODIGO"), QStringLiteral("VALOR"), QStringLiteral("ZZ1"), QStringLiteral("ZZ2")}},
        {"a column dropped", "ALTER TABLE KEPT DROP COLUMN VALOR", {QStringLiteral("CODIGO")}},
        {"a column renamed",
         "ALTER TABLE KEPT RENAME COLUMN VALOR TO IMPORTE",
         {QStringLiteral("CODIGO"), QStringLiteral("IMPORTE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is recreated for each case, so each case starts from the two-column shape.
        ASSERT_TRUE(TestCompany::Exec(context.company.payrollDatabase, QStringLiteral("DROP TABLE IF EXISTS KEPT")));
        ASSERT_TRUE(TestCompany::Exec(context.company.payrollDatabase,
                                      QStringLiteral("CREATE TABLE KEPT (CODIGO TEXT, VALOR DOUBLE)")));
        ASSERT_TRUE(TestCompany::Exec(context.company.payrollDatabase,
                                      QStringLiteral("INSERT INTO KEPT VALUES ('0001', 1.5), ('0002', 2.5)")));
        const auto read = [&](const QString& code, ResultSet& rows) {
            QString sql = QStringLiteral("SELECT * FROM KEPT WHERE CODIGO = ?");
            return OpenRecordset(context.company, rows, sql, QVariantList{code}, context.company.payrollDatabase);
        };
        ResultSet rows;
        ASSERT_TRUE(read(QStringLiteral("0001"), rows));
        ASSERT_EQ(rows.Columns(), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("VALOR")}));

        auto other = OtherUser(QStringLiteral("NOMINA.DB"));
        // Cases with two changes list them separated by "; ", and each is run as its own
        // statement.
        for (const QString& statement : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
            ASSERT_TRUE(other->Exec(statement));

        ASSERT_TRUE(read(QStringLiteral("0002"), rows));
        EXPECT_EQ(rows.Columns(), c.columnsAfter);
        EXPECT_EQ(rows.Text(QStringLiteral("CODIGO")), QStringLiteral("0002"));
        // Only the cases that add columns end with a new column, which is null. In the drop and
        // rename cases the last column holds 0002 or 2.5, so it must not be null.
        EXPECT_EQ(rows.Value(c.columnsAfter.last()).isNull(), c.columnsAfter.size() > 2) << "added columns are null";
        EXPECT_TRUE(company.ui.messages.empty());
    }
}

// A kept statement that fails for another reason than a lock is prepared
// again once before the failure is told: the failure is told once, and the
// kept text runs again afterwards.
TEST_F(QueryExecutionTest, AFailingKeptStatementIsToldOnceAndRunsAgainAfterwards)
{
    ASSERT_TRUE(TestCompany::Exec(context.company.payrollDatabase,
                                  QStringLiteral("CREATE TABLE UNICO (CODIGO TEXT PRIMARY KEY, VALOR DOUBLE)")));
    const auto insert = [&](const QString& code) {
        QString sql = QStringLiteral("INSERT INTO UNICO (CODIGO, VALOR) VALUES (?, 1)");
        return ExecuteStatement(context.company, sql, QVariantList{code}, context.company.payrollDatabase,
                                QStringLiteral("Alta"));
    };
    ASSERT_TRUE(insert(QStringLiteral("A")));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        company.ui.messages.clear();
        // The second insert of key A breaks the primary key. Each attempt must produce exactly one
        // message, even though the kept statement is prepared again first.
        EXPECT_FALSE(insert(QStringLiteral("A")));
        ASSERT_EQ(company.ui.messages.size(), 1u);
        EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("UNIQUE")))
            << company.ui.messages[0].text.toStdString();
    }
    company.ui.messages.clear();
    EXPECT_TRUE(insert(QStringLiteral("B")));
    EXPECT_TRUE(company.ui.messages.empty());
    // Two log entries, one per failed attempt, so preparing again does not log the failure twice.
    EXPECT_EQ(company.LogText().count(QStringLiteral("Operacion: Alta")), 2);
}

} // namespace
