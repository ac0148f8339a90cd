#pragma once

#include <QString>
#include <QStringList>

#include "engine/parameters/TaxTables.h"

#include <vector>

class CompanySession;
class ResultRow;
struct RunOptions;
struct ComplementaryData;

// A payroll amount as the page took it, with the column it came from, so that
// a message can name the column of an amount the page cannot print.
struct SourceAmount {
    QString column;                         // "VALORES49", ...
    bool withLiquidationInProgress = false; // the liquidation in progress was added to it
    double value = 0;
};

// The amounts of one employee's certificate, recomputed for every page.
struct EmployeeLiquidation {
    QString employeeCode;
    QString cuil;
    QString employeeName;
    QString street;
    QString streetNumber;
    QString floor;
    QString apartment;
    QString locality;
    QString postalCode;
    QString provinceName;
    QString hireDateText;
    QString terminationDateText;
    QString taxCategory;
    // Negative source amounts, named (SourceWarnings.h); the figures are
    // computed with them as they are.
    QStringList negativeSources;
    // The entered not-applicable family amounts do not add up to the
    // payroll's (the family-charges message); the entered ones are used.
    bool familyChargesDisagree = false;
    double prorationFactor = 0;
    double deductionIncreaseFactor = 0;

    // Working copies of the complementary amounts (0 when absent), named as
    // in ComplementaryData; the DATOSCOM column is in the comment. The three
    // family allowances not applicable are filled in from the payroll when
    // none was entered.
    double otherEmployer1Gross = 0;                   // NETO1
    double otherEmployer2Gross = 0;                   // NETO2
    double otherEmployer1PensionContributions = 0;    // NETO3
    double otherEmployer2PensionContributions = 0;    // NETO4
    double otherEmployer1HealthInsurance = 0;         // IMPCM1
    double otherEmployer2HealthInsurance = 0;         // IMPCM2
    double nonTaxableRemuneration = 0;                // IMPPS
    double otherEmployer1UnionFees = 0;               // IMPDGS1
    double otherEmployer2UnionFees = 0;               // IMPDGS2
    double mandatoryDeductions = 0;                   // IMPOD1
    double unionDues = 0;                             // IMPOD2
    double mutualGuaranteeContributions = 0;          // IMPOD3
    double pensionFundContributions = 0;              // IMPDD1
    double workClothing = 0;                          // IMPDD2
    double travelExpenses = 0;                        // GVIAJANTES
    double spouseAllowanceNotApplicable = 0;          // NOCORCONYUGE
    double childrenAllowanceNotApplicable = 0;        // NOCORHIJOS
    double otherDependantsAllowanceNotApplicable = 0; // NOCOROTROS

    double computableRemuneration = 0;
    double taxableGrossOwn = 0;
    double exemptRemuneration = 0;
    double retirementContributions = 0;
    double healthContributions = 0;
    double lifeInsuranceDeduction = 0;
    double funeralExpensesDeduction = 0;
    double retirementInsuranceDeduction = 0;
    double travelExpensesDeduction = 0;
    double otherDeductions = 0;
    double mortgageInterestDeduction = 0;
    double nonTaxableIncomeLimit = 0;
    double domesticServiceDeduction = 0;
    double rentDeduction = 0;
    double medicalInsuranceDeduction = 0;
    double donationsDeduction = 0;
    double medicalFeesDeduction = 0;
    double healthAndMedicalTotal = 0;
    double totalDeductions = 0;
    double netIncome = 0;
    double personalDeductionFactor = 0;
    double nonTaxableIncome = 0;
    double specialDeduction = 0;
    double spouseCount = 0;
    double childrenCount = 0;
    double otherDependantsCount = 0;
    double spouseDeduction = 0;
    double childrenDeduction = 0;
    double otherDependantsDeduction = 0;
    double totalPersonalDeductions = 0;
    double taxableIncome = 0;
    int bracketNumber = 0;
    double determinedTax = 0;
    double taxWithheld = 0;
    double paymentsOnAccount = 0;
    double balanceDueToAuthority = 0;
    double balanceDueToEmployee = 0;

    // VALORES114 of the employee, which record 03 of the F.1357 export takes
    // in both fiscal-year modes.
    double valores114 = 0;

    // The payroll amounts the computation started from (VALORES114 among
    // them), in the order of the certificate.
    std::vector<SourceAmount> sourceAmounts;
};

