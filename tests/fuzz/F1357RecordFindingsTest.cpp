// What fuzz_f1357_records found: CUITs, CUILs and dates as a payroll
// database may hold them shifted or cut the fixed-position records of the
// F.1357 file. Sound forms: the records keep their lengths and digits, or
// the export refuses the employee (an AppError naming what is wrong).
#include "core/AppError.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/F1357Export.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Valid general parameters for fiscal period 2023, ending on 31 December. Callers replace only the
// employer CUIT with a hostile one.
GeneralParameters Parameters(const QString& cuit = QStringLiteral("30-12345678-9"))
{
    GeneralParameters parameters;
    parameters.employerCuit = cuit;
    parameters.fiscalPeriod = 2023;
    parameters.periodTo = QDate(2023, 12, 31);
    return parameters;
}

// A liquidation with a well-formed CUIL and two amounts. The default gives the reference records
// that the hostile ones are measured against.
EmployeeLiquidation Liquidation(const QString& cuil = QStringLiteral("20-12345678-3"))
{
    EmployeeLiquidation liquidation;
    liquidation.cuil = cuil;
    liquidation.taxableGrossOwn = 1234567.89;
    liquidation.taxWithheld = 12345.67;
    return liquidation;
}

// The sizes are kept in record order. Comparing the whole list checks the record count and each
// length.
QList<qsizetype> Lengths(const QStringList& records)
{
    QList<qsizetype> lengths;
    for (const QString& record : records)
        lengths << record.size();
    return lengths;
}

// Only digits and dashes are accepted. An empty record fails, because the pattern needs at least
// one character.
bool Numeric(const QString& record)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9-]+$"));
    return digits.match(record).hasMatch();
}

// The name labels the gtest instantiation and the printed parameter. The value is the text put
// into the CUIL, CUIT or date field.
struct HostileCase {
    const char* name;
    QString value;
};

// gtest calls this to print a parameter, so failures show the case name instead of the raw struct.
[[maybe_unused]] void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The same hostile texts serve as CUILs for the employee records and as CUITs for the header and
// file name.
const HostileCase kNumbers[] = {
    {"Short", QStringLiteral("20-1")},
    {"WithoutDashes", QStringLiteral("20123456789")},
    {"Letters", QStringLiteral("2A-1234567B-9")},
    {"Empty", QString()},
    {"TooLong", QStringLiteral("20-123456789-99")},
    {"PathPieces", QStringLiteral("ab/../../x-1")},
};

class FoundByFuzzF1357CuilTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(FoundByFuzzF1357CuilTest, RecordsKeepTheirLengthOrTheEmployeeIsRefused)
{
    RunOptions options;
    EmployeeLiquidation reference = Liquidation();
    // The reference lengths come from a well-formed CUIL and the same parameters, so only the CUIL
    // differs between the two exports.
    const QList<qsizetype> lengths = Lengths(ExportEmployeeRecords(Parameters(), reference, true));
    EmployeeLiquidation hostile = Liquidation(GetParam().value);
    QStringList records;
    try {
        records = ExportEmployeeRecords(Parameters(), hostile, true);
    } catch (const AppError& error) {
        // Refusing the employee is an accepted outcome, but only with a description that is not
        // blank.
        EXPECT_FALSE(error.description.trimmed().isEmpty());
        return;
    }
    EXPECT_EQ(Lengths(records), lengths);
    for (const QString& record : records) {
        EXPECT_TRUE(Numeric(record)) << record.toStdString();
        // Characters 2 to 12 hold the CUIL after a two-character record type. Whatever the input,
        // they must be exactly eleven digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{11}$")).match(record.mid(2, 11)).hasMatch())
            << record.toStdString();
    }
}

// Each instantiation is named after the case name, so names must stay valid gtest identifiers:
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FoundByFuzzF1357CuilTest, ::testing::ValuesIn(kNumbers),
                         [](const ::testing::TestParamInfo<HostileCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

class FoundByFuzzF1357CuitTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(FoundByFuzzF1357CuitTest, HeaderAndFileNameKeepTheirFormOrTheExportIsRefused)
{
    RunOptions options;
    // The header length is taken from the default, well-formed CUIT.
    const qsizetype length = ExportHeaderRecord(Parameters(), options, true).size();
    QString header;
    QString fileName;
    try {
        header = ExportHeaderRecord(Parameters(GetParam().value), options, true);
        // The header and the file name are built in one try, so a refusal from either ends the
        // case as accepted.
        fileName = ExportFileName(Parameters(GetParam().value), options);
    } catch (const AppError& error) {
        EXPECT_FALSE(error.description.trimmed().isEmpty());
        return;
    }
    EXPECT_EQ(header.size(), length) << header.toStdString();
    EXPECT_TRUE(Numeric(header)) << header.toStdString();
    // The CUIT must come out as eleven digits in the file name. The period segment is 20230000,
    // built from fiscal period 2023.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^F1357\\.\\d{11}\\.20230000\\.0001\\.TXT$")).match(fileName).hasMatch())
        << fileName.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, FoundByFuzzF1357CuitTest, ::testing::ValuesIn(kNumbers),
                         [](const ::testing::TestParamInfo<HostileCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A date column holding text rather than a date (a payroll database with
// dates as text) reaches the period record as it is when it ends in the
// fiscal year.
const HostileCase kDates[] = {
    {"YearOnly", QStringLiteral("2023")},
    {"NoLeadingZeros", QStringLiteral("1/3/2023")},
    {"Words", QStringLiteral("marzo de 2023")},
    {"MonthThirteen", QStringLiteral("15/13/2023")},
};

class FoundByFuzzF1357DateTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(FoundByFuzzF1357DateTest, PeriodRecordHoldsRealDatesOrTheEmployeeIsRefused)
{
    RunOptions options;
    EmployeeLiquidation reference = Liquidation();
    // Record 0 is the period record, and its length with valid dates is the reference.
    const qsizetype length = ExportEmployeeRecords(Parameters(), reference, true).at(0).size();
    // Each date field gets the hostile text in turn while the other keeps its default. A refusal
    // of one still lets the other be tried.
    for (const bool hire : {true, false}) {
        EmployeeLiquidation hostile = Liquidation();
        (hire ? hostile.hireDateText : hostile.terminationDateText) = GetParam().value;
        QString period;
        try {
            period = ExportEmployeeRecords(Parameters(), hostile, true).at(0);
        } catch (const AppError& error) {
            EXPECT_FALSE(error.description.trimmed().isEmpty());
            // The loop continues so that a refusal for the hire date does not skip the termination
            // date.
            continue;
        }
        // An accepted text must leave the record at its reference length and made only of digits
        // and dashes.
        EXPECT_EQ(period.size(), length) << period.toStdString();
        EXPECT_TRUE(Numeric(period)) << period.toStdString();
        // Record 02: type, CUIL, first and last day of the period.
        EXPECT_TRUE(QDate::fromString(period.mid(13, 8), QStringLiteral("yyyyMMdd")).isValid()) << period.toStdString();
        // Characters 21 to 28 hold the last day of the period, which must parse as a real date in
        // yyyyMMdd form.
        EXPECT_TRUE(QDate::fromString(period.mid(21, 8), QStringLiteral("yyyyMMdd")).isValid()) << period.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FoundByFuzzF1357DateTest, ::testing::ValuesIn(kDates),
                         [](const ::testing::TestParamInfo<HostileCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

} // namespace
