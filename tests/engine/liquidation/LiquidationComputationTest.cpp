/*
 * Checks the employee tax liquidation against hand-worked figures. Each test fills a
 * LiquidationSources record and runs ComputeLiquidation into a fresh EmployeeLiquidation, using
 * settings, a parameter table and a tax scale. It then compares the derived fields, mostly through
 * ExpectLiquidation. Parameters() and Scale() supply one shared set of caps and brackets, so most
 * expected numbers below trace back to those rows and slots. Smaller table-driven tests then
 * isolate the bracket tax, the personal deduction factor, the tax tolerance and balances, the
 * family charge split and the children codes, sometimes with an empty table or scale so only one
 * rule acts.
 */
#include "engine/liquidation/EmployeeLiquidation.h"

#include "engine/liquidation/ExpectedLiquidation.h"

#include <gtest/gtest.h>

namespace {

// Each row holds a current-year amount, a previous-year amount and a third value. Rows not set
// here keep the LiquidationParameters default.
void SetRow(LiquidationParameters& p, size_t row, double current, double previous, double value = 0)
{
    p.rows[row] = ParameterRow{current, previous, value};
}

LiquidationParameters Parameters()
{
    LiquidationParameters p;
    // Going by the expectations below: row 1 is the non-taxable income and its limit, row 2 the
    // special deduction, row 3 the spouse amount, and rows 4 and 5 the amounts per child and per
    // other dependant. Row 6 caps life insurance and funeral expenses, row 9 mortgage interest and
    // row 10 retirement insurance.
    SetRow(p, 1, 12000, 10000);
    SetRow(p, 2, 48000, 40000);
    SetRow(p, 3, 6000, 5000);
    SetRow(p, 4, 3000, 2500);
    SetRow(p, 5, 3000, 2500);
    SetRow(p, 6, 1000, 800);
    SetRow(p, 8, 5, 40, 5);
    SetRow(p, 9, 20000, 16000, 5);
    SetRow(p, 10, 1200, 1000);
    p.prorationFlags = QStringLiteral("SNSNSNS");
    // This factor shows up as deductionIncreaseFactor only for category "6"; category "2" gets 1.
    p.increaseFactor = 1.22;
    return p;
}

// Slots start at 1. A bracket's lower bound is the previous slot's upper limit, so an unset
// earlier slot gives a lower bound of 0. The reduction percent and limit form the bands that
// PersonalDeductionFactor reads.
void SetBracket(TaxScale& scale, size_t set, size_t slot, double rate, double upperLimit, double fixedAmount,
                double reductionPercent = 0, double reductionLimit = 0)
{
    scale.sets[set][slot] = TaxBracket{rate, upperLimit, fixedAmount, reductionPercent, reductionLimit};
}

TaxScale Scale()
{
    TaxScale scale;
    // Set 0 serves the current year and set 1 the previous year. Set 0's bands give factor 1 up to
    // 150000 of net income and 0.5 up to 250000; set 1 gives 0.8 up to 150000.
    SetBracket(scale, 0, 1, 10, 10000, 0, 0, 150000);
    SetBracket(scale, 0, 2, 20, 20000, 1000, 50, 250000);
    SetBracket(scale, 0, 3, 30, 999999999, 3000);
    SetBracket(scale, 1, 1, 9, 10000, 0, 20, 150000);
    SetBracket(scale, 1, 2, 19, 999999, 900);
    return scale;
}

// accumulatedMonths over 12 gives the proration factor, so 6 gives 0.5 and 7 gives 7/12. The
// exception is a final liquidation with monthly tax marker N, which keeps factor 1.
LiquidationSettings Settings(int months = 12, bool previous = false, bool final = false)
{
    LiquidationSettings s;
    s.previousYearMode = previous;
    s.accumulatedMonths = months;
    s.presentedYear = 2015;
    s.fiscalPeriod = 2015;
    s.finalLiquidation = final;
    return s;
}

// A full-year employee with a bit of everything the general deductions cap.
LiquidationSources FullYearSources()
{
    LiquidationSources s;
    s.grossRemuneration = 200000;
    s.remuneration60 = 10000;
    s.monthsAdjustment = 5000;
    s.exemptRemuneration = 1500;
    s.retirementContributions = 34000;
    s.taxWithheld = 7000;
    s.paymentsOnAccount = 100;
    s.lifeInsuranceDeclared = 1500;
    s.funeralExpensesDeclared = 500;
    s.retirementInsuranceDeclared = 2000;
    s.medicalInsuranceDeclared = 8000;
    s.donationsDeclared = 3000;
    s.medicalFeesPaid = 10000;
    s.healthContributions = 12000;
    s.otherDeductions = 2000;
    s.mortgageInterestPaid = 25000;
    s.domesticServicePaid = 15000;
    s.rentPaid = 20000;
    s.spouseCode = QStringLiteral("1");
    s.childrenCode = QStringLiteral("2");
    s.otherDependantsCode = QStringLiteral("0");
    s.monthlyTaxMarker = QStringLiteral("S");
    return s;
}

// The category selects the 1.22 increase ("6") and the exemption top-up ("1", "0" or empty text).
EmployeeLiquidation Liquidation(const QString& category = QStringLiteral("2"))
{
    EmployeeLiquidation L;
    L.taxCategory = category;
    return L;
}

// With proration 1 the caps come from the current column: life 1500 to 1000, retirement insurance
// to 1200, mortgage to 20000, domestic service to the 12000 limit and rent to 40% of 20000.
// Medical insurance and donations are capped at 5% of 119300 (remuneration less contributions, the
// other deductions and health contributions), so 8000 becomes 5965. Medical fees take 40% of
// 10000.
TEST(ComputeLiquidationTest, FullYearCapsEveryDeclaredDeduction)
{
    EmployeeLiquidation L = Liquidation();
    EXPECT_EQ(ComputeLiquidation(L, FullYearSources(), Settings(), Parameters(), Scale()), FamilyAmountsCheck::Agree);
    // 210000 − 103665 = 106335 net, minus 48000 + 12000 + 6000 + 2 × 3000 = 72000, leaves 34335 in
    // bracket 3. That gives 3000 + 30% of 14335 = 7300.5, and 7300.5 − 7000 withheld − 100 paid
    // leaves 200.5 for the authority.
    ExpectLiquidation(L, {.prorationFactor = 1,
                          .computableRemuneration = 210000,
                          .lifeInsuranceDeduction = 1000,
                          .funeralExpensesDeduction = 500,
                          .retirementInsuranceDeduction = 1200,
                          .otherDeductions = 2000,
                          .mortgageInterestDeduction = 20000,
                          .nonTaxableIncomeLimit = 12000,
                          .domesticServiceDeduction = 12000,
                          .rentDeduction = 8000,
                          .medicalInsuranceDeduction = 5965,
                          .donationsDeduction = 3000,
                          .medicalFeesDeduction = 4000,
                          .healthAndMedicalTotal = 21965,
                          .totalDeductions = 103665,
                          .netIncome = 106335,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 48000,
                          .nonTaxableIncome = 12000,
                          .spouseDeduction = 6000,
                          .childrenDeduction = 6000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 72000,
                          .taxableIncome = 34335,
                          .bracketNumber = 3,
                          .determinedTax = 7300.5,
                          .balanceDueToAuthority = 200.5,
                          .balanceDueToEmployee = 0});
    EXPECT_DOUBLE_EQ(L.exemptRemuneration, 1500);
    EXPECT_DOUBLE_EQ(L.taxableGrossOwn, 210000);
    EXPECT_DOUBLE_EQ(L.taxWithheld, 7000);
    EXPECT_DOUBLE_EQ(L.paymentsOnAccount, 100);
    // Category "2" gets no increase, unlike the category "6" case further down.
    EXPECT_DOUBLE_EQ(L.deductionIncreaseFactor, 1);
    EXPECT_DOUBLE_EQ(L.spouseCount, 1);
    EXPECT_DOUBLE_EQ(L.childrenCount, 2);
    EXPECT_DOUBLE_EQ(L.otherDependantsCount, 0);
}

// Marker N on a final liquidation keeps proration factor 1 despite 6 accumulated months, so every
// figure matches the full-year case.
TEST(ComputeLiquidationTest, FinalLiquidationWithoutMonthlyTaxUsesFullYearLimits)
{
    LiquidationSources s = FullYearSources();
    s.monthlyTaxMarker = QStringLiteral("N");
    s.hasTerminationDate = true;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(6, false, true), Parameters(), Scale());
    ExpectLiquidation(L, {.prorationFactor = 1,
                          .computableRemuneration = 210000,
                          .lifeInsuranceDeduction = 1000,
                          .funeralExpensesDeduction = 500,
                          .retirementInsuranceDeduction = 1200,
                          .otherDeductions = 2000,
                          .mortgageInterestDeduction = 20000,
                          .nonTaxableIncomeLimit = 12000,
                          .domesticServiceDeduction = 12000,
                          .rentDeduction = 8000,
                          .medicalInsuranceDeduction = 5965,
                          .donationsDeduction = 3000,
                          .medicalFeesDeduction = 4000,
                          .healthAndMedicalTotal = 21965,
                          .totalDeductions = 103665,
                          .netIncome = 106335,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 48000,
                          .nonTaxableIncome = 12000,
                          .spouseDeduction = 6000,
                          .childrenDeduction = 6000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 72000,
                          .taxableIncome = 34335,
                          .bracketNumber = 3,
                          .determinedTax = 7300.5,
                          .balanceDueToAuthority = 200.5,
                          .balanceDueToEmployee = 0});
}

