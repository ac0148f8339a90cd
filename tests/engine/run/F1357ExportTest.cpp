/*
 * Tests the F1357 export: its file name, the header record and the five fixed-width records
 * written for each employee. Each amount fills a 15-character field in cents, padded with zeros,
 * and for negative values a leading minus takes one of those characters. RunExportSet picks the
 * set a run exports, ApplyExportAdjustment then moves the remainder of other deductions into union
 * dues for that set, and ExportEmployeeRecords formats the adjusted liquidation. Records are
 * compared whole or by offsets counted after their 13 characters of type and CUIL.
 */
#include "engine/run/F1357Export.h"
#include "core/AppError.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/run/RunContext.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QString kCuit = QStringLiteral("30712345679");
const QString kCuil = QStringLiteral("20123456783");

// Gives zeros for that many 15-character amount fields, so Z(3) is 45 zeros.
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
    // Four spaces are not the installation code that changes the file name, so the default naming
    // applies.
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
    l.nonTaxableRemuneration = 1000;
    l.exemptRemuneration = 234.56;
    l.valores114 = 500;
    l.otherEmployer1Gross = 3000.10;
    l.otherEmployer2Gross = 0.20;
    l.computableRemuneration = 123000.60;

    l.retirementContributions = 15000;
    l.otherEmployer1PensionContributions = 300;
    l.otherEmployer2PensionContributions = 200;
    l.healthAndMedicalTotal = 5000;
    l.medicalInsuranceDeduction = 1200;
    l.medicalFeesDeduction = 300;
    l.otherEmployer1HealthInsurance = 100;
    l.otherEmployer2HealthInsurance = 50;
    l.otherDeductions = 1000;
    l.mandatoryDeductions = 200;
    l.unionDues = 100;
    l.mutualGuaranteeContributions = 25;
    l.otherEmployer1UnionFees = 40;
    l.otherEmployer2UnionFees = 10;
    l.travelExpenses = 5;
    l.pensionFundContributions = 15;
    l.workClothing = 5;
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
    // The sequence is trimmed and padded to four digits, so " 7 " becomes 0007, and the period
    // appears as the year followed by four zeros.
    EXPECT_EQ(ExportFileName(Employer(), Options(QStringLiteral("01"))),
              QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    EXPECT_EQ(ExportFileName(Employer(), Options(QStringLiteral(" 7 "))),
              QStringLiteral("F1357.30712345679.20150000.0007.TXT"));
}

TEST(F1357ExportFileName, InstallationDervIgnoresTheSequence)
{
    GeneralParameters parameters = Employer();
    parameters.installationCode = QStringLiteral("DERV");
    EXPECT_EQ(ExportFileName(parameters, Options(QStringLiteral("05"))), QStringLiteral("F30712345679.TXT"));
}

TEST(F1357ExportHeader, AnnualAndFinalHeaders)
{
    // The header holds type 01, the CUIT, the year, a month, a two-digit sequence, a fixed block,
    // 1 for annual or 2 for final, and a fixed tail: 2+11+4+2+2+11+1+5 = 38 characters. The annual
    // month is 00, while the final header here writes 06, the month periodTo falls in.
    const QString annual = ExportHeaderRecord(Employer(), Options(QStringLiteral("1")), true);
    EXPECT_EQ(annual, QStringLiteral("01") + kCuit + QStringLiteral("2015") + QStringLiteral("00")
                          + QStringLiteral("01") + QStringLiteral("01032151357") + QStringLiteral("1")
                          + QStringLiteral("00400"));
    EXPECT_EQ(annual.size(), 38);

    const QString final = ExportHeaderRecord(Employer(), Options(QStringLiteral("12")), false);
    EXPECT_EQ(final, QStringLiteral("01") + kCuit + QStringLiteral("2015") + QStringLiteral("06") + QStringLiteral("12")
                         + QStringLiteral("01032151357") + QStringLiteral("2") + QStringLiteral("00400"));
}

