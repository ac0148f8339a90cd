/*
 * Runs LiquidateEmployee from start to finish against a payroll database that each test fills in.
 * PrepareRun loads the TABLASS parameter rows and the general parameters. The other helpers insert
 * EMPLEADO/VALORES, DATOSCOM and LIQUIDAC rows, and OpenSelection runs the run's employee query to
 * assign pages. Each test then checks the returned EmployeeLiquidation against hand-computed
 * amounts, mostly through ExpectLiquidation. In every test OpenSelection follows all inserts,
 * since page numbers come from that query's order by employee code. The PostgreSQL test repeats
 * two scenarios on a server database and expects the same figures, including the shared
 * kWithLiquidationInProgress.
 */
#include "engine/liquidation/EmployeeLiquidation.h"

#include "engine/liquidation/ExpectedLiquidation.h"

#include "core/AppError.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/liquidation/LiquidationFixtures.h"
#include "engine/run/SelectedEmployees.h"
#include "support/PostgreSqlServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ADICIONAL with the family codes: spouse at 9 (previous year) and 10
// (current year), children at 19 and 20, other dependants at 21 and 22.
QString FamilyCodes(const char* spousePrevious, const char* spouseCurrent, const char* childrenPrevious,
                    const char* childrenCurrent, const char* othersPrevious, const char* othersCurrent)
{
    // Positions 1, 11 and 23 hold filler text around the family characters, and OpenSelection
    // reads positions 9, 10, 19, 20, 21 and 22 back with MID$. Each code is one character, and
    // tests also pass letters: "A" comes back as 10 children and "B" as 11.
    return FixedText({{1, QStringLiteral("XXXXXXXX")},
                      {9, QLatin1String(spousePrevious)},
                      {10, QLatin1String(spouseCurrent)},
                      {11, QStringLiteral("YYYYYYYY")},
                      {19, QLatin1String(childrenPrevious)},
                      {20, QLatin1String(childrenCurrent)},
                      {21, QLatin1String(othersPrevious)},
                      {22, QLatin1String(othersCurrent)},
                      {23, QStringLiteral("ZZZZ")}});
}

// Every accumulator 0 unless given; a value of NaN leaves the column null.
QMap<int, double> Accumulators(std::initializer_list<std::pair<int, double>> values)
{
    // Columns 1 to 120 start at zero, so any accumulator a test does not name is present and zero
    // rather than null.
    QMap<int, double> all;
    for (int i = 1; i <= 120; ++i)
        all.insert(i, 0);
    // Named pairs override the zeros, and a NaN removes the key instead.
    // NullAccumulatorIsAnErrorOfThePage relies on this to get a null VALORES55.
    for (const auto& [column, value] : values) {
        if (std::isnan(value))
            all.remove(column);
        else
            all.insert(column, value);
    }
    return all;
}

// Every employee gets hire date 15/03/2010 and province "01". Tests expect these back as
// "15/03/2010" and as the CAPITAL FEDERAL name that PrepareRun stores under QV05101. monthlyTax
// defaults to "S"; with "N", a final liquidation is not prorated, as
// FinalLiquidationFollowsTheMonthlyTaxMarker shows.
EmployeeRecord Employee(const QString& code, const QString& category, const QString& additional,
                        const QString& monthlyTax = QStringLiteral("S"))
{
    EmployeeRecord e;
    e.code = code;
    e.name = QStringLiteral("EMPLEADO ") + code;
    e.province = QStringLiteral("01");
    e.hireDate = QDate(2010, 3, 15);
    e.monthlyTax = monthlyTax;
    e.category = category;
    e.additional = additional;
    return e;
}

// Writes a TABLASS amount row with the previous-year amount at position 16 and the current-year
// amount at 31, both with two decimals, and flags at 91. value is passed separately to
// SetParameter. previousYearMode decides which column applies: QV12101 gives a
// nonTaxableIncomeLimit of 12000 in current-year runs but 10000 in the previous-year test.
void SetAmounts(TestCompany& company, const QString& key, double previous, double current, double value = 0,
                const QString& flags = QString())
{
    company.SetParameter(
        key, FixedText({{16, QString::number(previous, 'f', 2)}, {31, QString::number(current, 'f', 2)}, {91, flags}}),
        value);
}

// Writes one bracket: rate at 11, upper limit at 16, fixed amount at 31 and reduction percent at
// 71. The reduction limit goes at 77 only when positive, so a zero leaves that field blank.
void SetBracket(TestCompany& company, const QString& key, double rate, double upperLimit, double fixedAmount,
                double reductionPercent = 0, double reductionLimit = 0)
{
    company.SetParameter(key,
                         FixedText({{11, QString::number(rate)},
                                    {16, QString::number(upperLimit, 'f', 2)},
                                    {31, QString::number(fixedAmount, 'f', 2)},
                                    {71, QString::number(reductionPercent)},
                                    {77, reductionLimit > 0 ? QString::number(reductionLimit, 'f', 2) : QString()}}));
}

