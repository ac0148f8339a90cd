/*
 * Tests the error report text, the error log writer and the Windows-1252 codec. ErrorReport turns
 * a DatabaseError into CR LF lines indented three blanks, optional parts appearing only when set.
 * ErrorLog, built over a CompanySession, appends to Qorv.log in the data directory: a header with
 * version, clock time, user code and machine names, then operation, source and optional SQL lines,
 * all encoded as Windows-1252. Each test closes the log's block before reading the file. Control
 * characters in any value are written escaped, so no value can begin a line.
 */
#include "data/ErrorLog.h"
#include "core/Configuration.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include "engine/parameters/CompanySession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NumericPrintItem, BlankOrSignThenDigitsThenBlank)
{
    // A blank stands where a minus sign would go and another follows the digits. So 5 gives " 5 ",
    // and a negative number puts its sign in the leading place.
    EXPECT_EQ(NumericPrintItem(5), QStringLiteral(" 5 "));
    EXPECT_EQ(NumericPrintItem(0), QStringLiteral(" 0 "));
    EXPECT_EQ(NumericPrintItem(-2147467259), QStringLiteral("-2147467259 "));
    EXPECT_EQ(NumericPrintItem(2147483647), QStringLiteral(" 2147483647 "));
}

TEST(ErrorReport, FullReportOfAnErrorOfTheCollection)
{
    DatabaseError error;
    error.number = -2147467259;
    error.description = QStringLiteral("near \"FROM\": syntax error");
    error.source = QStringLiteral("QSQLITE");
    error.sqlState = QStringLiteral("42000");
    error.nativeError = QStringLiteral("1");
    // With the second argument true, the SQL state and native error lines follow the source.
    EXPECT_EQ(ErrorReport(error, true), QStringLiteral("Error Nº: -2147467259\r\n"
                                                       "   near \"FROM\": syntax error\r\n"
                                                       "   (Origen: QSQLITE)\r\n"
                                                       "   (Estado de SQL: 42000)\r\n"
                                                       "   (Error nativo: 1)\r\n"));
}

TEST(ErrorReport, RunTimeErrorWithoutSqlStateAndWithHelpFile)
{
    DatabaseError error;
    error.number = 5;
    error.description = QStringLiteral("Llamada a procedimiento o argumento no válidos");
    error.source = QStringLiteral("Ganancias");
    error.sqlState = QStringLiteral("ignored");
    // With false, the SQL state is left out even though it is set.
    EXPECT_EQ(ErrorReport(error, false), QStringLiteral("Error Nº: 5\r\n"
                                                        "   Llamada a procedimiento o argumento no válidos\r\n"
                                                        "   (Origen: Ganancias)\r\n"));
    // Help file and help context lines appear once a help file is set.
    error.helpFile = QStringLiteral("C:\\AYUDA.HLP");
    error.helpContext = 1000440;
    EXPECT_EQ(ErrorReport(error, false), QStringLiteral("Error Nº: 5\r\n"
                                                        "   Llamada a procedimiento o argumento no válidos\r\n"
                                                        "   (Origen: Ganancias)\r\n"
                                                        "   (Archivo de Ayuda: C:\\AYUDA.HLP)\r\n"
                                                        "   (Contexto de Ayuda: 1000440)\r\n"));
}

