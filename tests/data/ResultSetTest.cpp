/*
 * Tests ResultSet over rows given with Assign: moving between rows, reading columns by name in any
 * case, and the error numbers its reads throw. It also tests ResultRow, the copy of a single row
 * taken with CurrentRow or Rows. TwoRows builds the shared data: mixed-case column names, a byte
 * array holding zero and high bytes, and a second row with a typed null and an invalid QVariant.
 * numberOf turns a thrown AppError into its number, so each failure is checked as a value.
 */
#include "data/ResultSet.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

namespace {

// The second row's typed null double and invalid QVariant must both read as null, while its column
// names keep their original case.
ResultSet TwoRows()
{
    ResultSet rows;
    rows.Assign({QStringLiteral("empleado"), QStringLiteral("IMPORTE"), QStringLiteral("DATOS")},
                {{QStringLiteral("0001"), 12.5, QByteArray("\x01\x00\xff", 3)},
                 {QStringLiteral("0002"), QVariant(QMetaType(QMetaType::Double)), QVariant()}});
    return rows;
}

// The error number a read throws; 0 when it throws none.
template <typename Read>
int numberOf(Read&& read)
{
    // Only AppError is caught; any other exception escapes and fails the test.
    try {
        read();
    } catch (const AppError& error) {
        return error.number;
    }
    return 0;
}

TEST(ResultSet, MovesAndReadsColumnsWithoutRegardToCase)
{
    ResultSet rows = TwoRows();
    ASSERT_TRUE(rows.IsOpen());
    EXPECT_TRUE(rows.HasRows());
    EXPECT_EQ(rows.RecordCount(), 2);
    // Positions are 1-based, and once past the last row AbsolutePosition reads 0.
    EXPECT_EQ(rows.AbsolutePosition(), 1);
    EXPECT_EQ(rows.Text(QStringLiteral("EMPLEADO")), QStringLiteral("0001"));
    EXPECT_EQ(rows.Text(QStringLiteral("Empleado")), QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(rows.Number(QStringLiteral("importe")), 12.5);
    EXPECT_EQ(rows.Value(QStringLiteral("DATOS")).toByteArray(), QByteArray("\x01\x00\xff", 3));
    rows.MoveNext();
    EXPECT_EQ(rows.AbsolutePosition(), 2);
    EXPECT_TRUE(rows.IsNull(QStringLiteral("IMPORTE")));
    // Text of a null value gives an empty QString instead of throwing, unlike Number.
    EXPECT_EQ(rows.Text(QStringLiteral("DATOS")), QString());
    rows.MoveNext();
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(rows.AbsolutePosition(), 0);
    rows.MoveLast();
    EXPECT_EQ(rows.Text(QStringLiteral("EMPLEADO")), QStringLiteral("0002"));
    rows.MovePrevious();
    // Two steps back from the last of two rows moves before the first row, which is Bof.
    rows.MovePrevious();
    EXPECT_TRUE(rows.Bof());
    rows.MoveTo(2);
    EXPECT_EQ(rows.Text(QStringLiteral("EMPLEADO")), QStringLiteral("0002"));
}

TEST(ResultSet, ErrorsOfTheRunTime)
{
    ResultSet rows = TwoRows();
    EXPECT_EQ(numberOf([&] { rows.Value(QStringLiteral("NOEXISTE")); }), ErrorNumber::ItemNotFound);
    rows.MoveNext();
    EXPECT_EQ(numberOf([&] { rows.Number(QStringLiteral("IMPORTE")); }), ErrorNumber::InvalidUseOfNull);
    rows.MoveNext();
    // After moving past the end, any read throws NoCurrentRecord.
    EXPECT_EQ(numberOf([&] { rows.Value(QStringLiteral("EMPLEADO")); }), ErrorNumber::NoCurrentRecord);

    ResultSet empty;
    empty.Assign({QStringLiteral("A")}, {});
    EXPECT_FALSE(empty.HasRows());
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    // On an empty set, Bof and Eof are both true. MoveFirst does not throw there; only the read
    // after it does.
    empty.MoveFirst();
    EXPECT_EQ(numberOf([&] { empty.Value(QStringLiteral("A")); }), ErrorNumber::NoCurrentRecord);

    ResultSet text;
    text.Assign({QStringLiteral("N")}, {{QStringLiteral("1.5")}, {QStringLiteral("abc")}});
    // Text that parses as a number is converted; abc gives TypeMismatch instead of 0.
    EXPECT_DOUBLE_EQ(text.Number(QStringLiteral("N")), 1.5);
    text.MoveNext();
    EXPECT_EQ(numberOf([&] { text.Number(QStringLiteral("N")); }), ErrorNumber::TypeMismatch);

    text.Close();
    EXPECT_FALSE(text.IsOpen());
    // A closed set reports no records.
    EXPECT_EQ(text.RecordCount(), 0);
}

// A row taken out of the set reads as the set did on it, and goes on
// reading after the set moved, was closed or filled again: what a run keeps
// of each selected employee.
TEST(ResultSet, RowsKeptOutOfTheSetOutliveIt)
{
    ResultSet rows = TwoRows();
    const ResultRow first = rows.CurrentRow();
    const QList<ResultRow> all = rows.Rows();
    rows.MoveNext();
    // The set is moved, refilled with other columns and closed before the copies are read, so the
    // copies cannot depend on it.
    rows.Assign({QStringLiteral("OTRA")}, {{1}});
    rows.Close();

    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(first.Text(QStringLiteral("Empleado")), QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(first.Number(QStringLiteral("IMPORTE")), 12.5);
    EXPECT_EQ(first.Value(QStringLiteral("DATOS")).toByteArray(), QByteArray("\x01\x00\xff", 3));
    EXPECT_EQ(all[1].Text(QStringLiteral("EMPLEADO")), QStringLiteral("0002"));
    EXPECT_TRUE(all[1].IsNull(QStringLiteral("IMPORTE")));
    EXPECT_EQ(all[1].Columns(), (QStringList{"empleado", "IMPORTE", "DATOS"}));
}

TEST(ResultSet, RowsFailAsTheSetDoes)
{
    // A default-constructed row is invalid, and reading from it fails as an exhausted set does.
    const ResultRow none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(numberOf([&] { none.Text(QStringLiteral("EMPLEADO")); }), ErrorNumber::NoCurrentRecord);

    const ResultRow row = TwoRows().Rows().at(1);
    EXPECT_EQ(numberOf([&] { row.Value(QStringLiteral("NOEXISTE")); }), ErrorNumber::ItemNotFound);
    EXPECT_EQ(numberOf([&] { row.Number(QStringLiteral("IMPORTE")); }), ErrorNumber::InvalidUseOfNull);

    // A row built shorter than its columns reads the missing ones as nulls.
    const ResultRow shortRow({QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("x")});
    EXPECT_EQ(shortRow.Text(QStringLiteral("A")), QStringLiteral("x"));
    EXPECT_TRUE(shortRow.IsNull(QStringLiteral("B")));

    ResultSet past = TwoRows();
    past.MoveLast();
    past.MoveNext();
    // CurrentRow itself throws when there is no current row, instead of returning an invalid row.
    EXPECT_EQ(numberOf([&] { past.CurrentRow(); }), ErrorNumber::NoCurrentRecord);
}

} // namespace
