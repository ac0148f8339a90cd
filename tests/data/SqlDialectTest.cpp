/*
 * Checks TranslateSql, which rewrites the Jet-style LEFT$, RIGHT$, MID$ and ROUND into forms each
 * engine accepts, chosen by the engine name and version in DialectSettings. Correct rewrites are a
 * parameterized table of engine, version, input and expected text. Inputs that cannot be rewritten
 * must throw InvalidProcedureCall. QuoteSqlText is checked separately, for how it turns a value
 * into a quoted literal.
 */
#include "data/SqlDialect.h"
#include "core/AppError.h"
#include "core/Configuration.h"

#include <gtest/gtest.h>

namespace {

struct TranslationCase {
    const char* engine;
    const char* version;
    const char* sql;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing case's
// engine, version and SQL instead of raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* os)
{
    *os << c.engine << " " << c.version << ": " << c.sql;
}

class TranslateSqlTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateSqlTest, RewritesForTheEngine)
{
    const TranslationCase& c = GetParam();
    DialectSettings dialect;
    dialect.engine = QString::fromUtf8(c.engine);
    dialect.engineVersion = QString::fromUtf8(c.version);
    EXPECT_EQ(TranslateSql(QString::fromUtf8(c.sql), dialect).toStdString(), std::string(c.expected));
}

// Engines that leave MID$ alone expect this text back unchanged, so it serves as both input and
// expected value.
const char* const kAlias = "MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT";

// A blank or unknown engine name leaves the text unchanged. Depending on the engine, MID$ becomes
// SUBSTRING or SUBSTR, one also drops AS before an alias, and every rewrite starts with a blank.
// RIGHT$(X,n) becomes a substring from LEN(X)- (n-1): n=3 gives "- 2", and n=0 gives "--1". The
// length argument keeps its spacing, as with " 2 ". Versions below 7.4 cast ROUND's first argument
// to NUMERIC. One engine drops ROUND and keeps only its first argument. Text inside quotes is
// never rewritten.
INSTANTIATE_TEST_SUITE_P(
    Engines, TranslateSqlTest,
    ::testing::Values(
        TranslationCase{"ACCESS", "", kAlias, kAlias}, TranslationCase{"", "", kAlias, kAlias},
        TranslationCase{"SYBASE", "", kAlias, kAlias}, TranslationCase{"OTRO MOTOR", "", kAlias, kAlias},
        TranslationCase{"SQL SERVER", "", kAlias, " SUBSTRING(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"MYSQL", "", kAlias, " SUBSTRING(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"MYSQL UNIX", "", kAlias, " SUBSTRING(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"SYBASE ANYWHERE", "", kAlias, " SUBSTRING(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"SYBASE ENTERPRISE", "", kAlias, " SUBSTRING(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"ORACLE", "", kAlias, " SUBSTR(EMPLEADO.ADICIONAL,9,1) CONYUGEDGIANT"},
        TranslationCase{"ORACLE 10G", "", kAlias, " SUBSTR(EMPLEADO.ADICIONAL,9,1) CONYUGEDGIANT"},
        TranslationCase{"POSTGRESQL", "8.4", kAlias, " SUBSTR(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"SQLITE", "", kAlias, " SUBSTR(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT"},
        TranslationCase{"INTERBASE", "", kAlias, kAlias},
        // LEFT$: the blank before it and the one F begins with.
        TranslationCase{"SQL SERVER", "", "SELECT LEFT$(NOMBRE,10) FROM EMPLEADO",
                        "SELECT  SUBSTRING(NOMBRE,1,10) FROM EMPLEADO"},
        TranslationCase{"MYSQL", "", "left$(nombre,3)", " SUBSTRING(nombre,1,3)"},
        TranslationCase{"SQL SERVER", "", "RIGHT$(NROCUIL,1)", " SUBSTRING(NROCUIL,LEN(NROCUIL)- 0,1)"},
        TranslationCase{"SQL SERVER", "", "RIGHT$(X,3)", " SUBSTRING(X,LEN(X)- 2,3)"},
        TranslationCase{"SQL SERVER", "", "RIGHT$(X,0)", " SUBSTRING(X,LEN(X)--1,0)"},
        TranslationCase{"SQL SERVER", "", "RIGHT$(X, 2 )", " SUBSTRING(X,LEN(X)- 1, 2 )"},
        // Every occurrence, in the rule order of the row.
        TranslationCase{"ORACLE", "", "SELECT LEFT$(A,2) AS X, RIGHT$(B,2) AS Y, MID$(C,1,2) AS Z FROM T",
                        "SELECT  SUBSTR(A,1,2) X,  SUBSTR(B,LEN(B)- 1,2) Y,  SUBSTR(C,1,2) Z FROM T"},
        TranslationCase{"POSTGRESQL", "7.4", "ROUND(A*B,2)", "ROUND(A*B,2)"},
        TranslationCase{"POSTGRESQL", "7.3.2", "ROUND(A*B,2)", "ROUND(CAST(A*B AS NUMERIC),2)"},
        TranslationCase{"POSTGRESQL", "7.3", "SELECT ROUND(A,2), round(B,0) FROM T",
                        "SELECT ROUND(CAST(A AS NUMERIC),2), round(CAST(B AS NUMERIC),0) FROM T"},
        TranslationCase{"INTERBASE", "", "SELECT ROUND(A*B,2) FROM T", "SELECT A*B FROM T"},
        TranslationCase{"INTERBASE", "", "SELECT LEFT$(A,2) FROM T", "SELECT LEFT$(A,2) FROM T"},
        // Nothing to translate: the text comes back as it is.
        TranslationCase{"ORACLE", "", "SELECT * FROM TABLASS WHERE CLAVE = 'QV00100'",
                        "SELECT * FROM TABLASS WHERE CLAVE = 'QV00100'"},
        // Text values in literals are data: they reach the database untouched.
        TranslationCase{"ORACLE", "", "UPDATE T SET A = 'CASA AS OCIADOS' WHERE B = 1",
                        "UPDATE T SET A = 'CASA AS OCIADOS' WHERE B = 1"},
        TranslationCase{"INTERBASE", "", "UPDATE T SET A = 'ROUND(1,2)', B = ROUND(C,2)",
                        "UPDATE T SET A = 'ROUND(1,2)', B = C"},
        TranslationCase{"SQL SERVER", "", "SELECT MID$(A,1,2) FROM T WHERE B = 'MID$(x'",
                        "SELECT  SUBSTRING(A,1,2) FROM T WHERE B = 'MID$(x'"}));

// An unclosed parenthesis, or a missing count where one is needed, makes the rewrite fail with
// InvalidProcedureCall instead of producing broken SQL.
TEST(TranslateSqlErrors, MalformedFunctionsRaiseInvalidProcedureCall)
{
    struct Case {
        const char* engine;
        const char* version;
        const char* sql;
    };
    const Case cases[] = {
        {"SQL SERVER", "", "SELECT LEFT$(NOMBRE FROM EMPLEADO"},
        {"SQL SERVER", "", "SELECT RIGHT$(NOMBRE FROM EMPLEADO"},
        {"SQL SERVER", "", "SELECT RIGHT$(NOMBRE,2 FROM EMPLEADO"},
        {"POSTGRESQL", "7.3", "SELECT ROUND(A FROM T"},
        {"POSTGRESQL", "7.3", "SELECT ROUND(A,2 FROM T"},
        {"INTERBASE", "", "SELECT ROUND(A,2 FROM T"},
    };
    for (const Case& c : cases) {
        DialectSettings dialect;
        dialect.engine = QString::fromUtf8(c.engine);
        dialect.engineVersion = QString::fromUtf8(c.version);
        try {
            TranslateSql(QString::fromUtf8(c.sql), dialect);
            // Reached only when TranslateSql returned without throwing.
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const AppError& error) {
            EXPECT_EQ(error.number, ErrorNumber::InvalidProcedureCall) << c.sql;
        }
    }
}

TEST(QuoteSqlText, Cases)
{
    struct Case {
        QString value;
        QString expected;
    };
    // Trailing blanks are trimmed and leading ones kept; a null or all-blank value gives ''. Each
    // straight apostrophe becomes U+2019 instead of being doubled, so the result holds only its
    // two enclosing quotes. NUL characters become blanks before trimming, so "A\0B\0" gives 'A B'.
    // Backslashes pass through.
    const Case cases[] = {
        {QStringLiteral("O'Brien   "), QStringLiteral("'O\u2019Brien'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("    "), QStringLiteral("''")},
        {QStringLiteral("  A"), QStringLiteral("'  A'")},
        {QStringLiteral("a''b"), QStringLiteral("'a\u2019\u2019b'")},
        {QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B") + QChar(u'\0'), QStringLiteral("'A B'")},
        {QStringLiteral("x' OR '1'='1"), QStringLiteral("'x\u2019 OR \u20191\u2019=\u20191'")},
        {QStringLiteral("C:\\DATOS\\"), QStringLiteral("'C:\\DATOS\\'")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteSqlText(c.value), c.expected) << c.value.toStdString();
}

} // namespace