// The TABLASS rows of the runs below, loaded as a run loads them, and the
// general parameters of a current-year run of 12 months.
void PrepareRun(TestCompany& company)
{
    // QV12101 to QV12110 are amount rows, and only QV12101 carries flags. QV12111 to QV12113 and
    // QV12151 to QV12152 are two bracket scales. The three Load calls below read these rows into
    // context.company.
    SetAmounts(company, QStringLiteral("QV12101"), 10000, 12000, 0, QStringLiteral("SNSNSNS"));
    SetAmounts(company, QStringLiteral("QV12102"), 40000, 48000);
    SetAmounts(company, QStringLiteral("QV12103"), 5000, 6000);
    SetAmounts(company, QStringLiteral("QV12104"), 2500, 3000);
    SetAmounts(company, QStringLiteral("QV12105"), 2500, 3000);
    SetAmounts(company, QStringLiteral("QV12106"), 800, 1000);
    SetAmounts(company, QStringLiteral("QV12108"), 40, 5, 5);
    SetAmounts(company, QStringLiteral("QV12109"), 16000, 20000, 5);
    SetAmounts(company, QStringLiteral("QV12110"), 1000, 1200);
    company.SetParameter(QStringLiteral("QV12199"),
                         FixedText({{31, QStringLiteral("400")}, {46, QStringLiteral("22")}}));
    // The upper limits 10000, 20000 and 999999999 chain the brackets. In bracket 3 the expected
    // tax is the fixed 3000 plus 30% of the excess over 20000. In the first test that is 3000 +
    // 0.3 × (33085 − 20000) = 6925.5.
    SetBracket(company, QStringLiteral("QV12111"), 10, 10000, 0, 0, 150000);
    SetBracket(company, QStringLiteral("QV12112"), 20, 20000, 1000, 50, 250000);
    SetBracket(company, QStringLiteral("QV12113"), 30, 999999999, 3000);
    // The rate 9 here matches the previous-year test, whose determined tax of 4284 is 9% of its
    // taxable 47600.
    SetBracket(company, QStringLiteral("QV12151"), 9, 10000, 0, 20, 150000);
    SetBracket(company, QStringLiteral("QV12152"), 19, 999999, 900);
    company.SetParameter(QStringLiteral("QV05101"), QStringLiteral("CAPITAL FEDERAL"));
    RunContext& context = company.context;
    // An ASSERT in a void helper returns only from this helper on failure. The calling test's
    // SetUp finishes and the test body still runs.
    ASSERT_EQ(LoadLiquidationParameters(context.company), 0);
    ASSERT_EQ(LoadTaxScale(context.company), 0);
    ASSERT_EQ(LoadProvinceTable(context.company), 0);

    GeneralParameters& general = context.company.generalParameters;
    // Describes a current-year run over 12 accumulated months for fiscal 2015, which gives a
    // proration factor of 1. Tests change accumulatedMonths, presentedYear or previousYearMode
    // after SetUp. With accumulatedMonths at 6, employees with monthly tax "S" get 0.5.
    general.previousYearMode = false;
    general.accumulatedMonths = 12;
    general.presentedYear = 2015;
    general.fiscalPeriod = 2015;
    general.installationCode = QStringLiteral("    ");
    general.payrollTableVariant = QStringLiteral(" ");
}

// Inserts a DATOSCOM complementary row. Current-year runs read the EA 0 row and previous-year mode
// reads the EA -1 row. Two tests put a conflicting NETO3 (9999 and 999) in the other row and
// expect it to be ignored.
void AddComplementary(TestCompany& company, const QString& code, int ea, const QString& columns, const QString& values)
{
    // columns and values are pasted into the statement text as given, so values must already be
    // SQL literals in the same order as columns. .arg(columns, code) fills %1 and %2, and the next
    // two arg calls fill %3 and %4.
    TestCompany::Exec(company.session.payrollDatabase,
                      QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, %1) VALUES ('%2', %3, %4)")
                          .arg(columns, code)
                          .arg(ea)
                          .arg(values));
}