TEST(ComputeLiquidationTest, FinalLiquidationWithMonthlyTaxProratesWithoutTheMonthsAdjustment)
{
    LiquidationSources s = FullYearSources();
    s.hasTerminationDate = true;
    s.taxWithheld = 20000;
    s.paymentsOnAccount = 1000;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(6, false, true), Parameters(), Scale());
    // Marker S halves caps, bracket limits, fixed amounts and personal amounts. Medical fees stay
    // at 4000 because a termination date allows them. The 5% base rises to 139400, so medical
    // insurance is 6970. Tax is 1500 + 30% of (90930 − 10000) = 25779; less 21000 withheld and
    // paid, that leaves 4779.
    ExpectLiquidation(L, {.prorationFactor = 0.5,
                          .computableRemuneration = 210000,
                          .lifeInsuranceDeduction = 500,
                          .funeralExpensesDeduction = 500,
                          .retirementInsuranceDeduction = 600,
                          .otherDeductions = 1000,
                          .mortgageInterestDeduction = 10000,
                          .nonTaxableIncomeLimit = 6000,
                          .domesticServiceDeduction = 6000,
                          .rentDeduction = 6000,
                          .medicalInsuranceDeduction = 6970,
                          .donationsDeduction = 1500,
                          .medicalFeesDeduction = 4000,
                          .healthAndMedicalTotal = 22970,
                          .totalDeductions = 83070,
                          .netIncome = 126930,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 24000,
                          .nonTaxableIncome = 6000,
                          .spouseDeduction = 3000,
                          .childrenDeduction = 3000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 36000,
                          .taxableIncome = 90930,
                          .bracketNumber = 3,
                          .determinedTax = 25779,
                          .balanceDueToAuthority = 4779,
                          .balanceDueToEmployee = 0});
}

