/*
 * Tests the concept accumulation engine at three levels. DecodePackedConcepts turns four packed
 * byte columns into per-concept entries. ApplyAccumulatorDefinitionRow applies one fixed-column
 * definition line to an array of working slots. Against a test company database,
 * ReadLiquidationConcepts fills ConceptArrays from packed or per-concept rows,
 * AccumulateLiquidation adds a liquidation into working slots, and ApplyAccumulatorDefinitions
 * runs a group's definitions in key order. Damaged input must raise AppError naming the employee
 * code or key verbatim, with no UI message.
 */
#include "engine/liquidation/ConceptAccumulation.h"

#include "core/AppError.h"
#include "engine/liquidation/LiquidationFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using ConceptAmounts = std::array<double, kConceptCount>;

TEST(DecodePackedConceptsTest, ReadsLittleEndianEntriesAndSkipsEmptyOnes)
{
    // The second entry has concept number 0 and is dropped, so three of the four come back, in
    // their packed order.
    const PackedColumns columns =
        Pack({{10, 30.0f, 1234.56, 41.152}, {0, 9.0f, 999, 999}, {348, 1.5f, -250.75, 0}, {499, 0.25f, 1e-3, 7}});
    const QList<PackedConceptEntry> entries = DecodePackedConcepts(
        QStringLiteral("0001"), columns.concepts, columns.quantities, columns.amounts, columns.unitValues);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].conceptNumber, 10);
    EXPECT_EQ(entries[0].quantity, 30.0f);
    EXPECT_EQ(entries[0].amount, 1234.56);
    EXPECT_EQ(entries[0].unitValue, 41.152);
    EXPECT_EQ(entries[1].conceptNumber, 348);
    EXPECT_EQ(entries[1].quantity, 1.5f);
    EXPECT_EQ(entries[1].amount, -250.75);
    EXPECT_EQ(entries[2].conceptNumber, 499);
    EXPECT_EQ(entries[2].amount, 1e-3);
    EXPECT_EQ(entries[2].unitValue, 7);
}

TEST(DecodePackedConceptsTest, DamagedRecordsAreErrorsNamingTheEmployee)
{
    const PackedColumns good = Pack({{10, 1.0f, 100, 100}, {20, 1.0f, 200, 200}});
    struct Damage {
        const char* what;
        PackedColumns columns;
    };
    // Each damaged copy alters one column of an otherwise valid two-entry record: an odd count of
    // concept bytes, one float cut from the quantities, one byte cut from the amounts, or no unit
    // values at all.
    PackedColumns odd = good;
    odd.concepts.chop(1);
    PackedColumns shortAmounts = good;
    shortAmounts.amounts.chop(1);
    PackedColumns shortQuantities = good;
    shortQuantities.quantities.chop(4);
    PackedColumns shortUnitValues = good;
    shortUnitValues.unitValues.clear();
    const Damage cases[] = {
        {"odd CONCEPTOS", odd},
        {"concept 500", Pack({{500, 1.0f, 1, 1}})},
        {"concept -3", Pack({{-3, 1.0f, 1, 1}})},
        {"short IMPORTES", shortAmounts},
        {"short CANTIDADES", shortQuantities},
        {"no VALOR", shortUnitValues},
    };
    // A code with "%" signs is named as it is (it once was read as places of
    // the message template).
    for (const QString& code : {QStringLiteral("0042"), QStringLiteral("%1-%2%9")}) {
        for (const Damage& c : cases) {
            try {
                DecodePackedConcepts(code, c.columns.concepts, c.columns.quantities, c.columns.amounts,
                                     c.columns.unitValues);
                ADD_FAILURE() << c.what << " was accepted";
            } catch (const AppError& error) {
                // The code must appear between single quotes exactly as passed, "%1" and "%9"
                // sequences included.
                EXPECT_TRUE(error.description.contains(QLatin1Char('\'') + code + QLatin1Char('\'')))
                    << c.what << ": " << error.description.toStdString();
                EXPECT_NE(error.number, 0) << c.what;
            }
        }
    }
}

