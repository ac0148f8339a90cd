#include "engine/liquidation/EmployeeLiquidation.h"

#include <gtest/gtest.h>

namespace {

void SetRow(LiquidationParameters& p, size_t row, double current, double previous, double value = 0)
{
    p.rows[row] = ParameterRow{current, previous, value};
}

LiquidationParameters Parameters()
{
    LiquidationParameters p;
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
    p.increaseFactor = 1.22;
    return p;
}

void SetBracket(TaxScale& scale, size_t set, size_t slot, double rate, double upperLimit, double fixedAmount,
                double reductionPercent = 0, double reductionLimit = 0)
{
    scale.sets[set][slot] = TaxBracket{rate, upperLimit, fixedAmount, reductionPercent, reductionLimit};
}

TaxScale Scale()
{
    TaxScale scale;
    SetBracket(scale, 0, 1, 10, 10000, 0, 0, 150000);
    SetBracket(scale, 0, 2, 20, 20000, 1000, 50, 250000);
    SetBracket(scale, 0, 3, 30, 999999999, 3000);
    SetBracket(scale, 1, 1, 9, 10000, 0, 20, 150000);
    SetBracket(scale, 1, 2, 19, 999999, 900);
    return scale;
}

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

struct Expected {
    double prorationFactor;
    double computableRemuneration;
    double lifeInsuranceDeduction;
    double funeralExpensesDeduction;
    double retirementInsuranceDeduction;
    double otherDeductions;
    double mortgageInterestDeduction;
    double nonTaxableIncomeLimit;
    double domesticServiceDeduction;
    double rentDeduction;
    double medicalInsuranceDeduction;
    double donationsDeduction;
    double medicalFeesDeduction;
    double healthAndMedicalTotal;
    double totalDeductions;
    double netIncome;
    double personalDeductionFactor;
    double specialDeduction;
    double nonTaxableIncome;
    double spouseDeduction;
    double childrenDeduction;
    double otherDependantsDeduction;
    double totalPersonalDeductions;
    double taxableIncome;
    int bracketNumber;
    double determinedTax;
    double balanceDueToAuthority;
    double balanceDueToEmployee;
};

void ExpectLiquidation(const EmployeeLiquidation& L, const Expected& e)
{
    constexpr double tolerance = 1e-6;
    EXPECT_NEAR(L.prorationFactor, e.prorationFactor, 1e-12);
    EXPECT_NEAR(L.computableRemuneration, e.computableRemuneration, tolerance);
    EXPECT_NEAR(L.lifeInsuranceDeduction, e.lifeInsuranceDeduction, tolerance);
    EXPECT_NEAR(L.funeralExpensesDeduction, e.funeralExpensesDeduction, tolerance);
    EXPECT_NEAR(L.retirementInsuranceDeduction, e.retirementInsuranceDeduction, tolerance);
    EXPECT_NEAR(L.otherDeductions, e.otherDeductions, tolerance);
    EXPECT_NEAR(L.mortgageInterestDeduction, e.mortgageInterestDeduction, tolerance);
    EXPECT_NEAR(L.nonTaxableIncomeLimit, e.nonTaxableIncomeLimit, tolerance);
    EXPECT_NEAR(L.domesticServiceDeduction, e.domesticServiceDeduction, tolerance);
    EXPECT_NEAR(L.rentDeduction, e.rentDeduction, tolerance);
    EXPECT_NEAR(L.medicalInsuranceDeduction, e.medicalInsuranceDeduction, tolerance);
    EXPECT_NEAR(L.donationsDeduction, e.donationsDeduction, tolerance);
    EXPECT_NEAR(L.medicalFeesDeduction, e.medicalFeesDeduction, tolerance);
    EXPECT_NEAR(L.healthAndMedicalTotal, e.healthAndMedicalTotal, tolerance);
    EXPECT_NEAR(L.totalDeductions, e.totalDeductions, tolerance);
    EXPECT_NEAR(L.netIncome, e.netIncome, tolerance);
    EXPECT_NEAR(L.personalDeductionFactor, e.personalDeductionFactor, 1e-12);
    EXPECT_NEAR(L.specialDeduction, e.specialDeduction, tolerance);
    EXPECT_NEAR(L.nonTaxableIncome, e.nonTaxableIncome, tolerance);
    EXPECT_NEAR(L.spouseDeduction, e.spouseDeduction, tolerance);
    EXPECT_NEAR(L.childrenDeduction, e.childrenDeduction, tolerance);
    EXPECT_NEAR(L.otherDependantsDeduction, e.otherDependantsDeduction, tolerance);
    EXPECT_NEAR(L.totalPersonalDeductions, e.totalPersonalDeductions, tolerance);
    EXPECT_NEAR(L.taxableIncome, e.taxableIncome, tolerance);
    EXPECT_EQ(L.bracketNumber, e.bracketNumber);
    EXPECT_NEAR(L.determinedTax, e.determinedTax, tolerance);
    EXPECT_NEAR(L.balanceDueToAuthority, e.balanceDueToAuthority, tolerance);
    EXPECT_NEAR(L.balanceDueToEmployee, e.balanceDueToEmployee, tolerance);
}

EmployeeLiquidation Liquidation(const QString& category = QStringLiteral("2"))
{
    EmployeeLiquidation L;
    L.taxCategory = category;
    return L;
}

TEST(ComputeLiquidationTest, FullYearCapsEveryDeclaredDeduction)
{
    EmployeeLiquidation L = Liquidation();
    EXPECT_EQ(ComputeLiquidation(L, FullYearSources(), Settings(), Parameters(), Scale()), FamilyAmountsCheck::Agree);
    ExpectLiquidation(L,
                      {1,      210000, 1000, 500,   1200,  2000, 20000, 12000, 12000, 8000,  5965, 3000,   4000,  21965,
                       103665, 106335, 1,    48000, 12000, 6000, 6000,  0,     72000, 34335, 3,    7300.5, 200.5, 0});
    EXPECT_DOUBLE_EQ(L.exemptRemuneration, 1500);
    EXPECT_DOUBLE_EQ(L.taxableGrossOwn, 210000);
    EXPECT_DOUBLE_EQ(L.taxWithheld, 7000);
    EXPECT_DOUBLE_EQ(L.paymentsOnAccount, 100);
    EXPECT_DOUBLE_EQ(L.deductionIncreaseFactor, 1);
    EXPECT_DOUBLE_EQ(L.spouseCount, 1);
    EXPECT_DOUBLE_EQ(L.childrenCount, 2);
    EXPECT_DOUBLE_EQ(L.otherDependantsCount, 0);
}

TEST(ComputeLiquidationTest, FinalLiquidationWithoutMonthlyTaxUsesFullYearLimits)
{
    LiquidationSources s = FullYearSources();
    s.monthlyTaxMarker = QStringLiteral("N");
    s.hasTerminationDate = true;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(6, false, true), Parameters(), Scale());
    ExpectLiquidation(L,
                      {1,      210000, 1000, 500,   1200,  2000, 20000, 12000, 12000, 8000,  5965, 3000,   4000,  21965,
                       103665, 106335, 1,    48000, 12000, 6000, 6000,  0,     72000, 34335, 3,    7300.5, 200.5, 0});
}