TEST(ComputeLiquidationTest, SixMonthsHalveCapsAndFillNotApplicableFamilyCharges)
{
    LiquidationSources s;
    s.grossRemuneration = 100000;
    s.remuneration60 = 5000;
    s.remuneration62 = 1000;
    s.monthsAdjustment = 800;
    s.retirementContributions = 17000;
    s.taxWithheld = 643.5;
    s.familyChargesNotApplicable = 2000;
    s.lifeInsuranceDeclared = 1500;
    s.funeralExpensesDeclared = 500;
    s.retirementInsuranceDeclared = 2000;
    s.medicalInsuranceDeclared = 4000;
    s.donationsDeclared = 3000;
    s.specialDeductionIncrease = 700;
    s.medicalFeesPaid = 9000;
    s.healthContributions = 6000;
    s.otherDeductions = 2000;
    s.mortgageInterestPaid = 25000;
    s.domesticServicePaid = 15000;
    s.rentPaid = 5000;
    s.spouseCode = QStringLiteral("1");
    s.childrenCode = QStringLiteral("A");
    s.otherDependantsCode = QStringLiteral("1");
    s.monthlyTaxMarker = QStringLiteral("S");
    LiquidationSettings settings = Settings(6);
    settings.presentedYear = 2011;
    EmployeeLiquidation L = Liquidation();
    EXPECT_EQ(ComputeLiquidation(L, s, settings, Parameters(), Scale()), FamilyAmountsCheck::Agree);
    // Medical fees are 0 because there are neither twelve months nor a termination date. The
    // halved tax, 500 + 20% of (5720 − 5000) = 644, lies 0.5 from the 643.5 withheld, so the
    // determined tax takes the withheld figure and both balances are zero.
    ExpectLiquidation(L, {.prorationFactor = 0.5,
                          .computableRemuneration = 101200,
                          .lifeInsuranceDeduction = 500,
                          .funeralExpensesDeduction = 500,
                          .retirementInsuranceDeduction = 600,
                          .otherDeductions = 1000,
                          .mortgageInterestDeduction = 10000,
                          .nonTaxableIncomeLimit = 6000,
                          .domesticServiceDeduction = 6000,
                          .rentDeduction = 2000,
                          .medicalInsuranceDeduction = 2880,
                          .donationsDeduction = 1500,
                          .medicalFeesDeduction = 0,
                          .healthAndMedicalTotal = 8880,
                          .totalDeductions = 47980,
                          .netIncome = 53220,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 24000,
                          .nonTaxableIncome = 6000,
                          .spouseDeduction = 3000,
                          .childrenDeduction = 14500,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 47500,
                          .taxableIncome = 5720,
                          .bracketNumber = 2,
                          .determinedTax = 643.5,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 0});
    // The 2000 of non-applicable charges goes to other dependants first (their whole halved 1500),
    // then 500 to children and none to the spouse. Code A counts 10 children at 1500 each, so
    // 15000 − 500 = 14500.
    EXPECT_DOUBLE_EQ(L.otherDependantsAllowanceNotApplicable, 1500);
    EXPECT_DOUBLE_EQ(L.childrenAllowanceNotApplicable, 500);
    EXPECT_DOUBLE_EQ(L.spouseAllowanceNotApplicable, 0);
    EXPECT_DOUBLE_EQ(L.childrenCount, 10);
}