// A definition naming a concept below 0 is refused with its key as it is,
// "%" signs included (found by fuzz_concept_lists: the key came out garbled).
TEST(ApplyAccumulatorDefinitionRowTest, OutOfRangeItemIsRefusedNamingTheKey)
{
    std::array<double, kConceptCount> concepts{};
    WorkingValues values{};
    // The item "+-34-34" gives a from code of -34. Each key, with or without "%" signs, must come
    // back unchanged in the message.
    for (const char* key : {"QVAP1GC0621", "QVAP1GC0621%3", "QVAP1GC0621%1%2"}) {
        try {
            ApplyAccumulatorDefinitionRow(QStringLiteral("GC"), QLatin1String(key), QStringLiteral("+-34-34"), concepts,
                                          values);
            ADD_FAILURE() << key << " was accepted";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.description.contains(QLatin1String(key))) << error.description.toStdString();
            EXPECT_TRUE(error.description.contains(QStringLiteral("el concepto -34")))
                << error.description.toStdString();
        }
    }
}

// First line of a definition: the "M" flag at character 18, items from 20.
QString FirstLine(bool reset, const QString& items)
{
    return FixedText(
        {{1, QStringLiteral("DEFINICION")}, {18, reset ? QStringLiteral("M") : QStringLiteral(" ")}, {20, items}});
}

struct DefinitionCase {
    const char* what;
    const char* key;
    QString text;
    int target;
    double expected;
};

TEST(ApplyAccumulatorDefinitionRowTest, ItemsAddConceptsOrSlotsIntoTheTarget)
{
    ConceptAmounts concepts{};
    for (int c = 100; c <= 105; ++c)
        concepts[static_cast<size_t>(c)] = c;
    concepts[0] = 0.5;
    concepts[499] = 9;
    WorkingValues start{};
    start[49] = 1000;
    start[56] = 40;
    start[99] = 3;
    start[163] = 4;
    start[170] = 50;
    start[180] = 60;

    // Each item is a sign followed by two three-character codes. Plain digits name concepts, A
    // plus two digits names a slot from 0 to 99, and B names slot 100 plus the digits. The key
    // digits after the group give the target: 0560 is slot 56, first line, and a last digit of 1
    // marks a continuation line. For example, "+100105" sums concepts 100 to 105 to 615.
    const DefinitionCase cases[] = {
        {"reset and copy slot 49", "QVAP1GC0560", FirstLine(true, QStringLiteral("+A49A49")), 56, 1000},
        {"add without reset", "QVAP1GC0560", FirstLine(false, QStringLiteral("+A49A49")), 56, 1040},
        {"concepts 100 to 105", "QVAP1GC0560", FirstLine(true, QStringLiteral("+100105")), 56, 615},
        {"reversed range takes the from code only", "QVAP1GC0560", FirstLine(true, QStringLiteral("-105100")), 56,
         -105},
        {"kind B above 163 reads nothing", "QVAP1GC0560", FirstLine(false, QStringLiteral("+B70B80")), 56, 40},
        {"kind B up to 163", "QVAP1GC0560", FirstLine(true, QStringLiteral("+B63B63")), 56, 4},
        {"kind A last slot", "QVAP1GC0560", FirstLine(true, QStringLiteral("+A99")), 56, 3},
        {"target outside 6-163 is slot 0", "QVAP1GC0050", FirstLine(true, QStringLiteral("+A49A49")), 0, 1000},
        {"target 164 is slot 0", "QVAP1GC1640", FirstLine(false, QStringLiteral("+A49A49")), 0, 1000},
        {"several items", "QVAP1GC0560", FirstLine(true, QStringLiteral("+100100-101101 102102+499499")), 56, 8},
        {"blank from code skipped", "QVAP1GC0560", FirstLine(true, QStringLiteral("+      +100100")), 56, 100},
        {"codes above 499 become 000", "QVAP1GC0560", FirstLine(true, QStringLiteral("+600700")), 56, 0.5},
        {"other sign adds nothing", "QVAP1GC0560", FirstLine(false, QStringLiteral("*100100")), 56, 40},
        {"continuation line from column 1", "QVAP1GC0561", QStringLiteral("+100101"), 56, 241},
        {"continuation ignores the M column", "QVAP1GC0561",
         FixedText({{1, QStringLiteral("+100100")}, {18, QStringLiteral("M")}}), 56, 140},
        {"items past column 89 are not read", "QVAP1GC0560",
         FirstLine(true, QStringLiteral("+100100") + QString(63, QLatin1Char(' ')) + QStringLiteral("+101101")), 56,
         100},
    };
    // In "several items" the result 8 is 100 - 101 + 9, because the item with a blank sign adds
    // nothing. In the last case the 63 blanks fill columns 27 to 89, so the second item starts at
    // 90 and is not read.
    for (const DefinitionCase& c : cases) {
        // Every case starts from the same slots, so a case without the M reset adds onto the
        // starting 40 of slot 56. For example, the continuation "+100101" gives 40 + 100 + 101 =
        // 241.
        WorkingValues values = start;
        ApplyAccumulatorDefinitionRow(QStringLiteral("GC"), QLatin1String(c.key), c.text, concepts, values);
        EXPECT_DOUBLE_EQ(values[static_cast<size_t>(c.target)], c.expected) << c.what;
        // Every slot other than the target must stay untouched. This shows that a target outside
        // 6-163 lands in slot 0 and nowhere else.
        for (size_t slot = 0; slot < values.size(); ++slot) {
            if (static_cast<int>(slot) != c.target) {
                EXPECT_EQ(values[slot], start[slot]) << c.what << ", slot " << slot;
            }
        }
    }
}

