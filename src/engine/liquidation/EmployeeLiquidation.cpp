/*
 * Builds one employee's income-tax liquidation from a result row. The row's accumulator columns
 * become working values, the payroll liquidation in progress can be added to them, and the
 * current- or previous-year sources are taken from them or from the row. Complementary data,
 * identity and address are copied next. ComputeLiquidation then runs a fixed chain of steps
 * (factors, remuneration, deductions, personal allowances, tax), and each step reads fields of the
 * EmployeeLiquidation that earlier steps wrote, so the order is binding.
 */
#include "engine/liquidation/EmployeeLiquidation.h"

#include "engine/liquidation/SourceWarnings.h"

#include "core/Configuration.h"
#include "core/Money.h"
#include "data/ResultRow.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/ColumnValues.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/RunOptions.h"

#include <array>
#include <cmath>

namespace {

// set indexes scale.sets; factor multiplies every bracket limit and fixed amount read from that
// set.
struct ScaleChoice {
    size_t set;
    double factor;
};

// The previous-year scale is annual as it stands; the current-year one covers
// the months of the run.
ScaleChoice ChooseScale(bool previous, double prorationFactor)
{
    // A current-year run of 6 months gives factor 0.5, so a bracket limit of 100000 is compared as
    // 50000; the previous year always uses set 1 unscaled.
    return previous ? ScaleChoice{1, 1.0} : ScaleChoice{0, prorationFactor};
}

// The codes "A" and "B" stand for 10 and 11 children; every other code goes through LeadingNumber.
double ChildrenCount(const QString& code)
{
    if (code == QLatin1String("A"))
        return 10;
    if (code == QLatin1String("B"))
        return 11;
    return LeadingNumber(code);
}

// The names of the accumulator columns, made once: every page reads some
// sixty of them.
const QString& ValoresColumn(int number)
{
    // 121 entries so that the index equals the column number; entry 0 stays an empty string.
    static const std::array<QString, 121> names = [] {
        std::array<QString, 121> made;
        for (int i = 1; i <= 120; ++i)
            made[static_cast<size_t>(i)] = QStringLiteral("VALORES%1").arg(i);
        return made;
    }();
    // at() throws std::out_of_range for a number above 120.
    return names.at(static_cast<size_t>(number));
}

// How an amount column is read: ReadNumberColumn (a null fails the page) or
// ReadAmountColumnOrZero.
using AmountColumnReader = double (*)(const ResultRow&, const QString&, const RegionalSettings&);

// Only three column ranges are read, shifted into the slots the header describes: VALORES93 goes
// to slot 83 (k - 10) and VALORES101 to slot 166 (k + 65), so VALORES104, 111 and 114 land in
// slots 169, 176 and 179. All other slots stay zero.
WorkingValues ReadWorkingValues(const ResultRow& row, const RegionalSettings& regional,
                                AmountColumnReader read = ReadNumberColumn)
{
    WorkingValues values{};
    for (int k = 49; k <= 65; ++k)
        values[static_cast<size_t>(k)] = read(row, ValoresColumn(k), regional);
    for (int k = 93; k <= 95; ++k)
        values[static_cast<size_t>(k - 10)] = read(row, ValoresColumn(k), regional);
    for (int k = 101; k <= 120; ++k)
        values[static_cast<size_t>(k + 65)] = read(row, ValoresColumn(k), regional);
    return values;
}

// Adds the employee's payroll liquidation in progress to the working values:
// the fixed accumulation rules, then the accumulator definitions of group GC.
// An employee without one leaves them as they are.
void AddLiquidationInProgress(CompanySession& company, const QString& employeeCode, WorkingValues& workingValues)
{
    // Clear zeroes concepts 1 to 499 before ReadLiquidationConcepts fills the arrays.
    ConceptArrays concepts;
    concepts.Clear();
    // An empty or blank EMPLEADO from the last row read means there is no liquidation in progress,
    // and the working values are left untouched.
    if (ReadLiquidationConcepts(company, employeeCode, concepts).trimmed().isEmpty())
        return;
    // The fixed rules run before the GC definitions; both read the same concept amounts and add
    // into the same slots.
    AccumulateLiquidation(company, concepts.conceptAmount, workingValues);
    ApplyAccumulatorDefinitions(company, QStringLiteral("GC"), concepts.conceptAmount, workingValues);
}

// Every source comes from a working value, so a liquidation in progress added beforehand reaches
// all of them. Slots 83-85 are VALORES93-95 and slots 166 and 169 are VALORES101 and VALORES104,
// as in kSourceColumns.
LiquidationSources CurrentYearSources(const WorkingValues& v)
{
    LiquidationSources s;
    s.grossRemuneration = v[49];
    s.remuneration60 = v[60];
    s.remuneration62 = v[62];
    s.monthsAdjustment = v[59];
    s.exemptRemuneration = v[85];
    s.retirementContributions = v[50];
    s.taxWithheld = v[51];
    s.familyChargesNotApplicable = v[52];
    s.paymentsOnAccount = v[53];
    s.lifeInsuranceDeclared = v[54];
    s.funeralExpensesDeclared = v[55];
    s.retirementInsuranceDeclared = v[56];
    s.medicalInsuranceDeclared = v[57];
    s.donationsDeclared = v[58];
    s.specialDeductionIncrease = v[61];
    s.medicalFeesPaid = v[63];
    s.healthContributions = v[64];
    s.otherDeductions = v[65];
    s.mortgageInterestPaid = v[83];
    s.domesticServicePaid = v[84];
    s.rentPaid = v[166];
    s.bracketExclusion = v[169];
    return s;
}

// The previous-year columns (66-82, 96-98) are read straight from the row, so the liquidation in
// progress never reaches them. Only rent and the bracket exclusion come from working slots 176 and
// 179 (VALORES111 and VALORES114). monthsAdjustment keeps its default.
LiquidationSources PreviousYearSources(const ResultRow& row, const RegionalSettings& regional, const WorkingValues& v)
{
    auto column = [&](int number) { return ReadNumberColumn(row, ValoresColumn(number), regional); };
    LiquidationSources s;
    s.grossRemuneration = column(66);
    s.remuneration60 = column(77);
    s.remuneration62 = column(79);
    s.exemptRemuneration = column(98);
    s.retirementContributions = column(67);
    s.taxWithheld = column(68);
    s.familyChargesNotApplicable = column(69);
    s.paymentsOnAccount = column(70);
    s.lifeInsuranceDeclared = column(71);
    s.funeralExpensesDeclared = column(72);
    s.retirementInsuranceDeclared = column(73);
    s.medicalInsuranceDeclared = column(74);
    s.donationsDeclared = column(75);
    s.specialDeductionIncrease = column(78);
    s.medicalFeesPaid = column(80);
    s.healthContributions = column(81);
    s.otherDeductions = column(82);
    s.mortgageInterestPaid = column(96);
    s.domesticServicePaid = column(97);
    s.rentPaid = v[176];
    s.bracketExclusion = v[179];
    return s;
}

// The copies must be in place before ComputeLiquidation: the steps read the other employers'
// gross, travel expenses and the not-applicable allowances from the liquidation, not from the
// complementary data.
void CopyComplementaryAmounts(const ComplementaryData& data, EmployeeLiquidation& liquidation)
{
    liquidation.otherEmployer1Gross = data.otherEmployer1Gross;
    liquidation.otherEmployer2Gross = data.otherEmployer2Gross;
    liquidation.otherEmployer1PensionContributions = data.otherEmployer1PensionContributions;
    liquidation.otherEmployer2PensionContributions = data.otherEmployer2PensionContributions;
    liquidation.otherEmployer1HealthInsurance = data.otherEmployer1HealthInsurance;
    liquidation.otherEmployer2HealthInsurance = data.otherEmployer2HealthInsurance;
    liquidation.nonTaxableRemuneration = data.nonTaxableRemuneration;
    liquidation.otherEmployer1UnionFees = data.otherEmployer1UnionFees;
    liquidation.otherEmployer2UnionFees = data.otherEmployer2UnionFees;
    liquidation.mandatoryDeductions = data.mandatoryDeductions;
    liquidation.unionDues = data.unionDues;
    liquidation.mutualGuaranteeContributions = data.mutualGuaranteeContributions;
    liquidation.pensionFundContributions = data.pensionFundContributions;
    liquidation.workClothing = data.workClothing;
    liquidation.travelExpenses = data.travelExpenses;
    liquidation.spouseAllowanceNotApplicable = data.spouseAllowanceNotApplicable;
    liquidation.childrenAllowanceNotApplicable = data.childrenAllowanceNotApplicable;
    liquidation.otherDependantsAllowanceNotApplicable = data.otherDependantsAllowanceNotApplicable;
}

// The VALORES column of each source in the current and in the previous
// fiscal year (0: not read in that mode). Columns from 101 on are working
// values in both modes.
struct SourceColumn {
    // A pointer to the LiquidationSources member the entry describes.
    double LiquidationSources::*field;
    int current;
    int previous;
};
// The columns repeat the slot choices of CurrentYearSources and PreviousYearSources; a change in
// one has to be matched in the other.
const SourceColumn kSourceColumns[] = {
    {&LiquidationSources::grossRemuneration, 49, 66},
    {&LiquidationSources::remuneration60, 60, 77},
    {&LiquidationSources::remuneration62, 62, 79},
    {&LiquidationSources::monthsAdjustment, 59, 0},
    {&LiquidationSources::exemptRemuneration, 95, 98},
    {&LiquidationSources::retirementContributions, 50, 67},
    {&LiquidationSources::taxWithheld, 51, 68},
    {&LiquidationSources::familyChargesNotApplicable, 52, 69},
    {&LiquidationSources::paymentsOnAccount, 53, 70},
    {&LiquidationSources::lifeInsuranceDeclared, 54, 71},
    {&LiquidationSources::funeralExpensesDeclared, 55, 72},
    {&LiquidationSources::retirementInsuranceDeclared, 56, 73},
    {&LiquidationSources::medicalInsuranceDeclared, 57, 74},
    {&LiquidationSources::donationsDeclared, 58, 75},
    {&LiquidationSources::specialDeductionIncrease, 61, 78},
    {&LiquidationSources::medicalFeesPaid, 63, 80},
    {&LiquidationSources::healthContributions, 64, 81},
    {&LiquidationSources::otherDeductions, 65, 82},
    {&LiquidationSources::mortgageInterestPaid, 93, 96},
    {&LiquidationSources::domesticServicePaid, 94, 97},
    {&LiquidationSources::rentPaid, 101, 111},
    {&LiquidationSources::bracketExclusion, 104, 114},
};

} // namespace

