/*
 * Exercises OpenDatabase, CloseDatabase and CloseAllDatabases with a TestCompany whose recording
 * user interface keeps the messages shown, the answers to give and each busy-cursor call, and
 * whose log can be read back. The tests check how ConnectionSettings turn into a provider,
 * connection string and property map on a Connection slot, and that a SQLite file opens and
 * closes. They also check how each failure is reported: message title, text and buttons, the log
 * entry, the slot's openingFailure sentence, and a busy state set once and cleared once. Tests
 * that need the QODBC driver skip without it.
 */
#include "data/DatabaseConnection.h"
#include "data/Connection.h"
#include "support/ScopedConnection.h"
#include "support/TestCompany.h"

#include "core/AppError.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using Properties = QMap<QString, QString>;

// Returns the name in the other case, upper-case unless it already is, then lower-case. This shows
// the computer name is matched without regard to case.
QString OtherCase(const QString& name)
{
    return name.toUpper() != name ? name.toUpper() : name.toLower();
}

// Each test gets a fresh company and one slot named "Prueba". Open always fills that slot, using
// the company's session.
class DatabaseConnectionTest : public ::testing::Test {
protected:
    // Forwards to OpenDatabase, so the status and the slot's fields can both be checked after the
    // call.
    OpeningStatus Open(const ConnectionSettings& settings) { return OpenDatabase(company.session, slot, settings); }

    TestCompany company;
    Connection slot{QStringLiteral("Prueba")};
};

TEST_F(DatabaseConnectionTest, BuildsConnectionStringAndProperties)
{
    struct Case {
        const char* name;
        ConnectionSettings settings;
        QString provider;
        QString connectionString;
        Properties properties;
    };
    const QString jetFile = QStringLiteral("C:\\DATOS\\NOMINA.MDB");
    // Cases and what they show. A provider written in any case gets a fixed spelling in the
    // connection string, MYSQLPROV becoming MySqlProv. User and password are left out when the
    // server is this computer, even in another case. A configured connection string is kept and
    // gets user and password appended. A DSN gets UID, PWD, SERVER and DATABASE. The Jet provider
    // uses properties, not a string, and puts the password under "Jet OLEDB:Database Password"
    // unless a system database is given, then under "Password". The server provider gets four
    // plain properties.
    const Case cases[] = {
        {"MySQL on this computer: no log-on data",
         {QStringLiteral("MYSQLPROV"), OtherCase(ComputerName()), QStringLiteral("NOMINA"), QStringLiteral("U"),
          QStringLiteral("P"), QString(), QStringLiteral("Sueldos"), QString()},
         QString(),
         QStringLiteral("Provider=MySqlProv;Data Source=NOMINA"),
         {}},
        {"MySQL on another server",
         {QStringLiteral("MySqlProv"), QStringLiteral("127.0.0.1"), QStringLiteral("NOMINA"), QStringLiteral("U"),
          QStringLiteral("P"), QString(), QStringLiteral("Sueldos"), QString()},
         QString(),
         QStringLiteral("Provider=MySqlProv;Data Source=NOMINA;Location=127.0.0.1;User ID=U;Password=P"),
         {}},
        {"MySQL with a configured connection string",
         {QStringLiteral("MYSQLPROV"), QString(), QString(), QStringLiteral("U"), QStringLiteral("P"),
          QStringLiteral("Provider=MySqlProv;Data Source=NOMINA"), QStringLiteral("Sueldos"), QString()},
         QStringLiteral("MYSQLPROV"),
         QStringLiteral("Provider=MySqlProv;Data Source=NOMINA;User ID=U;Password=P"),
         {}},
        {"ODBC data source",
         {QString(), QStringLiteral("SRV1"), QStringLiteral("NOMINA"), QStringLiteral("U"), QStringLiteral("P"),
          QStringLiteral("DSN=NOEXISTE"), QStringLiteral("Sueldos"), QString()},
         QString(),
         QStringLiteral("DSN=NOEXISTE;UID=U;PWD=P;SERVER=SRV1;DATABASE=NOMINA"),
         {}},
        {"InterBase",
         {QStringLiteral("IBOLEDB"), QStringLiteral("SRV2"), QStringLiteral("C:\\DATOS\\NOMINA.GDB"),
          QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString(), QStringLiteral("Sueldos"), QString()},
         QString(),
         QStringLiteral("Provider=IbOleDb;Data Source=C:\\DATOS\\NOMINA.GDB;Location=SRV2;User ID=SYSDBA;"
                        "Password=masterkey"),
         {}},
        {"Jet without a system database",
         {QStringLiteral("MICROSOFT.JET.OLEDB.4.0"), jetFile, QString(), QStringLiteral("Admin"),
          QStringLiteral("secreto"), QString(), QStringLiteral("Tablas"), QString()},
         QStringLiteral("MICROSOFT.JET.OLEDB.4.0"),
         QString(),
         {{QStringLiteral("Data Source"), jetFile},
          {QStringLiteral("User ID"), QStringLiteral("Admin")},
          {QStringLiteral("Jet OLEDB:Database Password"), QStringLiteral("secreto")}}},
        {"Jet with a system database",
         {QStringLiteral("Microsoft.Jet.OLEDB.4.0"), jetFile, QString(), QStringLiteral("Admin"),
          QStringLiteral("secreto"), QString(), QStringLiteral("Sueldos"), QStringLiteral("C:\\DATOS\\SYSTEM.MDW")},
         QStringLiteral("Microsoft.Jet.OLEDB.4.0"),
         QString(),
         {{QStringLiteral("Data Source"), jetFile},
          {QStringLiteral("User ID"), QStringLiteral("Admin")},
          {QStringLiteral("Jet OLEDB:System Database"), QStringLiteral("C:\\DATOS\\SYSTEM.MDW")},
          {QStringLiteral("Password"), QStringLiteral("secreto")}}},
        {"Server provider",
         {QStringLiteral("POSTGRESQL"), QStringLiteral("127.0.0.1:1"), QStringLiteral("nomina"), QStringLiteral("U"),
          QStringLiteral("P"), QString(), QStringLiteral("Sueldos"), QString()},
         QStringLiteral("POSTGRESQL"),
         QString(),
         {{QStringLiteral("Data Source"), QStringLiteral("127.0.0.1:1")},
          {QStringLiteral("Initial Catalog"), QStringLiteral("nomina")},
          {QStringLiteral("User ID"), QStringLiteral("U")},
          {QStringLiteral("Password"), QStringLiteral("P")}}},
    };
    // Every case is expected not to open. The slot still holds what was built, and that is what is
    // compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Open(c.settings), OpeningStatus::Opened);
        EXPECT_EQ(slot.provider, c.provider);
        EXPECT_EQ(slot.connectionString, c.connectionString);
        EXPECT_EQ(slot.properties, c.properties);
        // Cursor location 2 and the 60 and 450 second timeouts are the same for every provider.
        EXPECT_EQ(slot.cursorLocation, 2);
        EXPECT_EQ(slot.connectionTimeoutSeconds, 60);
        EXPECT_EQ(slot.commandTimeoutSeconds, 450);
        EXPECT_FALSE(slot.IsOpen());
    }
}