// The run's employee selection, as the print-range dialog builds it.
void OpenSelection(RunContext& context)
{
    // The inner join with VALORES means an employee without a VALORES row gets no page. The code
    // range and ORDER BY EMPLEADO put the lowest code on page 1, the next on page 2, and so on.
    // The MID$ aliases expose the family characters that FamilyCodes places.
    QString sql = QStringLiteral(
        "SELECT EMPLEADO.NOMBRE, EMPLEADO.CALLE, EMPLEADO.NUMERO, EMPLEADO.PISO, EMPLEADO.DEPTO, "
        "EMPLEADO.LOCALIDAD, EMPLEADO.CODPOSTAL, EMPLEADO.PROVINCIA, EMPLEADO.NROCUIL, EMPLEADO.FECINGRESO, "
        "EMPLEADO.FECBAJA, EMPLEADO.GCIASMES, EMPLEADO.CATGCIAS, SUBCATGCIAS,VALORES.*, "
        "MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, MID$(EMPLEADO.ADICIONAL,10,1) AS CONYUGEDGIACT, "
        "MID$(EMPLEADO.ADICIONAL,19,1) AS HIJOSDGIANT, MID$(EMPLEADO.ADICIONAL,20,1) AS HIJOSDGIACT, "
        "MID$(EMPLEADO.ADICIONAL,21,1) AS OTROSDGIANT, MID$(EMPLEADO.ADICIONAL,22,1) AS OTROSDGIACT, "
        "EMPLEADO.CONDICION FROM (EMPLEADO INNER JOIN VALORES ON EMPLEADO.EMPLEADO = VALORES.EMPLEADO) "
        "WHERE EMPLEADO.EMPLEADO >= '0000' AND EMPLEADO.EMPLEADO <= 'zzzzzzz' ORDER BY EMPLEADO.EMPLEADO");
    ResultSet selection;
    ASSERT_TRUE(OpenRecordset(context.company, selection, sql, context.company.payrollDatabase));
    // EmployeeOfPage(n) later gives the employee in the nth row of this selection. That is why
    // 0002 is page 2 when 0001 also exists.
    context.run.SelectEmployees(SelectedEmployeesOf(selection));
}

// Uses the same accumulators as the first test, so the expectations there identify VALORES51 as
// taxWithheld and VALORES53 as paymentsOnAccount (7000 and 100). withheld and payments vary per
// caller, so the balance can come out on either side.
void AddFullYearEmployee(TestCompany& company, const QString& code, const QString& monthlyTax, const QDate& termination,
                         double withheld, double payments)
{
    // Current-year codes are spouse "1", children "2" and others "0". The previous-year codes 0, 5
    // and 3 are ignored in current-year runs, which is why the counts come back as 1, 2 and 0.
    EmployeeRecord e = Employee(code, QStringLiteral("2"), FamilyCodes("0", "1", "5", "2", "3", "0"), monthlyTax);
    e.terminationDate = termination;
    company.AddEmployee(
        e,
        Accumulators({{49, 200000}, {60, 10000}, {59, 5000},  {95, 1500},   {50, 34000}, {51, withheld}, {53, payments},
                      {54, 1500},   {55, 500},   {56, 2000},  {57, 8000},   {58, 3000},  {63, 10000},    {64, 12000},
                      {65, 2000},   {93, 25000}, {94, 15000}, {101, 20000}, {114, 321},  {66, 1},        {68, 2}}));
}

// An employee whose liquidation in progress adds to the accumulators: two
// LIQUIDAC rows (the second a continuation that repeats concept 10), signs
// of concepts 10 and 150, and a definition that sets slot 58 from concept 400.
void AddEmployeeWithLiquidationInProgress(TestCompany& company, const QString& code)
{
    // With includeCurrentLiquidation, computableRemuneration rises from the stored 100000 to
    // 120500. That net 20500 comes from these signed LIQUIDAC concepts.
    SetConceptSign(company, 10, QStringLiteral("+"));
    SetConceptSign(company, 150, QStringLiteral("-"));
    // The expected donationsDeduction is 150, which is concept 400's amount in the second row. It
    // is not 99 + 150, so the stored 99 in slot 58 does not survive.
    company.SetParameter(QStringLiteral("QVAP1GC0580"),
                         FixedText({{18, QStringLiteral("M")}, {20, QStringLiteral("+400400")}}));
    company.AddEmployee(Employee(code, QStringLiteral("2"), FamilyCodes("0", "0", "0", "0", "0", "0")),
                        Accumulators({{49, 100000}, {50, 17000}, {51, 3000}, {64, 6000}, {58, 99}}));
    // The expected retirementContributions of 19000 and taxWithheld of 3400 are the stored 17000
    // and 3000 plus 2000 and 400, the amounts given for concepts 330 and 348.
    AddPackedRow(company, code, 1,
                 Pack({{10, 30.0f, 20000, 666.67}, {150, 0, 500, 0}, {348, 0, 400, 0}, {330, 0, 2000, 0}}), 16);
    AddPackedRow(company, code, 2, Pack({{10, 31.0f, 21000, 677.42}, {333, 0, 700, 0}, {400, 0, 150, 0}}), 8);
}

