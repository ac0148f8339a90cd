/*
 * Checks that RegisterSqliteFunctions adds a LEN function to a SQLite connection, that a plain
 * connection lacks it, and that registration is refused on a connection that is not SQLite. Each
 * fixture test opens a named in-memory database and removes it afterwards.
 */
#include "data/SqliteFunctions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class SqliteFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqlite_functions_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        db.close();
        // The handle is reset before removeDatabase so no copy of the connection is still in use
        // when its name is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("sqlite_functions_test"));
    }

    QVariant Evaluate(const QString& expression)
    {
        QSqlQuery query(db);
        // A failed statement or an empty result reads as the text "<error>", which the
        // unregistered test compares against.
        if (!query.exec(QStringLiteral("SELECT ") + expression) || !query.next())
            return QStringLiteral("<error>");
        return query.value(0);
    }

    QSqlDatabase db;
};

TEST_F(SqliteFunctionsTest, LenCountsCharactersNotBytes)
{
    ASSERT_TRUE(RegisterSqliteFunctions(db));
    struct Case {
        const char* expression;
        int expected;
    };
    // LEN counts characters of a text, so Muñoz Peña gives 10 though its UTF-8 takes more bytes; a
    // number counts its digits and NULL stays NULL.
    const Case cases[] = {
        {"LEN('')", 0},   {"LEN('PEREZ')", 5}, {"LEN('Muñoz Peña')", 10},
        {"LEN('  ')", 2}, {"LEN(12345)", 5},   {"LEN(X'00C3A9')", 3}, // a blob counts its bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(QString::fromUtf8(c.expression)).toString(), QString::number(c.expected)) << c.expression;
    EXPECT_TRUE(Evaluate(QStringLiteral("LEN(NULL)")).isNull());
}

TEST_F(SqliteFunctionsTest, WithoutRegistrationSqliteHasNoLen)
{
    EXPECT_EQ(Evaluate(QStringLiteral("LEN('x')")), QVariant(QStringLiteral("<error>")));
}

TEST(SqliteFunctionsOtherDriverTest, RefusedOnADatabaseThatIsNotSqlite)
{
    QSqlDatabase db;
    EXPECT_FALSE(RegisterSqliteFunctions(db));
}

} // namespace