TEST(ComputeLiquidationTest, CategorySixRaisesPersonalDeductionsBeforeTheReduction)
{
    LiquidationSources s;
    s.grossRemuneration = 200000;
    s.specialDeductionIncrease = 1000;
    s.familyChargesNotApplicable = 100.04;
    s.taxWithheld = 43139.2;
    s.spouseCode = QStringLiteral("1");
    s.childrenCode = QStringLiteral("3");
    s.monthlyTaxMarker = QStringLiteral("S");
    EmployeeLiquidation L = Liquidation(QStringLiteral("6"));
    L.spouseAllowanceNotApplicable = 100;
    EXPECT_EQ(ComputeLiquidation(L, s, Settings(), Parameters(), Scale()), FamilyAmountsCheck::Agree);
    // The 1.22 increase applies before the 0.5 band reached by net 200000. Special is (48000 ×
    // 1.22 + 1000) × 0.5 = 29780, spouse is (7320 − 100) × 0.5 = 3610, and children are 3 × 3660 ×
    // 0.5 = 5490. Tax of 43140 sits 0.8 from the 43139.2 withheld and takes that value.
    ExpectLiquidation(L, {.prorationFactor = 1,
                          .computableRemuneration = 200000,
                          .lifeInsuranceDeduction = 0,
                          .funeralExpensesDeduction = 0,
                          .retirementInsuranceDeduction = 0,
                          .otherDeductions = 0,
                          .mortgageInterestDeduction = 0,
                          .nonTaxableIncomeLimit = 12000,
                          .domesticServiceDeduction = 0,
                          .rentDeduction = 0,
                          .medicalInsuranceDeduction = 0,
                          .donationsDeduction = 0,
                          .medicalFeesDeduction = 0,
                          .healthAndMedicalTotal = 0,
                          .totalDeductions = 0,
                          .netIncome = 200000,
                          .personalDeductionFactor = 0.5,
                          .specialDeduction = 29780,
                          .nonTaxableIncome = 7320,
                          .spouseDeduction = 3610,
                          .childrenDeduction = 5490,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 46200,
                          .taxableIncome = 153800,
                          .bracketNumber = 3,
                          .determinedTax = 43139.2,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 0});
    EXPECT_DOUBLE_EQ(L.deductionIncreaseFactor, 1.22);
    EXPECT_DOUBLE_EQ(L.spouseAllowanceNotApplicable, 100);

    // The entered 100 now differs from the 100.10 total by 0.10, past the margin that 0.04 stayed
    // within. The result is Disagree, yet the deductions come out as before.
    s.familyChargesNotApplicable = 100.10;
    EmployeeLiquidation mismatch = Liquidation(QStringLiteral("6"));
    mismatch.spouseAllowanceNotApplicable = 100;
    EXPECT_EQ(ComputeLiquidation(mismatch, s, Settings(), Parameters(), Scale()), FamilyAmountsCheck::Disagree);
    EXPECT_NEAR(mismatch.spouseDeduction, 3610, 1e-6);
    EXPECT_NEAR(mismatch.taxableIncome, 153800, 1e-6);
}

