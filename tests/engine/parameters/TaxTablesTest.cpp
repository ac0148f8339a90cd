/*
 * Tests three loaders that read TABLASS rows into the company's tax tables.
 * LoadLiquidationParameters places each QV121nn row into parameter row nn and reads the proration
 * flags and the increase factor. LoadTaxScale places bracket rows into the current and previous
 * scale sets by key. LoadProvinceTable fills the table that ProvinceName searches by code.
 * FixedText builds each stored text with its fields at given columns. A load error returns an
 * ErrorNumber and shows one critical message.
 */
#include "engine/parameters/TaxTables.h"

#include "core/AppError.h"
#include "engine/liquidation/LiquidationFixtures.h"

#include <gtest/gtest.h>

namespace {

class TaxTablesTest : public ::testing::Test {
protected:
    TestCompany company;
    // Refers to the company's own context, so the loaders fill the tables of the same session the
    // rows were written to.
    RunContext& context = company.context;

    // Lays out an amount row: a description at column 1, the previous amount at 16, the current
    // amount at 31, and VALOR as the row value.
    void SetAmounts(const QString& key, const QString& previous, const QString& current, double value = 0)
    {
        company.SetParameter(key, FixedText({{1, QStringLiteral("DESCRIPCION")}, {16, previous}, {31, current}}),
                             value);
    }
};

TEST_F(TaxTablesTest, LoadsParameterRowsFlagsAndIncreaseFactor)
{
    // QV12101 also carries the proration flags at column 91.
    company.SetParameter(QStringLiteral("QV12101"), FixedText({{16, QStringLiteral("   10000.00")},
                                                               {31, QStringLiteral("12000")},
                                                               {91, QStringLiteral("SNSNSNSNN")}}));
    SetAmounts(QStringLiteral("QV12102"), QStringLiteral("40000"), QStringLiteral("74649.60"));
    SetAmounts(QStringLiteral("QV12108"), QStringLiteral("40"), QStringLiteral("5"), 5);
    // A space inside "20 000" is skipped and reads as 20000. The text "ABC" and an empty field
    // both read as zero.
    SetAmounts(QStringLiteral("QV12109"), QStringLiteral("16000"), QStringLiteral("20 000"), 5.5);
    SetAmounts(QStringLiteral("QV12110"), QStringLiteral("ABC"), QStringLiteral(""), 0);
    company.SetParameter(QStringLiteral("QV12199"),
                         FixedText({{31, QStringLiteral("400401")}, {46, QStringLiteral("22")}}));
    // Row 5 is preset to show that the load clears rows that have no stored key.
    context.company.liquidationParameters.rows[5] = ParameterRow{1, 2, 3};

    EXPECT_EQ(LoadLiquidationParameters(context.company), 0);
    EXPECT_TRUE(company.ui.messages.empty());
    const LiquidationParameters& p = context.company.liquidationParameters;
    EXPECT_EQ(p.rows[1].previousAmount, 10000);
    EXPECT_EQ(p.rows[1].currentAmount, 12000);
    EXPECT_EQ(p.prorationFlags, QStringLiteral("SNSNSNSNN"));
    EXPECT_EQ(p.rows[2].currentAmount, 74649.6);
    EXPECT_EQ(p.rows[8].previousAmount, 40);
    EXPECT_EQ(p.rows[8].currentAmount, 5);
    EXPECT_EQ(p.rows[8].rowValue, 5);
    EXPECT_EQ(p.rows[9].currentAmount, 20000);
    EXPECT_EQ(p.rows[9].rowValue, 5.5);
    EXPECT_EQ(p.rows[10].previousAmount, 0);
    EXPECT_EQ(p.rows[10].currentAmount, 0);
    for (size_t row : {size_t(3), size_t(4), size_t(5), size_t(6), size_t(7)}) {
        EXPECT_EQ(p.rows[row].currentAmount, 0) << row;
        EXPECT_EQ(p.rows[row].previousAmount, 0) << row;
        EXPECT_EQ(p.rows[row].rowValue, 0) << row;
    }
    EXPECT_DOUBLE_EQ(p.increaseFactor, 1.22);
}

// QV12199 is required. Without it the load fails with NoCurrentRecord, 3021, after the earlier
// rows are already in place. The preset flags come back empty because this QV12101 has nothing at
// column 91.
TEST_F(TaxTablesTest, MissingIncreaseFactorRowStopsTheRun)
{
    SetAmounts(QStringLiteral("QV12101"), QStringLiteral("10000"), QStringLiteral("12000"));
    context.company.liquidationParameters.prorationFlags = QStringLiteral("SSSSSSSSS");

    EXPECT_EQ(LoadLiquidationParameters(context.company), ErrorNumber::NoCurrentRecord);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const RecordingUserInterface::Message& message = company.ui.messages.front();
    EXPECT_EQ(message.icon, MessageIcon::Critical);
    EXPECT_EQ(message.title, QStringLiteral("TARKENBY SOFTWARE - Formulario de Ganancias"));
    EXPECT_EQ(message.text, QStringLiteral("Error al cargar tabla de parámetros de Ganancias.\n3021 : ")
                                + RuntimeErrorDescription(ErrorNumber::NoCurrentRecord));
    EXPECT_EQ(context.company.liquidationParameters.rows[1].currentAmount, 12000);
    EXPECT_TRUE(context.company.liquidationParameters.prorationFlags.isEmpty());
}

TEST_F(TaxTablesTest, NullValueOfAParameterRowIsALoadError)
{
    SetAmounts(QStringLiteral("QV12103"), QStringLiteral("5000"), QStringLiteral("6000"));
    company.SetParameter(QStringLiteral("QV12199"), FixedText({{46, QStringLiteral("22")}}));
    TestCompany::Exec(context.company.localTablesDatabase,
                      QStringLiteral("UPDATE TABLASS SET VALOR = NULL WHERE CLAVE = 'QV12103'"));

    // A NULL VALOR is refused with error 94 rather than read as zero.
    EXPECT_EQ(LoadLiquidationParameters(context.company), ErrorNumber::InvalidUseOfNull);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages.front().text,
              QStringLiteral("Error al cargar tabla de parámetros de Ganancias.\n94 : Uso no válido de Null"));
}

