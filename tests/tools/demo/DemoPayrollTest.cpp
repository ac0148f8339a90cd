/*
 * Tests the demo generator's building blocks without any database: CUIT check digits and
 * formatting, continuity of the tax scale, the parameter rows, and the packing of a liquidation
 * into fixed-size rows. The remaining tests cover MakeDemoEmployee. They check that it is
 * deterministic for a given index, that every employee it produces is internally consistent, and
 * that the first kDemoSituationCount employees cover the situations the certificate treats
 * differently. The local Decode reads packed columns as the payroll readers do, but keeps padding
 * slots so they can be checked.
 */
#include "tools/demo/DemoPayroll.h"
#include "tools/demo/DemoTables.h"

#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// ------------------------------------------------------------ tables

TEST(DemoTablesTest, CuitCheckDigit)
{
    struct Case {
        const char* digits;
        int check;
    };
    // Wrong length or non-digit input gives -1. "2000000001" gives 10, which is no single digit,
    // so FormatCuit below refuses that number.
    for (const Case& c : {Case{"3369345023", 9}, Case{"3012345678", 1}, Case{"3000000000", 7}, Case{"2000000001", 10},
                          Case{"12345", -1}, Case{"30abcdefgh", -1}})
        EXPECT_EQ(CuitCheckDigit(QLatin1String(c.digits)), c.check) << c.digits;
    // Joins the prefix and number and appends the check digit. 33 and 69345023 give the digits
    // "3369345023", whose check digit is 9 as in the first case.
    EXPECT_EQ(FormatCuit(33, 69345023), QStringLiteral("33-69345023-9"));
    // No check digit exists for this number: it is never issued.
    EXPECT_EQ(FormatCuit(20, 1), QString());
}

TEST(DemoTablesTest, ScaleIsContinuous)
{
    // Each fixed amount is the tax of the whole lower brackets: a typo in a
    // limit, rate or fixed amount breaks this.
    for (size_t n = 1; n < kDemoScale.size(); ++n) {
        // The lower limit of the previous bracket is the upper limit of the bracket before it, or
        // 0 for the first one.
        const double lowerLimit = n >= 2 ? kDemoScale[n - 2].upperLimit : 0;
        const DemoBracket& previous = kDemoScale[n - 1];
        EXPECT_DOUBLE_EQ(kDemoScale[n].fixedAmount,
                         previous.fixedAmount + previous.rate / 100 * (previous.upperLimit - lowerLimit))
            << "bracket " << n + 1;
    }
    EXPECT_DOUBLE_EQ(DemoScaleTax(0), 0);
    EXPECT_DOUBLE_EQ(DemoScaleTax(10000), 900);
    // With the limits 10000, 20000, 30000 and the rates 9, 14, 19 that the company test reads
    // back, 25000 gives 2300 + 0.19 × 5000 = 3250.
    EXPECT_DOUBLE_EQ(DemoScaleTax(25000), 3250);
    EXPECT_DOUBLE_EQ(DemoScaleTax(150000), 39000);
}

