#include "engine/liquidation/EmployeeLiquidation.h"

#include "engine/liquidation/SourceWarnings.h"

#include "core/Configuration.h"
#include "core/Money.h"
#include "data/ResultSet.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/ColumnValues.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/RunOptions.h"

#include <array>
#include <cmath>

namespace {

struct ScaleChoice {
    size_t set;
    double factor;
};

// The previous-year scale is annual as it stands; the current-year one covers
// the months of the run.
ScaleChoice ChooseScale(bool previous, double prorationFactor)
{
    return previous ? ScaleChoice{1, 1.0} : ScaleChoice{0, prorationFactor};
}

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
    static const std::array<QString, 121> names = [] {
        std::array<QString, 121> made;
        for (int i = 1; i <= 120; ++i)
            made[static_cast<size_t>(i)] = QStringLiteral("VALORES%1").arg(i);
        return made;
    }();
    return names.at(static_cast<size_t>(number));
}

// How an amount column is read: ReadNumberColumn (a null fails the page) or
// ReadAmountColumnOrZero.
using AmountColumnReader = double (*)(const ResultSet&, const QString&, const RegionalSettings&);

WorkingValues ReadWorkingValues(const ResultSet& row, const RegionalSettings& regional,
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
    ConceptArrays concepts;
    concepts.Clear();
    if (ReadLiquidationConcepts(company, employeeCode, concepts).trimmed().isEmpty())
        return;
    AccumulateLiquidation(company, concepts.conceptAmount, workingValues);
    ApplyAccumulatorDefinitions(company, QStringLiteral("GC"), concepts.conceptAmount, workingValues);
}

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

LiquidationSources PreviousYearSources(const ResultSet& row, const RegionalSettings& regional, const WorkingValues& v)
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
    double LiquidationSources::*field;
    int current;
    int previous;
};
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

std::vector<SourceAmount> SourceAmountsOf(const LiquidationSources& sources, bool previousYearMode,
                                          bool withLiquidationInProgress)
{
    std::vector<SourceAmount> amounts;
    for (const SourceColumn& source : kSourceColumns) {
        const int column = previousYearMode ? source.previous : source.current;
        if (column == 0)
            continue;
        const bool fromWorkingValues = !previousYearMode || column >= 101;
        amounts.push_back(
            {ValoresColumn(column), withLiquidationInProgress && fromWorkingValues, sources.*source.field});
    }
    return amounts;
}

BracketTax ComputeBracketTax(const TaxScale& scale, double amount, double exclusion, bool previous,
                             double prorationFactor)
{
    const double searchAmount = RoundToCents(amount - exclusion);
    const ScaleChoice choice = ChooseScale(previous, prorationFactor);
    const auto& brackets = scale.sets[choice.set];
    for (size_t n = 1; n <= 9; ++n) {
        if (searchAmount <= brackets[n].upperLimit * choice.factor) {
            // The exclusion only decides the bracket: the proportional part is
            // taken of the whole amount.
            const double tax =
                RoundToCents(brackets[n].rate / 100 * (amount - brackets[n - 1].upperLimit * choice.factor)
                             + brackets[n].fixedAmount * choice.factor);
            return BracketTax{tax, static_cast<int>(n)};
        }
    }
    return BracketTax{0, 10};
}

double PersonalDeductionFactor(const TaxScale& scale, double net, bool previous, double prorationFactor)
{
    const ScaleChoice choice = ChooseScale(previous, prorationFactor);
    const auto& brackets = scale.sets[choice.set];
    for (size_t i = 1; i <= 9; ++i) {
        if (net <= brackets[i].reductionLimit * choice.factor)
            return (100 - brackets[i].reductionPercent) / 100;
    }
    return 1;
}