TEST(ComputeLiquidationTest, PreviousYearTakesPreviousAmountsAndTheSecondScale)
{
    LiquidationSources s;
    s.grossRemuneration = 150000;
    s.retirementContributions = 25500;
    s.taxWithheld = 9000;
    s.lifeInsuranceDeclared = 900;
    s.specialDeductionIncrease = 500;
    s.healthContributions = 9000;
    s.spouseCode = QStringLiteral("1");
    s.childrenCode = QStringLiteral("B");
    s.otherDependantsCode = QStringLiteral("0");
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(12, true), Parameters(), Scale());
    // Previous-year mode reads the previous column and set 1: life 900 is capped at 800, and net
    // 114700 sits in the 0.8 band. Special is (40000 + 500) × 0.8 = 32400, and code B counts 11
    // children, so 11 × 2500 × 0.8 = 22000. Tax is 900 + 19% of 38300 = 8177, leaving 823 owed to
    // the employee.
    ExpectLiquidation(L, {.prorationFactor = 1,
                          .computableRemuneration = 150000,
                          .lifeInsuranceDeduction = 800,
                          .funeralExpensesDeduction = 0,
                          .retirementInsuranceDeduction = 0,
                          .otherDeductions = 0,
                          .mortgageInterestDeduction = 0,
                          .nonTaxableIncomeLimit = 10000,
                          .domesticServiceDeduction = 0,
                          .rentDeduction = 0,
                          .medicalInsuranceDeduction = 0,
                          .donationsDeduction = 0,
                          .medicalFeesDeduction = 0,
                          .healthAndMedicalTotal = 9000,
                          .totalDeductions = 35300,
                          .netIncome = 114700,
                          .personalDeductionFactor = 0.8,
                          .specialDeduction = 32400,
                          .nonTaxableIncome = 8000,
                          .spouseDeduction = 4000,
                          .childrenDeduction = 22000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 66400,
                          .taxableIncome = 48300,
                          .bracketNumber = 2,
                          .determinedTax = 8177,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 823});
}

TEST(ComputeLiquidationTest, PreviousYearLeavesDeclaredCapsUnroundedAndDoesNotProrateDeclarations)
{
    LiquidationSources s;
    s.grossRemuneration = 100000;
    s.lifeInsuranceDeclared = 1000;
    s.funeralExpensesDeclared = 1000;
    s.retirementInsuranceDeclared = 1000;
    s.mortgageInterestPaid = 50000;
    s.donationsDeclared = 10;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(7, true), Parameters(), Scale());
    // With factor 7/12, life and funeral share the 800 cap (466.67 unrounded) and retirement
    // insurance is 1000 × 7/12. Mortgage 16000 × 7/12 and the 10000 limit are rounded to cents,
    // and the declared 10 of donations is not scaled.
    EXPECT_NEAR(L.lifeInsuranceDeduction, 466.6666666666667, 1e-9);
    EXPECT_NEAR(L.funeralExpensesDeduction, 466.6666666666667, 1e-9);
    EXPECT_NEAR(L.retirementInsuranceDeduction, 583.3333333333334, 1e-9);
    EXPECT_DOUBLE_EQ(L.mortgageInterestDeduction, 9333.33);
    EXPECT_DOUBLE_EQ(L.nonTaxableIncomeLimit, 5833.33);
    EXPECT_DOUBLE_EQ(L.donationsDeduction, 10);
    EXPECT_DOUBLE_EQ(L.computableRemuneration, 100000);
}

