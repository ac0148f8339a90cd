/*
 * Table-driven tests of the demo command's argument handling. Each case struct holds inputs and
 * expected results, a TEST_P checks one case, and INSTANTIATE_TEST_SUITE_P names each generated
 * test after the case's name field. The cases cover ParseDemoArguments and the PostgreSQL
 * connection string parser. They also cover the refusal of values that cannot be written back to
 * QorvBase.ini, MariaDB database names, and RunDemoCommand refusing a password from the
 * environment that cannot be stored.
 */
#include "tools/demo/DemoCompany.h"

#include "engine/parameters/CompanySession.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One command line and what it should parse to. For Invalid only errorPart is compared, and for
// Help nothing is compared beyond the command.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    DemoCommand command;
    QString directory;
    int employees;
    bool replace;
    bool postgreSql;
    QString errorPart; // for Invalid
};

// Names the case in test output instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

class DemoArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(DemoArgumentsTest, Parses)
{
    const ArgumentsCase& c = GetParam();
    const DemoArguments parsed = ParseDemoArguments(c.arguments);
    // ASSERT stops the case when the command is wrong, before its options are compared, and prints
    // the parser's error to explain why.
    ASSERT_EQ(parsed.command, c.command) << parsed.error.toStdString();
    if (c.command == DemoCommand::Invalid) {
        // errorPart is a substring, so the cases pin the message's key words without fixing its
        // whole text.
        EXPECT_TRUE(parsed.error.contains(c.errorPart)) << parsed.error.toStdString();
        return;
    }
    if (c.command == DemoCommand::Help)
        return;
    EXPECT_EQ(parsed.options.directory, c.directory);
    EXPECT_EQ(parsed.options.employeeCount, c.employees);
    EXPECT_EQ(parsed.options.replace, c.replace);
    // Only whether a PostgreSQL target was parsed is compared here; its fields are checked by the
    // connection string cases below.
    EXPECT_EQ(parsed.options.postgreSql.has_value(), c.postgreSql);
}

// Holds host and dbname, the two keys the connection string parser requires (see NoHost and
// NoDatabase).
const QString kConn = QStringLiteral("host=localhost dbname=nomina");