// Shared by the in-memory and PostgreSQL tests, so both databases must give identical figures. All
// family codes are "0", so personal deductions are only 48000 + 12000 = 60000. Taxable is 94500 −
// 60000 = 34500 and the tax is 3000 + 0.3 × 14500 = 7350. After 3400 withheld, 3950 is due to the
// authority.
const ExpectedLiquidation kWithLiquidationInProgress = {.computableRemuneration = 120500,
                                                        .taxableGrossOwn = 120500,
                                                        .retirementContributions = 19000,
                                                        .healthContributions = 6850,
                                                        .lifeInsuranceDeduction = 0,
                                                        .funeralExpensesDeduction = 0,
                                                        .retirementInsuranceDeduction = 0,
                                                        .otherDeductions = 0,
                                                        .mortgageInterestDeduction = 0,
                                                        .nonTaxableIncomeLimit = 12000,
                                                        .domesticServiceDeduction = 0,
                                                        .rentDeduction = 0,
                                                        .medicalInsuranceDeduction = 0,
                                                        .donationsDeduction = 150,
                                                        .medicalFeesDeduction = 0,
                                                        .healthAndMedicalTotal = 6850,
                                                        .totalDeductions = 26000,
                                                        .netIncome = 94500,
                                                        .personalDeductionFactor = 1,
                                                        .specialDeduction = 48000,
                                                        .nonTaxableIncome = 12000,
                                                        .spouseDeduction = 0,
                                                        .childrenDeduction = 0,
                                                        .otherDependantsDeduction = 0,
                                                        .totalPersonalDeductions = 60000,
                                                        .taxableIncome = 34500,
                                                        .bracketNumber = 3,
                                                        .determinedTax = 7350,
                                                        .taxWithheld = 3400,
                                                        .paymentsOnAccount = 0,
                                                        .balanceDueToAuthority = 3950,
                                                        .balanceDueToEmployee = 0};

// SetUp runs PrepareRun before each test. context binds to a member of company, so it must stay
// declared after company, because members are initialised in declaration order.
class LiquidateEmployeeTest : public ::testing::Test {
protected:
    TestCompany company;
    RunContext& context = company.context;

    void SetUp() override { PrepareRun(company); }
    // These wrappers pass the fixture's company to the free helpers. The PostgreSQL test is
    // outside this fixture and calls the free functions directly.
    void AddComplementary(const QString& code, int ea, const QString& columns, const QString& values)
    {
        ::AddComplementary(company, code, ea, columns, values);
    }
    void OpenSelection() { ::OpenSelection(context); }
    void AddFullYearEmployee(const QString& code, const QString& monthlyTax, const QDate& termination, double withheld,
                             double payments)
    {
        ::AddFullYearEmployee(company, code, monthlyTax, termination, withheld, payments);
    }
};