TEST(ApplyAccumulatorDefinitionRowTest, EveryAdditionIsRoundedToCents)
{
    ConceptAmounts concepts{};
    // Each addition is rounded to cents, so 0.004 becomes 0 twice and slot 10 stays 0. Summing
    // first would give 0.008, which rounds to 0.01.
    concepts[1] = 0.004;
    concepts[2] = 0.004;
    WorkingValues values{};
    ApplyAccumulatorDefinitionRow(QStringLiteral("GC"), QStringLiteral("QVAP1GC0100"),
                                  FirstLine(true, QStringLiteral("+001002")), concepts, values);
    EXPECT_DOUBLE_EQ(values[10], 0);
}

class ConceptAccumulationDatabaseTest : public ::testing::Test {
protected:
    TestCompany company;
    // A reference into company, so settings changed through context are the ones the queries see.
    RunContext& context = company.context;
};

TEST_F(ConceptAccumulationDatabaseTest, ReadsPackedRowsWithContinuation)
{
    AddPackedRow(company, QStringLiteral("0001"), 1,
                 Pack({{10, 30.0f, 20000, 666.67}, {150, 2.0f, 500, 250}, {348, 0.0f, 400, 0}}), 8);
    // Page 2 repeats concept 10 with 21000. The result keeps 21000 instead of adding it to 20000,
    // and the total of 22600 over all concepts shows nothing is counted twice.
    AddPackedRow(company, QStringLiteral("0001"), 2, Pack({{10, 31.0f, 21000, 677.42}, {333, 0.0f, 700, 0}}), 16);
    AddPackedRow(company, QStringLiteral("0002"), 1, Pack({{10, 1.0f, 5, 5}}), 8);

    ConceptArrays arrays;
    // On success the call returns the employee code it read.
    EXPECT_EQ(ReadLiquidationConcepts(context.company, QStringLiteral("0001"), arrays), QStringLiteral("0001"));
    EXPECT_EQ(arrays.conceptAmount[10], 21000);
    EXPECT_EQ(arrays.conceptQuantity[10], 31.0f);
    EXPECT_EQ(arrays.conceptUnitValue[10], 677.42);
    EXPECT_EQ(arrays.conceptAmount[150], 500);
    EXPECT_EQ(arrays.conceptUnitValue[150], 250);
    EXPECT_EQ(arrays.conceptAmount[348], 400);
    EXPECT_EQ(arrays.conceptAmount[333], 700);
    double total = 0;
    for (double amount : arrays.conceptAmount)
        total += amount;
    EXPECT_EQ(total, 21000 + 500 + 400 + 700);
}

TEST_F(ConceptAccumulationDatabaseTest, ReadsByteStringsStoredAsText)
{
    // Byte 0x80 is stored as the character U+20AC of the Windows ANSI code page.
    const PackedColumns columns = Pack({{128, 1.0f, -1.5, 1.0e300}});
    ASSERT_EQ(columns.concepts.at(0), '\x80');
    // The final true stores the columns as text; the reader must get back the same bytes, which
    // the exact -1.5 and 1e300 confirm.
    AddPackedRow(company, QStringLiteral("0001"), 1, columns, 3, true);

    ConceptArrays arrays;
    EXPECT_EQ(ReadLiquidationConcepts(context.company, QStringLiteral("0001"), arrays), QStringLiteral("0001"));
    EXPECT_EQ(arrays.conceptAmount[128], -1.5);
    EXPECT_EQ(arrays.conceptUnitValue[128], 1.0e300);
    EXPECT_EQ(arrays.conceptQuantity[128], 1.0f);
}