// Expected outputs for one category and fiscal period; each case starts from 65000 of gross
// remuneration.
struct TopUpCase {
    const char* category;
    int fiscalPeriod;
    double specialDeduction;
    double totalPersonalDeductions;
    double taxableIncome;
    double determinedTax;
};

TEST(ComputeLiquidationTest, ExemptionTopUpComparesTheCategoryAsText)
{
    // 65000 against 48000 + 12000 leaves 5000 taxed at 10% = 500. For "1", "0" and empty text in
    // 2015, the special deduction grows by that 5000 and taxable income becomes 0. "10" and "2"
    // get no top-up, and no category does in the later period.
    const TopUpCase cases[] = {
        {"1", 2015, 53000, 65000, 0, 0},      {"0", 2015, 53000, 65000, 0, 0},
        {"", 2015, 53000, 65000, 0, 0},       {"1", 2016, 48000, 60000, 5000, 500},
        {"2", 2015, 48000, 60000, 5000, 500}, {"10", 2015, 48000, 60000, 5000, 500},
    };
    for (const TopUpCase& c : cases) {
        LiquidationSources s;
        s.grossRemuneration = 65000;
        LiquidationSettings settings = Settings();
        settings.fiscalPeriod = c.fiscalPeriod;
        EmployeeLiquidation L = Liquidation(QLatin1String(c.category));
        ComputeLiquidation(L, s, settings, Parameters(), Scale());
        const std::string label = std::string("category '") + c.category + "' " + std::to_string(c.fiscalPeriod);
        EXPECT_DOUBLE_EQ(L.specialDeduction, c.specialDeduction) << label;
        EXPECT_DOUBLE_EQ(L.totalPersonalDeductions, c.totalPersonalDeductions) << label;
        EXPECT_DOUBLE_EQ(L.taxableIncome, c.taxableIncome) << label;
        EXPECT_DOUBLE_EQ(L.determinedTax, c.determinedTax) << label;
        EXPECT_EQ(L.bracketNumber, 1) << label;
    }
}

struct BalanceCase {
    double gross;
    double withheld;
    double payments;
    double determinedTax;
    double dueToAuthority;
    double dueToEmployee;
};

TEST(ComputeLiquidationTest, DeterminedTaxToleranceAndBalances)
{
    TaxScale scale;
    SetBracket(scale, 0, 1, 10, 999999999, 0);
    // A single 10% bracket and an empty parameter table make taxable income equal to gross. A tax
    // of 500.8 or 499.2 snaps to the 500 withheld, while 501.5 is kept. A negative remainder after
    // withheld and payments goes to the employee, so 120 − 150 gives 30.
    const BalanceCase cases[] = {
        {5008, 500, 0, 500, 0, 0},    {5015, 500, 0, 501.5, 1.5, 0},
        {4992, 500, 0, 500, 0, 0},    {1200, 100, 50, 120, 0, 30},
        {1500, 100, 0, 150, 50, 0},   {1000, 300, 50, 100, 0, 250},
        {2000, 100, 150, 200, 0, 50}, {0, 0, 0, 0, 0, 0},
    };
    for (const BalanceCase& c : cases) {
        LiquidationSources s;
        s.grossRemuneration = c.gross;
        s.taxWithheld = c.withheld;
        s.paymentsOnAccount = c.payments;
        EmployeeLiquidation L = Liquidation();
        ComputeLiquidation(L, s, Settings(), LiquidationParameters{}, scale);
        EXPECT_NEAR(L.determinedTax, c.determinedTax, 1e-9) << c.gross;
        EXPECT_NEAR(L.balanceDueToAuthority, c.dueToAuthority, 1e-9) << c.gross;
        EXPECT_NEAR(L.balanceDueToEmployee, c.dueToEmployee, 1e-9) << c.gross;
    }
}