// Taxable is 105085 − 72000 = 33085, which falls in bracket 3 with a tax of 6925.5. Withheld 7000
// plus payments 100 exceed the tax by 174.5. That amount goes to balanceDueToEmployee, and
// balanceDueToAuthority stays 0.
TEST_F(LiquidateEmployeeTest, CurrentYearTwelveMonthsWithAnotherEmployer)
{
    EmployeeRecord e = Employee(QStringLiteral("0001"), QStringLiteral("2"), FamilyCodes("0", "1", "5", "2", "3", "0"));
    // The padded name, street, locality and CUIL check that leading and trailing spaces are
    // trimmed in the result.
    e.name = QStringLiteral("  PEREZ, JUAN  ");
    e.street = QStringLiteral("AV. SIEMPRE VIVA ");
    e.number = QStringLiteral("742");
    e.floor = QStringLiteral("1");
    e.apartment = QStringLiteral("B");
    e.locality = QStringLiteral(" CABA");
    e.postalCode = QStringLiteral("1425");
    e.cuil = QStringLiteral("20-12345678-9 ");
    company.AddEmployee(
        e, Accumulators({{49, 200000}, {60, 10000}, {59, 5000},  {95, 1500},   {50, 34000}, {51, 7000},  {53, 100},
                         {54, 1500},   {55, 500},   {56, 2000},  {57, 8000},   {58, 3000},  {63, 10000}, {64, 12000},
                         {65, 2000},   {93, 25000}, {94, 15000}, {101, 20000}, {114, 321},  {66, 1},     {68, 2}}));
    // NETO1, NETO3 and IMPOD2 come back as otherEmployer1Gross, otherEmployer1PensionContributions
    // and unionDues. Employee 0003 in the final-liquidation test has the same accumulators but no
    // complementary row. Against it, totalDeductions here is 1250 higher (850 + 300 + 100 from
    // NETO3, IMPCM1 and IMPDGS1), and taxableGrossOwn is 5000 lower.
    AddComplementary(QStringLiteral("0001"), 0, QStringLiteral("NETO1, NETO3, IMPCM1, IMPDGS1, IMPOD2"),
                     QStringLiteral("5000, 850, 300, 100, 77"));
    // This EA -1 row must not be read in a current-year run: the expected pension contribution
    // stays 850, not 9999.
    AddComplementary(QStringLiteral("0001"), -1, QStringLiteral("NETO3"), QStringLiteral("9999"));
    OpenSelection();

    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    EXPECT_EQ(L.employeeCode, QStringLiteral("0001"));
    EXPECT_EQ(L.employeeName, QStringLiteral("PEREZ, JUAN"));
    EXPECT_EQ(L.street, QStringLiteral("AV. SIEMPRE VIVA"));
    EXPECT_EQ(L.streetNumber, QStringLiteral("742"));
    EXPECT_EQ(L.floor, QStringLiteral("1"));
    EXPECT_EQ(L.apartment, QStringLiteral("B"));
    EXPECT_EQ(L.locality, QStringLiteral("CABA"));
    EXPECT_EQ(L.postalCode, QStringLiteral("1425"));
    EXPECT_EQ(L.cuil, QStringLiteral("20-12345678-9"));
    EXPECT_EQ(L.provinceName, QStringLiteral("CAPITAL FEDERAL"));
    EXPECT_EQ(L.hireDateText, QStringLiteral("15/03/2010"));
    EXPECT_EQ(L.terminationDateText, QString());
    EXPECT_EQ(L.taxCategory, QStringLiteral("2"));
    EXPECT_EQ(L.prorationFactor, 1);
    EXPECT_EQ(L.deductionIncreaseFactor, 1);
    EXPECT_EQ(L.exemptRemuneration, 1500);
    EXPECT_EQ(L.otherEmployer1Gross, 5000);
    EXPECT_EQ(L.otherEmployer1PensionContributions, 850);
    EXPECT_EQ(L.unionDues, 77);
    // Spouse and children counts come from the current-year characters "1" and "2". Spouse and
    // children deductions are then 1 × 6000 and 2 × 3000 from QV12103 and QV12104.
    EXPECT_EQ(L.spouseCount, 1);
    EXPECT_EQ(L.childrenCount, 2);
    EXPECT_EQ(L.otherDependantsCount, 0);
    EXPECT_EQ(L.valores114, 321);
    ExpectLiquidation(L, {.computableRemuneration = 210000,
                          .taxableGrossOwn = 205000,
                          .retirementContributions = 34000,
                          .healthContributions = 12000,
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
                          .totalDeductions = 104915,
                          .netIncome = 105085,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 48000,
                          .nonTaxableIncome = 12000,
                          .spouseDeduction = 6000,
                          .childrenDeduction = 6000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 72000,
                          .taxableIncome = 33085,
                          .bracketNumber = 3,
                          .determinedTax = 6925.5,
                          .taxWithheld = 7000,
                          .paymentsOnAccount = 100,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 174.5});
    // Nothing was entered for the not-applicable family fields, so no disagreement message is
    // expected.
    EXPECT_TRUE(company.ui.messages.empty());
}

// Employee 0001 sorts first, so the checked employee 0002 is on page 2. This shows that
// EmployeeOfPage follows the selection's code order.
TEST_F(LiquidateEmployeeTest, CurrentYearSixMonthsPositionsThePage)
{
    // Six accumulated months give 0.5 for this "S" employee, halving personal deductions and the
    // other prorated amounts.
    context.company.generalParameters.accumulatedMonths = 6;
    context.company.generalParameters.presentedYear = 2011;
    AddFullYearEmployee(QStringLiteral("0001"), QStringLiteral("S"), QDate(), 7000, 100);
    // Current-year codes are spouse "1", children "A" (counted as 10) and others "1".
    company.AddEmployee(
        Employee(QStringLiteral("0002"), QStringLiteral("2"), FamilyCodes("0", "1", "0", "A", "0", "1")),
        Accumulators({{49, 100000},
                      {60, 5000},
                      {62, 1000},
                      {59, 800},
                      {50, 17000},
                      {51, 643.5},
                      {52, 2000},
                      {54, 1500},
                      {55, 500},
                      {56, 2000},
                      {57, 4000},
                      {58, 3000},
                      {61, 700},
                      {63, 9000},
                      {64, 6000},
                      {65, 2000},
                      {93, 25000},
                      {94, 15000},
                      {101, 5000}}));
    OpenSelection();

    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(2).payroll);
    EXPECT_EQ(L.employeeCode, QStringLiteral("0002"));
    EXPECT_EQ(L.prorationFactor, 0.5);
    EXPECT_EQ(L.childrenCount, 10);
    // childrenDeduction is 10 × 3000 × 0.5 − 500 = 14500. The other-dependants deduction is 1 ×
    // 3000 × 0.5 − 1500 = 0. The not-applicable amounts are subtracted after proration.
    EXPECT_EQ(L.otherDependantsAllowanceNotApplicable, 1500);
    EXPECT_EQ(L.childrenAllowanceNotApplicable, 500);
    EXPECT_EQ(L.spouseAllowanceNotApplicable, 0);
    // The total personal deductions are 24000 + 6000 + 3000 + 14500 = 47500. Taxable is 53220 −
    // 47500 = 5720, in bracket 2. Withholding equals the determined tax, so both balances are 0.
    ExpectLiquidation(L, {.computableRemuneration = 101200,
                          .taxableGrossOwn = 101200,
                          .retirementContributions = 17000,
                          .healthContributions = 6000,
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
                          .taxWithheld = 643.5,
                          .paymentsOnAccount = 0,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 0});
}