TEST_F(ConceptAccumulationDatabaseTest, DamagedRowIsAnErrorOfThePage)
{
    PackedColumns columns = Pack({{10, 1.0f, 100, 100}});
    // One stray byte makes the concepts column odd, so the whole row counts as damaged.
    columns.concepts.append('\x01');
    AddPackedRow(company, QStringLiteral("0001"), 1, columns, 8);
    ConceptArrays arrays;
    EXPECT_THROW(ReadLiquidationConcepts(context.company, QStringLiteral("0001"), arrays), AppError);
    // The failure is left to the caller: no message and no end-of-program status.
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
}

TEST_F(ConceptAccumulationDatabaseTest, NoRowsGiveAnEmptyCode)
{
    AddPackedRow(company, QStringLiteral("0002"), 1, Pack({{10, 1.0f, 5, 5}}), 8);
    ConceptArrays arrays;
    // Only 0002 has a row, so asking for 0001 returns an empty code.
    EXPECT_TRUE(ReadLiquidationConcepts(context.company, QStringLiteral("0001"), arrays).isEmpty());
    EXPECT_EQ(arrays.conceptAmount[10], 0);

    // A code containing an apostrophe finds nothing, and the program does not end.
    EXPECT_TRUE(ReadLiquidationConcepts(context.company, QStringLiteral("O'BRIEN"), arrays).isEmpty());
    EXPECT_FALSE(company.ui.endProgramStatus.has_value());
}

TEST_F(ConceptAccumulationDatabaseTest, ReadsThePerConceptVariant)
{
    // With variant P the per-concept rows are read and the packed row is ignored, so concept 20
    // stays 0.
    context.company.generalParameters.payrollTableVariant = QStringLiteral("P");
    AddPerConceptRow(company, QStringLiteral("0001"), 10, 30, 700, 21000);
    AddPerConceptRow(company, QStringLiteral("0001"), 348, 0, 0, 400.25);
    AddPackedRow(company, QStringLiteral("0001"), 1, Pack({{20, 1.0f, 5, 5}}), 8);

    ConceptArrays arrays;
    EXPECT_EQ(ReadLiquidationConcepts(context.company, QStringLiteral("0001"), arrays), QStringLiteral("0001"));
    EXPECT_EQ(arrays.conceptAmount[10], 21000);
    EXPECT_EQ(arrays.conceptQuantity[10], 30.0f);
    EXPECT_EQ(arrays.conceptUnitValue[10], 700);
    EXPECT_EQ(arrays.conceptAmount[348], 400.25);
    EXPECT_EQ(arrays.conceptAmount[20], 0);

    // Concept 512 has no place in the arrays, so reading it throws.
    AddPerConceptRow(company, QStringLiteral("0003"), 512, 0, 0, 1);
    EXPECT_THROW(ReadLiquidationConcepts(context.company, QStringLiteral("0003"), arrays), AppError);
}