// Yields one SourceAmount per table entry that has a column in the mode, in table order. The
// middle value says whether the amount includes the liquidation in progress.
std::vector<SourceAmount> SourceAmountsOf(const LiquidationSources& sources, bool previousYearMode,
                                          bool withLiquidationInProgress)
{
    std::vector<SourceAmount> amounts;
    for (const SourceColumn& source : kSourceColumns) {
        // Column 0 drops the entry, which happens only for monthsAdjustment in the previous year.
        const int column = previousYearMode ? source.previous : source.current;
        if (column == 0)
            continue;
        // In the current year every source comes from a working value. In the previous year only
        // columns 111 and 114 do, so with a liquidation in progress rentPaid is marked true and
        // grossRemuneration (column 66) false.
        const bool fromWorkingValues = !previousYearMode || column >= 101;
        amounts.push_back(
            {ValoresColumn(column), withLiquidationInProgress && fromWorkingValues, sources.*source.field});
    }
    return amounts;
}

BracketTax ComputeBracketTax(const TaxScale& scale, double amount, double exclusion, bool previous,
                             double prorationFactor)
{
    // The exclusion only lowers the amount used to find the bracket; it is rounded to cents before
    // the search.
    const double searchAmount = RoundToCents(amount - exclusion);
    const ScaleChoice choice = ChooseScale(previous, prorationFactor);
    const auto& brackets = scale.sets[choice.set];
    // Brackets 1 to 9 are searched; brackets[0].upperLimit serves as the lower limit of bracket 1.
    for (size_t n = 1; n <= 9; ++n) {
        // Worked example with factor 1: amount 150000 and exclusion 20000 give a search amount of
        // 130000. If bracket 3 has upper limit 140000 and bracket 2 has 100000, bracket 3 is
        // chosen. With rate 15 and fixed amount 9000 the tax is 0.15 × (150000 − 100000) + 9000 =
        // 16500.
        if (searchAmount <= brackets[n].upperLimit * choice.factor) {
            // The exclusion only decides the bracket: the proportional part is
            // taken of the whole amount.
            const double tax =
                RoundToCents(brackets[n].rate / 100 * (amount - brackets[n - 1].upperLimit * choice.factor)
                             + brackets[n].fixedAmount * choice.factor);
            return BracketTax{tax, static_cast<int>(n)};
        }
    }
    // A search amount above the prorated limit of bracket 9 returns tax 0 with bracket number 10.
    return BracketTax{0, 10};
}