TEST(F1357ExportRecords, AnnualSetByteForByte)
{
    EmployeeLiquidation l = Employee();
    ApplyExportAdjustment(l, ExportSet::Annual);
    const QStringList records = ExportEmployeeRecords(Employer(), l, true);
    ASSERT_EQ(records.size(), 5);

    // Record 02 starts at the later of the hire date and the period start, ends at the termination
    // date, and counts its months inclusively, so March to October gives 08.
    EXPECT_EQ(records[0], QStringLiteral("02") + kCuil + QStringLiteral("20150315") + QStringLiteral("20151020")
                              + QStringLiteral("08") + QStringLiteral("1") + QStringLiteral("000"));

    // Several fields are sums. Non-taxable 1000 plus exempt 234.56 gives 1234.56, and the other
    // employers' 3000.10 and 0.20 give 3000.30. That 1234.56 plus 500 gives 1734.56, and 123000.60
    // plus 1734.56 gives 124735.16. Thirteen characters, 37 amounts and one two-digit field make
    // 570.
    const QString record03 = QStringLiteral("03") + kCuil + QStringLiteral("000000012000050") + Z(6)
                             + QStringLiteral("000000000123456") + QStringLiteral("000000000050000") + Z(2)
                             + QStringLiteral("000000000300030") + Z(10) + QStringLiteral("000000012300060")
                             + QStringLiteral("000000000173456") + QStringLiteral("00")
                             + QStringLiteral("000000012473516") + Z(12);
    EXPECT_EQ(records[1], record03);
    EXPECT_EQ(records[1].size(), 570);

    // Remainder: 1000 - 100 - 40 - 10 - 200 - 25 - 5 - 15 - 5 = 600, so IMPOD2 700.
    const QString record04 =
        QStringLiteral("04") + kCuil + QStringLiteral("000000001450000") + QStringLiteral("000000000050000")
        + QStringLiteral("000000000335000") + QStringLiteral("000000000015000") + QStringLiteral("000000000065000")
        + QStringLiteral("000000000005000") + QStringLiteral("000000000120000") + QStringLiteral("000000000099623")
        + Z(1) + QStringLiteral("000000000030000") + Z(1) + QStringLiteral("000000000099600")
        + QStringLiteral("000000000000500") + QStringLiteral("000000000007770") + QStringLiteral("000000000020000")
        + QStringLiteral("000000000030000") + QStringLiteral("000000000200000") + QStringLiteral("000000000002500")
        + QStringLiteral("000000000001500") + QStringLiteral("000000000150000") + QStringLiteral("000000000080000")
        + Z(1) + QStringLiteral("000000000000500") + Z(1) + QStringLiteral("00") + QStringLiteral("000000003000050")
        + Z(4);
    // Retirement contributions appear less the other employers' 300 and 200, giving 14500. Health
    // appears as 5000 less 1200, 300, 100 and 50, giving 3350. Union dues appear as 700 less the
    // other employers' 40 and 10, giving 650. Each of these is followed by the other employers'
    // sum.
    EXPECT_EQ(records[2], record04);
    EXPECT_EQ(records[2].size(), 450);
    // The adjusted union dues are written back into the liquidation itself, not only into the
    // record.
    EXPECT_DOUBLE_EQ(l.unionDues, 700);

    // 123000.60 - 30000.50 - 110000 = -16999.90, kept negative in the annual set.
    const QString record05 = QStringLiteral("05") + kCuil + QStringLiteral("000000001500000")
                             + QStringLiteral("000000007200000") + Z(1) + QStringLiteral("000000000700000")
                             + QStringLiteral("03") + QStringLiteral("000000000900000")
                             + QStringLiteral("000000001600000") + QStringLiteral("000000011000000") + Z(3)
                             + QStringLiteral("-00000001699990");
    // The 9000 is the children's and other dependants' deductions together, and the 16000 adds the
    // spouse's 7000 to that. The net, after 165 characters, is the computable remuneration less
    // deductions and personal deductions.
    EXPECT_EQ(records[3], record05);
    EXPECT_EQ(records[3].size(), 180);

    const QString record06 = QStringLiteral("06") + kCuil + QStringLiteral("33") + QStringLiteral("000000000150025")
                             + QStringLiteral("000000000120000") + QStringLiteral("000000000010000")
                             + QStringLiteral("000000000020025") + QStringLiteral("000000000010000") + Z(10);
    // Record 06 writes the bracket digit twice, then the determined tax, the tax withheld,
    // payments on account, the balance and one more amount. Its 13 + 2 + 15 × 15 characters make
    // 240.
    EXPECT_EQ(records[4], record06);
    EXPECT_EQ(records[4].size(), 240);
}