// entered is preset on the liquidation, filled is its expected value afterwards, and deductions
// are the resulting spouse, children and other dependant amounts.
struct FamilyCase {
    double notApplicable;
    double entered[3]; // spouse, children, others
    const char* codes[3];
    double filled[3];
    double deductions[3];
    bool mismatch;
};

TEST(ComputeLiquidationTest, NotApplicableFamilyCharges)
{
    LiquidationParameters parameters;
    // With these rows the spouse gets 400, each child 250 and each other dependant 300, and the
    // previous-year values are zero.
    SetRow(parameters, 3, 400, 0);
    SetRow(parameters, 4, 250, 0);
    SetRow(parameters, 5, 300, 0);
    // When nothing is entered, the total fills others, then children, then the spouse, so 1000
    // gives 300, 500 and the remaining 200. Entered amounts are kept and only compared with the
    // total. Each deduction is its amount less its share, floored at 0 (500 − 600 gives 0), and
    // blank or unknown codes count no one.
    const FamilyCase cases[] = {
        {1000, {0, 0, 0}, {"1", "2", "1"}, {200, 500, 300}, {200, 0, 0}, false},
        {0, {0, 0, 0}, {"1", "2", "1"}, {0, 0, 0}, {400, 500, 300}, false},
        {100, {0, 0, 0}, {"1", "2", "1"}, {0, 0, 100}, {400, 500, 200}, false},
        {100.04, {100, 0, 0}, {"1", "2", "1"}, {100, 0, 0}, {300, 500, 300}, false},
        {100.10, {100, 0, 0}, {"1", "2", "1"}, {100, 0, 0}, {300, 500, 300}, true},
        {0, {0, 600, 0}, {"1", "2", "1"}, {0, 600, 0}, {400, 0, 300}, true},
        {0, {0, 0, 0}, {" ", "", "x"}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const FamilyCase& c : cases) {
        LiquidationSources s;
        s.grossRemuneration = 100000;
        s.familyChargesNotApplicable = c.notApplicable;
        s.spouseCode = QLatin1String(c.codes[0]);
        s.childrenCode = QLatin1String(c.codes[1]);
        s.otherDependantsCode = QLatin1String(c.codes[2]);
        EmployeeLiquidation L = Liquidation();
        L.spouseAllowanceNotApplicable = c.entered[0];
        L.childrenAllowanceNotApplicable = c.entered[1];
        L.otherDependantsAllowanceNotApplicable = c.entered[2];
        EXPECT_EQ(ComputeLiquidation(L, s, Settings(), parameters, TaxScale{}),
                  c.mismatch ? FamilyAmountsCheck::Disagree : FamilyAmountsCheck::Agree)
            << c.notApplicable;
        EXPECT_NEAR(L.spouseAllowanceNotApplicable, c.filled[0], 1e-9) << c.notApplicable;
        EXPECT_NEAR(L.childrenAllowanceNotApplicable, c.filled[1], 1e-9) << c.notApplicable;
        EXPECT_NEAR(L.otherDependantsAllowanceNotApplicable, c.filled[2], 1e-9) << c.notApplicable;
        EXPECT_NEAR(L.spouseDeduction, c.deductions[0], 1e-9) << c.notApplicable;
        EXPECT_NEAR(L.childrenDeduction, c.deductions[1], 1e-9) << c.notApplicable;
        EXPECT_NEAR(L.otherDependantsDeduction, c.deductions[2], 1e-9) << c.notApplicable;
    }
}

TEST(ComputeLiquidationTest, ChildrenCodes)
{
    // A and B stand for 10 and 11 children and digits for themselves; lowercase a, a blank and
    // empty text count 0.
    const std::pair<const char*, double> cases[] = {{"A", 10}, {"B", 11}, {"3", 3}, {"", 0}, {" ", 0}, {"a", 0}};
    for (const auto& [code, count] : cases) {
        LiquidationSources s;
        s.childrenCode = QLatin1String(code);
        EmployeeLiquidation L = Liquidation();
        ComputeLiquidation(L, s, Settings(), LiquidationParameters{}, TaxScale{});
        EXPECT_DOUBLE_EQ(L.childrenCount, count) << "'" << code << "'";
    }
}

// L is reused across three calls, so each run must overwrite medicalFeesDeduction. With 11 months
// and no termination date nothing is allowed. With a termination date, 40% of 5000 gives 2000,
// while 40% of 50000 is cut to 5% of the 100000 remuneration.
TEST(ComputeLiquidationTest, MedicalFeesNeedATerminationOrTwelveMonths)
{
    LiquidationSources s;
    s.grossRemuneration = 100000;
    s.medicalFeesPaid = 5000;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(11), Parameters(), Scale());
    EXPECT_DOUBLE_EQ(L.medicalFeesDeduction, 0);

    s.hasTerminationDate = true;
    ComputeLiquidation(L, s, Settings(11), Parameters(), Scale());
    EXPECT_DOUBLE_EQ(L.medicalFeesDeduction, 2000);

    s.medicalFeesPaid = 50000;
    ComputeLiquidation(L, s, Settings(11), Parameters(), Scale());
    EXPECT_DOUBLE_EQ(L.medicalFeesDeduction, 5000);
}

