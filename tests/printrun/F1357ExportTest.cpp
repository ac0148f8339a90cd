/*
 * Tests the F1357 export: the file name, the 38-character header record 01, and the five
 * fixed-width employee records 02 to 06. It then tests the file's life cycle through an
 * AppContext, where OpenExportFile creates or truncates the file, WriteExportRecords adds a page's
 * set and CloseExportFile ends it. Amounts are 15 characters of cents, and a negative one is a
 * minus sign and 14 digits. ExportEmployeeRecords also stores the other-deductions remainder in
 * the liquidation it receives, so tests check that liquidation after the call.
 */
#include "app/AppContext.h"
#include "app/AppError.h"
#include "liquidation/EmployeeLiquidation.h"
#include "printrun/F1357Export.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Employer CUIT and employee CUIL as the records carry them: only the digits of the hyphenated
// values set below.
const QString kCuit = QStringLiteral("30712345679");
const QString kCuil = QStringLiteral("20123456783");

// A run of zero amount fields, 15 characters each, so Z(2) is 30 zeros.
QString Z(int fields)
{
    return QString(15 * fields, QLatin1Char('0'));
}

GeneralParameters Employer()
{
    GeneralParameters parameters;
    parameters.employerCuit = QStringLiteral("30-71234567-9");
    parameters.fiscalPeriod = 2015;
    parameters.periodFrom = QDate(2015, 1, 1);
    parameters.periodTo = QDate(2015, 6, 30);
    // Four spaces, not the DERV code that switches to the short file name.
    parameters.installationCode = QStringLiteral("    ");
    return parameters;
}

RunOptions Options(const QString& sequence = QStringLiteral("01"))
{
    RunOptions options;
    options.exportF1357 = true;
    options.exportSequence = sequence;
    return options;
}

// One employee whose every exported figure is distinct, so that a field in
// the wrong place shows.
EmployeeLiquidation Employee()
{
    EmployeeLiquidation l;
    l.employeeCode = QStringLiteral("0001");
    l.cuil = QStringLiteral("20-12345678-3");
    l.hireDateText = QStringLiteral("15/03/2015");
    l.terminationDateText = QStringLiteral("20/10/2015");
    l.taxCategory = QStringLiteral("1");

    l.taxableGrossOwn = 120000.50;
    l.IMPPS = 1000;
    l.exemptRemuneration = 234.56;
    l.valores114 = 500;
    l.NETO1 = 3000.10;
    l.NETO2 = 0.20;
    l.computableRemuneration = 123000.60;

    l.retirementContributions = 15000;
    l.NETO3 = 300;
    l.NETO4 = 200;
    l.healthAndMedicalTotal = 5000;
    l.medicalInsuranceDeduction = 1200;
    l.medicalFeesDeduction = 300;
    l.IMPCM1 = 100;
    l.IMPCM2 = 50;
    l.otherDeductions = 1000;
    l.IMPOD1 = 200;
    l.IMPOD2 = 100;
    l.IMPOD3 = 25;
    l.IMPDGS1 = 40;
    l.IMPDGS2 = 10;
    l.GVIAJANTES = 5;
    l.IMPDD1 = 15;
    l.IMPDD2 = 5;
    l.lifeInsuranceDeduction = 996.23;
    l.retirementInsuranceDeduction = 300;
    l.funeralExpensesDeduction = 996;
    l.travelExpensesDeduction = 5;
    l.donationsDeduction = 77.70;
    l.mortgageInterestDeduction = 2000;
    l.rentDeduction = 1500;
    l.domesticServiceDeduction = 800;
    l.totalDeductions = 30000.50;

    l.nonTaxableIncome = 15000;
    l.specialDeduction = 72000;
    l.spouseDeduction = 7000;
    l.childrenCount = 2;
    l.otherDependantsCount = 1;
    l.childrenDeduction = 6000;
    l.otherDependantsDeduction = 3000;
    l.totalPersonalDeductions = 110000;

    l.bracketNumber = 3;
    l.determinedTax = 1500.25;
    l.taxWithheld = 1200;
    l.paymentsOnAccount = 100;
    l.balanceDueToAuthority = 200.25;
    l.balanceDueToEmployee = 0;
    return l;
}