TEST(DemoTablesTest, RowsHaveUniqueKeysAndFitTheColumns)
{
    QSet<QString> keys;
    for (const TablesRow& row : DemoTablesRows()) {
        EXPECT_FALSE(keys.contains(row.key)) << row.key.toStdString();
        keys.insert(row.key);
        // The limits of 20 and 255 characters are the sizes this test holds the keys and texts to.
        EXPECT_LE(row.key.size(), 20) << row.key.toStdString();
        EXPECT_LE(row.text.size(), 255) << row.key.toStdString();
        // Trailing spaces are rejected as well, so a stored text reads back the same whether or
        // not the database trims it.
        EXPECT_FALSE(row.text.endsWith(QLatin1Char(' '))) << row.key.toStdString();
    }
    for (const char* key : {"QV00100", "F649101", "F649106", "QV12101", "QV12110", "QV12111", "QV12117", "QV12151",
                            "QV12157", "QV12199", "QV05100", "QV05124", "QV011001", "QVAP1GC0650"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
}

// ------------------------------------------------------------ packing

struct Decoded {
    int conceptNumber;
    float quantity;
    double amount;
    double unitValue;
};

// Reads the packed columns the way the payroll readers do: 2-byte
// concepts, 4-byte quantities, the two amount and unit-value columns joined.
QList<Decoded> Decode(const QByteArray& concepts, const QByteArray& quantities, const QByteArray& amounts,
                      const QByteArray& unitValues)
{
    // Unlike DecodeRow, this keeps the slots whose concept is 0, so the padding itself can be
    // checked.
    QList<Decoded> entries;
    const qsizetype n = concepts.size() / 2;
    for (qsizetype i = 0; i < n; ++i) {
        Decoded d{};
        d.conceptNumber = qFromLittleEndian<qint16>(concepts.constData() + 2 * i);
        const quint32 q = qFromLittleEndian<quint32>(quantities.constData() + 4 * i);
        std::memcpy(&d.quantity, &q, 4);
        const quint64 a = qFromLittleEndian<quint64>(amounts.constData() + 8 * i);
        std::memcpy(&d.amount, &a, 8);
        const quint64 u = qFromLittleEndian<quint64>(unitValues.constData() + 8 * i);
        std::memcpy(&d.unitValue, &u, 8);
        entries.append(d);
    }
    return entries;
}

TEST(DemoPackingTest, EntriesBeyondOneRowGoToAContinuationRow)
{
    QList<DemoLiquidationEntry> entries;
    // Concepts are multiples of 3 and so never 0. Quantities in quarters are exact in a float,
    // which lets the float comparison hold exactly.
    for (int i = 1; i <= 25; ++i)
        entries.append({i * 3, static_cast<float>(i) / 4, 1000.25 * i, -7.5 * i});

    const QList<PackedLiquidationRow> rows = PackLiquidation(entries);
    // Twenty-five entries fill exactly two rows, which means each row holds at least 13 and fewer
    // than 25 entries.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].record, 1);
    EXPECT_EQ(rows[1].record, 2);
    // "S" marks a row followed by a continuation, and "N" the last row.
    EXPECT_EQ(rows[0].continuation, QStringLiteral("S"));
    EXPECT_EQ(rows[1].continuation, QStringLiteral("N"));

    QList<Decoded> decoded;
    for (const PackedLiquidationRow& row : rows) {
        constexpr int n = kDemoEntriesPerLiquidationRow;
        ASSERT_EQ(row.concepts.size(), 2 * n);
        ASSERT_EQ(row.quantities.size(), 4 * n);
        // Amounts are split across two columns, and only their combined size is fixed.
        ASSERT_EQ(row.amounts1.size() + row.amounts2.size(), 8 * n);
        ASSERT_EQ(row.unitValues1.size() + row.unitValues2.size(), 8 * n);
        decoded += Decode(row.concepts, row.quantities, row.amounts1 + row.amounts2, row.unitValues1 + row.unitValues2);
    }
    // Every row is full size, so the decoded count is two full rows, padding included.
    ASSERT_EQ(decoded.size(), 2 * kDemoEntriesPerLiquidationRow);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (i < entries.size()) {
            EXPECT_EQ(decoded[i].conceptNumber, entries[i].conceptNumber);
            EXPECT_FLOAT_EQ(decoded[i].quantity, entries[i].quantity);
            EXPECT_DOUBLE_EQ(decoded[i].amount, entries[i].amount);
            EXPECT_DOUBLE_EQ(decoded[i].unitValue, entries[i].unitValue);
        } else {
            EXPECT_EQ(decoded[i].conceptNumber, 0) << "padding entry " << i << " must be empty";
        }
    }
    // An empty liquidation gives no rows at all, not one empty row.
    EXPECT_TRUE(PackLiquidation({}).isEmpty());
}

// ------------------------------------------------------------ employees

TEST(DemoEmployeesTest, SameIndexSameEmployee)
{
    // The indexes include ones beyond the 40 situations and a large one, so the same index must
    // give the same employee everywhere.
    for (int index : {0, 7, 39, 40, 99999}) {
        const DemoEmployee a = MakeDemoEmployee(index, 6);
        const DemoEmployee b = MakeDemoEmployee(index, 6);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.cuil, b.cuil);
        EXPECT_EQ(a.hired, b.hired);
        EXPECT_EQ(a.values, b.values);
        EXPECT_EQ(a.liquidation.size(), b.liquidation.size());
        EXPECT_EQ(a.complementary.size(), b.complementary.size());
    }
    // The size of the company changes the width of the codes, nothing else.
    EXPECT_EQ(MakeDemoEmployee(3, 4).code, QStringLiteral("0004"));
    EXPECT_EQ(MakeDemoEmployee(3, 6).code, QStringLiteral("000004"));
    EXPECT_EQ(MakeDemoEmployee(3, 4).values, MakeDemoEmployee(3, 6).values);
    EXPECT_EQ(DemoCodeWidth(40), 4);
    EXPECT_EQ(DemoCodeWidth(100000), 6);
}

// Returns the complementary row with the given ea, or null. The tests use 0 for the current year
// and -1 for the previous year.
const DemoComplementary* Row(const DemoEmployee& e, qint16 ea)
{
    for (const DemoComplementary& c : e.complementary) {
        if (c.ea == ea)
            return &c;
    }
    return nullptr;
}

