/*
 * Tests ReadParameter and WriteParameter on the TABLASS key table of a test company, and FieldAt
 * on plain text. ReadParameter pads or cuts FUNCION to 100 characters and gives an empty text for
 * a missing key. WriteParameter answers "I" when it inserts and "U" when it updates. Each test
 * seeds rows through the fixture's company, calls the function under test, then reads the row back
 * with Stored. Most tests also check that nothing reached the user's messages; the refused write
 * checks its one report and its log line.
 */
#include "data/ParameterTable.h"
#include "core/AppError.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "support/TestCompany.h"

#include <gtest/gtest.h>

namespace {

class ParameterTableTest : public ::testing::Test {
protected:
    // exists stays false when no row matched, so a missing key is told apart from an empty one;
    // text stays a QVariant so a null FUNCION can be told from an empty text.
    struct Row {
        bool exists = false;
        QVariant text;
        double amount = 0;
    };

    // Reads the row with a query of its own rather than through ReadParameter, so a write is
    // checked against what the table holds.
    Row Stored(const QString& key)
    {
        ResultSet rows;
        Row row;
        if (OpenTablesQuery(company.session, rows,
                            QStringLiteral("SELECT FUNCION, VALOR FROM TABLASS WHERE CLAVE = '%1'").arg(key))) {
            row.exists = true;
            row.text = rows.Value(QStringLiteral("FUNCION"));
            row.amount = rows.Number(QStringLiteral("VALOR"));
        }
        return row;
    }

    // context is a reference into company, and is declared after it so that it binds to a member
    // already built.
    TestCompany company;
    RunContext& context = company.context;
};

TEST_F(ParameterTableTest, ReadParameterGivesOneHundredCharacters)
{
    const QString longText = QString(120, QLatin1Char('x'));
    company.SetParameter(QStringLiteral("CORTO"), QStringLiteral("ABC"));
    company.SetParameter(QStringLiteral("LARGO"), longText);
    company.SetParameter(QStringLiteral("NULO"), QVariant());
    struct Case {
        QString key;
        QString expected;
    };
    // "ABC" is padded to 100: 3 letters plus 97 blanks. A null FUNCION reads as 100 blanks, while
    // a missing key gives an empty QString.
    const Case cases[] = {
        {QStringLiteral("CORTO"), QStringLiteral("ABC") + QString(97, QLatin1Char(' '))},
        {QStringLiteral("LARGO"), longText.left(100)},
        {QStringLiteral("NULO"), QString(100, QLatin1Char(' '))},
        {QStringLiteral("FALTA"), QString()},
        // A key is quoted like any text: an apostrophe cannot end the literal.
        {QStringLiteral("X' OR CLAVE <> '"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadParameter(context.company, c.key), c.expected) << c.key.toStdString();
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ParameterTableTest, WriteParameterInsertsANewKey)
{
    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649101"), QStringLiteral("O'Brien SA   "), 0.5),
              QStringLiteral("I"));
    const Row row = Stored(QStringLiteral("F649101"));
    ASSERT_TRUE(row.exists);
    // The apostrophe comes back as U+2019 and the trailing blanks are cut.
    EXPECT_EQ(row.text.toString(), QStringLiteral("O\u2019Brien SA"));
    EXPECT_DOUBLE_EQ(row.amount, 0.5);

    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649102"), QString(), -1234.25), QStringLiteral("I"));
    const Row empty = Stored(QStringLiteral("F649102"));
    ASSERT_TRUE(empty.exists);
    EXPECT_EQ(empty.text.toString(), QString());
    // An empty text is stored as an empty value, not as NULL.
    EXPECT_FALSE(empty.text.isNull());
    EXPECT_DOUBLE_EQ(empty.amount, -1234.25);
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ParameterTableTest, WriteParameterUpdatesAnExistingKey)
{
    company.SetParameter(QStringLiteral("F649103"), QStringLiteral("ANTERIOR"), 7);
    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649103"), QStringLiteral("NUEVO"), 0),
              QStringLiteral("U"));
    Row row = Stored(QStringLiteral("F649103"));
    EXPECT_EQ(row.text.toString(), QStringLiteral("NUEVO"));
    EXPECT_DOUBLE_EQ(row.amount, 0);

    // An empty text changes VALOR only.
    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649103"), QString(), 1e15), QStringLiteral("U"));
    row = Stored(QStringLiteral("F649103"));
    EXPECT_EQ(row.text.toString(), QStringLiteral("NUEVO"));
    EXPECT_DOUBLE_EQ(row.amount, 1e15);

    // A null FUNCION reads as 100 blanks: the row exists and is updated.
    company.SetParameter(QStringLiteral("F649104"), QVariant(), 1);
    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649104"), QStringLiteral("A"), 2), QStringLiteral("U"));
    EXPECT_EQ(Stored(QStringLiteral("F649104")).text.toString(), QStringLiteral("A"));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(ParameterTableTest, WriteParameterNumbersIgnoreTheRegionalSettings)
{
    // Comma decimals and an Argentine default locale must not change the stored VALOR: 1234.56
    // reads back as 1234.56. The default is set back to C before the read.
    context.company.regional.decimalSeparator = QStringLiteral(",");
    context.company.regional.thousandsSeparator = QStringLiteral(".");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(WriteParameter(context.company, QStringLiteral("F649105"), QStringLiteral("X"), 1234.56),
              QStringLiteral("I"));
    QLocale::setDefault(QLocale::c());
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("F649105")).amount, 1234.56);
}

// A refused write is reported and logged once by the statement, and the
// caller learns of it: a save cannot go on as if the row were stored.
TEST_F(ParameterTableTest, FailedWriteIsReportedAndPassedToTheCaller)
{
    // The trigger aborts every insert into TABLASS, so the write fails inside the database with
    // the trigger's text.
    TestCompany::Exec(context.company.localTablesDatabase,
                      QStringLiteral("CREATE TRIGGER RECHAZO BEFORE INSERT ON TABLASS BEGIN "
                                     "SELECT RAISE(ABORT, 'alta rechazada'); END"));
    try {
        WriteParameter(context.company, QStringLiteral("F649106"), QStringLiteral("X"), 1);
        ADD_FAILURE() << "a refused write was taken as done";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description.contains(QStringLiteral("alta rechazada"))) << error.description.toStdString();
        EXPECT_NE(error.number, 0);
    }
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Actualiza Tablas"));
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("alta rechazada")));
    // The log holds the statement as sent, with the amount 1 written after a blank.
    EXPECT_TRUE(company.LogText().contains(
        QStringLiteral("       SQL:  INSERT INTO TABLASS (CLAVE, FUNCION, VALOR) VALUES ('F649106', 'X',  1)\r\n")));
    // A refused write raises to the caller and does not end the program.
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
    EXPECT_FALSE(Stored(QStringLiteral("F649106")).exists);
}

// Positions are 1-based and both ends are included. (5,10) is cut to "EF"; a start past the end or
// an end before the start gives an empty text.
TEST(FieldAt, PositionsBeyondTheEndReadAsNothing)
{
    const QString text = QStringLiteral("ABCDEF");
    EXPECT_EQ(FieldAt(text, 1, 3), QStringLiteral("ABC"));
    EXPECT_EQ(FieldAt(text, 5, 10), QStringLiteral("EF"));
    EXPECT_EQ(FieldAt(text, 7, 9), QString());
    EXPECT_EQ(FieldAt(text, 4, 4), QStringLiteral("D"));
    EXPECT_EQ(FieldAt(text, 4, 3), QString());
}

} // namespace