// In a final liquidation with six months, the "N" employee keeps a proration factor of 1. The "S"
// employee gets 0.5, and both have the same full-year accumulators.
TEST_F(LiquidateEmployeeTest, FinalLiquidationFollowsTheMonthlyTaxMarker)
{
    context.company.generalParameters.accumulatedMonths = 6;
    context.run.runOptions.finalLiquidation = true;
    AddFullYearEmployee(QStringLiteral("0003"), QStringLiteral("N"), QDate(2015, 6, 30), 7000, 100);
    AddFullYearEmployee(QStringLiteral("0004"), QStringLiteral("S"), QDate(2015, 6, 30), 20000, 1000);
    OpenSelection();

    const EmployeeLiquidation withoutMonthlyTax =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    EXPECT_EQ(withoutMonthlyTax.employeeCode, QStringLiteral("0003"));
    EXPECT_EQ(withoutMonthlyTax.terminationDateText, QStringLiteral("30/06/2015"));
    // Taxable is 106335 − 72000 = 34335 and the tax is 3000 + 0.3 × 14335 = 7300.5. After 7000
    // withheld and 100 paid, 200.5 is due to the authority.
    EXPECT_EQ(withoutMonthlyTax.prorationFactor, 1);
    ExpectLiquidation(withoutMonthlyTax, {.computableRemuneration = 210000,
                                          .taxableGrossOwn = 210000,
                                          .retirementContributions = 34000,
                                          .healthContributions = 12000,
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
                                          .taxWithheld = 7000,
                                          .paymentsOnAccount = 100,
                                          .balanceDueToAuthority = 200.5,
                                          .balanceDueToEmployee = 0});

    const EmployeeLiquidation withMonthlyTax =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(2).payroll);
    EXPECT_EQ(withMonthlyTax.employeeCode, QStringLiteral("0004"));
    // computableRemuneration stays 210000, but deductions and bracket amounts are halved. The tax
    // is 1500 + 0.3 × (90930 − 10000) = 25779. After 20000 withheld and 1000 paid, 4779 is due to
    // the authority.
    EXPECT_EQ(withMonthlyTax.prorationFactor, 0.5);
    ExpectLiquidation(withMonthlyTax, {.computableRemuneration = 210000,
                                       .taxableGrossOwn = 210000,
                                       .retirementContributions = 34000,
                                       .healthContributions = 12000,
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
                                       .taxWithheld = 20000,
                                       .paymentsOnAccount = 1000,
                                       .balanceDueToAuthority = 4779,
                                       .balanceDueToEmployee = 0});
}

// Previous-year columns such as 66, 67 and 68 carry the amounts. The current-year columns 49, 50,
// 51 and 104 hold values that would visibly change the result if they were read instead.
TEST_F(LiquidateEmployeeTest, PreviousYearReadsThePreviousYearColumnsAndComplementaryRow)
{
    context.company.generalParameters.previousYearMode = true;
    // Previous-year codes are spouse "1", children "B" (counted as 11) and others "0". The
    // current-year "4" for others must be ignored.
    company.AddEmployee(
        Employee(QStringLiteral("0005"), QStringLiteral("2"), FamilyCodes("1", "0", "B", "0", "0", "4")),
        Accumulators({{66, 150000},
                      {67, 25500},
                      {68, 9000},
                      {71, 900},
                      {78, 500},
                      {81, 9000},
                      {111, 1000},
                      {114, 40000},
                      {49, 777777},
                      {51, 5},
                      {50, 1},
                      {104, 12345},
                      {95, 55}}));
    AddComplementary(QStringLiteral("0005"), -1, QStringLiteral("NETO3"), QStringLiteral("300"));
    AddComplementary(QStringLiteral("0005"), 0, QStringLiteral("NETO3"), QStringLiteral("999"));
    OpenSelection();

    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    // In previous-year mode the EA -1 row's NETO3 of 300 is read and the EA 0 row's 999 is not.
    EXPECT_EQ(L.otherEmployer1PensionContributions, 300);
    // VALORES95 is 55 here, yet exemptRemuneration is 0. By contrast, the current-year first test
    // reads 1500 from column 95. valores114 is read in both modes.
    EXPECT_EQ(L.exemptRemuneration, 0);
    EXPECT_EQ(L.spouseCount, 1);
    EXPECT_EQ(L.childrenCount, 11);
    EXPECT_EQ(L.otherDependantsCount, 0);
    EXPECT_EQ(L.valores114, 40000);
    // The factor 0.8 scales the previous-year amounts: 10000 → 8000, 5000 → 4000 and 11 × 2500 →
    // 22000. Taxable is 114000 − 66400 = 47600 and the tax is 9% of that, 4284. After 9000
    // withheld, 4716 is due to the employee.
    ExpectLiquidation(L, {.computableRemuneration = 150000,
                          .taxableGrossOwn = 150000,
                          .retirementContributions = 25500,
                          .healthContributions = 9000,
                          .lifeInsuranceDeduction = 800,
                          .funeralExpensesDeduction = 0,
                          .retirementInsuranceDeduction = 0,
                          .otherDeductions = 0,
                          .mortgageInterestDeduction = 0,
                          .nonTaxableIncomeLimit = 10000,
                          .domesticServiceDeduction = 0,
                          .rentDeduction = 400,
                          .medicalInsuranceDeduction = 0,
                          .donationsDeduction = 0,
                          .medicalFeesDeduction = 0,
                          .healthAndMedicalTotal = 9000,
                          .totalDeductions = 36000,
                          .netIncome = 114000,
                          .personalDeductionFactor = 0.8,
                          .specialDeduction = 32400,
                          .nonTaxableIncome = 8000,
                          .spouseDeduction = 4000,
                          .childrenDeduction = 22000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 66400,
                          .taxableIncome = 47600,
                          .bracketNumber = 1,
                          .determinedTax = 4284,
                          .taxWithheld = 9000,
                          .paymentsOnAccount = 0,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 4716});
}