TEST(ComputeLiquidationTest, FinalLiquidationWithMonthlyTaxProratesWithoutTheMonthsAdjustment)
{
    LiquidationSources s = FullYearSources();
    s.hasTerminationDate = true;
    s.taxWithheld = 20000;
    s.paymentsOnAccount = 1000;
    EmployeeLiquidation L = Liquidation();
    ComputeLiquidation(L, s, Settings(6, false, true), Parameters(), Scale());
    ExpectLiquidation(L, {0.5,   210000, 500, 500,   600,  1000, 10000, 6000, 6000,  6000,  6970, 1500,  4000, 22970,
                          83070, 126930, 1,   24000, 6000, 3000, 3000,  0,    36000, 90930, 3,    25779, 4779, 0});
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
    ExpectLiquidation(L, {0.5,   101200, 500, 500,   600,  1000, 10000, 6000, 6000,  2000, 2880, 1500,  0, 8880,
                          47980, 53220,  1,   24000, 6000, 3000, 14500, 0,    47500, 5720, 2,    643.5, 0, 0});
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
    ExpectLiquidation(L, {1, 200000, 0,   0,     0,    0,    0,    12000, 0,     0,      0, 0,       0, 0,
                          0, 200000, 0.5, 29780, 7320, 3610, 5490, 0,     46200, 153800, 3, 43139.2, 0, 0});
    EXPECT_DOUBLE_EQ(L.deductionIncreaseFactor, 1.22);
    EXPECT_DOUBLE_EQ(L.spouseAllowanceNotApplicable, 100);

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
    ExpectLiquidation(L, {1,     150000, 800, 0,     0,    0,    0,     10000, 0,     0,     0, 0,    0, 9000,
                          35300, 114700, 0.8, 32400, 8000, 4000, 22000, 0,     66400, 48300, 2, 8177, 0, 823});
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
    EXPECT_NEAR(L.lifeInsuranceDeduction, 466.6666666666667, 1e-9);
    EXPECT_NEAR(L.funeralExpensesDeduction, 466.6666666666667, 1e-9);
    EXPECT_NEAR(L.retirementInsuranceDeduction, 583.3333333333334, 1e-9);
    EXPECT_DOUBLE_EQ(L.mortgageInterestDeduction, 9333.33);
    EXPECT_DOUBLE_EQ(L.nonTaxableIncomeLimit, 5833.33);
    EXPECT_DOUBLE_EQ(L.donationsDeduction, 10);
    EXPECT_DOUBLE_EQ(L.computableRemuneration, 100000);
}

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
    SetRow(parameters, 3, 400, 0);
    SetRow(parameters, 4, 250, 0);
    SetRow(parameters, 5, 300, 0);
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
    const std::pair<const char*, double> cases[] = {{"A", 10}, {"B", 11}, {"3", 3}, {"", 0}, {" ", 0}, {"a", 0}};
    for (const auto& [code, count] : cases) {
        LiquidationSources s;
        s.childrenCode = QLatin1String(code);
        EmployeeLiquidation L = Liquidation();
        ComputeLiquidation(L, s, Settings(), LiquidationParameters{}, TaxScale{});
        EXPECT_DOUBLE_EQ(L.childrenCount, count) << "'" << code << "'";
    }
}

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
    const FactorCase cases[] = {
        {100000, false, 1, 1},     {200000, false, 1, 0.5},  {250000, false, 1, 0.5}, {250000.01, false, 1, 1},
        {100000, false, 0.5, 0.5}, {150000, true, 0.5, 0.8}, {150001, true, 0.5, 1},
    };
    const TaxScale scale = Scale();
    for (const FactorCase& c : cases)
        EXPECT_DOUBLE_EQ(PersonalDeductionFactor(scale, c.net, c.previous, c.prorationFactor), c.factor) << c.net;
}

} // namespace