// Returns the share of the personal deductions that is kept, taken from the first of brackets 1 to
// 9 whose prorated reduction limit is at least the net income. For example, a reduction percent of
// 30 gives 0.7.
double PersonalDeductionFactor(const TaxScale& scale, double net, bool previous, double prorationFactor)
{
    const ScaleChoice choice = ChooseScale(previous, prorationFactor);
    const auto& brackets = scale.sets[choice.set];
    for (size_t i = 1; i <= 9; ++i) {
        if (net <= brackets[i].reductionLimit * choice.factor)
            return (100 - brackets[i].reductionPercent) / 100;
    }
    // A net income above every reduction limit keeps the deductions whole.
    return 1;
}

namespace {

// What the steps of the computation read besides the liquidation itself.
struct ComputationInputs {
    // The members are references, so an instance lives only within the ComputeLiquidation call
    // that builds it.
    const LiquidationSources& sources;
    const LiquidationSettings& run;
    const LiquidationParameters& parameters;
    const TaxScale& scale;

    // The amount of a general-parameters row for the run's fiscal year.
    double AmountOfRow(size_t row) const
    {
        // Each general-parameters row carries one amount per fiscal year; the mode picks the
        // column.
        return run.previousYearMode ? parameters.rows[row].previousAmount : parameters.rows[row].currentAmount;
    }
};

void SetFactors(EmployeeLiquidation& liquidation, const ComputationInputs& inputs)
{
    // Only tax category "6" gets the parameters' increase factor; every other category multiplies
    // by 1.
    liquidation.deductionIncreaseFactor =
        liquidation.taxCategory == QLatin1String("6") ? inputs.parameters.increaseFactor : 1.0;
    // For example, 9 accumulated months give 0.75.
    liquidation.prorationFactor = inputs.run.accumulatedMonths / 12.0;
    // A final liquidation counts the whole year (factor 1) unless GCIASMES is "S".
    if (inputs.run.finalLiquidation && inputs.sources.monthlyTaxMarker != QLatin1String("S"))
        liquidation.prorationFactor = 1;
}

void ComputeRemuneration(EmployeeLiquidation& liquidation, const ComputationInputs& inputs)
{
    const LiquidationSources& sources = inputs.sources;
    const LiquidationSettings& run = inputs.run;
    // The computable remuneration joins the gross with the two extra remuneration sources.
    liquidation.computableRemuneration = sources.grossRemuneration + sources.remuneration60 + sources.remuneration62;
    // In a current-year, non-final run of fewer than 12 months, the monthly adjustment is taken
    // off once for each month still to come. For example, 8 months and an adjustment of 1000
    // subtract 4000.
    if (!run.previousYearMode && !run.finalLiquidation && run.accumulatedMonths < 12)
        liquidation.computableRemuneration =
            liquidation.computableRemuneration - sources.monthsAdjustment * (12 - run.accumulatedMonths);
    liquidation.exemptRemuneration = sources.exemptRemuneration;
    // This reads the other employers' gross, which CopyComplementaryAmounts must already have set.
    liquidation.taxableGrossOwn =
        liquidation.computableRemuneration - liquidation.otherEmployer1Gross - liquidation.otherEmployer2Gross;
}

// The declared amounts of the general deductions, in the order of the
// parameters' proration flags.
struct DeclaredDeductions {
    // The field order is the position of each amount's flag in prorationFlags: position 0 is life
    // insurance and position 6 is other deductions.
    double lifeInsurance = 0;
    double funeralExpenses = 0;
    double retirementInsurance = 0;
    double mortgageInterest = 0;
    double donations = 0;
    double domesticService = 0;
    double other = 0;
};

// A current-year run of fewer months prorates each declared amount whose
// flag says "S".
DeclaredDeductions ProratedDeclaredDeductions(const ComputationInputs& inputs, double prorationFactor)
{
    const LiquidationSources& sources = inputs.sources;
    DeclaredDeductions declared{
        sources.lifeInsuranceDeclared, sources.funeralExpensesDeclared, sources.retirementInsuranceDeclared,
        sources.mortgageInterestPaid,  sources.donationsDeclared,       sources.domesticServicePaid,
        sources.otherDeductions};
    // Runs only in the current year with a factor below 1, so a final liquidation that forces the
    // factor to 1 prorates nothing.
    if (!inputs.run.previousYearMode && prorationFactor < 1) {
        double* const flagged[7] = {&declared.lifeInsurance,
                                    &declared.funeralExpenses,
                                    &declared.retirementInsurance,
                                    &declared.mortgageInterest,
                                    &declared.donations,
                                    &declared.domesticService,
                                    &declared.other};
        for (int k = 0; k < 7; ++k) {
            // mid(k, 1) is empty for positions past the end of the flags, so a short flag string
            // leaves those amounts whole. For example, flags "SNNNNNN" with factor 0.5 turn a life
            // insurance of 1000 into 500 and keep the rest.
            if (inputs.parameters.prorationFlags.mid(k, 1) == QLatin1String("S"))
                *flagged[k] = RoundToCents(*flagged[k] * prorationFactor);
        }
    }
    return declared;
}

// The general deductions capped by a parameter's amount.
void ComputeCappedDeductions(EmployeeLiquidation& liquidation, const ComputationInputs& inputs,
                             const DeclaredDeductions& declared)
{
    const LiquidationSources& sources = inputs.sources;
    const double pf = liquidation.prorationFactor;
    // The cap is the parameter row's amount scaled by the proration factor; it is rounded to cents
    // only in the current year.
    auto declaredCap = [&](size_t row) {
        const double cap = pf * inputs.AmountOfRow(row);
        return inputs.run.previousYearMode ? cap : RoundToCents(cap);
    };
    liquidation.retirementContributions = sources.retirementContributions;
    // Life insurance and funeral expenses share row 6 as their cap, retirement insurance uses row
    // 10 and mortgage interest row 9.
    liquidation.lifeInsuranceDeduction = MinOf(declared.lifeInsurance, declaredCap(6));
    liquidation.funeralExpensesDeduction = MinOf(declared.funeralExpenses, declaredCap(6));
    liquidation.retirementInsuranceDeduction = MinOf(declared.retirementInsurance, declaredCap(10));
    // Travel expenses (from complementary data) and other deductions enter uncapped.
    liquidation.travelExpensesDeduction = liquidation.travelExpenses;
    liquidation.otherDeductions = declared.other;
    liquidation.healthContributions = sources.healthContributions;
    liquidation.mortgageInterestDeduction = MinOf(declared.mortgageInterest, RoundToCents(pf * inputs.AmountOfRow(9)));
    // Row 1, prorated, is the non-taxable income limit. It also caps domestic service and rent.
    liquidation.nonTaxableIncomeLimit = RoundToCents(pf * inputs.AmountOfRow(1));
    liquidation.domesticServiceDeduction = MinOf(declared.domesticService, liquidation.nonTaxableIncomeLimit);
    // Rent paid is first reduced to the percentage in the previous-year amount of row 8, whatever
    // the mode, and then capped.
    liquidation.rentDeduction = MinOf(RoundToCents(sources.rentPaid * inputs.parameters.rows[8].previousAmount / 100),
                                      liquidation.nonTaxableIncomeLimit);
}

// The deductions capped by a percent of the remuneration left after the
// capped ones: medical insurance, donations and medical fees (these only for
// a whole year or an employee who left).
void ComputeDeductionsCappedByIncome(EmployeeLiquidation& liquidation, const ComputationInputs& inputs,
                                     double declaredDonations)
{
    const LiquidationSources& sources = inputs.sources;
    const auto& rows = inputs.parameters.rows;
    // The base is the computable remuneration minus every deduction already fixed. It excludes the
    // three income-capped ones and the other employers' amounts.
    const double base = liquidation.computableRemuneration - liquidation.retirementContributions
                        - liquidation.healthContributions - liquidation.lifeInsuranceDeduction
                        - liquidation.funeralExpensesDeduction - liquidation.retirementInsuranceDeduction
                        - liquidation.otherDeductions - liquidation.mortgageInterestDeduction
                        - liquidation.domesticServiceDeduction - liquidation.rentDeduction;
    // For example, a base of 200000 and a row 8 value of 5 cap medical insurance at 10000; a
    // declared 12000 becomes 10000. A negative base gives a cap of 0.
    const double medicalInsuranceCap = MaxOf(RoundToCents(base * rows[8].rowValue / 100), 0);
    liquidation.medicalInsuranceDeduction = MinOf(sources.medicalInsuranceDeclared, medicalInsuranceCap);
    // Here the base is rounded to cents before the percentage of row 9 is taken; the declared
    // donations come already prorated.
    const double donationsCap = MaxOf(RoundToCents(RoundToCents(base) * rows[9].rowValue / 100), 0);
    liquidation.donationsDeduction = MinOf(declaredDonations, donationsCap);
    // Medical fees stay zero unless the employee has a termination date or the run covers 12
    // months.
    liquidation.medicalFeesDeduction = 0;
    if (sources.hasTerminationDate || inputs.run.accumulatedMonths == 12) {
        // The fees paid are reduced to the percentage in row 8's previous-year amount and capped
        // by row 8's current-year amount as a percent of the base. For example, 10000 paid at 40
        // gives 4000, below a cap of 200000 × 5% = 10000.
        const double medicalFeesCap = MaxOf(RoundToCents(base * rows[8].currentAmount / 100), 0);
        liquidation.medicalFeesDeduction =
            MinOf(RoundToCents(sources.medicalFeesPaid * rows[8].previousAmount / 100), medicalFeesCap);
    }
}

void TotalGeneralDeductions(EmployeeLiquidation& liquidation)
{
    liquidation.healthAndMedicalTotal =
        liquidation.healthContributions + liquidation.medicalInsuranceDeduction + liquidation.medicalFeesDeduction;
    // The other employers' contributions, health insurance and union fees from complementary data
    // join the employee's own deductions.
    liquidation.totalDeductions =
        liquidation.retirementContributions + liquidation.healthAndMedicalTotal + liquidation.lifeInsuranceDeduction
        + liquidation.funeralExpensesDeduction + liquidation.retirementInsuranceDeduction + liquidation.otherDeductions
        + liquidation.mortgageInterestDeduction + liquidation.domesticServiceDeduction + liquidation.donationsDeduction
        + liquidation.rentDeduction + liquidation.otherEmployer1PensionContributions
        + liquidation.otherEmployer2PensionContributions + liquidation.otherEmployer1HealthInsurance
        + liquidation.otherEmployer2HealthInsurance + liquidation.otherEmployer1UnionFees
        + liquidation.otherEmployer2UnionFees;
    // The net income has no floor and can be negative.
    liquidation.netIncome = liquidation.computableRemuneration - liquidation.totalDeductions;
}

// The family allowances of the employee's dependants, before the amounts
// that do not apply and the personal deduction factor.
struct FamilyAllowances {
    double spouse = 0;
    double children = 0;
    double otherDependants = 0;
};

// The art. 23 amounts before the personal deduction factor: the factor
// itself, the special deduction, the non-taxable income, the dependants.
FamilyAllowances ComputePersonalAllowances(EmployeeLiquidation& liquidation, const ComputationInputs& inputs)
{
    const LiquidationSources& sources = inputs.sources;
    const LiquidationSettings& run = inputs.run;
    const double pf = liquidation.prorationFactor;
    const double dif = liquidation.deductionIncreaseFactor;
    // This needs the net income, so TotalGeneralDeductions must have run first.
    liquidation.personalDeductionFactor =
        PersonalDeductionFactor(inputs.scale, liquidation.netIncome, run.previousYearMode, pf);
    liquidation.specialDeduction = RoundToCents(pf * inputs.AmountOfRow(2) * dif);
    // The special deduction increase counts only from presented year 2012 on, and it is added
    // after the allowances, so the increase factor does not multiply it.
    const double specialDeductionIncrease = run.presentedYear >= 2012 ? sources.specialDeductionIncrease : 0.0;
    liquidation.nonTaxableIncome = RoundToCents(pf * inputs.AmountOfRow(1) * dif);
    liquidation.spouseCount = LeadingNumber(sources.spouseCode);
    liquidation.childrenCount = ChildrenCount(sources.childrenCode);
    liquidation.otherDependantsCount = LeadingNumber(sources.otherDependantsCode);
    FamilyAllowances allowances;
    // Each allowance is count × proration × the row amount × increase factor. For example, 2
    // children, factor 0.5, a row 4 amount of 30000 and increase factor 1 give 30000.
    allowances.spouse = RoundToCents(liquidation.spouseCount * pf * inputs.AmountOfRow(3) * dif);
    allowances.children = RoundToCents(liquidation.childrenCount * pf * inputs.AmountOfRow(4) * dif);
    allowances.otherDependants = RoundToCents(liquidation.otherDependantsCount * pf * inputs.AmountOfRow(5) * dif);
    if (run.presentedYear >= 2012)
        liquidation.specialDeduction = RoundToCents(liquidation.specialDeduction + specialDeductionIncrease);
    return allowances;
}

// Without entered amounts, the payroll's not-applicable family amount is
// spread over the allowances (other dependants first); entered amounts are
// kept, and checked against the payroll's.
FamilyAmountsCheck SpreadFamilyChargesNotApplicable(EmployeeLiquidation& liquidation, double familyChargesNotApplicable,
                                                    const FamilyAllowances& allowances)
{
    // All three entered amounts zero means none was entered. The payroll's not-applicable total is
    // then taken up first by other dependants, then children, then spouse, each up to its
    // allowance. For example, 25000 against allowances of 0, 20000 and 15000 gives 0, 20000 and
    // 5000.
    if (liquidation.spouseAllowanceNotApplicable == 0 && liquidation.childrenAllowanceNotApplicable == 0
        && liquidation.otherDependantsAllowanceNotApplicable == 0) {
        liquidation.otherDependantsAllowanceNotApplicable =
            MinOf(familyChargesNotApplicable, allowances.otherDependants);
        liquidation.childrenAllowanceNotApplicable =
            MinOf(familyChargesNotApplicable - liquidation.otherDependantsAllowanceNotApplicable, allowances.children);
        liquidation.spouseAllowanceNotApplicable =
            MinOf(familyChargesNotApplicable - liquidation.childrenAllowanceNotApplicable
                      - liquidation.otherDependantsAllowanceNotApplicable,
                  allowances.spouse);
    } else if (std::fabs(liquidation.spouseAllowanceNotApplicable + liquidation.childrenAllowanceNotApplicable
                         + liquidation.otherDependantsAllowanceNotApplicable - familyChargesNotApplicable)
               > 0.05) {
        return FamilyAmountsCheck::Disagree;
    }
    return FamilyAmountsCheck::Agree;
}

void ApplyPersonalDeductionFactor(EmployeeLiquidation& liquidation, const FamilyAllowances& allowances)
{
    // The factor is applied without rounding. Each dependant allowance first loses its
    // not-applicable amount, with a floor of 0. For example, factor 0.7 on children 30000 − 10000
    // gives 14000.
    const double factor = liquidation.personalDeductionFactor;
    liquidation.specialDeduction = liquidation.specialDeduction * factor;
    liquidation.nonTaxableIncome = liquidation.nonTaxableIncome * factor;
    liquidation.spouseDeduction = MaxOf(allowances.spouse - liquidation.spouseAllowanceNotApplicable, 0) * factor;
    liquidation.childrenDeduction = MaxOf(allowances.children - liquidation.childrenAllowanceNotApplicable, 0) * factor;
    liquidation.otherDependantsDeduction =
        MaxOf(allowances.otherDependants - liquidation.otherDependantsAllowanceNotApplicable, 0) * factor;
    liquidation.totalPersonalDeductions = liquidation.otherDependantsDeduction + liquidation.childrenDeduction
                                          + liquidation.spouseDeduction + liquidation.nonTaxableIncome
                                          + liquidation.specialDeduction;
    // Taxable income never goes below 0.
    liquidation.taxableIncome = MaxOf(liquidation.netIncome - liquidation.totalPersonalDeductions, 0);
}

// Exempt categories of the years before 2016: the whole taxable income is
// absorbed by the special deduction. The category is compared as text.
void AbsorbTaxableIncomeOfExemptCategory(EmployeeLiquidation& liquidation, int fiscalPeriod)
{
    // The category comparison is textual, so "0" and "1" qualify while "10" and "2" do not. The
    // year tested is the fiscal period, not the presented year.
    if (fiscalPeriod < 2016 && liquidation.taxCategory.compare(QLatin1String("1")) <= 0
        && liquidation.taxableIncome > 0) {
        // The taxable income is moved into both the special deduction and the total, so the totals
        // stay consistent. For example, 5000 taxable adds 5000 to each and leaves 0.
        liquidation.totalPersonalDeductions =
            RoundToCents(liquidation.totalPersonalDeductions + liquidation.taxableIncome);
        liquidation.specialDeduction = RoundToCents(liquidation.specialDeduction + liquidation.taxableIncome);
        liquidation.taxableIncome = 0;
    }
}

void ComputeTax(EmployeeLiquidation& liquidation, const ComputationInputs& inputs)
{
    const LiquidationSources& sources = inputs.sources;
    liquidation.taxWithheld = sources.taxWithheld;
    // The proration factor decides the prorated limits only in the current year; ChooseScale
    // ignores it in the previous year.
    const BracketTax computed = ComputeBracketTax(inputs.scale, liquidation.taxableIncome, sources.bracketExclusion,
                                                  inputs.run.previousYearMode, liquidation.prorationFactor);
    liquidation.bracketNumber = computed.bracketNumber;
    // When the computed tax is within 1 of the tax withheld, the withheld amount is kept, so no
    // balance arises. For example, 10000.80 against 10000 gives 10000.
    liquidation.determinedTax =
        std::fabs(computed.tax - liquidation.taxWithheld) > 1 ? computed.tax : liquidation.taxWithheld;
    liquidation.paymentsOnAccount = sources.paymentsOnAccount;
    // Worked example: determined 8000, withheld 9000 and payments on account 500 give 0 due to the
    // authority. The employee is owed 9000 + min(500, 8000) − 8000 = 1500. At most one of the two
    // balances is positive.
    liquidation.balanceDueToAuthority =
        RoundToCents(MaxOf(liquidation.determinedTax - (liquidation.taxWithheld + liquidation.paymentsOnAccount), 0));
    liquidation.balanceDueToEmployee =
        MaxOf(RoundToCents(liquidation.taxWithheld + MinOf(liquidation.paymentsOnAccount, liquidation.determinedTax)
                           - liquidation.determinedTax),
              0);
}

} // namespace