TEST_F(DatabaseConnectionTest, OpensSqliteFilesNamedWithBackslashes)
{
    // The busy calls made while the fixture was set up are cleared, so only this opening's calls
    // are compared.
    company.ui.busyCalls.clear();
    ConnectionSettings settings;
    settings.provider = QStringLiteral("SQLITE");
    // The file is named through the session's data directory. The test expects it to open whatever
    // separators that path carries.
    settings.server = company.session.dataDirectory + QStringLiteral("NOMINA.DB");
    EXPECT_EQ(Open(settings), OpeningStatus::Opened);
    EXPECT_TRUE(slot.IsOpen());
    EXPECT_EQ(slot.kind, DatabaseKind::Sqlite);
    // One busy set at the start and one clear at the end. A success shows no message.
    EXPECT_EQ(company.ui.busyCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(company.ui.messages.empty());
    // The dialect's RIGHT$ needs LEN, in characters.
    QSqlQuery query(slot.Database());
    // LEN counts characters, so 'ñandú' gives 5, not its byte count, and LEN(NULL) stays NULL.
    // SUBSTR from LEN minus 0, length 1, takes the last character, '9'.
    ASSERT_TRUE(
        query.exec(QStringLiteral("SELECT LEN('ñandú'), LEN(NULL), SUBSTR('20123456789', LEN('20123456789')- 0, 1)")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 5);
    EXPECT_TRUE(query.value(1).isNull());
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("9"));

    // Closing also empties the slot's connection string.
    CloseDatabase(slot);
    EXPECT_FALSE(slot.IsOpen());
    EXPECT_TRUE(slot.connectionString.isEmpty());
    CloseDatabase(slot); // closing twice is harmless
    EXPECT_FALSE(slot.IsOpen());
}

TEST_F(DatabaseConnectionTest, UnknownProviderIsARunTimeErrorNamingIt)
{
    ConnectionSettings settings;
    settings.provider = QStringLiteral("OTRO.PROVEEDOR");
    settings.server = QStringLiteral("X");
    settings.titleWord = QStringLiteral("Sueldos");
    company.ui.busyCalls.clear();
    // An unknown provider fails with no retry offered: one critical message, with Ok only.
    EXPECT_EQ(Open(settings), OpeningStatus::NotOpened);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const auto& message = company.ui.messages[0];
    EXPECT_EQ(message.icon, MessageIcon::Critical);
    EXPECT_EQ(message.title, QStringLiteral("Error en la Apertura de la Base de Datos de Sueldos"));
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
    const QString description = QStringLiteral(
        "No se encuentra el proveedor \"OTRO.PROVEEDOR\". Es posible que no esté instalado correctamente.");
    // The message text is the number line, then description and source each on a line indented
    // three blanks, every line ending in CR LF.
    EXPECT_EQ(message.text, QStringLiteral("Error Nº: 3706\r\n   ") + description
                                + QStringLiteral("\r\n   (Origen: ADODB.Connection)\r\n"));
    const QString log = company.LogText();
    // The log entry names the operation "Abrir Base de Datos" and zero retries.
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n       Operacion: Abrir Base de Datos Error Nro.: 3706  Descripcion: ")
                             + description
                             + QStringLiteral("\r\n       Origen: ADODB.Connection  Estado de SQL:    Error nativo:    "
                                              "Reintentos:  0 \r\n\r\n")))
        << log.toStdString();
    // No SQL line is logged, because an opening has no SQL text.
    EXPECT_FALSE(log.contains(QStringLiteral("       SQL: ")));
    EXPECT_EQ(company.ui.busyCalls.front(), true);
    EXPECT_EQ(company.ui.busyCalls.back(), false);
    EXPECT_FALSE(company.ui.busy);

    // With an empty title word, the title ends at "Base de Datos" with no " de " after it.
    settings.titleWord.clear();
    Open(settings);
    EXPECT_EQ(company.ui.messages.back().title, QStringLiteral("Error en la Apertura de la Base de Datos"));
}