TEST(F1357ExportRecords, FinalSetRaisesANegativeNetToZero)
{
    EmployeeLiquidation l = Employee();
    ApplyExportAdjustment(l, ExportSet::Final);
    const QStringList records = ExportEmployeeRecords(Employer(), l, false);
    ASSERT_EQ(records.size(), 5);
    // Only the net, from character 165 on, differs: the final set writes zero where the annual one
    // keeps -16999.90.
    EXPECT_EQ(records[3].mid(165), Z(1));
    // Everything else of the set is as in the annual one.
    EmployeeLiquidation annual = Employee();
    ApplyExportAdjustment(annual, ExportSet::Annual);
    const QStringList annualRecords = ExportEmployeeRecords(Employer(), annual, true);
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
    // With no termination, or one after the fiscal year, the end date is 31 December of the fiscal
    // year, although periodTo is 30 June. A hire before that year starts the record on 1 January,
    // which gives 12 months.
    const PeriodCase cases[] = {
        {"15/03/2015", "20/10/2015", "1", "2015031520151020081000"},  {"01/06/2010", "", "1", "2015010120151231121000"},
        {"01/06/2010", "31/12/2016", "1", "2015010120151231121000"},  {"01/02/2015", "", "6", "2015020120151231112000"},
        {"01/02/2015", "30/04/2015", "6 ", "2015020120150430031000"},
    };
    for (const PeriodCase& c : cases) {
        EmployeeLiquidation l = Employee();
        l.hireDateText = QString::fromLatin1(c.hire);
        l.terminationDateText = QString::fromLatin1(c.termination);
        l.taxCategory = QString::fromLatin1(c.category);
        const QString record = ExportEmployeeRecords(Employer(), l, true).first();
        EXPECT_EQ(record.mid(13), QString::fromLatin1(c.expected)) << c.hire << " " << c.termination;
        // Type, CUIL, two dates, a two-digit month count, a digit that varies with the category
        // and three zeros make 35 characters.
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
    // A balance owed to the authority is written as positive and one owed to the employee as
    // negative, in the amount at offset 60 = 13 + 2 + 3 × 15. Bracket 10 writes 00.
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
        const QString record = ExportEmployeeRecords(Employer(), l, true).at(4);
        EXPECT_EQ(record.mid(13, 2), QString::fromLatin1(c.digits));
        EXPECT_EQ(record.mid(60, 15), QString::fromLatin1(c.balance));
    }
}

TEST(F1357ExportRecords, OtherDeductionsRemainderGoesToUnionDues)
{
    struct Case {
        bool annual;
        double otherEmployer1UnionFees; // with IMPOD1 200 and otherDeductions 1000
        double expectedUnionDues;
        const char* field7; // IMPOD2 - IMPDGS1 - IMPDGS2 of record 04
    };
    // The field at offset 73 is union dues less both other employers' fees, so the last final case
    // gives -100 - 900 - 0 = -1000 and the annual one gives 0 - 900 = -900.
    const Case cases[] = {
        {true, 0, 800, "000000000080000"},  // r = 800
        {false, 0, 800, "000000000080000"}, // r = 800
        {true, 900, 0, "-00000000090000"},  // entered amounts sum to 1100: r = -100 is ignored
        {false, 900, -100, "-00000000100000"},
    };
    for (const Case& c : cases) {
        EmployeeLiquidation l;
        l.cuil = QStringLiteral("20-12345678-3");
        l.otherDeductions = 1000;
        l.mandatoryDeductions = 200;
        l.otherEmployer1UnionFees = c.otherEmployer1UnionFees;
        ApplyExportAdjustment(l, c.annual ? ExportSet::Annual : ExportSet::Final);
        const QStringList records = ExportEmployeeRecords(Employer(), l, c.annual);
        EXPECT_DOUBLE_EQ(l.unionDues, c.expectedUnionDues)
            << (c.annual ? "annual" : "final") << " " << c.otherEmployer1UnionFees;
        EXPECT_EQ(records[2].mid(73, 15), QString::fromLatin1(c.field7));
    }
}

