/*
 * Checks the parser for semicolon-separated key=value connection strings and the helpers built on
 * it. ParseConnectionString gives a map whose keys are trimmed and upper-cased.
 * ConnectionSettingsOf lays a map of separate properties over the parsed pairs. FirstOf returns
 * the first non-blank value among candidate keys. NamesDataSource and NamesOdbcDriver look for a
 * DSN or DRIVER key, and OdbcValue wraps a value in braces when ODBC syntax needs it.
 */
#include "data/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

using Pairs = QMap<QString, QString>;

TEST(ConnectionStringTest, ParsesPairsWithUpperCaseKeys)
{
    struct Case {
        const char* name;
        QString text;
        Pairs expected;
    };
    // Each case carries a name, so the streamed output points at the row that failed rather than
    // at the loop.
    const Case cases[] = {
        {"empty", QString(), {}},
        {"keys upper case, blanks trimmed",
         QStringLiteral(" Provider = SQLOLEDB ; Data Source=srv ;Initial Catalog= nomina"),
         {{QStringLiteral("PROVIDER"), QStringLiteral("SQLOLEDB")},
          {QStringLiteral("DATA SOURCE"), QStringLiteral("srv")},
          {QStringLiteral("INITIAL CATALOG"), QStringLiteral("nomina")}}},
        {"the first of a repeated key holds",
         QStringLiteral("DSN=uno;dsn=dos"),
         {{QStringLiteral("DSN"), QStringLiteral("uno")}}},
        {"parts without a key or an equals sign are left out",
         QStringLiteral("suelto;=valor;;UID=u"),
         {{QStringLiteral("UID"), QStringLiteral("u")}}},
        {"an equals sign inside the value stays",
         QStringLiteral("PWD=a=b"),
         {{QStringLiteral("PWD"), QStringLiteral("a=b")}}},
        {"an empty value is kept",
         QStringLiteral("Password=;User ID=u"),
         {{QStringLiteral("PASSWORD"), QString()}, {QStringLiteral("USER ID"), QStringLiteral("u")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseConnectionString(c.text), c.expected) << c.name;
}

TEST(ConnectionStringTest, PropertiesOverTheConnectionString)
{
    // The property "User ID" = "b" wins over "User ID=a" from the string. Keys from both sides end
    // up upper-cased in one map, so the differently cased spellings meet as one key.
    const Pairs settings = ConnectionSettingsOf(QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=a"),
                                                {{QStringLiteral("User ID"), QStringLiteral("b")},
                                                 {QStringLiteral("Initial Catalog"), QStringLiteral("nomina")}});
    const Pairs expected{{QStringLiteral("PROVIDER"), QStringLiteral("SQLOLEDB")},
                         {QStringLiteral("DATA SOURCE"), QStringLiteral("srv")},
                         {QStringLiteral("USER ID"), QStringLiteral("b")},
                         {QStringLiteral("INITIAL CATALOG"), QStringLiteral("nomina")}};
    EXPECT_EQ(settings, expected);
}

TEST(ConnectionStringTest, FirstOfSkipsBlankValues)
{
    const Pairs pairs{{QStringLiteral("LOCATION"), QStringLiteral("  ")},
                      {QStringLiteral("SERVER"), QStringLiteral(" srv ")},
                      {QStringLiteral("HOST"), QStringLiteral("otro")}};
    // LOCATION holds only blanks, so it is passed over. The value found under SERVER comes back
    // trimmed: " srv " gives "srv".
    EXPECT_EQ(FirstOf(pairs, {"LOCATION", "SERVER", "HOST"}), QStringLiteral("srv"));
    // The order of the list decides which key wins, not the order of the map.
    EXPECT_EQ(FirstOf(pairs, {"HOST", "SERVER"}), QStringLiteral("otro"));
    // When no listed key has a non-blank value, the result is a null QString.
    EXPECT_EQ(FirstOf(pairs, {"LOCATION", "DATABASE"}), QString());
}

TEST(ConnectionStringTest, RecognisesDataSourceAndDriverNames)
{
    struct Case {
        const char* text;
        bool dataSource;
        bool driver;
    };
    // The key is matched in any case and with blanks before the equals sign. A Provider string
    // names neither a data source nor a driver.
    const Case cases[] = {
        {"DSN=nomina", true, false},
        {"dsn =nomina;uid=u", true, false},
        {"Driver={SQLite3};Database=x", false, true},
        {"DRIVER ={x}", false, true},
        {"Provider=SQLOLEDB;Data Source=srv", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesDataSource(QString::fromUtf8(c.text)), c.dataSource) << c.text;
        EXPECT_EQ(NamesOdbcDriver(QString::fromUtf8(c.text)), c.driver) << c.text;
    }
}

TEST(ConnectionStringTest, OdbcValuesThatNeedBracesGetThem)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    // Braces are added when a value holds a semicolon or closing brace, starts with an opening
    // brace, or has blanks at either end. A closing brace inside is doubled, so "a}b" becomes
    // "{a}}b}". An equals sign alone or an empty value is left as it is.
    const Case cases[] = {
        {"nomina", "nomina"}, {"a;b", "{a;b}"},       {"a}b", "{a}}b}"}, {"{a", "{{a}"},
        {" lead", "{ lead}"}, {"trail ", "{trail }"}, {"a=b", "a=b"},    {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

} // namespace
