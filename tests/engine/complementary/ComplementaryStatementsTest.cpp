/*
 * Tests ComplementaryDataStatements, which turns an entered form into the SQL a save runs, without
 * touching a database. When no row exists and something was entered it yields an INSERT of just
 * EMPLEADO and EA followed by a full UPDATE; an existing row gets the UPDATE alone. In these cases
 * the employee code goes as a bound value while texts and amounts are written into the SQL, so
 * UpdateText rebuilds the expected UPDATE column by column.
 */
#include "core/AppError.h"
#include "core/Configuration.h"
#include "engine/complementary/ComplementaryData.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// '.' decimal and ',' grouping, so amounts such as 150.25 pass as typed.
RegionalSettings PointDecimal()
{
    return RegionalSettings{QStringLiteral("."), QStringLiteral(",")};
}

RegionalSettings CommaDecimal()
{
    return RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
}

// Fills the name and every concept text with fixed labels, leaving all amounts and the other texts
// empty.
ComplementaryDataEntry EmptyEntry()
{
    ComplementaryDataEntry entry;
    entry.employeeName = QStringLiteral("PEREZ, JUAN");
    entry.mandatoryDeductionsConcept = QStringLiteral("Descuentos obligatorios establecidos por ley");
    entry.unionDuesConcept = QStringLiteral("Otras Deducciones / Cuota Sindical");
    entry.mutualGuaranteeConcept = QStringLiteral("Aportes a Soc. Garantía Recíproca");
    entry.travelExpensesConcept = QStringLiteral("Gastos Estimativos para corredores y viajantes");
    entry.pensionFundsConcept = QStringLiteral("Aportes Cajas Complem./Fdos Compens. Previsionales");
    entry.workClothingConcept = QStringLiteral("Indumentaria/Equipamiento Uso Exclusivo Oblig.");
    return entry;
}

// The UPDATE of an entry whose only data is the given assignment text in
// place of the column's empty value.
QString UpdateText(const QString& ea, const QMap<QString, QString>& changed)
{
    // The UPDATE's columns in the order the statement sets them; any other order fails the
    // comparison.
    const char* columns[] = {"NOMBRE",  "DEPINSEMP", "NOCORCONYUGE", "NOCORHIJOS", "NOCOROTROS", "EMPRESA1",
                             "CUIT1",   "NETO1",     "EMPRESA2",     "CUIT2",      "NETO2",      "NETO3",
                             "NETO4",   "IMPCM1",    "IMPCM2",       "PSEGURO",    "IMPPS",      "IMPDGS1",
                             "IMPDGS2", "DONAC1",    "DONAC2",       "OTRASD1",    "GVIAJANTES", "IMPOD1",
                             "OTRASD2", "IMPOD2",    "OTRASD3",      "IMPOD3",     "IMPDD1",     "IMPDD2"};
    // The text columns of an EmptyEntry in their quoted SQL form; a column missing here is an
    // amount and takes the " 0" default.
    const QMap<QString, QString> texts = {
        {QStringLiteral("NOMBRE"), QStringLiteral("'PEREZ, JUAN'")},
        {QStringLiteral("OTRASD1"), QStringLiteral("'Descuentos obligatorios establecidos por ley'")},
        {QStringLiteral("OTRASD2"), QStringLiteral("'Otras Deducciones / Cuota Sindical'")},
        {QStringLiteral("OTRASD3"), QStringLiteral("'Aportes a Soc. Garantía Recíproca'")},
        {QStringLiteral("PSEGURO"), QStringLiteral("'Gastos Estimativos para corredores y viajantes'")},
        {QStringLiteral("DONAC1"), QStringLiteral("'Aportes Cajas Complem./Fdos Compens. Previsionales'")},
        {QStringLiteral("DONAC2"), QStringLiteral("'Indumentaria/Equipamiento Uso Exclusivo Oblig.'")},
        {QStringLiteral("DEPINSEMP"), QStringLiteral("''")},
        {QStringLiteral("EMPRESA1"), QStringLiteral("''")},
        {QStringLiteral("EMPRESA2"), QStringLiteral("''")},
        {QStringLiteral("CUIT1"), QStringLiteral("''")},
        {QStringLiteral("CUIT2"), QStringLiteral("''")},
    };
    QStringList parts;
    for (const char* column : columns) {
        const QString name = QString::fromLatin1(column);
        // A changed value overrides the empty-entry text, which overrides the amount default;
        // positive numbers carry a leading space where a sign would go, so 0 is written " 0" and
        // -1 as "-1".
        const QString value = changed.value(name, texts.value(name, QStringLiteral(" 0")));
        parts << name + QStringLiteral(" = ") + value;
    }
    return QStringLiteral("UPDATE DATOSCOM SET ") + parts.join(QLatin1Char(','))
           + QStringLiteral(" WHERE EMPLEADO = ? AND EA = ") + ea;
}