TEST(F1357ExportRecords, RunsWithoutTheFileLeaveUnionDuesAlone)
{
    EmployeeLiquidation l = Employee();
    // With no set chosen, union dues keep their entered 100 instead of the 700 the annual
    // adjustment gives.
    ApplyExportAdjustment(l, ExportSet::None);
    EXPECT_DOUBLE_EQ(l.unionDues, 100);

    struct Case {
        bool exportF1357;
        bool blank;
        bool previousYear;
        bool final;
        ExportSet expected;
    };
    // Previous-year mode always exports the annual set, whether or not the liquidation is final.
    // Otherwise only a final liquidation exports, and no set applies when the export is off or the
    // form is blank.
    const Case cases[] = {
        {true, false, true, false, ExportSet::Annual}, {true, false, true, true, ExportSet::Annual},
        {true, false, false, true, ExportSet::Final},  {true, false, false, false, ExportSet::None},
        {false, false, true, true, ExportSet::None},   {true, true, false, true, ExportSet::None},
    };
    for (const Case& c : cases) {
        GeneralParameters parameters = Employer();
        parameters.previousYearMode = c.previousYear;
        RunOptions options = Options();
        options.exportF1357 = c.exportF1357;
        options.blankForm = c.blank;
        options.finalLiquidation = c.final;
        EXPECT_EQ(RunExportSet(parameters, options), c.expected)
            << c.exportF1357 << c.blank << c.previousYear << c.final;
    }
}

TEST(F1357ExportRecords, CuitAndCuilMustGiveElevenDigits)
{
    // Hyphens may split the digits anywhere, even one per digit, and outer spaces are trimmed. A
    // leading, trailing or doubled hyphen, inner spaces, letters, or any count other than eleven
    // give an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"20-12345678-3", "20123456783"},
        {"20123456783", "20123456783"},
        {" 20-12345678-3 ", "20123456783"},
        {"2-0-1234-5678-3", "20123456783"},
        {"", ""},
        {"20-1234567-3", ""},
        {"20-123456789-3", ""},
        {"2O-12345678-3", ""},
        {"-20123456783", ""},
        {"20123456783-", ""},
        {"20--12345678-3", ""},
        {"20 12345678 3", ""},
        {"20-12345678-3X", ""},
    };
    for (const auto& [text, digits] : cases)
        EXPECT_EQ(ElevenDigits(QString::fromLatin1(text)), QString::fromLatin1(digits)) << text;

    // Today a CUIL without its digits would shift every later field of the
    // employee's records: the file is not produced and the employee named.
    for (const QString& cuil : {QString(), QStringLiteral("20-1234567-3"), QStringLiteral("AB-CDEFGHIJ-K")}) {
        EmployeeLiquidation l = Employee();
        l.cuil = cuil;
        l.employeeName = QStringLiteral("PÉREZ, ANA");
        try {
            ExportEmployeeRecords(Employer(), l, true);
            ADD_FAILURE() << "accepted CUIL " << cuil.toStdString();
        } catch (const AppError& error) {
            // The refusal names the employee by code and by name, so the record with the bad CUIL
            // can be found.
            EXPECT_TRUE(error.description.contains(QStringLiteral("0001")));
            EXPECT_TRUE(error.description.contains(QStringLiteral("PÉREZ, ANA")));
            EXPECT_TRUE(error.description.contains(QStringLiteral("CUIL")));
        }
    }

    // A ten-digit employer CUIT makes the header refuse as well.
    GeneralParameters employer = Employer();
    employer.employerCuit = QStringLiteral("30-7123456-9");
    EXPECT_THROW(ExportHeaderRecord(employer, Options(), true), AppError);
}

TEST(F1357ExportRecords, AmountsThatDoNotFitTheirFieldAreRefused)
{
    struct Case {
        double value;
        bool fits;
    };
    // The largest value that fits is 999999999999.99, which is 14 digits in cents, in either sign.
    // 1e12 needs 15 digits, which a positive field could hold but a negative one has no room for,
    // and it is refused for both signs. NaN and infinities are refused too.
    const Case cases[] = {
        {999999999999.99, true}, {-999999999999.99, true}, {1000000000000.0, false}, {-1000000000000.0, false},
        {1e15, false},           {1e308, false},           {std::nan(""), false},    {HUGE_VAL, false},
        {-HUGE_VAL, false},
    };
    for (const Case& c : cases) {
        EmployeeLiquidation l = Employee();
        l.taxWithheld = c.value; // record 06, field 6
        if (c.fits) {
            const QStringList records = ExportEmployeeRecords(Employer(), l, true);
            EXPECT_EQ(records.at(4).size(), 240) << c.value;
            continue;
        }
        try {
            ExportEmployeeRecords(Employer(), l, true);
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const AppError& error) {
            // Overflow is the error number for every refused amount, NaN and the infinities
            // included.
            EXPECT_EQ(error.number, ErrorNumber::Overflow);
            EXPECT_TRUE(error.description.contains(QStringLiteral("campo 6 del registro 06"))) << c.value;
            EXPECT_TRUE(error.description.contains(QStringLiteral("0001")));
        }
    }
}

} // namespace