FamilyAmountsCheck ComputeLiquidation(EmployeeLiquidation& L, const LiquidationSources& sources,
                                      const LiquidationSettings& run, const LiquidationParameters& parameters,
                                      const TaxScale& scale)
{
    const bool previous = run.previousYearMode;
    const auto& rows = parameters.rows;
    auto amountOfRow = [&](size_t row) { return previous ? rows[row].previousAmount : rows[row].currentAmount; };

    // Factors
    L.deductionIncreaseFactor = L.taxCategory == QLatin1String("6") ? parameters.increaseFactor : 1.0;
    L.prorationFactor = run.accumulatedMonths / 12.0;
    if (run.finalLiquidation && sources.monthlyTaxMarker != QLatin1String("S"))
        L.prorationFactor = 1;
    const double pf = L.prorationFactor;
    const double dif = L.deductionIncreaseFactor;

    // Remuneration
    L.computableRemuneration = sources.grossRemuneration + sources.remuneration60 + sources.remuneration62;
    if (!previous && !run.finalLiquidation && run.accumulatedMonths < 12)
        L.computableRemuneration = L.computableRemuneration - sources.monthsAdjustment * (12 - run.accumulatedMonths);
    L.exemptRemuneration = sources.exemptRemuneration;
    L.taxableGrossOwn = L.computableRemuneration - L.otherEmployer1Gross - L.otherEmployer2Gross;

    // General deductions
    L.retirementContributions = sources.retirementContributions;
    double lifeInsurance = sources.lifeInsuranceDeclared;
    double funeralExpenses = sources.funeralExpensesDeclared;
    double retirementInsurance = sources.retirementInsuranceDeclared;
    double mortgageInterest = sources.mortgageInterestPaid;
    double donations = sources.donationsDeclared;
    double domesticService = sources.domesticServicePaid;
    double other = sources.otherDeductions;
    if (!previous && pf < 1) {
        double* const flagged[7] = {
            &lifeInsurance, &funeralExpenses, &retirementInsurance, &mortgageInterest, &donations, &domesticService,
            &other};
        for (int k = 0; k < 7; ++k) {
            if (parameters.prorationFlags.mid(k, 1) == QLatin1String("S"))
                *flagged[k] = RoundToCents(*flagged[k] * pf);
        }
    }
    auto declaredCap = [&](size_t row) {
        const double cap = pf * amountOfRow(row);
        return previous ? cap : RoundToCents(cap);
    };
    L.lifeInsuranceDeduction = MinOf(lifeInsurance, declaredCap(6));
    L.funeralExpensesDeduction = MinOf(funeralExpenses, declaredCap(6));
    L.retirementInsuranceDeduction = MinOf(retirementInsurance, declaredCap(10));
    L.travelExpensesDeduction = L.travelExpenses;
    L.otherDeductions = other;
    L.healthContributions = sources.healthContributions;
    L.mortgageInterestDeduction = MinOf(mortgageInterest, RoundToCents(pf * amountOfRow(9)));
    L.nonTaxableIncomeLimit = RoundToCents(pf * amountOfRow(1));
    L.domesticServiceDeduction = MinOf(domesticService, L.nonTaxableIncomeLimit);
    L.rentDeduction = MinOf(RoundToCents(sources.rentPaid * rows[8].previousAmount / 100), L.nonTaxableIncomeLimit);

    const double base = L.computableRemuneration - L.retirementContributions - L.healthContributions
                        - L.lifeInsuranceDeduction - L.funeralExpensesDeduction - L.retirementInsuranceDeduction
                        - L.otherDeductions - L.mortgageInterestDeduction - L.domesticServiceDeduction
                        - L.rentDeduction;
    const double medicalInsuranceCap = MaxOf(RoundToCents(base * rows[8].rowValue / 100), 0);
    L.medicalInsuranceDeduction = MinOf(sources.medicalInsuranceDeclared, medicalInsuranceCap);
    const double donationsCap = MaxOf(RoundToCents(RoundToCents(base) * rows[9].rowValue / 100), 0);
    L.donationsDeduction = MinOf(donations, donationsCap);
    L.medicalFeesDeduction = 0;
    if (sources.hasTerminationDate || run.accumulatedMonths == 12) {
        const double medicalFeesCap = MaxOf(RoundToCents(base * rows[8].currentAmount / 100), 0);
        L.medicalFeesDeduction =
            MinOf(RoundToCents(sources.medicalFeesPaid * rows[8].previousAmount / 100), medicalFeesCap);
    }
    L.healthAndMedicalTotal = L.healthContributions + L.medicalInsuranceDeduction + L.medicalFeesDeduction;
    L.totalDeductions = L.retirementContributions + L.healthAndMedicalTotal + L.lifeInsuranceDeduction
                        + L.funeralExpensesDeduction + L.retirementInsuranceDeduction + L.otherDeductions
                        + L.mortgageInterestDeduction + L.domesticServiceDeduction + L.donationsDeduction
                        + L.rentDeduction + L.otherEmployer1PensionContributions + L.otherEmployer2PensionContributions
                        + L.otherEmployer1HealthInsurance + L.otherEmployer2HealthInsurance + L.otherEmployer1UnionFees
                        + L.otherEmployer2UnionFees;
    L.netIncome = L.computableRemuneration - L.totalDeductions;

    // Personal deductions (art. 23)
    L.personalDeductionFactor = PersonalDeductionFactor(scale, L.netIncome, previous, pf);
    L.specialDeduction = RoundToCents(pf * amountOfRow(2) * dif);
    const double specialDeductionIncrease = run.presentedYear >= 2012 ? sources.specialDeductionIncrease : 0.0;
    L.nonTaxableIncome = RoundToCents(pf * amountOfRow(1) * dif);
    L.spouseCount = LeadingNumber(sources.spouseCode);
    L.childrenCount = ChildrenCount(sources.childrenCode);
    L.otherDependantsCount = LeadingNumber(sources.otherDependantsCode);
    const double spouseAllowance = RoundToCents(L.spouseCount * pf * amountOfRow(3) * dif);
    const double childrenAllowance = RoundToCents(L.childrenCount * pf * amountOfRow(4) * dif);
    const double otherDependantsAllowance = RoundToCents(L.otherDependantsCount * pf * amountOfRow(5) * dif);
    const double familyChargesNotApplicable = sources.familyChargesNotApplicable;
    if (run.presentedYear >= 2012)
        L.specialDeduction = RoundToCents(L.specialDeduction + specialDeductionIncrease);

    bool familyChargesMismatch = false;
    if (L.spouseAllowanceNotApplicable == 0 && L.childrenAllowanceNotApplicable == 0
        && L.otherDependantsAllowanceNotApplicable == 0) {
        L.otherDependantsAllowanceNotApplicable = MinOf(familyChargesNotApplicable, otherDependantsAllowance);
        L.childrenAllowanceNotApplicable =
            MinOf(familyChargesNotApplicable - L.otherDependantsAllowanceNotApplicable, childrenAllowance);
        L.spouseAllowanceNotApplicable = MinOf(familyChargesNotApplicable - L.childrenAllowanceNotApplicable
                                                   - L.otherDependantsAllowanceNotApplicable,
                                               spouseAllowance);
    } else if (std::fabs(L.spouseAllowanceNotApplicable + L.childrenAllowanceNotApplicable
                         + L.otherDependantsAllowanceNotApplicable - familyChargesNotApplicable)
               > 0.05) {
        familyChargesMismatch = true;
    }

    const double factor = L.personalDeductionFactor;
    L.specialDeduction = L.specialDeduction * factor;
    L.nonTaxableIncome = L.nonTaxableIncome * factor;
    L.spouseDeduction = MaxOf(spouseAllowance - L.spouseAllowanceNotApplicable, 0) * factor;
    L.childrenDeduction = MaxOf(childrenAllowance - L.childrenAllowanceNotApplicable, 0) * factor;
    L.otherDependantsDeduction = MaxOf(otherDependantsAllowance - L.otherDependantsAllowanceNotApplicable, 0) * factor;
    L.totalPersonalDeductions =
        L.otherDependantsDeduction + L.childrenDeduction + L.spouseDeduction + L.nonTaxableIncome + L.specialDeduction;
    L.taxableIncome = MaxOf(L.netIncome - L.totalPersonalDeductions, 0);

    // Exempt categories of the years before 2016: the whole taxable income is
    // absorbed by the special deduction. The category is compared as text.
    if (run.fiscalPeriod < 2016 && L.taxCategory.compare(QLatin1String("1")) <= 0 && L.taxableIncome > 0) {
        L.totalPersonalDeductions = RoundToCents(L.totalPersonalDeductions + L.taxableIncome);
        L.specialDeduction = RoundToCents(L.specialDeduction + L.taxableIncome);
        L.taxableIncome = 0;
    }

    // Tax
    L.taxWithheld = sources.taxWithheld;
    const BracketTax computed = ComputeBracketTax(scale, L.taxableIncome, sources.bracketExclusion, previous, pf);
    L.bracketNumber = computed.bracketNumber;
    L.determinedTax = std::fabs(computed.tax - L.taxWithheld) > 1 ? computed.tax : L.taxWithheld;
    L.paymentsOnAccount = sources.paymentsOnAccount;
    L.balanceDueToAuthority = RoundToCents(MaxOf(L.determinedTax - (L.taxWithheld + L.paymentsOnAccount), 0));
    L.balanceDueToEmployee =
        MaxOf(RoundToCents(L.taxWithheld + MinOf(L.paymentsOnAccount, L.determinedTax) - L.determinedTax), 0);
    return familyChargesMismatch ? FamilyAmountsCheck::Disagree : FamilyAmountsCheck::Agree;
}