struct BracketCase {
    double amount;
    double exclusion;
    bool previous;
    double prorationFactor;
    double tax;
    int bracket;
};

TEST(ComputeBracketTaxTest, ExclusionChoosesTheBracketOnly)
{
    // The exclusion only picks the bracket: 100000 − 30000 lands in bracket 3, but tax is 3000 +
    // 30% of (100000 − 20000) = 27000. Results round to cents (1469.134 becomes 1469.13).
    // Proration scales the current set (15000 at 0.5 gives 1500 + 1500) but not the previous one
    // (900 + 19% of 10000). An amount above every limit reports bracket 10 and 0 tax.
    const BracketCase cases[] = {
        {100000, 30000, false, 1, 27000, 3}, {5000, 0, false, 1, 500, 1},     {10000, 0, false, 1, 1000, 1},
        {10000.01, 0, false, 1, 1000, 2},    {15000, 0, false, 0.5, 3000, 3}, {2e9, 0, false, 1, 0, 10},
        {20000, 0, true, 0.5, 2800, 2},      {0, 0, false, 1, 0, 1},          {12345.67, 0, false, 1, 1469.13, 2},
    };
    const TaxScale scale = Scale();
    for (const BracketCase& c : cases) {
        const BracketTax result = ComputeBracketTax(scale, c.amount, c.exclusion, c.previous, c.prorationFactor);
        EXPECT_DOUBLE_EQ(result.tax, c.tax) << c.amount;
        EXPECT_EQ(result.bracketNumber, c.bracket) << c.amount;
    }
    // With slots 1 and 2 unset, bracket 3 starts from 0, so 40000 gives 3000 + 30% of 40000.
    TaxScale onlyThird;
    SetBracket(onlyThird, 0, 3, 30, 50000, 3000);
    EXPECT_EQ(ComputeBracketTax(onlyThird, 40000, 0, false, 1).bracketNumber, 3);
    EXPECT_DOUBLE_EQ(ComputeBracketTax(onlyThird, 40000, 0, false, 1).tax, 15000);
}

struct FactorCase {
    double net;
    bool previous;
    double prorationFactor;
    double factor;
};

TEST(PersonalDeductionFactorTest, FirstBandAboveTheNetIncome)
{
    // The factor is 1 − percent/100 for the first band whose limit is at or above net income, and
    // 1 past every band. Current-year limits scale with proration, so 100000 at 0.5 passes 75000
    // and reaches the 0.5 band; previous-year limits do not, so 150000 stays at 0.8.
    const FactorCase cases[] = {
        {100000, false, 1, 1},     {200000, false, 1, 0.5},  {250000, false, 1, 0.5}, {250000.01, false, 1, 1},
        {100000, false, 0.5, 0.5}, {150000, true, 0.5, 0.8}, {150001, true, 0.5, 1},
    };
    const TaxScale scale = Scale();
    for (const FactorCase& c : cases)
        EXPECT_DOUBLE_EQ(PersonalDeductionFactor(scale, c.net, c.previous, c.prorationFactor), c.factor) << c.net;
}

} // namespace