// The liquidation must already hold the tax category and the complementary amounts. The steps
// write its fields in this order and later steps read them, so they cannot be reordered. The
// result is the family-amounts check of the spreading step.
FamilyAmountsCheck ComputeLiquidation(EmployeeLiquidation& liquidation, const LiquidationSources& sources,
                                      const LiquidationSettings& run, const LiquidationParameters& parameters,
                                      const TaxScale& scale)
{
    const ComputationInputs inputs{sources, run, parameters, scale};
    SetFactors(liquidation, inputs);
    ComputeRemuneration(liquidation, inputs);
    const DeclaredDeductions declared = ProratedDeclaredDeductions(inputs, liquidation.prorationFactor);
    ComputeCappedDeductions(liquidation, inputs, declared);
    ComputeDeductionsCappedByIncome(liquidation, inputs, declared.donations);
    TotalGeneralDeductions(liquidation);
    const FamilyAllowances allowances = ComputePersonalAllowances(liquidation, inputs);
    const FamilyAmountsCheck check =
        SpreadFamilyChargesNotApplicable(liquidation, sources.familyChargesNotApplicable, allowances);
    ApplyPersonalDeductionFactor(liquidation, allowances);
    AbsorbTaxableIncomeOfExemptCategory(liquidation, run.fiscalPeriod);
    ComputeTax(liquidation, inputs);
    return check;
}