TEST_F(LiquidateEmployeeTest, LiquidationInProgressIsAddedBeforeTheComputation)
{
    AddEmployeeWithLiquidationInProgress(company, QStringLiteral("0006"));
    OpenSelection();

    const EmployeeLiquidation without =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    // Without the run option, only VALORES counts: 100000 computable and 3000 withheld. The
    // LIQUIDAC rows are ignored.
    EXPECT_EQ(without.computableRemuneration, 100000);
    EXPECT_EQ(without.taxWithheld, 3000);

    // The same page is liquidated again, and only the run option differs between the two calls.
    context.run.runOptions.includeCurrentLiquidation = true;
    ExpectLiquidation(LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll),
                      kWithLiquidationInProgress);
}

// VALORES52 holds 100.10, while the complementary NOCORCONYUGE holds 100. The sums disagree, so
// the run reports it but still liquidates.
TEST_F(LiquidateEmployeeTest, DisagreeingFamilyAmountsAreReportedAndKept)
{
    company.AddEmployee(
        Employee(QStringLiteral("0007"), QStringLiteral("2"), FamilyCodes("0", "1", "0", "0", "0", "0")),
        Accumulators({{49, 100000}, {52, 100.10}}));
    AddComplementary(QStringLiteral("0007"), 0, QStringLiteral("NOCORCONYUGE"), QStringLiteral("100"));
    OpenSelection();

    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    // Exactly one Information message is expected. It names the employee code and the three
    // complementary fields whose sum disagrees.
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const RecordingUserInterface::Message& message = company.ui.messages.front();
    EXPECT_EQ(message.icon, MessageIcon::Information);
    EXPECT_EQ(message.title, QStringLiteral("Valor de No Corresponde Cargas de Familia"));
    EXPECT_EQ(message.text, QStringLiteral("La suma de los valores ingresados en datos complementarios\n"
                                           "para los campos 'No Corresponde Carga Cónyuge', 'No Corresponde Carga "
                                           "Hijos' y 'No Corresponde Carga Otros'\n"
                                           "No suma igual que el valor informado por el Sistema de Nomivel\n"
                                           "para el empleado '0007'."));
    // The complementary value 100 is kept, so the spouse deduction is 6000 − 100 = 5900.
    EXPECT_EQ(L.spouseAllowanceNotApplicable, 100);
    EXPECT_NEAR(L.spouseDeduction, 5900, 1e-9);

    // Liquidating the page again reports again, so a repeated page is not deduplicated and the
    // count becomes 2.
    LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    EXPECT_EQ(company.ui.messages.size(), 2u);
}

// A null accumulator column does not count as zero. LiquidateEmployee throws AppError with
// InvalidUseOfNull, which the caller treats as an error of that page.
TEST_F(LiquidateEmployeeTest, NullAccumulatorIsAnErrorOfThePage)
{
    company.AddEmployee(
        Employee(QStringLiteral("0008"), QStringLiteral("2"), FamilyCodes("0", "0", "0", "0", "0", "0")),
        Accumulators({{49, 100000}, {55, std::nan("")}}));
    OpenSelection();
    try {
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
        // Reached only when no exception was thrown, which fails the test.
        ADD_FAILURE() << "a null VALORES55 was accepted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::InvalidUseOfNull);
        EXPECT_EQ(error.description, QStringLiteral("Uso no válido de Null"));
    }
}