TEST_F(DatabaseConnectionTest, UnspecifiedFailureWithoutProviderAsksOkOrCancel)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "no QODBC driver";
    // Without a provider, the server is taken as an ODBC data source name.
    ConnectionSettings settings; // no provider: the data source names an ODBC data source
    settings.server = QStringLiteral("NOEXISTE");
    settings.titleWord = QStringLiteral("Sueldos");
    struct Case {
        MessageAnswer answer;
        OpeningStatus status;
    };
    // Each pass queues one answer for the Ok/Cancel box. Cancel gives NotOpened, and Ok gives
    // NotOpenedRetryable, so the caller may try again.
    for (const Case c : {Case{MessageAnswer::Cancel, OpeningStatus::NotOpened},
                         Case{MessageAnswer::Ok, OpeningStatus::NotOpenedRetryable}}) {
        company.ui.messages.clear();
        company.ui.answers = {c.answer};
        EXPECT_EQ(Open(settings), c.status);
        ASSERT_EQ(company.ui.messages.size(), 1u);
        EXPECT_EQ(company.ui.messages[0].buttons, MessageButtons::OkCancel);
        EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error Nº: -2147467259\r\n")));
        EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("   (Origen: QODBC)\r\n")));
        // A driver error's text carries its source and an SQL state line, unlike the run-time
        // error above.
        EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("   (Estado de SQL: ")));
    }
}

TEST_F(DatabaseConnectionTest, UnspecifiedFailureOfAServerProviderShowsOkOnly)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "no QODBC driver";
    ConnectionSettings settings;
    settings.provider = QStringLiteral("SQLOLEDB");
    settings.server = QStringLiteral("127.0.0.1");
    settings.file = QStringLiteral("NOMINA");
    settings.titleWord = QStringLiteral("Sueldos");
    // With a provider, the same kind of failure offers only Ok and returns NotOpened.
    EXPECT_EQ(Open(settings), OpeningStatus::NotOpened);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error Nº: -2147467259\r\n")));
    // The log entry ends with zero retries and the empty line.
    EXPECT_TRUE(company.LogText().endsWith(QStringLiteral("Reintentos:  0 \r\n\r\n")));
}