// A lone directory gives 40 employees, no replace and no PostgreSQL. Options may come before or
// after the directory and take their value from the next argument or after "=". The count must be
// from 1 to 100000. --help after a directory still gives Help. A second directory, an unknown
// option, a missing or non-numeric value, or a connection string without host= is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"DirectoryOnly", {"/tmp/e"}, DemoCommand::Run, "/tmp/e", 40, false, false, {}},
        ArgumentsCase{"AllOptions",
                      {"--empleados", "1000", "/tmp/e", "--reemplazar", "--postgresql", kConn},
                      DemoCommand::Run,
                      "/tmp/e",
                      1000,
                      true,
                      true,
                      {}},
        ArgumentsCase{"EqualsForms",
                      {"/tmp/e", "--empleados=100000", "--postgresql=" + kConn},
                      DemoCommand::Run,
                      "/tmp/e",
                      100000,
                      false,
                      true,
                      {}},
        ArgumentsCase{"Help", {"/tmp/e", "--help"}, DemoCommand::Help, {}, 0, false, false, {}},
        ArgumentsCase{"ShortHelp", {"-h"}, DemoCommand::Help, {}, 0, false, false, {}},
        ArgumentsCase{
            "NoDirectory", {"--empleados", "5"}, DemoCommand::Invalid, {}, 0, false, false, "Falta el directorio"},
        ArgumentsCase{"NoArguments", {}, DemoCommand::Invalid, {}, 0, false, false, "Falta el directorio"},
        ArgumentsCase{"ZeroEmployees",
                      {"/tmp/e", "--empleados", "0"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "entre 1 y 100000"},
        ArgumentsCase{"TooManyEmployees",
                      {"/tmp/e", "--empleados", "100001"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "entre 1 y 100000"},
        ArgumentsCase{
            "NotANumber", {"/tmp/e", "--empleados", "muchos"}, DemoCommand::Invalid, {}, 0, false, false, "muchos"},
        ArgumentsCase{"MissingValue",
                      {"/tmp/e", "--empleados"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "Falta el valor de la opción --empleados"},
        ArgumentsCase{"UnknownOption",
                      {"/tmp/e", "--empresas", "3"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "Opción desconocida: --empresas"},
        ArgumentsCase{"TwoDirectories",
                      {"/tmp/e", "/tmp/f"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "Sobra el argumento: /tmp/f"},
        ArgumentsCase{"BadConnection",
                      {"/tmp/e", "--postgresql", "dbname=nomina"},
                      DemoCommand::Invalid,
                      {},
                      0,
                      false,
                      false,
                      "host="}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& testInfo) { return std::string(testInfo.param.name); });

// One PostgreSQL key=value connection string and the fields it should fill, each empty when not
// given.
struct ConnInfoCase {
    const char* name;
    QString text;
    bool ok;
    QString host, port, user, password, database;
    QString errorPart;
};

// Names the case in test output instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const ConnInfoCase& c, std::ostream* out)
{
    *out << c.name;
}

class PostgreSqlConnInfoTest : public ::testing::TestWithParam<ConnInfoCase> {};

TEST_P(PostgreSqlConnInfoTest, Parses)
{
    const ConnInfoCase& c = GetParam();
    PostgreSqlTarget target;
    QString error;
    // The return value says whether the text was accepted; on refusal, error holds the reason that
    // errorPart is matched against.
    ASSERT_EQ(ParsePostgreSqlConnInfo(c.text, target, error), c.ok) << error.toStdString();
    if (!c.ok) {
        EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
        return;
    }
    EXPECT_EQ(target.host, c.host);
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.user, c.user);
    EXPECT_EQ(target.password, c.password);
    EXPECT_EQ(target.database, c.database);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgreSqlConnInfoTest,
    ::testing::Values(
        ConnInfoCase{"Plain",
                     "host=db1 port=5433 user=sueldos password=abc dbname=nomina",
                     true,
                     "db1",
                     "5433",
                     "sueldos",
                     "abc",
                     "nomina",
                     {}},
        ConnInfoCase{"QuotedAndSpaced",
                     "host = /tmp/pg  dbname='mi base' password='a b\\'c\\\\'",
                     true,
                     "/tmp/pg",
                     {},
                     {},
                     "a b'c\\",
                     "mi base",
                     {}},
        ConnInfoCase{"EscapedUnquoted", "host=h dbname=d password=a\\ b", true, "h", {}, {}, "a b", "d", {}},
        ConnInfoCase{"NoHost", "dbname=d", false, {}, {}, {}, {}, {}, "host="},
        ConnInfoCase{"NoDatabase", "host=h user=u", false, {}, {}, {}, {}, {}, "dbname="},
        ConnInfoCase{"UnknownKey", "host=h dbname=d sslmode=require", false, {}, {}, {}, {}, {}, "sslmode"},
        // socket= is MariaDB's: PostgreSQL names a socket directory with host=.
        ConnInfoCase{"SocketKey",
                     "host=h socket=/tmp/s dbname=d",
                     false,
                     {},
                     {},
                     {},
                     {},
                     {},
                     "\"socket\" (se aceptan host, port, user, password y dbname)"},
        ConnInfoCase{"Uri", "postgresql://u@h/d", false, {}, {}, {}, {}, {}, "URI"},
        ConnInfoCase{"BadPort", "host=h port=70000 dbname=d", false, {}, {}, {}, {}, {}, "70000"},
        ConnInfoCase{"TwoHosts", "host=a,b dbname=d", false, {}, {}, {}, {}, {}, "un solo servidor"},
        ConnInfoCase{"OpenQuote", "host=h dbname='d", false, {}, {}, {}, {}, {}, "apóstrofo"},
        ConnInfoCase{"NoEquals", "host h dbname=d", false, {}, {}, {}, {}, {}, "Falta \"=\""}),
    [](const ::testing::TestParamInfo<ConnInfoCase>& testInfo) { return std::string(testInfo.param.name); });

// Values that QorvBase.ini cannot give back as they were (found by
// fuzz_demo_options): a line break would forge another key, the reader trims
// and cuts at 254 characters, the file is Windows-1252, and the stored
// password encoding takes 42 characters of that code page at most. Each is
// refused with the reason instead of writing a company that connects
// elsewhere or not at all.
struct UnstorableCase {
    const char* name;
    // Selects ParseMariaDbConnInfo instead of the PostgreSQL parser for this case.
    bool mariaDb;
    QString text;
    QString errorPart;
};

[[maybe_unused]] void PrintTo(const UnstorableCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnstorableConnectionValueTest : public ::testing::TestWithParam<UnstorableCase> {};

TEST_P(UnstorableConnectionValueTest, IsRefusedWithTheReason)
{
    const UnstorableCase& c = GetParam();
    QString error;
    bool accepted;
    if (c.mariaDb) {
        MariaDbTarget target;
        accepted = ParseMariaDbConnInfo(c.text, target, error);
    } else {
        PostgreSqlTarget target;
        accepted = ParsePostgreSqlConnInfo(c.text, target, error);
    }
    EXPECT_FALSE(accepted);
    // Every refusal names QorvBase.ini, and errorPart then identifies which rule failed.
    EXPECT_TRUE(error.contains(QStringLiteral("no se puede guardar en QorvBase.ini"))) << error.toStdString();
    EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
}

// Each case breaks one rule. Line breaks and a tab give "de control", a leading or trailing blank
// gives "blanco", a 255-character host gives "254", and letters outside the code page give
// "Windows-1252". Passwords of 43 and 60 characters give "42". A MariaDB user ending in a line
// break is expected to give "blanco", not "de control".
INSTANTIATE_TEST_SUITE_P(
    Cases, UnstorableConnectionValueTest,
    ::testing::Values(
        UnstorableCase{"HostForgingAKey", false, "host='db\nPROVEEDOR=SQLITE' dbname=d", "de control"},
        UnstorableCase{"DatabaseForgingAKey", false, "host=h dbname='nomina\r\nARCHIVO=/etc/passwd'", "de control"},
        UnstorableCase{"UserWithATab", false, "host=h dbname=d user='a\tb'", "de control"},
        UnstorableCase{"UserWithLeadingBlank", false, "host=h dbname=d user=' sueldos'", "blanco"},
        UnstorableCase{"HostBeyondTheLine", false, "host=" + QString(255, QLatin1Char('h')) + " dbname=d", "254"},
        UnstorableCase{"UserOutsideTheCodePage", false, QStringLiteral("host=h dbname=d user=ユーザー"),
                       "Windows-1252"},
        UnstorableCase{"PasswordOfFortyThree", false, "host=h dbname=d password=" + QString(43, QLatin1Char('x')),
                       "42"},
        UnstorableCase{"PasswordWithTrailingBlank", false, "host=h dbname=d password='clave '", "blanco"},
        UnstorableCase{"PasswordOutsideTheCodePage", false, QStringLiteral("host=h dbname=d password=ключ"),
                       "Windows-1252"},
        UnstorableCase{"SocketForgingAKey", true, "socket='/run/my.sock\nBASE=SQLITE' dbname=d", "de control"},
        UnstorableCase{"MariaDbUserWithLineBreak", true, "host=h dbname=d user='u\n'", "blanco"},
        UnstorableCase{"MariaDbPasswordTooLong", true, "host=h dbname=d password=" + QString(60, QLatin1Char('p')),
                       "42"}),
    [](const ::testing::TestParamInfo<UnstorableCase>& testInfo) { return std::string(testInfo.param.name); });

// A MariaDB database name travels in the provider's connection string and in
// QorvBase.ini: only plain names pass, and a line break after one is not part
// of a plain name.
TEST(DemoCommandTest, MariaDbDatabaseNamesArePlainNamesToTheirLastCharacter)
{
    // Each case checks only acceptance and that a refusal carries some text. A plain name with _
    // and $ passes, while a line break, a semicolon, a space or a 65-character name is refused.
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QStringLiteral("host=h dbname=nomina_2015$"), true},
        {QStringLiteral("host=h dbname='nomina\n'"), false},
        {QStringLiteral("host=h dbname='nomina\r\n'"), false},
        {QStringLiteral("host=h dbname='nomina;Provider=x'"), false},
        {QStringLiteral("host=h dbname='mi base'"), false},
        {QStringLiteral("host=h dbname=") + QString(65, QLatin1Char('n')), false},
    };
    for (const auto& c : cases) {
        const QString& text = c.text;
        MariaDbTarget target;
        QString error;
        EXPECT_EQ(ParseMariaDbConnInfo(text, target, error), c.accepted) << text.toStdString();
        if (!c.accepted) {
            EXPECT_FALSE(error.isEmpty()) << text.toStdString();
        }
    }
}

// The same rule for a password taken from PGPASSWORD or MYSQL_PWD.
TEST(DemoCommandTest, PasswordFromTheEnvironmentThatCannotBeStoredIsRefused)
{
    // A PostgreSQL password with a leading blank and a 50-character MariaDB password, each
    // breaking one of the storage rules above.
    const struct {
        const char* variable;
        const char* option;
        QByteArray password;
    } cases[] = {
        {"PGPASSWORD", "--postgresql", " abc"},
        {"MYSQL_PWD", "--mariadb", QByteArray(50, 'z')},
    };
    for (const auto& c : cases) {
        // The old value and whether the variable was set are saved first, so it can be restored
        // exactly, unset included.
        const QByteArray saved = qgetenv(c.variable);
        const bool wasSet = qEnvironmentVariableIsSet(c.variable);
        qputenv(c.variable, c.password);
        RecordingUserInterface ui;
        FakeClock clock;
        CompanySession context(ui, clock);
        // The directory does not exist; the test expects status 2 and a single message, the
        // password refusal, all the same.
        const int status = RunDemoCommand(context, {QStringLiteral("/nonexistent/empresa"), QLatin1String(c.option),
                                                    QStringLiteral("host=h dbname=d")});
        // Restored before the checks, since a failing ASSERT_EQ would otherwise return with the
        // variable still changed for later tests.
        if (wasSet)
            qputenv(c.variable, saved);
        else
            qunsetenv(c.variable);
        EXPECT_EQ(status, 2) << c.variable;
        ASSERT_EQ(ui.messages.size(), 1u) << c.variable;
        EXPECT_TRUE(ui.messages[0].text.startsWith(
            QStringLiteral("La clave de %1 no se puede guardar en QorvBase.ini").arg(QLatin1String(c.variable))))
            << ui.messages[0].text.toStdString();
    }
}

} // namespace