// With a comma decimal separator and a dot thousands separator, text '1.234,56' must read as
// 1234.56.
TEST_F(LiquidateEmployeeTest, AccumulatorsStoredAsTextFollowTheRegionalSettings)
{
    context.company.regional.decimalSeparator = QStringLiteral(",");
    context.company.regional.thousandsSeparator = QStringLiteral(".");
    company.AddEmployee(
        Employee(QStringLiteral("0009"), QStringLiteral("2"), FamilyCodes("0", "0", "0", "0", "0", "0")),
        Accumulators({{49, 100000}}));
    // This overwrites the numeric values after AddEmployee, so the two columns hold text. Blank
    // text in VALORES60 adds nothing, so computableRemuneration stays at the 100000 of VALORES49.
    // A null column, by contrast, raises InvalidUseOfNull in the test above.
    TestCompany::Exec(
        context.company.payrollDatabase,
        QStringLiteral("UPDATE VALORES SET VALORES51 = '1.234,56', VALORES60 = '  ' WHERE EMPLEADO = '0009'"));
    OpenSelection();
    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll);
    EXPECT_DOUBLE_EQ(L.taxWithheld, 1234.56);
    EXPECT_DOUBLE_EQ(L.computableRemuneration, 100000);
}

// PostgreSqlTest supplies the server used below. This test uses its own TestCompany instead of the
// in-memory fixture.
class LiquidateEmployeePostgreSqlTest : public PostgreSqlTest {};

TEST_F(LiquidateEmployeePostgreSqlTest, PayrollOnAServerDatabase)
{
    TestCompany company;
    RunContext& context = company.context;
    // The order matters: the schema is created, the dialect is set and the payroll database is
    // opened before PrepareRun. Only then do parameter and employee rows go to the server. If the
    // database does not open, the ASSERT ends the test.
    server->CreateSchema();
    context.company.dialect.engine = QStringLiteral("POSTGRESQL");
    ASSERT_EQ(OpenDatabase(context.company, context.company.payrollDatabase, server->Settings()),
              OpeningStatus::Opened);
    PrepareRun(company);
    AddEmployeeWithLiquidationInProgress(company, QStringLiteral("0006"));
    // Employee 0007 has monthly tax "N" and a termination date, but the run is neither final nor
    // six months. Its expected figures therefore match the first test's employee 0001, which had
    // the same complementary amounts.
    AddFullYearEmployee(company, QStringLiteral("0007"), QStringLiteral("N"), QDate(2015, 6, 30), 7000, 100);
    AddComplementary(company, QStringLiteral("0007"), 0, QStringLiteral("NETO1, NETO3, IMPCM1, IMPDGS1"),
                     QStringLiteral("5000, 850, 300, 100"));
    // The option is on for both pages. 0007 has no LIQUIDAC rows, so its figures are the same as
    // with the option off.
    context.run.runOptions.includeCurrentLiquidation = true;
    OpenSelection(context);

    // Page 1 is 0006 because it sorts before 0007. It must reproduce the in-memory result exactly.
    ExpectLiquidation(LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(1).payroll),
                      kWithLiquidationInProgress);

    const EmployeeLiquidation L =
        LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(2).payroll);
    EXPECT_EQ(L.employeeCode, QStringLiteral("0007"));
    EXPECT_EQ(L.hireDateText, QStringLiteral("15/03/2010"));
    EXPECT_EQ(L.terminationDateText, QStringLiteral("30/06/2015"));
    EXPECT_EQ(L.spouseCount, 1);
    EXPECT_EQ(L.childrenCount, 2);
    ExpectLiquidation(L, {.computableRemuneration = 210000,
                          .taxableGrossOwn = 205000,
                          .retirementContributions = 34000,
                          .healthContributions = 12000,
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
                          .totalDeductions = 104915,
                          .netIncome = 105085,
                          .personalDeductionFactor = 1,
                          .specialDeduction = 48000,
                          .nonTaxableIncome = 12000,
                          .spouseDeduction = 6000,
                          .childrenDeduction = 6000,
                          .otherDependantsDeduction = 0,
                          .totalPersonalDeductions = 72000,
                          .taxableIncome = 33085,
                          .bracketNumber = 3,
                          .determinedTax = 6925.5,
                          .taxWithheld = 7000,
                          .paymentsOnAccount = 100,
                          .balanceDueToAuthority = 0,
                          .balanceDueToEmployee = 174.5});
    // Neither employee has not-applicable family values to compare, so no message is expected on
    // this database either.
    EXPECT_TRUE(company.ui.messages.empty());
}

} // namespace