TEST(F1357ExportFileName, BuildsNameFromCuitPeriodAndSequence)
{
    // The sequence is trimmed and zero-padded to four digits, so " 7 " becomes 0007; the middle
    // part is the fiscal year followed by 0000.
    EXPECT_EQ(ExportFileName(Employer(), Options(QStringLiteral("01"))),
              QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    EXPECT_EQ(ExportFileName(Employer(), Options(QStringLiteral(" 7 "))),
              QStringLiteral("F1357.30712345679.20150000.0007.TXT"));
}

TEST(F1357ExportFileName, InstallationDervIgnoresTheSequence)
{
    GeneralParameters parameters = Employer();
    parameters.installationCode = QStringLiteral("DERV");
    // With installation DERV the name is only F, the CUIT and .TXT, whatever the sequence.
    EXPECT_EQ(ExportFileName(parameters, Options(QStringLiteral("05"))), QStringLiteral("F30712345679.TXT"));
}

TEST(F1357ExportHeader, AnnualAndFinalHeaders)
{
    const QString annual = ExportHeaderRecord(Employer(), Options(QStringLiteral("1")), true);
    // Layout: type 01, CUIT, fiscal year, and a month that is 00 when annual or the month of
    // periodTo when final. Then the sequence padded to two digits, a fixed block, the kind digit
    // (1 annual, 2 final) and a fixed tail.
    EXPECT_EQ(annual, QStringLiteral("01") + kCuit + QStringLiteral("2015") + QStringLiteral("00") + QStringLiteral("01")
                          + QStringLiteral("01032151357") + QStringLiteral("1") + QStringLiteral("00400"));
    // 2 + 11 + 4 + 2 + 2 + 11 + 1 + 5 = 38 characters.
    EXPECT_EQ(annual.size(), 38);

    const QString final = ExportHeaderRecord(Employer(), Options(QStringLiteral("12")), false);
    EXPECT_EQ(final, QStringLiteral("01") + kCuit + QStringLiteral("2015") + QStringLiteral("06") + QStringLiteral("12")
                         + QStringLiteral("01032151357") + QStringLiteral("2") + QStringLiteral("00400"));
}

TEST(F1357ExportRecords, AnnualSetByteForByte)
{
    EmployeeLiquidation l = Employee();
    const QStringList records = ExportEmployeeRecords(Employer(), Options(), l, true);
    ASSERT_EQ(records.size(), 5);

    // Record 02: hire and termination dates as yyyymmdd, 08 months from March through October, the
    // category digit and a fixed 000.
    EXPECT_EQ(records[0], QStringLiteral("02") + kCuil + QStringLiteral("20150315") + QStringLiteral("20151020")
                              + QStringLiteral("08") + QStringLiteral("1") + QStringLiteral("000"));

    // Amounts in cents, so 120000.50 becomes 000000012000050; 13 leading characters, 37 amounts
    // and one two-character field make 570.
    const QString record03 = QStringLiteral("03") + kCuil + QStringLiteral("000000012000050") + Z(6)
                             + QStringLiteral("000000000123456") + QStringLiteral("000000000050000") + Z(2)
                             + QStringLiteral("000000000300030") + Z(10) + QStringLiteral("000000012300060")
                             + QStringLiteral("000000000173456") + QStringLiteral("00")
                             + QStringLiteral("000000012473516") + Z(12);
    EXPECT_EQ(records[1], record03);
    EXPECT_EQ(records[1].size(), 570);

    // Remainder: 1000 - 100 - 40 - 10 - 200 - 25 - 5 - 15 - 5 = 600, so IMPOD2 700.
    const QString record04 = QStringLiteral("04") + kCuil + QStringLiteral("000000001450000")
                             + QStringLiteral("000000000050000") + QStringLiteral("000000000335000")
                             + QStringLiteral("000000000015000") + QStringLiteral("000000000065000")
                             + QStringLiteral("000000000005000") + QStringLiteral("000000000120000")
                             + QStringLiteral("000000000099623") + Z(1) + QStringLiteral("000000000030000") + Z(1)
                             + QStringLiteral("000000000099600") + QStringLiteral("000000000000500")
                             + QStringLiteral("000000000007770") + QStringLiteral("000000000020000")
                             + QStringLiteral("000000000030000") + QStringLiteral("000000000200000")
                             + QStringLiteral("000000000002500") + QStringLiteral("000000000001500")
                             + QStringLiteral("000000000150000") + QStringLiteral("000000000080000") + Z(1)
                             + QStringLiteral("000000000000500") + Z(1) + QStringLiteral("00")
                             + QStringLiteral("000000003000050") + Z(4);
    // The fifth amount, 650.00, is IMPOD2 700 less IMPDGS1 40 and IMPDGS2 10.
    EXPECT_EQ(records[2], record04);
    EXPECT_EQ(records[2].size(), 450);
    // Checked on l itself, since the call stores IMPOD2 in the liquidation it is given; Employee()
    // set it to 100.
    EXPECT_DOUBLE_EQ(l.IMPOD2, 700);

    // 123000.60 - 30000.50 - 110000 = -16999.90, kept negative in the annual set.
    const QString record05 = QStringLiteral("05") + kCuil + QStringLiteral("000000001500000")
                             + QStringLiteral("000000007200000") + Z(1) + QStringLiteral("000000000700000")
                             + QStringLiteral("03") + QStringLiteral("000000000900000")
                             + QStringLiteral("000000001600000") + QStringLiteral("000000011000000") + Z(3)
                             + QStringLiteral("-00000001699990");
    EXPECT_EQ(records[3], record05);
    // 13 + four amounts + the two characters 03 + seven amounts = 180, so the net is the last 15
    // characters, from offset 165.
    EXPECT_EQ(records[3].size(), 180);

    // The bracket digit appears twice (33 for bracket 3), followed by determined tax 1500.25,
    // withheld 1200, 100.00 and the balance 200.25.
    const QString record06 = QStringLiteral("06") + kCuil + QStringLiteral("33") + QStringLiteral("000000000150025")
                             + QStringLiteral("000000000120000") + QStringLiteral("000000000010000")
                             + QStringLiteral("000000000020025") + QStringLiteral("000000000010000") + Z(10);
    EXPECT_EQ(records[4], record06);
    // 13 + 2 + fifteen amounts of 15 = 240.
    EXPECT_EQ(records[4].size(), 240);
}

TEST(F1357ExportRecords, FinalSetRaisesANegativeNetToZero)
{
    EmployeeLiquidation l = Employee();
    const QStringList records = ExportEmployeeRecords(Employer(), Options(), l, false);
    ASSERT_EQ(records.size(), 5);
    // In a final set only the net of record 05 differs: offset 165 holds zero instead of
    // -16999.90.
    EXPECT_EQ(records[3].mid(165), Z(1));
    // Everything else of the set is as in the annual one.
    EmployeeLiquidation annual = Employee();
    const QStringList annualRecords = ExportEmployeeRecords(Employer(), Options(), annual, true);
    EXPECT_EQ(records[3].left(165), annualRecords[3].left(165));
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(records[i], annualRecords[i]) << "record " << i;
}

struct PeriodCase {
    const char* hire;
    const char* termination;
    const char* category;
    const char* expected; // positions 14-35 of record 02
};

TEST(F1357ExportRecords, PeriodRecordDatesMonthsAndCategory)
{
    // A hire before 2015 starts the period at 20150101, and a missing or later termination ends it
    // at 20151231, giving 12 months. 1 Feb to 30 Apr counts 03. Category "6" yields digit 2, while
    // "6 " with a trailing space yields 1, as "1" does.
    const PeriodCase cases[] = {
        {"15/03/2015", "20/10/2015", "1", "2015031520151020081000"},
        {"01/06/2010", "", "1", "2015010120151231121000"},
        {"01/06/2010", "31/12/2016", "1", "2015010120151231121000"},
        {"01/02/2015", "", "6", "2015020120151231112000"},
        {"01/02/2015", "30/04/2015", "6 ", "2015020120150430031000"},
    };
    for (const PeriodCase& c : cases) {
        EmployeeLiquidation l = Employee();
        l.hireDateText = QString::fromLatin1(c.hire);
        l.terminationDateText = QString::fromLatin1(c.termination);
        l.taxCategory = QString::fromLatin1(c.category);
        const QString record = ExportEmployeeRecords(Employer(), Options(), l, true).first();
        EXPECT_EQ(record.mid(13), QString::fromLatin1(c.expected)) << c.hire << " " << c.termination;
        // 13 characters of type and CUIL plus the 22 checked = 35.
        EXPECT_EQ(record.size(), 35);
    }
}

TEST(F1357ExportRecords, BracketDigitAndBalanceSign)
{
    struct Case {
        int bracket;
        double authority;
        double employee;
        const char* digits;
        const char* balance;
    };
    // The bracket digit is written twice, and 10 gives 00. A balance due to the employee is
    // written as a negative fourth amount at offset 60, so 30 gives -00000000003000.
    const Case cases[] = {
        {3, 200.25, 0, "33", "000000000020025"},
        {10, 0, 0, "00", "000000000000000"},
        {9, 0, 30, "99", "-00000000003000"},
    };
    for (const Case& c : cases) {
        EmployeeLiquidation l = Employee();
        l.bracketNumber = c.bracket;
        l.balanceDueToAuthority = c.authority;
        l.balanceDueToEmployee = c.employee;
        const QString record = ExportEmployeeRecords(Employer(), Options(), l, true).at(4);
        EXPECT_EQ(record.mid(13, 2), QString::fromLatin1(c.digits));
        EXPECT_EQ(record.mid(60, 15), QString::fromLatin1(c.balance));
    }
}

TEST(F1357ExportRecords, OtherDeductionsRemainderGoesToImpod2)
{
    struct Case {
        bool annual;
        double impdgs1; // with IMPOD1 200 and otherDeductions 1000
        double expectedImpod2;
        const char* field7; // IMPOD2 - IMPDGS1 - IMPDGS2 of record 04
    };
    // IMPDGS1 900 makes the entered amounts exceed otherDeductions. An annual set then leaves
    // IMPOD2 at 0, while a final set stores -100.
    const Case cases[] = {
        {true, 0, 800, "000000000080000"},   // r = 800
        {false, 0, 800, "000000000080000"},  // r = 800
        {true, 900, 0, "-00000000090000"},   // entered amounts sum to 1100: r = -100 is ignored
        {false, 900, -100, "-00000000100000"},
    };
    for (const Case& c : cases) {
        EmployeeLiquidation l;
        l.cuil = QStringLiteral("20-12345678-3");
        l.otherDeductions = 1000;
        l.IMPOD1 = 200;
        l.IMPDGS1 = c.impdgs1;
        const QStringList records = ExportEmployeeRecords(Employer(), Options(), l, c.annual);
        EXPECT_DOUBLE_EQ(l.IMPOD2, c.expectedImpod2) << (c.annual ? "annual" : "final") << " " << c.impdgs1;
        // Offset 73 holds the fifth amount, IMPOD2 less IMPDGS1 and IMPDGS2; in the last case -100
        // - 900 = -1000.
        EXPECT_EQ(records[2].mid(73, 15), QString::fromLatin1(c.field7));
    }
}

// ui and clock are declared before context, so they exist when context receives them at
// construction.
class F1357ExportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // The data directory is the temporary directory plus a trailing backslash, and the export
        // file is expected inside it.
        context.dataDirectory = QDir::toNativeSeparators(directory.path()) + QStringLiteral("\\");
        context.generalParameters = Employer();
        context.runOptions = Options();
    }

    QString ExpectedPath() const
    {
        return directory.filePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    }

    QByteArray FileBytes() const
    {
        QFile file(ExpectedPath());
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failed open reads back as an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static EmployeeLiquidation EmployeeNumbered(int n)
    {
        EmployeeLiquidation l = Employee();
        // The digits become 200000000n3, matching the cuils list checked below.
        l.cuil = QStringLiteral("20-0000000%1-3").arg(n);
        return l;
    }

    QTemporaryDir directory;
    RecordingUserInterface ui;
    FakeClock clock;
    AppContext context{ui, clock};
};