QString FamilyChargesMessageText(const QString& employeeCode)
{
    return QStringLiteral("La suma de los valores ingresados en datos complementarios\n"
                          "para los campos 'No Corresponde Carga Cónyuge', "
                          "'No Corresponde Carga Hijos' y 'No Corresponde Carga Otros'\n"
                          "No suma igual que el valor informado por el Sistema de Nomivel\n"
                          "para el empleado '")
           + employeeCode + QStringLiteral("'.");
}

EmployeeLiquidation LiquidateEmployee(CompanySession& company, const RunOptions& options, ResultSet& selection,
                                      int page, ComplementaryData* complementaryRead, FamilyChargesNotice notice)
{
    ResultSet& row = selection;
    const RegionalSettings& regional = company.regional;
    const GeneralParameters& general = company.generalParameters;
    const bool previous = general.previousYearMode;

    row.MoveTo(page);
    EmployeeLiquidation L;
    WorkingValues workingValues = ReadWorkingValues(row, regional);
    L.employeeCode = row.Text(QStringLiteral("EMPLEADO"));
    L.hireDateText = DateColumnText(row, QStringLiteral("FECINGRESO"));
    L.terminationDateText = DateColumnText(row, QStringLiteral("FECBAJA"));
    L.taxCategory = row.Text(QStringLiteral("CATGCIAS"));

    if (options.includeCurrentLiquidation)
        AddLiquidationInProgress(company, L.employeeCode, workingValues);

    const ComplementaryData complementary =
        ReadComplementaryData(company, L.employeeCode, CurrentFiscalYearKey(company));
    if (complementaryRead)
        *complementaryRead = complementary;
    CopyComplementaryAmounts(complementary, L);
    L.negativeSources = NegativeSourceAmounts(row, complementary, regional);

    auto trimmedText = [&](const char* column) { return row.Text(QLatin1String(column)).trimmed(); };
    L.cuil = trimmedText("NROCUIL");
    L.employeeName = trimmedText("NOMBRE");
    L.street = trimmedText("CALLE");
    L.streetNumber = trimmedText("NUMERO");
    L.floor = trimmedText("PISO");
    L.apartment = trimmedText("DEPTO");
    L.locality = trimmedText("LOCALIDAD");
    L.postalCode = trimmedText("CODPOSTAL");
    L.provinceName = ProvinceName(company.provinceTable, row.Text(QStringLiteral("PROVINCIA"))).trimmed();

    LiquidationSources sources =
        previous ? PreviousYearSources(row, regional, workingValues) : CurrentYearSources(workingValues);
    sources.spouseCode = row.Text(previous ? QStringLiteral("CONYUGEDGIANT") : QStringLiteral("CONYUGEDGIACT"));
    sources.childrenCode = row.Text(previous ? QStringLiteral("HIJOSDGIANT") : QStringLiteral("HIJOSDGIACT"));
    sources.otherDependantsCode = row.Text(previous ? QStringLiteral("OTROSDGIANT") : QStringLiteral("OTROSDGIACT"));
    sources.monthlyTaxMarker = row.Text(QStringLiteral("GCIASMES"));
    sources.hasTerminationDate = ColumnHoldsDate(row, QStringLiteral("FECBAJA"));
    L.valores114 = ReadNumberColumn(row, ValoresColumn(114), regional);
    L.sourceAmounts = SourceAmountsOf(sources, previous, options.includeCurrentLiquidation);
    L.sourceAmounts.push_back({ValoresColumn(114), false, L.valores114});

    LiquidationSettings settings;
    settings.previousYearMode = previous;
    settings.accumulatedMonths = general.accumulatedMonths;
    settings.presentedYear = general.presentedYear;
    settings.fiscalPeriod = general.fiscalPeriod;
    settings.finalLiquidation = options.finalLiquidation;

    L.familyChargesDisagree = ComputeLiquidation(L, sources, settings, company.liquidationParameters, company.taxScale)
                              == FamilyAmountsCheck::Disagree;
    if (L.familyChargesDisagree && notice == FamilyChargesNotice::Show)
        company.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Valor de No Corresponde Cargas de Familia"),
                               FamilyChargesMessageText(L.employeeCode));
    return L;
}

double ReadExemptRemuneration(CompanySession& company, const RunOptions& options, ResultSet& selection, int page)
{
    ResultSet& row = selection;
    row.MoveTo(page);
    if (company.generalParameters.previousYearMode)
        return ReadAmountColumnOrZero(row, ValoresColumn(98), company.regional);
    if (!options.includeCurrentLiquidation)
        return ReadAmountColumnOrZero(row, ValoresColumn(95), company.regional);

    // The working values the liquidation starts from, so that the
    // accumulator definitions see what they see there.
    WorkingValues values = ReadWorkingValues(row, company.regional, ReadAmountColumnOrZero);
    AddLiquidationInProgress(company, row.Text(QStringLiteral("EMPLEADO")), values);
    return values[85];
}