int Count(char code)
{
    // Maps a family-charge character to its count: digits give their own value, 'A' gives 10 and
    // 'B' gives 11. For example, '3' gives 3.
    return code == 'A' ? 10 : code == 'B' ? 11 : code - '0';
}

// Facts that hold for every employee; each catches a fault a certificate
// run would show as a wrong figure or a failed page.
TEST(DemoEmployeesTest, EveryEmployeeIsConsistent)
{
    QSet<QString> codes;
    // Two full rounds of the situations, so employees repeating a situation must still get
    // distinct codes.
    for (int index = 0; index < 2 * kDemoSituationCount; ++index) {
        const DemoEmployee e = MakeDemoEmployee(index, 4);
        SCOPED_TRACE(e.code.toStdString());
        EXPECT_FALSE(codes.contains(e.code));
        codes.insert(e.code);
        EXPECT_LE(e.name.size(), 50);
        EXPECT_LE(e.code.size(), 7) << "range bounds of the dialog cut codes to 7 characters";

        // CUIL: prefix of a person and a valid check digit.
        ASSERT_EQ(e.cuil.size(), 13);
        EXPECT_TRUE(e.cuil.startsWith(QLatin1String("20-")) || e.cuil.startsWith(QLatin1String("27-")));
        // The same check-digit rule as the employer's CUIT, applied to the CUIL.
        EXPECT_EQ(CuitCheckDigit(e.cuil.left(2) + e.cuil.mid(3, 8)), e.cuil.right(1).toInt());

        // Family charges where the selection reads them.
        ASSERT_GE(e.additional.size(), 22);
        for (int position : {9, 10, 19, 20, 21, 22}) {
            // Positions are counted from 1, as in the MID$ of the selection, hence position - 1.
            const QChar c = e.additional.at(position - 1);
            EXPECT_TRUE(c.isDigit() || c == QLatin1Char('A') || c == QLatin1Char('B')) << position;
        }

        // Dates, condition and category.
        EXPECT_TRUE(e.hired.isValid());
        if (e.terminated.isValid()) {
            EXPECT_EQ(e.terminated.year(), kDemoFiscalYear);
            EXPECT_GT(e.terminated, e.hired);
            EXPECT_EQ(e.condition, QStringLiteral("0"));
        } else {
            EXPECT_NE(e.condition, QStringLiteral("0"));
        }
        EXPECT_TRUE(e.category == QLatin1String("1") || e.category == QLatin1String("2")
                    || e.category == QLatin1String("6"));
        EXPECT_TRUE(e.monthlyTax == QLatin1String("S") || e.monthlyTax == QLatin1String("N"));

        // Accumulators: contributions 14 % + 3 % of a capped base, never
        // above those rates of the gross; no previous year for 2015 hires.
        const auto& v = e.values;
        EXPECT_GT(v[49], 0);
        // The 0.01 margin allows for rounding of the stored amounts.
        EXPECT_LE(v[50], 0.14 * v[49] + 0.01);
        EXPECT_GT(v[50], 0);
        EXPECT_LE(v[51], 0.45 * (v[49] + v[60] + v[62]));
        if (e.hired.year() == kDemoFiscalYear) {
            EXPECT_EQ(v[66], 0);
            EXPECT_EQ(v[68], 0);
        }

        // The other employers' income is inside the computable remuneration,
        // and DATOSCOM breaks down the payroll's other deductions.
        const DemoComplementary* current = Row(e, 0);
        // With no current-year row, v[62] must be 0.
        EXPECT_NEAR(v[62], current ? current->gross1 + current->gross2 : 0, 0.005);
        // The six deduction fields of the current-year row must add up to v[65].
        const double six = current ? current->lawDeductions + current->unionDeductions + current->guaranteeSociety
                                         + current->travelExpenses + current->complementaryFunds + current->workClothes
                                   : 0;
        EXPECT_NEAR(six, v[65], 0.005);
        for (const DemoComplementary& c : e.complementary) {
            for (const QString& cuit : {c.cuit1, c.cuit2}) {
                if (!cuit.isEmpty()) {
                    EXPECT_EQ(CuitCheckDigit(cuit.left(2) + cuit.mid(3, 8)), cuit.right(1).toInt());
                }
            }
        }

        // The liquidation in progress uses concepts the parameters define,
        // once each.
        QSet<int> seen;
        for (const DemoLiquidationEntry& entry : e.liquidation) {
            // Every concept used must be defined in the demo parameters and appear only once in
            // the liquidation.
            EXPECT_NE(FindDemoConcept(entry.conceptNumber), nullptr) << entry.conceptNumber;
            EXPECT_FALSE(seen.contains(entry.conceptNumber)) << entry.conceptNumber;
            seen.insert(entry.conceptNumber);
        }
    }
}