TEST_F(F1357ExportFile, ReplacesAnExistingFileAndWritesEachPageOnceInIncreasingOrder)
{
    {
        QFile old(ExpectedPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("contenido anterior que debe desaparecer\r\n");
    }
    // Previous-year mode makes this an annual run that writes records; right after opening, the
    // header is not yet written.
    context.generalParameters.previousYearMode = kTrue;
    OpenExportFile(context);
    EXPECT_TRUE(context.exportFile.open);
    EXPECT_FALSE(context.exportFile.headerWritten);
    EXPECT_EQ(context.exportFile.lastPageWritten, 0);

    // Pages 1, 2 and 3 viewed, 2 seen again, then 5 jumped to and 4 shown
    // afterwards: employee 4 is left out of the file.
    for (int page : {1, 2, 2, 3, 1, 5, 4}) {
        EmployeeLiquidation l = EmployeeNumbered(page);
        // A page not above lastPageWritten is skipped, so the repeated 2, the return to 1 and 4
        // after 5 write nothing.
        WriteExportRecords(context, page, l);
    }
    CloseExportFile(context);
    EXPECT_FALSE(context.exportFile.open);

    const QList<QByteArray> lines = FileBytes().split('\n');
    // Header, four sets of five records, and the empty piece after the last newline; every line
    // ends in CR LF.
    ASSERT_EQ(lines.size(), 1 + 4 * 5 + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], ExportHeaderRecord(context.generalParameters, context.runOptions, true).toLatin1() + "\r");
    const char* cuils[] = {"20000000013", "20000000023", "20000000033", "20000000053"};
    for (int employee = 0; employee < 4; ++employee) {
        for (int record = 0; record < 5; ++record) {
            const QByteArray& line = lines[1 + employee * 5 + record];
            ASSERT_TRUE(line.endsWith('\r'));
            // Record types run 02 to 06 within each set.
            EXPECT_EQ(line.left(2), QByteArray("0") + QByteArray::number(record + 2));
            EXPECT_EQ(line.mid(2, 11), QByteArray(cuils[employee]));
        }
    }
}

