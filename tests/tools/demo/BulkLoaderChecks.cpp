/*
 * Checks the BulkLoader on whatever payroll database the caller opens, so every database kind
 * reuses one sequence. First, one transaction loads 130 DATOSCOM rows, one packed LIQUIDAC row and
 * one EMPLEADO row, which are then read back through OpenRecordset. Next, a second transaction
 * fails on a duplicate key and must leave the count at 130. Last, PrepareInsert is tried on a
 * table that does not exist. The caller supplies the words its database uses for a duplicate key.
 */
#include "BulkLoaderChecks.h"

#include "data/BulkLoader.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"

#include <gtest/gtest.h>

namespace {

int Count(CompanySession& company, Connection& connection, const QString& table)
{
    ResultSet rows;
    // The count is named N so that Number can look it up by name through the program's own
    // recordset path.
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM ") + table;
    OpenRecordset(company, rows, sql, connection);
    rows.MoveFirst();
    return static_cast<int>(rows.Number(QStringLiteral("N")));
}

} // namespace

void CheckBulkLoader(CompanySession& company, Connection& connection, const char* duplicateKeyText)
{
    // The length is given explicitly because the bytes contain zeros that would otherwise end the
    // literal.
    const QByteArray bytes("\x01\x00\xff\x80\x00", 5);
    {
        BulkLoader loader(connection);
        ASSERT_TRUE(loader.Begin()) << loader.ErrorText().toStdString();
        // PrepareInsert returns a handle for Insert, or a negative value on failure, which the
        // asserts below check.
        const int complementary = loader.PrepareInsert(
            QStringLiteral("DATOSCOM"), {QStringLiteral("EMPLEADO"), QStringLiteral("EA"), QStringLiteral("NOMBRE")});
        const int packed =
            loader.PrepareInsert(QStringLiteral("LIQUIDAC"),
                                 {QStringLiteral("EMPLEADO"), QStringLiteral("REGISTRO"), QStringLiteral("CONCEPTOS")});
        const int employees =
            loader.PrepareInsert(QStringLiteral("EMPLEADO"),
                                 {QStringLiteral("EMPLEADO"), QStringLiteral("FECINGRESO"), QStringLiteral("FECBAJA")});
        ASSERT_GE(complementary, 0) << loader.ErrorText().toStdString();
        ASSERT_GE(packed, 0);
        ASSERT_GE(employees, 0);
        // More rows than one multi-row statement takes, and a remainder.
        for (int i = 1; i <= 130; ++i) {
            // Row 2 gets a string-typed null, which is read back below as a NULL NOMBRE. The other
            // rows carry an apostrophe that must survive as data.
            const QVariant name =
                i == 2 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("O'BRIEN %1").arg(i));
            // Codes are zero-padded to three digits, E001 to E130, so they sort and compare as
            // text.
            const QString code = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(loader.Insert(complementary, {code, 0, name})) << loader.ErrorText().toStdString();
        }
        ASSERT_TRUE(loader.Insert(packed, {QStringLiteral("E001"), 1, bytes}));
        ASSERT_TRUE(loader.Insert(employees,
                                  {QStringLiteral("E001"), QDate(2015, 3, 1), QVariant(QMetaType::fromType<QDate>())}));

        // A row with two values for three columns is refused without ending the transaction. The
        // commit still succeeds with 132 rows, 130 + 1 + 1.
        EXPECT_FALSE(loader.Insert(complementary, {QStringLiteral("E999"), 0}));
        EXPECT_TRUE(loader.ErrorText().contains(QStringLiteral("2 valores para 3 columnas")));
        ASSERT_TRUE(loader.Commit()) << loader.ErrorText().toStdString();
        EXPECT_EQ(loader.RowsWritten(), 132);
    }
    // Only the 130 DATOSCOM rows are here, because the refused E999 row was not written.
    EXPECT_EQ(Count(company, connection, QStringLiteral("DATOSCOM")), 130);

    ResultSet rows;
    QString sql =
        QStringLiteral("SELECT EMPLEADO, NOMBRE FROM DATOSCOM WHERE EMPLEADO IN ('E001', 'E002') ORDER BY EMPLEADO");
    ASSERT_TRUE(OpenRecordset(company, rows, sql, connection));
    rows.MoveFirst();
    EXPECT_EQ(rows.Text(QStringLiteral("NOMBRE")), QStringLiteral("O'BRIEN 1"));
    rows.MoveNext();
    // E002 comes second under ORDER BY and holds the null given to row 2.
    EXPECT_TRUE(rows.IsNull(QStringLiteral("NOMBRE")));

    sql = QStringLiteral("SELECT CONCEPTOS FROM LIQUIDAC");
    ASSERT_TRUE(OpenRecordset(company, rows, sql, connection));
    rows.MoveFirst();
    EXPECT_EQ(rows.Value(QStringLiteral("CONCEPTOS")).toByteArray(), bytes);

    sql = QStringLiteral("SELECT FECINGRESO, FECBAJA FROM EMPLEADO");
    ASSERT_TRUE(OpenRecordset(company, rows, sql, connection));
    rows.MoveFirst();
    EXPECT_EQ(rows.Value(QStringLiteral("FECINGRESO")).toDate(), QDate(2015, 3, 1));
    EXPECT_TRUE(rows.IsNull(QStringLiteral("FECBAJA")));

    // A failure: the database's words, and nothing of the transaction kept.
    {
        BulkLoader loader(connection);
        ASSERT_TRUE(loader.Begin());
        const int complementary = loader.PrepareInsert(
            QStringLiteral("DATOSCOM"), {QStringLiteral("EMPLEADO"), QStringLiteral("EA"), QStringLiteral("NOMBRE")});
        ASSERT_GE(complementary, 0);
        bool ok = loader.Insert(complementary, {QStringLiteral("N001"), 0, QStringLiteral("NUEVO")});
        // E005 already exists from the first load. The duplicate may show up at this Insert or
        // only at Commit, hence the chain of && that skips the later steps.
        ok = ok && loader.Insert(complementary, {QStringLiteral("E005"), 0, QStringLiteral("REPETIDO")});
        ok = ok && loader.Commit();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(loader.ErrorText().contains(QStringLiteral("DATOSCOM")));
        EXPECT_TRUE(loader.ErrorText().contains(QLatin1String(duplicateKeyText), Qt::CaseInsensitive))
            << loader.ErrorText().toStdString();
    }
    // Still 130: the N001 row inserted before the failure was rolled back with the rest.
    EXPECT_EQ(Count(company, connection, QStringLiteral("DATOSCOM")), 130);

    BulkLoader loader(connection);
    ASSERT_TRUE(loader.Begin());
    // An unknown table gives -1 and an error naming it; the name is matched without regard to
    // case.
    EXPECT_EQ(loader.PrepareInsert(QStringLiteral("NOEXISTE"), {QStringLiteral("A")}), -1);
    EXPECT_TRUE(loader.ErrorText().contains(QStringLiteral("NOEXISTE"), Qt::CaseInsensitive));
}