// Builds the notice text for one employee, naming the employee code after the fixed text.
QString FamilyChargesMessageText(const QString& employeeCode)
{
    return QStringLiteral("La suma de los valores ingresados en datos complementarios\n"
                          "para los campos 'No Corresponde Carga Cónyuge', "
                          "'No Corresponde Carga Hijos' y 'No Corresponde Carga Otros'\n"
                          "No suma igual que el valor informado por el Sistema de Nomivel\n"
                          "para el empleado '")
           + employeeCode + QStringLiteral("'.");
}

namespace {

// The employee's CUIL, name and address as the certificate prints them.
void ReadEmployeeIdentity(EmployeeLiquidation& liquidation, const ResultRow& row, const ProvinceTable& provinceTable)
{
    // Every identity column is trimmed. The province is looked up from the PROVINCIA text, and the
    // name found is trimmed afterwards.
    auto trimmedText = [&](const char* column) { return row.Text(QLatin1String(column)).trimmed(); };
    liquidation.cuil = trimmedText("NROCUIL");
    liquidation.employeeName = trimmedText("NOMBRE");
    liquidation.street = trimmedText("CALLE");
    liquidation.streetNumber = trimmedText("NUMERO");
    liquidation.floor = trimmedText("PISO");
    liquidation.apartment = trimmedText("DEPTO");
    liquidation.locality = trimmedText("LOCALIDAD");
    liquidation.postalCode = trimmedText("CODPOSTAL");
    liquidation.provinceName = ProvinceName(provinceTable, row.Text(QStringLiteral("PROVINCIA"))).trimmed();
}

// Joins the company's general parameters with the run's final-liquidation option.
LiquidationSettings SettingsOf(const GeneralParameters& general, const RunOptions& options)
{
    LiquidationSettings settings;
    settings.previousYearMode = general.previousYearMode;
    settings.accumulatedMonths = general.accumulatedMonths;
    settings.presentedYear = general.presentedYear;
    settings.fiscalPeriod = general.fiscalPeriod;
    settings.finalLiquidation = options.finalLiquidation;
    return settings;
}

} // namespace