TEST_F(F1357ExportFile, BothModesTickedWriteTheAnnualHeaderAndSets)
{
    context.generalParameters.previousYearMode = kTrue;
    context.runOptions.finalLiquidation = true;
    OpenExportFile(context);
    EmployeeLiquidation l = Employee();
    WriteExportRecords(context, 1, l);
    CloseExportFile(context);

    const QList<QByteArray> lines = FileBytes().split('\n');
    ASSERT_EQ(lines.size(), 7);
    // With both previous-year mode and final ticked, the header is annual: month 00 at offset 17
    // and kind 1 at offset 32.
    EXPECT_EQ(lines[0].mid(17, 2), QByteArray("00"));
    EXPECT_EQ(lines[0].mid(32, 1), QByteArray("1"));
    // Annual set: the negative net of record 05 keeps its sign.
    EXPECT_EQ(lines[4].mid(165, 15), QByteArray("-00000001699990"));
}

TEST_F(F1357ExportFile, FinalRunWritesTheFinalHeader)
{
    context.runOptions.finalLiquidation = true;
    OpenExportFile(context);
    EmployeeLiquidation l = Employee();
    WriteExportRecords(context, 1, l);
    CloseExportFile(context);

    const QByteArray bytes = FileBytes();
    const QString header = QStringLiteral("01") + kCuit + QStringLiteral("2015") + QStringLiteral("06")
                           + QStringLiteral("01") + QStringLiteral("01032151357") + QStringLiteral("2")
                           + QStringLiteral("00400") + QStringLiteral("\r\n");
    EXPECT_TRUE(bytes.startsWith(header.toLatin1()));
    // One header and one set of five records, each ending in a newline.
    EXPECT_EQ(bytes.count('\n'), 6);
}