TEST_F(DatabaseConnectionTest, JetFilesThatCannotBeOpened)
{
    QFile access(company.FilePath(QStringLiteral("VIEJA.MDB")));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // This 20-byte header is written so the file is treated as an Access database. An absent file
    // instead gets the not-found wording. Both messages must name the file.
    access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    access.close();
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"FALTA.MDB", "No se encuentra el archivo de base de datos"},
        {"VIEJA.MDB", "es una base de datos de Access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        company.ui.messages.clear();
        ConnectionSettings settings;
        settings.provider = QStringLiteral("MICROSOFT.JET.OLEDB.4.0");
        settings.server = company.session.dataDirectory + QString::fromLatin1(c.file);
        settings.user = QStringLiteral("Admin");
        settings.titleWord = QStringLiteral("Tablas");
        EXPECT_EQ(Open(settings), OpeningStatus::NotOpened);
        ASSERT_EQ(company.ui.messages.size(), 1u);
        EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Error en la Apertura de la Base de Datos de Tablas"));
        EXPECT_TRUE(company.ui.messages[0].text.contains(QString::fromUtf8(c.expected)))
            << company.ui.messages[0].text.toStdString();
        EXPECT_TRUE(company.ui.messages[0].text.contains(QString::fromLatin1(c.file)));
    }
}