TEST(ComplementaryStatements, NoRowAndNothingEnteredWritesNothing)
{
    ComplementaryDataEntry entry = EmptyEntry();
    // Blank texts and zero amounts in any form count as nothing entered, so with no row there is
    // no statement.
    entry.employeeTaxOffice = QStringLiteral("   ");
    entry.otherEmployer1Gross = QStringLiteral("0");
    entry.unionDues = QStringLiteral("0.00");
    EXPECT_TRUE(ComplementaryDataStatements(QStringLiteral("0001"), 0, false, entry, PointDecimal()).isEmpty());
}

TEST(ComplementaryStatements, NoRowWithOneAmountInsertsThenUpdates)
{
    ComplementaryDataEntry entry = EmptyEntry();
    // The one amount, in IMPDGS1, makes the row worth creating; the two statements carry different
    // operation names.
    entry.otherEmployer1UnionFees = QStringLiteral("150.25");
    const auto statements = ComplementaryDataStatements(QStringLiteral("0001"), 0, false, entry, PointDecimal());
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0].sql, QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA) VALUES (?,  0)"));
    EXPECT_EQ(statements[0].boundValues, QVariantList{QStringLiteral("0001")});
    EXPECT_EQ(statements[0].operation, QStringLiteral("Alta Datos Complementarios"));
    EXPECT_EQ(statements[1].sql,
              UpdateText(QStringLiteral(" 0"), {{QStringLiteral("IMPDGS1"), QStringLiteral(" 150.25")}}));
    EXPECT_EQ(statements[1].boundValues, QVariantList{QStringLiteral("0001")});
    EXPECT_EQ(statements[1].operation, QStringLiteral("Actualiza Datos Complementarios"));
}

TEST(ComplementaryStatements, ExistingRowIsUpdatedEvenWhenEverythingIsEmpty)
{
    // With a row present the UPDATE runs even with nothing entered, so cleared fields overwrite
    // what was stored.
    const auto statements = ComplementaryDataStatements(QStringLiteral("0001"), 0, true, EmptyEntry(), PointDecimal());
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0].sql, UpdateText(QStringLiteral(" 0"), {}));
}

TEST(ComplementaryStatements, TextsAreTrimmedAndApostrophesReplacedTheCodeGoesAsStored)
{
    ComplementaryDataEntry entry = EmptyEntry();
    // Written trimmed as O’Higgins S.A. with a typographic apostrophe, while the code D'01 keeps
    // its straight one in both bound values.
    entry.otherEmployer1Name = QStringLiteral("  O'Higgins S.A.  ");
    entry.otherEmployer1Cuit = QStringLiteral("30-12345678-1");
    const auto statements = ComplementaryDataStatements(QStringLiteral("D'01"), -1, false, entry, PointDecimal());
    ASSERT_EQ(statements.size(), 2);
    // Texts the clerk typed keep the payroll programs' convention; the code
    // read from the payroll is bound exactly as stored, so the row is the
    // employee's own.
    EXPECT_EQ(statements[0].sql, QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA) VALUES (?, -1)"));
    EXPECT_EQ(statements[0].boundValues, QVariantList{QStringLiteral("D'01")});
    EXPECT_EQ(statements[1].boundValues, QVariantList{QStringLiteral("D'01")});
    EXPECT_EQ(statements[1].sql,
              UpdateText(QStringLiteral("-1"), {{QStringLiteral("EMPRESA1"), QStringLiteral("'O’Higgins S.A.'")},
                                                {QStringLiteral("CUIT1"), QStringLiteral("'30-12345678-1'")}}));
}

TEST(ComplementaryStatements, AmountsFollowTheRegionalSeparators)
{
    struct Case {
        const char* entered;
        const char* written;
    };
    // Under comma decimals the dots are grouping and are dropped: 1.234,5 becomes 1234.5, an empty
    // amount 0, ,75 gets no leading zero, and a minus sign takes the leading space's place.
    const Case cases[] = {
        {"1.234,5", " 1234.5"}, {"1234,5", " 1234.5"}, {"", " 0"}, {",75", " .75"}, {"-12,3", "-12.3"},
    };
    for (const Case& c : cases) {
        ComplementaryDataEntry entry = EmptyEntry();
        entry.otherEmployer1Gross = QString::fromLatin1(c.entered);
        const auto statements = ComplementaryDataStatements(QStringLiteral("0001"), 0, true, entry, CommaDecimal());
        ASSERT_EQ(statements.size(), 1);
        EXPECT_EQ(statements[0].sql,
                  UpdateText(QStringLiteral(" 0"), {{QStringLiteral("NETO1"), QString::fromLatin1(c.written)}}))
            << c.entered;
    }
}

TEST(ComplementaryStatements, AmountThatIsNotANumberStopsTheSave)
{
    ComplementaryDataEntry entry = EmptyEntry();
    entry.mandatoryDeductions = QStringLiteral("12a");
    // 12a is not a number, so building the statements throws and nothing is saved.
    EXPECT_THROW(ComplementaryDataStatements(QStringLiteral("0001"), 0, false, entry, PointDecimal()), AppError);
}

} // namespace