// VALOR texts that SQLite turns into an infinity (found by fuzz_tax_tables):
// a load error, not a parameter the liquidation computes with.
TEST_F(TaxTablesTest, InfiniteValueOfAParameterRowIsALoadError)
{
    // A fresh company per text keeps one stored infinity from affecting the next. QV12199 is
    // present, so only QV12104 can cause the TypeMismatch.
    for (const char* text : {"1e999", "-1e999", "9e400"}) {
        TestCompany fresh;
        fresh.SetParameter(QStringLiteral("QV12199"), FixedText({{46, QStringLiteral("22")}}));
        fresh.SetParameter(QStringLiteral("QV12104"), FixedText({{16, QStringLiteral("5000")}}));
        TestCompany::Exec(
            fresh.session.localTablesDatabase,
            QStringLiteral("UPDATE TABLASS SET VALOR = '%1' WHERE CLAVE = 'QV12104'").arg(QLatin1String(text)));
        EXPECT_EQ(LoadLiquidationParameters(fresh.session), ErrorNumber::TypeMismatch) << text;
        ASSERT_EQ(fresh.ui.messages.size(), 1u) << text;
        EXPECT_TRUE(fresh.ui.messages.front().text.startsWith(
            QStringLiteral("Error al cargar tabla de parámetros de Ganancias.\n13 : ")))
            << fresh.ui.messages.front().text.toStdString();
    }
}