TEST_F(ConceptAccumulationDatabaseTest, QuantitiesBeyondSinglePrecisionBecomeInfinite)
{
    context.company.generalParameters.payrollTableVariant = QStringLiteral("P");
    struct Case {
        const char* quantity; // as the payroll stored it
        float expected;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // Values past the float range become infinities of the same sign, while 3.4e38 still fits;
    // '1e39' is inserted as a quoted SQL string.
    const Case cases[] = {{"1e300", infinity},  {"-1e300", -infinity}, {"3.5e38", infinity},
                          {"'1e39'", infinity}, {"3.4e38", 3.4e38f},   {"-2.5", -2.5f}};
    int conceptNumber = 10;
    for (const Case& c : cases) {
        // Each case gets its own code and concept number, so rows from earlier iterations never
        // mix in.
        const QString code = QStringLiteral("Q%1").arg(conceptNumber);
        TestCompany::Exec(context.company.payrollDatabase,
                          QStringLiteral("INSERT INTO LIQUIDAP (EMPLEADO, CONCEPTO, CANTIDAD, VALOR, IMPORTE) "
                                         "VALUES ('%1', %2, %3, 1, 250)")
                              .arg(code)
                              .arg(conceptNumber)
                              .arg(QLatin1String(c.quantity)));
        ConceptArrays arrays;
        arrays.Clear();
        ReadLiquidationConcepts(context.company, code, arrays);
        EXPECT_EQ(arrays.conceptQuantity[static_cast<size_t>(conceptNumber)], c.expected) << c.quantity;
        EXPECT_EQ(arrays.conceptAmount[static_cast<size_t>(conceptNumber)], 250) << c.quantity;
        ++conceptNumber;
    }
}

TEST_F(ConceptAccumulationDatabaseTest, FixedRulesAddTheLiquidationToTheAccumulators)
{
    SetConceptSign(company, 10, QStringLiteral("+"));
    SetConceptSign(company, 11, QStringLiteral("+"));
    SetConceptSign(company, 150, QStringLiteral("-"));
    SetConceptSign(company, 160, QStringLiteral(" "));
    SetConceptSign(company, 250, QStringLiteral("+"));
    company.SetParameter(QStringLiteral("QV12199"),
                         FixedText({{31, QStringLiteral("400401000600")}, {46, QStringLiteral("22")}}));

    ConceptAmounts concepts{};
    concepts[10] = 4000.004;
    concepts[11] = 0.004;
    concepts[150] = 1000;
    concepts[160] = 333;
    concepts[250] = 2000;
    concepts[300] = 700;
    concepts[348] = 900;
    concepts[497] = 50;
    concepts[330] = 100;
    concepts[331] = 10;
    concepts[334] = 1;
    concepts[332] = 5000;
    concepts[333] = 20;
    concepts[336] = 2;
    concepts[400] = 3;
    concepts[401] = 4;
    concepts[0] = 8;

    WorkingValues start{};
    start[49] = 1000;
    start[50] = 5;
    start[51] = 10;
    start[64] = 7;

    WorkingValues values = start;
    // The starting slots are nonzero, so every expectation includes both the kept start and what
    // is added: slot 49 goes from 1000 to 6000, and slot 51 from 10 to 910.
    AccumulateLiquidation(context.company, concepts, values);
    EXPECT_DOUBLE_EQ(values[49], 6000);
    EXPECT_DOUBLE_EQ(values[51], 910);
    EXPECT_DOUBLE_EQ(values[50], 116);
    EXPECT_DOUBLE_EQ(values[64], 36);

    // With installation code KOLP, slot 51 ends at 60 instead of 910, while slot 49 is unaffected.
    context.company.generalParameters.installationCode = QStringLiteral("KOLP");
    values = start;
    AccumulateLiquidation(context.company, concepts, values);
    EXPECT_DOUBLE_EQ(values[51], 60);
    EXPECT_DOUBLE_EQ(values[49], 6000);
}

TEST_F(ConceptAccumulationDatabaseTest, DefinitionsRunInKeyOrderAndSeeEarlierResults)
{
    // The keys are set out of order; 0560 must still run before 0570.
    company.SetParameter(QStringLiteral("QVAP1GC0570"), FirstLine(false, QStringLiteral("+A56A56")));
    company.SetParameter(QStringLiteral("QVAP1GC0560"), FirstLine(true, QStringLiteral("+A49A49")));
    company.SetParameter(QStringLiteral("QVAP1GC0561"), QStringLiteral("+100101"));
    company.SetParameter(QStringLiteral("QVAP1GC0050"), FirstLine(true, QStringLiteral("+A49A49")));
    company.SetParameter(QStringLiteral("QVAP1GC0000"), FirstLine(true, QStringLiteral("+A49A49")));
    company.SetParameter(QStringLiteral("QVAP1GX0580"), FirstLine(true, QStringLiteral("+A49A49")));

    ConceptAmounts concepts{};
    concepts[100] = 10;
    concepts[101] = 5;
    WorkingValues values{};
    values[49] = 1000;
    values[56] = 99;
    values[57] = 7;
    values[58] = 11;
    // 0560 resets slot 56 to slot 49 (1000), and its continuation 0561 adds concepts 100 and 101,
    // giving 1015. 0570 then adds that to 7, giving 1022. Keys 0050 and 0000 fall outside 6-163
    // and set slot 0 to 1000. The GX key is not in group GC, so slot 58 keeps 11.
    ApplyAccumulatorDefinitions(context.company, QStringLiteral("GC"), concepts, values);
    EXPECT_DOUBLE_EQ(values[56], 1015);
    EXPECT_DOUBLE_EQ(values[57], 1022);
    EXPECT_DOUBLE_EQ(values[58], 11);
    EXPECT_DOUBLE_EQ(values[0], 1000);

    WorkingValues untouched{};
    untouched[49] = 1000;
    WorkingValues blankGroup = untouched;
    // A blank group matches no definition and leaves every slot as it was.
    ApplyAccumulatorDefinitions(context.company, QStringLiteral("  "), concepts, blankGroup);
    EXPECT_EQ(blankGroup, untouched);
}

} // namespace