// Computes the liquidation of a selected employee from his payroll row (the
// run's selection: EMPLEADO with its VALORES), reading afresh the
// complementary data and, when the run includes it, the liquidation in
// progress. Shows the family-charges message through the user interface when
// the entered not-applicable amounts disagree with the payroll. Errors (a
// database failure, a null amount column, a damaged liquidation record) are
// thrown for the page routine to report. `complementaryRead`, when given,
// receives the employee's complementary data as read (the back page prints
// them), so that a page reads them once. With FamilyChargesNotice::Keep the
// message is not shown, only noted (familyChargesDisagree), for a run that
// gathers the warnings of its pages.
enum class FamilyChargesNotice { Show, Keep };
EmployeeLiquidation LiquidateEmployee(CompanySession& company, const RunOptions& options, const ResultRow& employee,
                                      ComplementaryData* complementaryRead = nullptr,
                                      FamilyChargesNotice notice = FamilyChargesNotice::Show);

// The exempt remuneration of the employee (his payroll row) as
// the liquidation takes it: VALORES98 in previous-year mode, else VALORES95
// with the payroll liquidation in progress added when the run includes it.
// A null accumulator reads as 0: the back page drawn without its front (whose
// liquidation reports the null) still shows its remark.
double ReadExemptRemuneration(CompanySession& company, const RunOptions& options, const ResultRow& employee);

struct BracketTax {
    double tax = 0;
    int bracketNumber = 0;
};

// Tax of the bracket scale on `amount`; the exclusion only chooses the
// bracket. The current-year set is scaled by the proration factor, the
// previous-year set is taken whole.
BracketTax ComputeBracketTax(const TaxScale& scale, double amount, double exclusion, bool previous,
                             double prorationFactor);

// Factor of the art. 23 deductions for the net income: 1 - the reduction
// percent of the first band that holds it, 1 when no band does.
double PersonalDeductionFactor(const TaxScale& scale, double net, bool previous, double prorationFactor);

// The payroll amounts the liquidation starts from, already taken from the
// columns of the run's fiscal year (working values or previous-year VALORES).
struct LiquidationSources {
    double grossRemuneration = 0;           // slot 49 / VALORES66
    double remuneration60 = 0;              // slot 60 / VALORES77
    double remuneration62 = 0;              // slot 62 / VALORES79
    double monthsAdjustment = 0;            // slot 59, current year only
    double exemptRemuneration = 0;          // slot 85 / VALORES98
    double retirementContributions = 0;     // slot 50 / VALORES67
    double taxWithheld = 0;                 // slot 51 / VALORES68
    double familyChargesNotApplicable = 0;  // slot 52 / VALORES69
    double paymentsOnAccount = 0;           // slot 53 / VALORES70
    double lifeInsuranceDeclared = 0;       // slot 54 / VALORES71
    double funeralExpensesDeclared = 0;     // slot 55 / VALORES72
    double retirementInsuranceDeclared = 0; // slot 56 / VALORES73
    double medicalInsuranceDeclared = 0;    // slot 57 / VALORES74
    double donationsDeclared = 0;           // slot 58 / VALORES75
    double specialDeductionIncrease = 0;    // slot 61 / VALORES78
    double medicalFeesPaid = 0;             // slot 63 / VALORES80
    double healthContributions = 0;         // slot 64 / VALORES81
    double otherDeductions = 0;             // slot 65 / VALORES82
    double mortgageInterestPaid = 0;        // slot 83 / VALORES96
    double domesticServicePaid = 0;         // slot 84 / VALORES97
    double rentPaid = 0;                    // slot 166 / slot 176
    double bracketExclusion = 0;            // slot 169 / slot 179
    QString spouseCode;                     // CONYUGEDGIACT / CONYUGEDGIANT
    QString childrenCode;                   // HIJOSDGIACT / HIJOSDGIANT
    QString otherDependantsCode;            // OTROSDGIACT / OTROSDGIANT
    QString monthlyTaxMarker;               // GCIASMES
    bool hasTerminationDate = false;        // FECBAJA holds a date
};

// The amounts of the sources with the VALORES column each came from in the
// run's fiscal-year mode. withLiquidationInProgress marks the ones taken from
// the working values when the liquidation in progress was added to them.
std::vector<SourceAmount> SourceAmountsOf(const LiquidationSources& sources, bool previousYearMode,
                                          bool withLiquidationInProgress);

// The run's settings the computation depends on.
struct LiquidationSettings {
    bool previousYearMode = false;
    int accumulatedMonths = 12;
    int presentedYear = 0;
    int fiscalPeriod = 0;
    bool finalLiquidation = false;
};

// Whether the not-applicable family amounts entered in the complementary data
// agree with the payroll's (within 5 cents).
enum class FamilyAmountsCheck { Agree, Disagree };

// The computation proper, on values already read: fills every amount of the
// liquidation from the sources, the complementary amounts and taxCategory it
// already holds. Disagree is for the caller to tell the user.
FamilyAmountsCheck ComputeLiquidation(EmployeeLiquidation& liquidation, const LiquidationSources& sources,
                                      const LiquidationSettings& settings, const LiquidationParameters& parameters,
                                      const TaxScale& scale);

// Text of the message shown when the not-applicable family amounts disagree.
QString FamilyChargesMessageText(const QString& employeeCode);