EmployeeLiquidation LiquidateEmployee(CompanySession& company, const RunOptions& options, const ResultRow& row,
                                      ComplementaryData* complementaryRead, FamilyChargesNotice notice)
{
    const RegionalSettings& regional = company.regional;
    const GeneralParameters& general = company.generalParameters;
    const bool previous = general.previousYearMode;

    EmployeeLiquidation liquidation;
    // Read with ReadNumberColumn, so a null accumulator column fails the page before anything else
    // is read.
    WorkingValues workingValues = ReadWorkingValues(row, regional);
    liquidation.employeeCode = row.Text(QStringLiteral("EMPLEADO"));
    liquidation.hireDateText = DateColumnText(row, QStringLiteral("FECINGRESO"));
    liquidation.terminationDateText = DateColumnText(row, QStringLiteral("FECBAJA"));
    liquidation.taxCategory = row.Text(QStringLiteral("CATGCIAS"));

    // The liquidation in progress has to be added before the sources are taken from the working
    // values.
    if (options.includeCurrentLiquidation)
        AddLiquidationInProgress(company, liquidation.employeeCode, workingValues);

    const ComplementaryData complementary =
        ReadComplementaryData(company, liquidation.employeeCode, CurrentFiscalYearKey(company));
    // The caller gets a copy of the complementary data only when it passes a non-null pointer.
    if (complementaryRead)
        *complementaryRead = complementary;
    CopyComplementaryAmounts(complementary, liquidation);
    liquidation.negativeSources = NegativeSourceAmounts(row, complementary, regional);

    ReadEmployeeIdentity(liquidation, row, company.provinceTable);

    // The previous-year mode also switches the dependant codes to the ...ANT columns instead of
    // the ...ACT ones.
    LiquidationSources sources =
        previous ? PreviousYearSources(row, regional, workingValues) : CurrentYearSources(workingValues);
    sources.spouseCode = row.Text(previous ? QStringLiteral("CONYUGEDGIANT") : QStringLiteral("CONYUGEDGIACT"));
    sources.childrenCode = row.Text(previous ? QStringLiteral("HIJOSDGIANT") : QStringLiteral("HIJOSDGIACT"));
    sources.otherDependantsCode = row.Text(previous ? QStringLiteral("OTROSDGIANT") : QStringLiteral("OTROSDGIACT"));
    sources.monthlyTaxMarker = row.Text(QStringLiteral("GCIASMES"));
    sources.hasTerminationDate = ColumnHoldsDate(row, QStringLiteral("FECBAJA"));
    // VALORES114 is read again from the row and listed marked false. It stays apart from working
    // slot 179, which may include the liquidation in progress.
    liquidation.valores114 = ReadNumberColumn(row, ValoresColumn(114), regional);
    liquidation.sourceAmounts = SourceAmountsOf(sources, previous, options.includeCurrentLiquidation);
    liquidation.sourceAmounts.push_back({ValoresColumn(114), false, liquidation.valores114});

    // The warning appears only when the entered amounts disagree and the caller asked for it with
    // FamilyChargesNotice::Show; the flag is recorded either way.
    liquidation.familyChargesDisagree = ComputeLiquidation(liquidation, sources, SettingsOf(general, options),
                                                           company.liquidationParameters, company.taxScale)
                                        == FamilyAmountsCheck::Disagree;
    if (liquidation.familyChargesDisagree && notice == FamilyChargesNotice::Show)
        company.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Valor de No Corresponde Cargas de Familia"),
                               FamilyChargesMessageText(liquidation.employeeCode));
    return liquidation;
}

// Gives the exempt remuneration the liquidation would use: VALORES98 in the previous year,
// otherwise VALORES95, with the liquidation in progress added only when the run includes it.
double ReadExemptRemuneration(CompanySession& company, const RunOptions& options, const ResultRow& row)
{
    if (company.generalParameters.previousYearMode)
        return ReadAmountColumnOrZero(row, ValoresColumn(98), company.regional);
    if (!options.includeCurrentLiquidation)
        return ReadAmountColumnOrZero(row, ValoresColumn(95), company.regional);

    // The working values the liquidation starts from, so that the
    // accumulator definitions see what they see there.
    WorkingValues values = ReadWorkingValues(row, company.regional, ReadAmountColumnOrZero);
    AddLiquidationInProgress(company, row.Text(QStringLiteral("EMPLEADO")), values);
    // Slot 85 holds VALORES95 plus whatever the liquidation in progress added to it.
    return values[85];
}