class ErrorLogTest : public ::testing::Test {
protected:
    // The clock is fixed so the header line carries a known date and time.
    ErrorLogTest() : context(ui, clock)
    {
        context.dataDirectory = directory.path() + QLatin1Char('\\');
        context.userCode = QStringLiteral("ABCDEFGHIJ");
        clock.now = QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9));
    }

    QByteArray LogBytes() const
    {
        QFile file(directory.filePath(QStringLiteral("Qorv.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString FirstLine() const
    {
        // The user code is cut to its first eight characters, ABCDEFGHIJ giving ABCDEFGH. The date
        // reads day/month/year.
        return QStringLiteral("6.0.4 05/01/2024 07:08:09 Usuario: ABCDEFGH PC Name: ") + ComputerName()
               + QStringLiteral(" Usuario de red: ") + NetworkUserName() + QStringLiteral("\r\n");
    }

    QTemporaryDir directory;
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context;
};

TEST_F(ErrorLogTest, EntryWithSqlTextInWindows1252)
{
    {
        ErrorLog log(context);
        log.LogDatabaseError(-2147467259, QStringLiteral("Descripción del error"), QStringLiteral("Armar Recordset"),
                             QStringLiteral("SELECT * FROM T WHERE A = 'O\u2019Brien'"), QStringLiteral("QSQLITE"),
                             QString(), QStringLiteral("1"), 0);
        log.WriteEmptyLine();
    }
    const QString expected = FirstLine()
                             + QStringLiteral("       Operacion: Armar Recordset Error Nro.:-2147467259  Descripcion: "
                                              "Descripción del error\r\n"
                                              "       Origen: QSQLITE  Estado de SQL:    Error nativo: 1   "
                                              "Reintentos:  0 \r\n"
                                              "       SQL: SELECT * FROM T WHERE A = 'O\u2019Brien'\r\n"
                                              "\r\n");
    // The whole file must equal the encoded text, so nothing else is written before or after the
    // entry.
    EXPECT_EQ(LogBytes(), EncodeWindows1252(expected));
    // The accent and the quotation mark are single bytes of the ANSI code page.
    EXPECT_TRUE(LogBytes().contains("Descripci\xf3n"));
    // The literal is split so the hex escape ends after \x92. Otherwise the "B" that follows would
    // be read as a further hex digit.
    EXPECT_TRUE(LogBytes().contains("O\x92"
                                    "Brien"));
}

TEST_F(ErrorLogTest, EntryWithoutSqlTextHasThreeLinesAndAppends)
{
    {
        ErrorLog log(context);
        // SQL text of only blanks counts as none, so no SQL line is written. The retry count 4
        // prints as " 4 ".
        log.LogDatabaseError(5, QStringLiteral("X"), QStringLiteral("Execute"), QStringLiteral("   "),
                             QStringLiteral("S"), QStringLiteral("3260"), QStringLiteral("-1"), 4);
    }
    {
        // A second log object appends to the file rather than replacing it.
        ErrorLog log(context);
        log.WriteEmptyLine();
    }
    const QString expected = FirstLine()
                             + QStringLiteral("       Operacion: Execute Error Nro.: 5  Descripcion: X\r\n"
                                              "       Origen: S  Estado de SQL: 3260   Error nativo: -1   "
                                              "Reintentos:  4 \r\n"
                                              "\r\n");
    EXPECT_EQ(LogBytes(), EncodeWindows1252(expected));
}

// A value with a line break could write a line that reads like an entry of
// its own (an employee code "X\r\n6.0.4 01/01/2024 ..." in the SQL text).
// Every control character of a value is written as \xHH, in every field.
TEST_F(ErrorLogTest, ControlCharactersOfTheValuesCannotStartALine)
{
    const QString forged =
        QStringLiteral("\r\n6.0.4 01/01/2024 00:00:00 Usuario: ADMIN PC Name: X Usuario de red: X\r\n");
    struct Case {
        QString value;
        const char* written;
    };
    const Case cases[] = {
        {QStringLiteral("A") + forged + QStringLiteral("B"),
         "A\\x0D\\x0A6.0.4 01/01/2024 00:00:00 Usuario: ADMIN PC Name: X Usuario de red: X\\x0D\\x0AB"},
        {QStringLiteral("uno\ndos\rtres"), "uno\\x0Ados\\x0Dtres"},
        {QStringLiteral("tab\there"), "tab\\x09here"},
        {QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("x"), "nul\\x00x"},
        {QStringLiteral("\x1b[2J\x1b[31mrojo"), "\\x1B[2J\\x1B[31mrojo"},
        {QStringLiteral("del\x7f"), "del\\x7F"},
        {QStringLiteral("nel") + QChar(u'\u0085') + QStringLiteral("csi") + QChar(u'\u009b'), "nel\\x85csi\\x9B"},
        {QStringLiteral("ls") + QChar(u'\u2028') + QStringLiteral("ps") + QChar(u'\u2029'), "ls\\u2028ps\\u2029"},
        // Nothing else changes: accents, quotation marks, backslashes.
        {QStringLiteral("C:\\DATOS\\nómina O\u2019Brien"), "C:\\DATOS\\nómina O\u2019Brien"},
    };
    for (const Case& c : cases) {
        // The log is removed before each case, so the file holds only that case's entry.
        QFile::remove(directory.filePath(QStringLiteral("Qorv.log")));
        // The value also goes into the user code, so the header line is escaped too.
        context.userCode = c.value;
        {
            ErrorLog log(context);
            log.LogDatabaseError(7, c.value, c.value, QStringLiteral("SELECT '") + c.value + QLatin1Char('\''), c.value,
                                 c.value, c.value, 1);
            log.WriteEmptyLine();
        }
        const QString text = DecodeWindows1252(LogBytes());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Splitting on CR LF gives the header, three entry lines, the empty line, and the empty
        // text after the last line end: six parts.
        ASSERT_EQ(lines.size(), 6) << text.toStdString(); // four lines, the empty one, the end
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("6.0.4 05/01/2024 07:08:09 Usuario: ")));
        const QString written = QString::fromUtf8(c.written);
        // The user code's eight characters, escaped, and the rest of the line.
        EXPECT_TRUE(lines[0].contains(QStringLiteral(" PC Name: "))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("       Operacion: ") + written
                                + QStringLiteral(" Error Nro.: 7  Descripcion: ") + written);
        EXPECT_EQ(lines[2], QStringLiteral("       Origen: ") + written + QStringLiteral("  Estado de SQL: ") + written
                                + QStringLiteral("   Error nativo: ") + written + QStringLiteral("   Reintentos:  1 "));
        EXPECT_EQ(lines[3], QStringLiteral("       SQL: SELECT '") + written + QLatin1Char('\''));
        QString withoutLineEnds = text;
        withoutLineEnds.remove(QStringLiteral("\r\n"));
        // Once the real line ends are removed, no character below 0x20 and neither separator may
        // remain anywhere in the file.
        for (QChar ch : withoutLineEnds)
            EXPECT_FALSE(ch.unicode() < 0x20 || ch == QChar(u'\u2028') || ch == QChar(u'\u2029'))
                << "control character " << static_cast<int>(ch.unicode()) << " in " << text.toStdString();
    }
}

// When the log cannot be opened, one notice goes to standard error naming Qorv.log, followed by
// the entry text, and no file is created.
TEST_F(ErrorLogTest, UnwritableLogIsReportedOnStandardErrorWithTheEntry)
{
    // The data directory names a folder that cannot hold the log.
    context.dataDirectory = directory.filePath(QStringLiteral("no existe")) + QLatin1Char('\\');
    ::testing::internal::CaptureStderr();
    {
        ErrorLog log(context);
        log.LogDatabaseError(5, QStringLiteral("Descripción"), QStringLiteral("Execute"), QString(),
                             QStringLiteral("S"), QString(), QString(), 0);
        log.WriteEmptyLine();
    }
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("No se pudo escribir el registro de errores"), std::string::npos) << output;
    EXPECT_NE(output.find("Qorv.log"), std::string::npos) << output;
    EXPECT_NE(output.find("Operacion: Execute Error Nro.: 5  Descripcion: "), std::string::npos) << output;
    // Reported once, not once per line.
    EXPECT_EQ(output.find("No se pudo escribir"), output.rfind("No se pudo escribir"));
    EXPECT_FALSE(QFile::exists(directory.filePath(QStringLiteral("no existe/Qorv.log"))));
}

TEST(Windows1252, RoundTripOfTheSpecialCharacters)
{
    const QString text = QStringLiteral("áéíóúñÑ ºª € \u2019\u201C\u201D \u2013");
    const QByteArray bytes = EncodeWindows1252(text);
    // Each of these characters takes a single byte, and decoding the bytes gives the text back.
    EXPECT_EQ(bytes, QByteArray("\xe1\xe9\xed\xf3\xfa\xf1\xd1 \xba\xaa \x80 \x92\x93\x94 \x96"));
    EXPECT_EQ(DecodeWindows1252(bytes), text);
    // A character outside the code page is written as '?'.
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST(MachineNames, AreNeverShorterThanTwoCharacters)
{
    EXPECT_GE(ComputerName().size(), 2);
    EXPECT_GE(NetworkUserName().size(), 2);
}

} // namespace