// Whatever stands where the database should be, the message names the file
// and what is wrong with it: a folder, a file of another kind (random bytes,
// a text file such as /etc/passwd, an empty file under the Jet provider), not
// "an Access database" nor "not found".
TEST_F(DatabaseConnectionTest, WhatStandsInsteadOfTheDatabaseIsNamed)
{
    QByteArray randomBytes(4096, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(13);
    for (char& byte : randomBytes)
        byte = static_cast<char>(random.bounded(256));
    // The first byte is overwritten so the buffer cannot begin with either header the opener
    // accepts.
    randomBytes[0] = 'x'; // neither header by chance
    struct Case {
        const char* provider;
        const char* name;
        QByteArray content; // null: a folder of that name
        const char* expected;
    };
    const char* const notADatabase = "no es una base de datos: no tiene el formato de SQLite ni el de Access";
    // Text files, an empty file, and content that holds only a piece of a header, or has it out of
    // place, all get the not-a-database message. A folder gets its own message under either
    // provider. The ACCDB header is taken as Access.
    const Case cases[] = {
        {"MICROSOFT.JET.OLEDB.4.0", "AZAR.MDB", randomBytes, notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "PASSWD.MDB", "root:x:0:0:root:/root:/bin/bash\n", notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "VACIA.MDB", QByteArray(""), notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "CORTA.MDB", QByteArray("SQLite form"), notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "CORRIDA.MDB", QByteArray("Standard Jet DB\0\0\0\0", 19), notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "IMAGEN.MDB", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), notADatabase},
        {"MICROSOFT.JET.OLEDB.4.0", "CARPETA.MDB", QByteArray(), "es una carpeta, no un archivo de base de datos"},
        {"SQLITE", "CARPETA.DB", QByteArray(), "es una carpeta, no un archivo de base de datos"},
        {"MICROSOFT.JET.OLEDB.4.0", "NUEVA.ACCDB", QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20),
         "es una base de datos de Access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // A null QByteArray marks a folder. The check is isNull, not isEmpty, because VACIA.MDB
        // has empty but non-null content and must be written as an empty file.
        if (c.content.isNull()) {
            ASSERT_TRUE(QDir(company.directory.path()).mkdir(name));
        } else {
            QFile file(company.FilePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        company.ui.messages.clear();
        company.ui.busyCalls.clear();
        ConnectionSettings settings;
        settings.provider = QString::fromLatin1(c.provider);
        settings.server = company.session.dataDirectory + name;
        settings.titleWord = QStringLiteral("Tablas");
        EXPECT_EQ(Open(settings), OpeningStatus::NotOpened);
        ASSERT_EQ(company.ui.messages.size(), 1u);
        const QString text = company.ui.messages[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        // The message shows the path with native separators.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(company.FilePath(name)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("No se encuentra"))) << text.toStdString();
        // One hourglass, given back once.
        EXPECT_EQ(company.ui.busyCalls, (std::vector<bool>{true, false}));
        // What a later use of the connection will say about it.
        EXPECT_TRUE(slot.openingFailure.startsWith(QStringLiteral("No se abrió la base de datos de Tablas en el "
                                                                  "archivo '")
                                                   + QDir::toNativeSeparators(company.FilePath(name))
                                                   + QStringLiteral("': ")))
            << slot.openingFailure.toStdString();
    }
}

// The hourglass of whoever opens is left as it was, whether the opening
// works, fails with a message or fails without one.
TEST_F(DatabaseConnectionTest, AnOpeningGivesTheHourglassBackOnce)
{
    ConnectionSettings good;
    good.provider = QStringLiteral("SQLITE");
    good.server = company.session.dataDirectory + QStringLiteral("NOMINA.DB");
    ConnectionSettings missing = good;
    missing.server = company.session.dataDirectory + QStringLiteral("FALTA.DB");
    ConnectionSettings nothing;
    nothing.titleWord = QStringLiteral("Sueldos");
    // The three settings give a success, a missing file and no file at all. Each must produce
    // exactly one busy set and then one clear.
    for (const ConnectionSettings& settings : {good, missing, nothing}) {
        company.ui.busyCalls.clear();
        Open(settings);
        EXPECT_EQ(company.ui.busyCalls, (std::vector<bool>{true, false})) << settings.server.toStdString();
    }
    // After the loop the slot holds the last failure, from settings that name no database. The
    // message must say so in the program's own words, without the driver's "Data source name"
    // wording.
    EXPECT_TRUE(slot.openingFailure.contains(QStringLiteral("No se indicó qué base de datos abrir")))
        << slot.openingFailure.toStdString();
    EXPECT_FALSE(company.ui.messages.back().text.contains(QStringLiteral("Data source name")));
}

// A connection that did not open says why when it is used: the report of the
// read carries the cause, not only "3709".
TEST_F(DatabaseConnectionTest, UsingAConnectionThatDidNotOpenSaysWhy)
{
    ASSERT_TRUE(QDir(company.directory.path()).mkdir(QStringLiteral("NOMINA2.DB")));
    ConnectionSettings settings;
    settings.provider = QStringLiteral("SQLITE");
    settings.server = company.session.dataDirectory + QStringLiteral("NOMINA2.DB");
    settings.titleWord = QStringLiteral("Sueldos");
    // The folder makes the opening fail, leaving the reason in the slot.
    ASSERT_EQ(Open(settings), OpeningStatus::NotOpened);
    company.ui.messages.clear();

    ResultSet rows;
    QString sql = QStringLiteral("SELECT * FROM EMPLEADO");
    // Reading through the failed slot shows one message and ends the program with ProgramEnded.
    // The message carries number 3709 followed by the saved openingFailure sentence.
    EXPECT_THROW(OpenRecordset(company.session, rows, sql, slot), ProgramEnded);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Armar Recordset"));
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error Nº: 3709\r\n")));
    EXPECT_TRUE(company.ui.messages[0].text.contains(
        QStringLiteral("No se abrió la base de datos de Sueldos en el archivo '%1': '%1' es una carpeta")
            .arg(QDir::toNativeSeparators(company.FilePath(QStringLiteral("NOMINA2.DB"))))))
        << company.ui.messages[0].text.toStdString();
}

TEST_F(DatabaseConnectionTest, SqliteProviderRefusesAFileThatIsNoDatabase)
{
    QFile text(company.FilePath(QStringLiteral("NOTAS.TXT")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no es una base de datos");
    text.close();
    ConnectionSettings settings;
    settings.provider = QStringLiteral("SQLITE");
    settings.server = company.session.dataDirectory + QStringLiteral("NOTAS.TXT");
    EXPECT_EQ(Open(settings), OpeningStatus::NotOpened);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("no es una base de datos SQLite")));
    // The file is left as it was.
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("no es una base de datos"));
}

TEST_F(DatabaseConnectionTest, CloseAllDatabasesClosesBothSlots)
{
    // The fixture's session starts with both databases open.
    ASSERT_TRUE(company.session.payrollDatabase.IsOpen());
    ASSERT_TRUE(company.session.localTablesDatabase.IsOpen());
    CloseAllDatabases(company.session);
    EXPECT_FALSE(company.session.payrollDatabase.IsOpen());
    EXPECT_FALSE(company.session.localTablesDatabase.IsOpen());
}

} // namespace