// The first 40 employees meet every situation the certificate treats
// differently.
TEST(DemoEmployeesTest, DefaultCompanyCoversTheSituations)
{
    int withoutTax = 0, obrien = 0, terminated = 0, hired2015 = 0, withLiquidation = 0, continuation = 0;
    int otherEmployer = 0, twoOtherEmployers = 0, previousYearRows = 0, notApplicableEntered = 0;
    int notApplicableAutomatic = 0, otherDependants = 0, exclusion = 0, specialIncrease = 0, rent = 0;
    QSet<QString> categories, monthlyTax, conditions;
    QSet<QChar> childrenCodes;
    for (int index = 0; index < kDemoSituationCount; ++index) {
        const DemoEmployee e = MakeDemoEmployee(index, 4);
        const auto& v = e.values;
        double liquidatedTax = 0;
        for (const DemoLiquidationEntry& entry : e.liquidation)
            liquidatedTax += entry.conceptNumber == 348 ? entry.amount : 0;
        // An employee counts as without tax only when v[51], v[68] and the liquidated amount are
        // all zero.
        if (v[51] == 0 && v[68] == 0 && liquidatedTax == 0)
            ++withoutTax;
        obrien += e.name.startsWith(QLatin1String("O'BRIEN, ")) ? 1 : 0;
        terminated += e.terminated.isValid() ? 1 : 0;
        hired2015 += e.hired.year() == kDemoFiscalYear ? 1 : 0;
        withLiquidation += e.liquidation.isEmpty() ? 0 : 1;
        continuation += e.liquidation.size() > kDemoEntriesPerLiquidationRow ? 1 : 0;
        categories.insert(e.category);
        monthlyTax.insert(e.monthlyTax);
        conditions.insert(e.condition);
        childrenCodes.insert(e.additional.at(19));
        // Position 22, counted from 1, holds other dependants; any count above zero counts.
        otherDependants += Count(e.additional.at(21).toLatin1()) > 0 ? 1 : 0;
        exclusion += v[104] > 0 ? 1 : 0;
        specialIncrease += v[61] > 0 ? 1 : 0;
        rent += v[101] > 0 ? 1 : 0;
        // v[52] is positive while the current-year row enters no not-applicable spouse or
        // children, so the amount was not entered by hand.
        notApplicableAutomatic +=
            v[52] > 0 && !(Row(e, 0) && (Row(e, 0)->notApplicableSpouse > 0 || Row(e, 0)->notApplicableChildren > 0))
                ? 1
                : 0;
        if (const DemoComplementary* c = Row(e, 0)) {
            otherEmployer += c->employer1.isEmpty() ? 0 : 1;
            twoOtherEmployers += c->employer2.isEmpty() ? 0 : 1;
            notApplicableEntered += c->notApplicableSpouse + c->notApplicableChildren > 0 ? 1 : 0;
        }
        previousYearRows += Row(e, -1) ? 1 : 0;
    }
    // Exactly one employee without tax and one O'BRIEN name; the other situations need only a
    // minimum count.
    EXPECT_EQ(withoutTax, 1);
    EXPECT_EQ(obrien, 1);
    EXPECT_GE(terminated, 3);
    EXPECT_GE(hired2015, 3);
    EXPECT_GE(withLiquidation, 5);
    EXPECT_GE(continuation, 1);
    EXPECT_EQ(categories, (QSet<QString>{"1", "2", "6"}));
    EXPECT_EQ(monthlyTax, (QSet<QString>{"S", "N"}));
    EXPECT_TRUE(conditions.contains("0") && conditions.size() >= 3);
    EXPECT_TRUE(childrenCodes.contains(QLatin1Char('A')) && childrenCodes.contains(QLatin1Char('B'))
                && childrenCodes.contains(QLatin1Char('0')) && childrenCodes.contains(QLatin1Char('2')));
    EXPECT_GE(otherDependants, 1);
    EXPECT_GE(otherEmployer, 3);
    EXPECT_GE(twoOtherEmployers, 1);
    EXPECT_GE(previousYearRows, 2);
    EXPECT_GE(notApplicableEntered, 2);
    EXPECT_GE(notApplicableAutomatic, 1);
    EXPECT_GE(exclusion, 1);
    EXPECT_GE(specialIncrease, 1);
    EXPECT_GE(rent, 1);
}

} // namespace
