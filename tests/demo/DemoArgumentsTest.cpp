/*
 * Table-driven tests of the demo's command-line parsing and of its PostgreSQL connection-text
 * parsing. Each case struct carries the input, the outcome expected, the values expected on
 * success and a fragment the error must contain on failure. The Parses tests check the outcome
 * first and only then compare fields. Both suites are instantiated with each case's own name as
 * the test name.
 */
#include "demo/DemoCompany.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One command-line case: the command expected, and for Run the directory, employee count, replace
// flag and whether a PostgreSQL target is set; errorPart is checked only for Invalid.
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
    // Asserted first because the field checks below mean nothing once parsing chose another
    // outcome; the parser's error is printed to explain a mismatch.
    ASSERT_EQ(parsed.command, c.command) << parsed.error.toStdString();
    if (c.command == DemoCommand::Invalid) {
        EXPECT_TRUE(parsed.error.contains(c.errorPart)) << parsed.error.toStdString();
        return;
    }
    // Help carries no options to compare, so its cases leave those fields zeroed.
    if (c.command == DemoCommand::Help)
        return;
    EXPECT_EQ(parsed.options.directory, c.directory);
    EXPECT_EQ(parsed.options.employeeCount, c.employees);
    EXPECT_EQ(parsed.options.replace, c.replace);
    EXPECT_EQ(parsed.options.postgreSql.has_value(), c.postgreSql);
}

// Connection text with both host= and dbname=, the two keys the connection cases show to be
// required.
const QString kConn = QStringLiteral("host=localhost dbname=nomina");

// DirectoryOnly shows the defaults: 40 employees, no replace, no PostgreSQL target. Options may
// come before or after the directory and take their value as the next argument or after '='; the
// employee count must be 1 to 100000, so 0 and 100001 both fail. BadConnection shows that the
// --postgresql value is parsed too and its error passed on.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"DirectoryOnly", {"/tmp/e"}, DemoCommand::Run, "/tmp/e", 40, false, false, {}},
        ArgumentsCase{"AllOptions",
                      {"--empleados", "1000", "/tmp/e", "--reemplazar", "--postgresql", kConn},
                      DemoCommand::Run, "/tmp/e", 1000, true, true, {}},
        ArgumentsCase{"EqualsForms", {"/tmp/e", "--empleados=100000", "--postgresql=" + kConn}, DemoCommand::Run,
                      "/tmp/e", 100000, false, true, {}},
        ArgumentsCase{"Help", {"/tmp/e", "--help"}, DemoCommand::Help, {}, 0, false, false, {}},
        ArgumentsCase{"ShortHelp", {"-h"}, DemoCommand::Help, {}, 0, false, false, {}},
        ArgumentsCase{"NoDirectory", {"--empleados", "5"}, DemoCommand::Invalid, {}, 0, false, false,
                      "Falta el directorio"},
        ArgumentsCase{"NoArguments", {}, DemoCommand::Invalid, {}, 0, false, false, "Falta el directorio"},
        ArgumentsCase{"ZeroEmployees", {"/tmp/e", "--empleados", "0"}, DemoCommand::Invalid, {}, 0, false, false,
                      "entre 1 y 100000"},
        ArgumentsCase{"TooManyEmployees", {"/tmp/e", "--empleados", "100001"}, DemoCommand::Invalid, {}, 0, false,
                      false, "entre 1 y 100000"},
        ArgumentsCase{"NotANumber", {"/tmp/e", "--empleados", "muchos"}, DemoCommand::Invalid, {}, 0, false, false,
                      "muchos"},
        ArgumentsCase{"MissingValue", {"/tmp/e", "--empleados"}, DemoCommand::Invalid, {}, 0, false, false,
                      "Falta el valor de la opción --empleados"},
        ArgumentsCase{"UnknownOption", {"/tmp/e", "--empresas", "3"}, DemoCommand::Invalid, {}, 0, false, false,
                      "Opción desconocida: --empresas"},
        ArgumentsCase{"TwoDirectories", {"/tmp/e", "/tmp/f"}, DemoCommand::Invalid, {}, 0, false, false,
                      "Sobra el argumento: /tmp/f"},
        ArgumentsCase{"BadConnection", {"/tmp/e", "--postgresql", "dbname=nomina"}, DemoCommand::Invalid, {}, 0,
                      false, false, "host="}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// One connection-text case: the text, whether parsing should succeed, the five fields expected on
// success and the error fragment expected otherwise.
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
    // The return value must match the case; on a mismatch the parser's error is printed.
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

// Spaces may surround '=', values may be quoted with apostrophes, and a backslash escapes the next
// character inside or outside quotes: 'a b\'c\\' gives a b'c\. Unset port and user stay empty. A
// key such as sslmode, a URI, two hosts, port 70000, an unclosed quote and a key without '=' are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostgreSqlConnInfoTest,
    ::testing::Values(
        ConnInfoCase{"Plain", "host=db1 port=5433 user=sueldos password=abc dbname=nomina", true, "db1", "5433",
                     "sueldos", "abc", "nomina", {}},
        ConnInfoCase{"QuotedAndSpaced", "host = /tmp/pg  dbname='mi base' password='a b\\'c\\\\'", true, "/tmp/pg",
                     {}, {}, "a b'c\\", "mi base", {}},
        ConnInfoCase{"EscapedUnquoted", "host=h dbname=d password=a\\ b", true, "h", {}, {}, "a b", "d", {}},
        ConnInfoCase{"NoHost", "dbname=d", false, {}, {}, {}, {}, {}, "host="},
        ConnInfoCase{"NoDatabase", "host=h user=u", false, {}, {}, {}, {}, {}, "dbname="},
        ConnInfoCase{"UnknownKey", "host=h dbname=d sslmode=require", false, {}, {}, {}, {}, {}, "sslmode"},
        ConnInfoCase{"Uri", "postgresql://u@h/d", false, {}, {}, {}, {}, {}, "URI"},
        ConnInfoCase{"BadPort", "host=h port=70000 dbname=d", false, {}, {}, {}, {}, {}, "70000"},
        ConnInfoCase{"TwoHosts", "host=a,b dbname=d", false, {}, {}, {}, {}, {}, "un solo servidor"},
        ConnInfoCase{"OpenQuote", "host=h dbname='d", false, {}, {}, {}, {}, {}, "apóstrofo"},
        ConnInfoCase{"NoEquals", "host h dbname=d", false, {}, {}, {}, {}, {}, "Falta \"=\""}),
    [](const ::testing::TestParamInfo<ConnInfoCase>& info) { return std::string(info.param.name); });

} // namespace