// The key's last two digits pick the slot: QV121nn goes to slot nn of the current set and QV1215n
// to slot n of the previous set. Rate is at column 11, upper limit at 16, fixed amount at 31,
// reduction percent at 71 and reduction limit at 77. Missing fields read as zero.
TEST_F(TaxTablesTest, ScaleRowsArePlacedByTheirKey)
{
    company.SetParameter(QStringLiteral("QV12113"), FixedText({{11, QStringLiteral("30")},
                                                               {16, QStringLiteral("50000")},
                                                               {31, QStringLiteral("3000")},
                                                               {71, QStringLiteral("10")},
                                                               {77, QStringLiteral("80000")}}));
    company.SetParameter(QStringLiteral("QV12120"), FixedText({{11, QStringLiteral("99")}}));
    company.SetParameter(QStringLiteral("QV12151"), FixedText({{11, QStringLiteral("9")},
                                                               {16, QStringLiteral("10000")},
                                                               {31, QStringLiteral("0")},
                                                               {71, QStringLiteral("20")},
                                                               {77, QStringLiteral("150000")}}));
    company.SetParameter(QStringLiteral("QV12152"), FixedText({{11, QStringLiteral("19")},
                                                               {16, QStringLiteral("999999")},
                                                               {31, QStringLiteral("900")},
                                                               {71, QStringLiteral("15")}}));
    // Every slot is preset to 7 so the checks prove the load clears slots that have no row.
    for (auto& set : context.company.taxScale.sets)
        set.fill(TaxBracket{7, 7, 7, 7, 7});

    EXPECT_EQ(LoadTaxScale(context.company), 0);
    EXPECT_TRUE(company.ui.messages.empty());
    const auto& current = context.company.taxScale.sets[0];
    const auto& previous = context.company.taxScale.sets[1];
    // QV12120's rate of 99 must not appear in slots 0 to 10 of the current set.
    for (size_t slot = 0; slot <= 10; ++slot) {
        const TaxBracket expected = slot == 3 ? TaxBracket{30, 50000, 3000, 10, 80000} : TaxBracket{};
        EXPECT_EQ(current[slot].rate, expected.rate) << slot;
        EXPECT_EQ(current[slot].upperLimit, expected.upperLimit) << slot;
        EXPECT_EQ(current[slot].fixedAmount, expected.fixedAmount) << slot;
        EXPECT_EQ(current[slot].reductionPercent, expected.reductionPercent) << slot;
        EXPECT_EQ(current[slot].reductionLimit, expected.reductionLimit) << slot;
    }
    EXPECT_EQ(previous[1].rate, 9);
    EXPECT_EQ(previous[1].reductionPercent, 20);
    EXPECT_EQ(previous[1].reductionLimit, 150000);
    EXPECT_EQ(previous[2].rate, 19);
    EXPECT_EQ(previous[2].upperLimit, 999999);
    EXPECT_EQ(previous[2].fixedAmount, 900);
    EXPECT_EQ(previous[2].reductionPercent, 0);
    EXPECT_EQ(previous[2].reductionLimit, 0);
    EXPECT_EQ(previous[3].rate, 0);
    EXPECT_EQ(previous[0].upperLimit, 0);
}

TEST_F(TaxTablesTest, ProvincesAreFoundByCodeWithoutRegardToCase)
{
    // The code is the last two characters of a QV051 key. Names are trimmed and cut to 30
    // characters. The QV052 row is ignored, and the preset entry 50 is cleared, leaving three
    // names.
    company.SetParameter(QStringLiteral("QV05101"), QStringLiteral("CAPITAL FEDERAL"));
    company.SetParameter(QStringLiteral("QV05102"), QStringLiteral("PROVINCIA DE BUENOS AIRES Y ALREDEDORES"));
    company.SetParameter(QStringLiteral("QV051AB"), QStringLiteral("  ALTO BARRIO  "));
    company.SetParameter(QStringLiteral("QV05201"), QStringLiteral("NO ES PROVINCIA"));
    context.company.provinceTable.entries[50] = QStringLiteral("99VIEJA");

    EXPECT_EQ(LoadProvinceTable(context.company), 0);
    const ProvinceTable& table = context.company.provinceTable;
    EXPECT_EQ(ProvinceName(table, QStringLiteral("01")), QStringLiteral("CAPITAL FEDERAL"));
    EXPECT_EQ(ProvinceName(table, QStringLiteral("02")), QStringLiteral("PROVINCIA DE BUENOS AIRES Y AL"));
    EXPECT_EQ(ProvinceName(table, QStringLiteral("ab")), QStringLiteral("ALTO BARRIO"));
    EXPECT_EQ(ProvinceName(table, QStringLiteral("AB")), QStringLiteral("ALTO BARRIO"));
    EXPECT_EQ(ProvinceName(table, QStringLiteral("99")), QString());
    // A one-character code matches nothing, because each code is two characters.
    EXPECT_EQ(ProvinceName(table, QStringLiteral("1")), QString());
    int filled = 0;
    for (const QString& entry : table.entries)
        filled += entry.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 3);
}

// The 105 rows outnumber the table's slots. Every slot must still hold a loaded name, with no room
// left for a stale or empty entry.
TEST_F(TaxTablesTest, ProvinceTableHoldsAtMostOneHundredProvinces)
{
    // Two base-36 digits give 105 distinct codes. For example, i = 35 gives "0Z" and i = 104 gives
    // "2W".
    for (int i = 0; i < 105; ++i)
        company.SetParameter(QStringLiteral("QV051%1").arg(i, 2, 36, QLatin1Char('0')).toUpper(),
                             QStringLiteral("PROVINCIA %1").arg(i));
    EXPECT_EQ(LoadProvinceTable(context.company), 0);
    for (const QString& entry : context.company.provinceTable.entries)
        EXPECT_TRUE(entry.contains(QStringLiteral("PROVINCIA"))) << entry.toStdString();
}

} // namespace