TEST_F(F1357ExportFile, CurrentYearAnnualRunWritesNothing)
{
    OpenExportFile(context);
    EmployeeLiquidation l = Employee();
    WriteExportRecords(context, 1, l);
    CloseExportFile(context);
    // A current-year annual run creates the file but writes nothing, and IMPOD2 keeps its 100
    // because no records were built.
    EXPECT_TRUE(FileBytes().isEmpty());
    EXPECT_DOUBLE_EQ(l.IMPOD2, 100);
}

TEST_F(F1357ExportFile, FileThatCannotBeCreatedIsAnError)
{
    // A data directory that does not exist, so the file cannot be created.
    context.dataDirectory = QDir::toNativeSeparators(directory.filePath(QStringLiteral("no-existe"))) + QStringLiteral("\\");
    try {
        OpenExportFile(context);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::PathNotFound);
        EXPECT_TRUE(error.description.contains(QStringLiteral("no-existe")));
    }
    EXPECT_FALSE(context.exportFile.open);
}

TEST_F(F1357ExportFile, WriteFailureIsAnErrorOfThePage)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "/dev/full is not available";
    // On Linux /dev/full opens for writing but fails each write with no space left, which must
    // surface as DiskFull; the export state is filled in by hand.
    auto full = std::make_shared<QFile>(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full->open(QIODevice::WriteOnly));
    context.exportFile.file = full;
    context.exportFile.open = true;
    context.exportFile.path = full->fileName();
    // A final run, so the records are actually written.
    context.runOptions.finalLiquidation = true;

    EmployeeLiquidation l = Employee();
    try {
        WriteExportRecords(context, 1, l);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::DiskFull);
    }
    CloseExportFile(context);
}

} // namespace
