/*
 * Builds the demo company's employees from a fixed list of 40 payroll situations: each employee
 * takes the situation at its index modulo kDemoSituationCount and a random generator seeded from
 * that index, so every employee comes out the same on every run and on every compiler.
 * EmployeeBuilder fills a DemoEmployee in a fixed order: identity, dates and category, salary, the
 * year's accumulated columns (with an open December liquidation for some situations), then the
 * previous year's columns. The withheld amounts come from an estimate of the annual tax made from
 * the same deduction table and scale the certificate uses. PackLiquidation then lays the December
 * entries out as little-endian binary rows, and DemoScaleTax exposes the full-year scale on its
 * own.
 */
#include "tools/demo/DemoPayroll.h"

#include "core/Money.h"
#include "tools/demo/DemoTables.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---------------------------------------------------------------- random

// SplitMix64: tiny, fast and the same on every compiler (the standard
// distributions are not), so the demo company is the same everywhere.
class DemoRandom {
public:
    explicit DemoRandom(quint64 seed) : state_(seed) {}

    // Each call adds a fixed increment to the state, with unsigned wrap-around, and scrambles the
    // sum with xor-shifts and multiplications. The same seed therefore always yields the same
    // sequence of values.
    quint64 Next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits of Next() and divides them by 2^53. The result lies in [0, 1) and
    // never reaches 1, which Amount and Chance rely on.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Both ends are inclusive and high must not be below low. For example, Between(1, 12) takes
    // Next() % 12, which is 0..11, and adds 1.
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<quint64>(high - low + 1)); }
    // Draws a uniform value in [low, high) and rounds it to cents. For example, Amount(600, 2400)
    // with a Unit of 0.25 gives 1050.00.
    double Amount(double low, double high) { return Cents(low + (high - low) * Unit()); }
    // With Chance(0.45), about 45 % of the calls return true.
    bool Chance(double probability) { return Unit() < probability; }
    template <typename T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        // N is deduced from the array, so adding names to a list needs no count to be updated.
        return items[Next() % N];
    }

    // Every amount in the builder goes through this one rounding, so the accumulated columns and
    // the liquidation entries agree to the cent.
    static double Cents(double value) { return RoundCentsAwayFromZero(value); }

private:
    quint64 state_;
};

// Every employee's seed is derived from this value, so changing it changes every generated name,
// address and amount.
constexpr quint64 kDemoSeed = 0x2015F649DE0C0DEULL;

// Lets code outside DemoRandom round exactly as the generator does.
double Cents(double value)
{
    return DemoRandom::Cents(value);
}

// ---------------------------------------------------------------- people

const char* const kSurnames[] = {
    "GONZÁLEZ", "RODRÍGUEZ", "GÓMEZ",   "FERNÁNDEZ", "LÓPEZ",    "DÍAZ",    "MARTÍNEZ",  "PÉREZ",    "GARCÍA",
    "SÁNCHEZ",  "ROMERO",    "SOSA",    "ÁLVAREZ",   "TORRES",   "RUIZ",    "RAMÍREZ",   "FLORES",   "BENÍTEZ",
    "ACOSTA",   "MEDINA",    "HERRERA", "SUÁREZ",    "AGUIRRE",  "GIMÉNEZ", "GUTIÉRREZ", "PEREYRA",  "ROJAS",
    "MOLINA",   "CASTRO",    "ORTIZ",   "SILVA",     "NÚÑEZ",    "LUNA",    "JUÁREZ",    "CABRERA",  "RÍOS",
    "FERREYRA", "GODOY",     "MORALES", "DOMÍNGUEZ", "MORENO",   "PERALTA", "VEGA",      "CARRIZO",  "QUIROGA",
    "CASTILLO", "LEDESMA",   "MUÑOZ",   "OJEDA",     "PONCE",    "VERA",    "VÁZQUEZ",   "VILLALBA", "CARDOZO",
    "NAVARRO",  "RAMOS",     "ARIAS",   "CORONEL",   "FIGUEROA", "ROSSI",   "RUSSO",     "FERRARI",  "BIANCHI",
    "ROMANO",   "COLOMBO",   "SCHMIDT", "KOWALSKI",  "IBARRA",   "PAZ",     "DEL VALLE",
};
const char* const kMaleNames[] = {
    "JUAN",   "CARLOS",  "JOSÉ",    "JORGE",    "LUIS",    "MIGUEL", "DANIEL",  "ALEJANDRO", "DIEGO",    "PABLO",
    "MARTÍN", "SERGIO",  "GUSTAVO", "FERNANDO", "RICARDO", "HUGO",   "MARCELO", "SEBASTIÁN", "MATÍAS",   "NICOLÁS",
    "LUCAS",  "FACUNDO", "GONZALO", "HERNÁN",   "RAÚL",    "OSCAR",  "EDUARDO", "ROBERTO",   "FEDERICO", "IGNACIO",
};
const char* const kFemaleNames[] = {
    "MARÍA",    "ANA",      "LAURA",     "SILVIA", "CLAUDIA", "PATRICIA", "GABRIELA", "ANDREA", "VERÓNICA", "MÓNICA",
    "NATALIA",  "CAROLINA", "FLORENCIA", "LUCÍA",  "SOFÍA",   "VALERIA",  "ROMINA",   "PAULA",  "CECILIA",  "MARIANA",
    "GRACIELA", "SUSANA",   "BEATRIZ",   "NORMA",  "JULIETA", "AGUSTINA", "CAMILA",   "MELINA", "NOELIA",   "LORENA",
};
const char* const kStreets[] = {
    "AV. RIVADAVIA",      "AV. CORRIENTES", "SAN MARTÍN", "BELGRANO",  "MITRE",
    "SARMIENTO",          "AV. SANTA FE",   "MORENO",     "ITALIA",    "ESPAÑA",
    "25 DE MAYO",         "9 DE JULIO",     "LAVALLE",    "TUCUMÁN",   "URQUIZA",
    "AV. DEL LIBERTADOR", "PELLEGRINI",     "ALSINA",     "LAS HERAS", "O'HIGGINS",
};

struct Locality {
    const char* name;
    const char* postalCode;
    const char* province;
};
// The first five are drawn more often: most of the staff lives near the
// head office.
const Locality kLocalities[] = {
    {"CIUDAD AUTÓNOMA DE BUENOS AIRES", "1425", "00"},
    {"CIUDAD AUTÓNOMA DE BUENOS AIRES", "1406", "00"},
    {"QUILMES", "1878", "01"},
    {"SAN ISIDRO", "1642", "01"},
    {"LA PLATA", "1900", "01"},
    {"MAR DEL PLATA", "7600", "01"},
    {"CATAMARCA", "4700", "02"},
    {"CÓRDOBA", "5000", "03"},
    {"CORRIENTES", "3400", "04"},
    {"PARANÁ", "3100", "05"},
    {"SAN SALVADOR DE JUJUY", "4600", "06"},
    {"MENDOZA", "5500", "07"},
    {"LA RIOJA", "5300", "08"},
    {"SALTA", "4400", "09"},
    {"SAN JUAN", "5400", "10"},
    {"SAN LUIS", "5700", "11"},
    {"ROSARIO", "2000", "12"},
    {"SANTA FE", "3000", "12"},
    {"SANTIAGO DEL ESTERO", "4200", "13"},
    {"SAN MIGUEL DE TUCUMÁN", "4000", "14"},
    {"RESISTENCIA", "3500", "16"},
    {"COMODORO RIVADAVIA", "9000", "17"},
    {"FORMOSA", "3600", "18"},
    {"POSADAS", "3300", "19"},
    {"NEUQUÉN", "8300", "20"},
    {"SANTA ROSA", "6300", "21"},
    {"SAN CARLOS DE BARILOCHE", "8400", "22"},
    {"RÍO GALLEGOS", "9400", "23"},
    {"USHUAIA", "9410", "24"},
};

struct OtherEmployer {
    const char* nameAndAddress;
    // Passed to FormatCuit with prefix 30 to build the other employer's CUIT.
    int cuitNumber;
};
const OtherEmployer kOtherEmployers[] = {
    {"TRANSPORTES DEL SUR S.R.L. - AV. MITRE 1234", 70123456}, {"CONSULTORA PAMPA S.A. - TUCUMÁN 540 P.3", 65432109},
    {"CLÍNICA SAN MARTÍN S.A. - SAN MARTÍN 2210", 58765432},   {"COLEGIO NUESTRA SEÑORA - BELGRANO 87", 54321098},
    {"DISTRIBUIDORA NORTE S.A. - RUTA 9 KM 12", 69876543},     {"UNIVERSIDAD DEL CENTRO - AV. COLÓN 1500", 52468013},
};

// ---------------------------------------------------------------- situations

enum class Pay { Low, Middle, High, Executive };
// How the tax withheld during the year relates to the tax of the year.
enum class Withholding { Exact, Near, Under, Over, Refund, None };
// Family allowances that do not apply: none, only the payroll's total
// (the certificate splits it), entered in DATOSCOM, or entered with a
// different total (the certificate warns).
enum class NotApplicable { None, Automatic, Entered, Mismatch };
// December's liquidation in progress: none, a normal month, or a long one
// that needs a continuation row.
enum class InProgress { None, Month, LongMonth };

// One row of the fixed test catalogue. A zero or false field means the feature is absent, except
// hiredYear and hiredMonth, whose zero lets Dates draw a random value.
struct Situation {
    Pay pay = Pay::Middle;
    int hiredYear = 0;       // 0: some year from 1990 to 2012
    int hiredMonth = 0;      // 0: some month
    int terminatedMonth = 0; // month of 2015, last day; 0 still employed
    bool monthlyTax = true;  // GCIASMES
    // spouse, children and others are single characters that are copied verbatim into the
    // additional text. children may also be 'A' or 'B', which ChildrenCount reads as 10 and 11.
    char spouse = '0';
    char children = '0';
    char others = '0';
    bool marriedIn2015 = false;
    bool childBornIn2015 = false;
    int otherEmployers = 0;
    bool otherEmployerIn2014 = false;
    NotApplicable notApplicable = NotApplicable::None;
    InProgress inProgress = InProgress::None;
    Withholding withholding = Withholding::Exact;
    bool unionMember = false;
    bool medicalInsurance = false;
    bool lifeInsurance = false;
    bool funeral = false;
    bool retirementInsurance = false;
    bool mortgage = false;
    bool domesticService = false;
    bool donations = false;
    bool medicalFees = false;
    bool rent = false;
    bool paymentsOnAccount = false;
    bool travelling = false;
    bool bracketExclusion = false;
    bool specialIncrease = false;
    bool complementaryFunds = false;
    bool bonus = false;
    bool overtime = false;
    char condition = '1'; // while employed; a termination makes it '0'
    const char* surname = nullptr;
};

using W = Withholding;
using N = NotApplicable;
using L = InProgress;

// The designated initializers must follow the declaration order of Situation, so a new field has
// to be listed in that order inside every entry that sets it.
const Situation kSituations[kDemoSituationCount] = {
    {.pay = Pay::Executive,
     .hiredYear = 2004,
     .spouse = '1',
     .children = '2',
     .inProgress = L::Month,
     .withholding = W::Under,
     .medicalInsurance = true,
     .lifeInsurance = true,
     .mortgage = true,
     .domesticService = true,
     .donations = true,
     .paymentsOnAccount = true,
     .bonus = true},
    {.pay = Pay::Middle,
     .hiredYear = 2010,
     .spouse = '1',
     .children = '1',
     .inProgress = L::Month,
     .unionMember = true,
     .medicalInsurance = true},
    {.pay = Pay::Low, .hiredYear = 2008, .children = '3', .withholding = W::Refund, .unionMember = true},
    {.pay = Pay::High,
     .hiredYear = 2014,
     .hiredMonth = 3,
     .otherEmployers = 1,
     .withholding = W::Over,
     .medicalInsurance = true},
    {.pay = Pay::Middle, .hiredYear = 2015, .hiredMonth = 4, .spouse = '1', .marriedIn2015 = true},
    {.pay = Pay::High,
     .terminatedMonth = 6,
     .spouse = '1',
     .children = '2',
     .withholding = W::Near,
     .medicalInsurance = true,
     .lifeInsurance = true},
    {.pay = Pay::Middle, .terminatedMonth = 9, .monthlyTax = false, .withholding = W::Under, .unionMember = true},
    {.pay = Pay::High,
     .spouse = '1',
     .children = '1',
     .inProgress = L::LongMonth,
     .unionMember = true,
     .medicalInsurance = true,
     .medicalFees = true,
     .overtime = true,
     .surname = "O'BRIEN"},
    {.pay = Pay::Middle, .spouse = '1', .children = '2', .notApplicable = N::Entered, .medicalInsurance = true},
    {.pay = Pay::High, .children = '4', .others = '1', .notApplicable = N::Automatic, .funeral = true},
    {.pay = Pay::Middle, .spouse = '1', .children = '2', .notApplicable = N::Mismatch, .unionMember = true},
    {.pay = Pay::Low, .hiredYear = 2015, .hiredMonth = 11, .withholding = W::None, .condition = '2'},
    {.pay = Pay::Executive,
     .spouse = '1',
     .otherEmployers = 2,
     .withholding = W::Over,
     .rent = true,
     .paymentsOnAccount = true,
     .bonus = true},
    {.pay = Pay::High, .spouse = '1', .children = 'A', .travelling = true},
    {.pay = Pay::Middle, .hiredYear = 2011, .children = '2', .retirementInsurance = true},
    {.pay = Pay::Middle, .hiredYear = 2013, .hiredMonth = 2, .otherEmployerIn2014 = true, .medicalInsurance = true},
    {.pay = Pay::High,
     .spouse = '1',
     .children = '1',
     .childBornIn2015 = true,
     .lifeInsurance = true,
     .funeral = true,
     .retirementInsurance = true,
     .donations = true},
    {.pay = Pay::Low, .hiredYear = 2009, .children = '1', .inProgress = L::Month, .withholding = W::Refund},
    {.pay = Pay::Middle,
     .hiredYear = 2014,
     .hiredMonth = 8,
     .inProgress = L::Month,
     .specialIncrease = true,
     .condition = '2'},
    {.pay = Pay::Executive,
     .hiredYear = 1998,
     .terminatedMonth = 12,
     .spouse = '1',
     .children = '3',
     .inProgress = L::Month,
     .withholding = W::Near,
     .domesticService = true,
     .medicalFees = true,
     .rent = true},
    {.pay = Pay::Middle, .others = '2', .medicalInsurance = true, .complementaryFunds = true},
    {.pay = Pay::High, .terminatedMonth = 3, .monthlyTax = false, .otherEmployers = 1},
    {.pay = Pay::Low, .hiredYear = 2012, .spouse = '1', .withholding = W::Refund, .unionMember = true},
    {.pay = Pay::Middle, .hiredYear = 2015, .hiredMonth = 2, .monthlyTax = false, .otherEmployers = 1},
    {.pay = Pay::High, .mortgage = true, .bracketExclusion = true},
    {.pay = Pay::High, .spouse = '1', .children = 'B', .withholding = W::Under, .unionMember = true},
    {.pay = Pay::Executive,
     .spouse = '1',
     .children = '2',
     .withholding = W::Exact,
     .medicalInsurance = true,
     .lifeInsurance = true,
     .funeral = true,
     .retirementInsurance = true,
     .mortgage = true,
     .donations = true,
     .medicalFees = true},
    {.pay = Pay::Middle, .terminatedMonth = 11, .children = '1', .withholding = W::Over},
    {.pay = Pay::High, .spouse = '1', .paymentsOnAccount = true, .overtime = true},
    {.pay = Pay::Middle, .hiredYear = 2015, .hiredMonth = 7, .otherEmployerIn2014 = false, .unionMember = true},
    {.pay = Pay::Middle, .children = '2', .inProgress = L::Month, .unionMember = true, .overtime = true},
    {.pay = Pay::Low, .hiredYear = 2006, .spouse = '1', .children = '2', .withholding = W::Refund},
    {.pay = Pay::High, .hiredYear = 2014, .hiredMonth = 11, .travelling = true, .specialIncrease = true},
    {.pay = Pay::Middle, .spouse = '1', .withholding = W::Near, .domesticService = true, .medicalFees = true},
    {.pay = Pay::High, .children = '1', .notApplicable = N::Automatic, .withholding = W::Under},
    {.pay = Pay::Executive,
     .spouse = '1',
     .children = '1',
     .inProgress = L::Month,
     .withholding = W::Over,
     .medicalInsurance = true,
     .rent = true,
     .bonus = true},
    {.pay = Pay::Middle, .hiredYear = 2012, .others = '1', .otherEmployerIn2014 = true, .donations = true},
    {.pay = Pay::High, .spouse = '1', .children = '2', .notApplicable = N::Entered, .lifeInsurance = true},
    {.pay = Pay::Middle, .terminatedMonth = 5, .spouse = '1', .withholding = W::Near},
    {.pay = Pay::Low, .hiredYear = 2014, .hiredMonth = 5, .children = '2', .unionMember = true, .overtime = true},
};

// ---------------------------------------------------------------- amounts

const DemoDeductionRow& Row(int number)
{
    // Indexes kDemoDeductionRows directly by row number, so Row(1) is element 1 of the table.
    return kDemoDeductionRows[static_cast<size_t>(number)];
}

// Salaries of 2015 move once: the collective agreements of the year raised
// them about a quarter from July.
constexpr double kFirstHalfFactor = 0.8;
// 2014 salaries relative to December 2015.
constexpr double kPreviousYearFactor = 1 / 1.32;
// Monthly ceiling of the contribution base (approximately 2015's).
constexpr double kContributionCap = 40000;
// The previous year's monthly ceiling; PreviousYear applies it to each month and once to the
// year's S.A.C.
constexpr double kContributionCap2014 = 30000;
constexpr double kRetirementRate = 0.14; // 11 % pension + 3 % Ley 19.032
constexpr double kHealthRate = 0.03;
constexpr double kHealthRatePerDependant = 0.015;
constexpr double kUnionRate = 0.02;
constexpr double kChildAllowance = 837; // monthly family allowance per child (low salaries)

// Digits give their own value, 'A' gives 10 and 'B' gives 11. Any other character counts as no
// children.
int ChildrenCount(char code)
{
    if (code == 'A')
        return 10;
    if (code == 'B')
        return 11;
    return code >= '0' && code <= '9' ? code - '0' : 0;
}

// The step before a birth in the year: '3' gives '2', 'A' gives '9' and 'B' gives 'A'. '0' and any
// other character stay as they are.
char OneLess(char code)
{
    if (code == 'A')
        return '9';
    if (code == 'B')
        return 'A';
    return code > '0' && code <= '9' ? static_cast<char>(code - 1) : code;
}

// What the annual tax comes to, the way the certificate computes it (full
// year, or the months of a final liquidation), to make the withholdings of
// the year plausible.
struct TaxInputs {
    // Gross computable remuneration for the period, including other employers' income.
    double computable = 0;
    double contributions = 0; // retirement and health
    double otherDeductions = 0;
    double lifeInsurance = 0, funeral = 0, retirementInsurance = 0, mortgage = 0, domesticService = 0, rentPaid = 0;
    double medicalInsurance = 0, donations = 0, medicalFeesPaid = 0;
    bool medicalFeesAllowed = true;
    double otherEmployerDeductions = 0;
    double specialIncrease = 0;
    double familyNotApplicable = 0;
    int spouse = 0, children = 0, others = 0;
    // Multiplies the personal and family deductions; it is above 1 only for category 6.
    double increaseFactor = 1;
    bool exempt = false;
    // 1 for a full year; terminatedMonth / 12 for a final liquidation under monthly tax, e.g. 0.5
    // for June. It scales both the deduction caps and the bracket limits.
    double proration = 1;
    double bracketExclusion = 0;
};

// The art. 90 scale, its limits and fixed amounts scaled to the months.
double ScaleTax(double taxable, double exclusion, double proration)
{
    // A taxable amount of zero or less gives no tax, whatever the exclusion.
    if (taxable <= 0)
        return 0;
    // The exclusion moves only the choice of bracket; the rate is still applied to the full
    // taxable amount.
    const double search = taxable - exclusion;
    double previousLimit = 0;
    // The brackets are walked in ascending order, and the first one whose scaled limit covers
    // search is used.
    for (const DemoBracket& bracket : kDemoScale) {
        if (search <= bracket.upperLimit * proration)
            return Cents(bracket.rate / 100 * (taxable - previousLimit * proration) + bracket.fixedAmount * proration);
        previousLimit = bracket.upperLimit;
    }
    return 0;
}

// Computes the net income from the computable amount after contributions, the capped deductions,
// the percentage-capped deductions and other employers' contributions. It then takes off the
// personal and family deductions and applies the scale with the same proration.
double EstimateTax(const TaxInputs& in)
{
    const double p = in.proration;
    const double cap1 = p * Row(1).currentAmount;
    double base = in.computable - in.contributions - in.otherDeductions;
    // Life insurance and funeral expenses each get their own cap, both taken from row 6 and both
    // scaled by proration.
    base -= std::min(in.lifeInsurance, p * Row(6).currentAmount);
    base -= std::min(in.funeral, p * Row(6).currentAmount);
    base -= std::min(in.retirementInsurance, p * Row(10).currentAmount);
    base -= std::min(in.mortgage, p * Row(9).currentAmount);
    // Domestic service and the deductible share of rent are each capped at row 1's amount for the
    // period.
    base -= std::min(in.domesticService, cap1);
    base -= std::min(in.rentPaid * Row(8).previousAmount / 100, cap1);
    double net = base;
    // Medical insurance, donations and medical fees are all capped at a percentage of base, which
    // is taken before any of the three is subtracted, so their order does not matter. The max with
    // zero keeps a negative base from adding income back.
    net -= std::max(0.0, std::min(in.medicalInsurance, base * Row(8).rowValue / 100));
    net -= std::max(0.0, std::min(in.donations, base * Row(9).rowValue / 100));
    if (in.medicalFeesAllowed)
        net -= std::max(0.0,
                        std::min(in.medicalFeesPaid * Row(8).previousAmount / 100, base * Row(8).currentAmount / 100));
    net -= in.otherEmployerDeductions;

    const double f = in.increaseFactor;
    // With a spouse, 2 children, proration 1 and factor 1, this is row 3 plus twice row 4.
    const double allowances =
        p * f
        * (in.spouse * Row(3).currentAmount + in.children * Row(4).currentAmount + in.others * Row(5).currentAmount);
    // specialIncrease is added unprorated and unscaled. Family allowances that do not apply reduce
    // only the allowances, never below zero.
    const double personal = p * f * (Row(1).currentAmount + Row(2).currentAmount) + in.specialIncrease
                            + std::max(0.0, allowances - in.familyNotApplicable);
    const double taxable = std::max(0.0, net - personal);
    // Category 1 computes everything and then still owes nothing.
    if (in.exempt)
        return 0;
    return ScaleTax(taxable, in.bracketExclusion, p);
}

// With a tax of 1000: Exact gives 1000.00, Near gives 999.40, Under gives 930.00, Over gives
// 1210.00, and Refund gives the larger of 1000.00 and a random draw between 600 and 2400.
double Withheld(Withholding mode, double tax, DemoRandom& rng)
{
    switch (mode) {
    case Withholding::Exact:
        return Cents(tax);
    case Withholding::Near:
        // Within a peso of the tax: the certificate keeps the amount withheld.
        return tax > 1 ? Cents(tax - 0.6) : Cents(tax);
    case Withholding::Under:
        return Cents(tax * 0.93);
    case Withholding::Over:
        return Cents(tax * 1.06 + 150);
    case Withholding::Refund:
        // This is the only mode that consumes a random draw, so switching a situation into or out
        // of Refund shifts every later draw for that employee.
        return std::max(Cents(tax), rng.Amount(600, 2400));
    case Withholding::None:
        return 0;
    }
    // Reached only if mode holds a value outside the enumeration.
    return 0;
}

// ---------------------------------------------------------------- builder

class EmployeeBuilder {
public:
    // The seed depends only on the index, so employee n is the same whether the company has 40
    // employees or 4000.
    EmployeeBuilder(int index, int codeWidth)
        : s_(kSituations[index % kDemoSituationCount]),
          rng_(kDemoSeed ^ (static_cast<quint64>(index + 1) * 0xD1B54A32D192ED03ULL))
    {
        // Index 0 with width 4 gives the code "0001"; index 122 with width 4 gives "0123".
        e_.code = QString::number(index + 1).rightJustified(codeWidth, QLatin1Char('0'));
    }

    // The order matters. Salary reads the hire date that Dates sets, CurrentYear reads the salary,
    // and PreviousYear reads the category and previousMode_ from the earlier steps. Every step
    // also draws from the same generator, so reordering them would change all the values.
    DemoEmployee Build()
    {
        Identity();
        Dates();
        Salary();
        CurrentYear();
        PreviousYear();
        // e_ is moved out, so each builder produces exactly one employee.
        return std::move(e_);
    }

private:
    // Accumulated value columns of the employee, by column number.
    double& V(int column) { return e_.values[static_cast<size_t>(column)]; }

    void Identity()
    {
        // About 45 % of the employees are women. The choice selects both the first-name list and
        // the CUIL prefix.
        const bool female = rng_.Chance(0.45);
        QString first = QString::fromUtf8(female ? rng_.Pick(kFemaleNames) : rng_.Pick(kMaleNames));
        if (rng_.Chance(0.5)) {
            const QString second = QString::fromUtf8(female ? rng_.Pick(kFemaleNames) : rng_.Pick(kMaleNames));
            // A drawn second name equal to the first is dropped, so no name repeats, as in "JUAN
            // JUAN".
            if (second != first)
                first += QLatin1Char(' ') + second;
        }
        // A situation's fixed surname, such as O'BRIEN with its apostrophe, replaces the random
        // one.
        const QString surname = QString::fromUtf8(s_.surname ? s_.surname : rng_.Pick(kSurnames));
        // The "SURNAME, NAMES" text is cut to 50 characters.
        e_.name = QString(surname + QStringLiteral(", ") + first).left(50);

        e_.street = QString::fromUtf8(rng_.Pick(kStreets));
        e_.streetNumber = QString::number(rng_.Between(10, 9800));
        if (rng_.Chance(0.4)) {
            e_.floor = QString::number(rng_.Between(1, 15));
            // The apartment letter is one of A to F.
            e_.apartment = QString(QLatin1Char(static_cast<char>('A' + rng_.Between(0, 5))));
        }
        // A 60 % draw among indices 0 to 4, plus their share of the uniform draw over all the
        // localities, makes the first five the most frequent.
        const int localityIndex =
            rng_.Chance(0.6) ? rng_.Between(0, 4) : rng_.Between(0, static_cast<int>(std::size(kLocalities)) - 1);
        const Locality& locality = kLocalities[localityIndex];
        e_.locality = QString::fromUtf8(locality.name);
        e_.postalCode = QLatin1String(locality.postalCode);
        e_.province = QLatin1String(locality.province);

        // When FormatCuit returns an empty text for a document number, the next number is tried
        // until one gives a CUIL.
        int document = rng_.Between(14000000, 38999999);
        while ((e_.cuil = FormatCuit(female ? 27 : 20, document)).isEmpty())
            ++document;
    }

    void Dates()
    {
        // Unset situation fields get a hire year from 1990 to 2012 and any month; hires are always
        // on the 1st.
        const int year = s_.hiredYear ? s_.hiredYear : rng_.Between(1990, 2012);
        const int month = s_.hiredMonth ? s_.hiredMonth : rng_.Between(1, 12);
        e_.hired = QDate(year, month, 1);
        if (s_.terminatedMonth) {
            // The termination falls on the month's last day. Month 6 goes from its 1st to its
            // 30th, and month 2 goes to its 28th or 29th according to the year.
            const QDate first(kDemoFiscalYear, s_.terminatedMonth, 1);
            e_.terminated = first.addDays(first.daysInMonth() - 1);
        }
        e_.monthlyTax = s_.monthlyTax ? QStringLiteral("S") : QStringLiteral("N");
        // A termination forces condition '0' over the situation's own condition.
        e_.condition = QString(QLatin1Char(s_.terminatedMonth ? '0' : s_.condition));

        // The increased deductions of category 6 and the exemption of
        // category 1 went to those employed before September 2013 by their
        // salary at that time; later hires are in the general category.
        const bool before2013Change = e_.hired < QDate(2013, 9, 1);
        // Only Low and Middle pay hired before the cut-off get categories 1 and 6; all other
        // employees are category 2.
        if (before2013Change && s_.pay == Pay::Low)
            e_.category = QStringLiteral("1");
        else if (before2013Change && s_.pay == Pay::Middle)
            e_.category = QStringLiteral("6");
        else
            e_.category = QStringLiteral("2");

        // Only positions 8, 9 and 18 to 21 are set; the rest stay blank. In each pair the first
        // position holds the value before the year's change: no spouse for someone married in the
        // year, and one child fewer for a child born in the year.
        QString additional(22, QLatin1Char(' '));
        additional[8] = QLatin1Char(s_.marriedIn2015 ? '0' : s_.spouse);
        additional[9] = QLatin1Char(s_.spouse);
        additional[18] = QLatin1Char(s_.childBornIn2015 ? OneLess(s_.children) : s_.children);
        additional[19] = QLatin1Char(s_.children);
        additional[20] = QLatin1Char(s_.others);
        additional[21] = QLatin1Char(s_.others);
        e_.additional = additional;
    }

    void Salary()
    {
        // For example, hired in 2005 with a fiscal year of 2015 gives 10 years; a hire in the
        // fiscal year itself gives 0.
        years_ = std::max(0, kDemoFiscalYear - e_.hired.year());
        double low = 0, high = 0;
        switch (s_.pay) {
        case Pay::Low:
            low = 11000, high = 16000;
            break;
        case Pay::Middle:
            low = 17000, high = 28000;
            break;
        case Pay::High:
            low = 30000, high = 55000;
            break;
        case Pay::Executive:
            low = 70000, high = 140000;
            break;
        }
        // The basic salary is rounded to tens. For example, Middle with a Unit of 0.5 gives 17000
        // + 5500 = 22500.
        basic_ = std::round((low + (high - low) * rng_.Unit()) / 10) * 10;
        // One percent per year of service. With 22500 and 5 years, seniority is 1125, and
        // attendance is 23625 × 0.0833 = 1967.96.
        seniority_ = Cents(basic_ * 0.01 * years_);
        attendance_ = s_.pay == Pay::Executive ? 0 : Cents((basic_ + seniority_) * 0.0833);
        // Twelve to 32 half-hours, i.e. 6.0 to 16.0 hours; the rate is 1.5 times a two-hundredth
        // of basic plus seniority.
        overtimeHours_ = s_.overtime ? static_cast<float>(rng_.Between(12, 32)) / 2.0f : 0.0f;
        overtimeRate_ = Cents((basic_ + seniority_) / 200 * 1.5);
        monthly_ = basic_ + seniority_ + attendance_ + Cents(overtimeHours_ * overtimeRate_);
    }

    // Months 1 to 6 pay 80 % of the current salary. A monthly amount of 25000 gives 20000 in the
    // first half and 25000 from July on.
    double MonthGross(int month) const { return Cents(monthly_ * (month <= 6 ? kFirstHalfFactor : 1.0)); }

    // The liquidation of December 2015 still open, with the second
    // half-year bonus (and the final settlement of a December termination).
    void BuildDecember(double sac2, double taxableExtras, double severance, double& gross, double& contributions,
                       double& otherDeductions)
    {
        QList<DemoLiquidationEntry>& l = e_.liquidation;
        // Entries with a zero amount are skipped. This drops attendance for executives, overtime
        // for those without it and severance when there is none. Amount and unit value are
        // rounded; quantity is kept as a float.
        auto add = [&l](int number, double quantity, double unitValue, double amount) {
            if (amount != 0)
                l.append({number, static_cast<float>(quantity), Cents(amount), Cents(unitValue)});
        };
        add(1, 30, basic_ / 30, basic_);
        add(2, years_, basic_ * 0.01, seniority_);
        add(3, 8.33, (basic_ + seniority_) / 100, attendance_);
        add(10, overtimeHours_, overtimeRate_, overtimeHours_ * overtimeRate_);
        // The S.A.C. is entered as 180 days at a daily value.
        add(30, 180, sac2 / 180, sac2);
        const int children = ChildrenCount(s_.children);
        // Only Low pay gets the child allowance, at kChildAllowance per child.
        if (s_.pay == Pay::Low && children > 0)
            add(150, children, kChildAllowance, children * kChildAllowance);
        if (s_.inProgress == InProgress::LongMonth) {
            const double hour = (basic_ + seniority_) / 200;
            add(11, 4, hour * 2, hour * 8);
            add(12, 10, hour * 0.2, hour * 2);
            add(40, 1, basic_ * 0.05, basic_ * 0.05);
            add(41, 1, basic_ * 0.03, basic_ * 0.03);
            add(50, 1, 0, rng_.Amount(800, 4000));
            add(100, 1, basic_ / 30, basic_ / 30);
            add(211, 1, 0, rng_.Amount(300, 900));
            add(220, 1, 0, basic_ * 0.1);
            add(270, 1, 0, rng_.Amount(200, 1500));
            add(300, 1, 0, rng_.Amount(150, 600));
        }
        // Only a December termination reaches this point with extras. They are split into one
        // month of notice pay and 7 days of holidays at monthly_ / 25 each.
        if (taxableExtras > 0) {
            add(260, 1, monthly_, monthly_);
            add(261, 7, monthly_ / 25, taxableExtras - monthly_);
        }
        add(250, years_, monthly_, severance);

        // Concepts above 329 and concepts unknown to FindDemoConcept do not count. Within the
        // range, the concept's grossSign decides whether the amount adds or subtracts.
        gross = 0;
        for (const DemoLiquidationEntry& entry : std::as_const(l)) {
            const DemoConcept* item = FindDemoConcept(entry.conceptNumber);
            if (entry.conceptNumber <= 329 && item && item->grossSign == '+')
                gross += entry.amount;
            else if (entry.conceptNumber <= 329 && item && item->grossSign == '-')
                gross -= entry.amount;
        }
        // The cap applies to the month and, at half its size, to the S.A.C. For example, a gross
        // of 50000 with sac2 15000 gives 35000 + 15000 = 50000, while a gross of 70000 with sac2
        // 25000 gives 40000 + 20000 = 60000.
        const double base = std::min(gross - sac2, kContributionCap) + std::min(sac2, kContributionCap / 2);
        const int others = ChildrenCount(s_.others);
        add(330, 11, base / 100, base * 0.11);
        add(331, 3, base / 100, base * 0.03);
        add(333, 3, base / 100, base * kHealthRate);
        // The quantity is the percentage, 1.5 per dependant in others.
        add(335, others * 1.5, base / 100, base * kHealthRatePerDependant * others);
        if (s_.unionMember)
            add(340, 2, gross / 100, gross * kUnionRate);
        if (s_.inProgress == InProgress::LongMonth) {
            add(341, 1, 0, 38.50);
            add(342, 1, 0, gross * 0.01);
            add(346, 1, 0, rng_.Amount(500, 2500));
            add(347, 1, 0, rng_.Amount(1000, 3000));
        }
        // Only 330, 331, 333 and 335 count as contributions, and only 340 to 342 as other
        // deductions; 346 and 347 enter neither total.
        contributions = 0;
        otherDeductions = 0;
        for (const DemoLiquidationEntry& entry : std::as_const(l)) {
            const int number = entry.conceptNumber;
            if (number == 330 || number == 331 || number == 333 || number == 335)
                contributions += entry.amount;
            if (number >= 340 && number <= 342)
                otherDeductions += entry.amount;
        }
    }

    void CurrentYear()
    {
        const bool hiredThisYear = e_.hired.year() == kDemoFiscalYear;
        const int first = hiredThisYear ? e_.hired.month() : 1;
        const int last = s_.terminatedMonth ? s_.terminatedMonth : 12;
        // An open December needs a situation that asks for it and no termination before December.
        const bool inProgress = s_.inProgress != InProgress::None && last == 12;
        // With December open, the closed months stop at November and BuildDecember supplies
        // December.
        const int lastClosed = inProgress ? 11 : last;
        const int months = last - first + 1;

        // Half-year bonuses (S.A.C.), proportional to the months worked.
        const int firstHalfMonths = std::max(0, std::min(last, 6) - first + 1);
        const int secondHalfMonths = std::max(0, last - std::max(first, 7) + 1);
        const double sac1 = Cents(0.5 * MonthGross(6) * firstHalfMonths / 6);
        const double sac2 = Cents(0.5 * MonthGross(12) * secondHalfMonths / 6);
        // Final settlement: notice pay and untaken holidays (taxed),
        // severance (exempt).
        const double taxableExtras = s_.terminatedMonth ? Cents(monthly_ + monthly_ / 25 * 7) : 0;
        const double severance = s_.terminatedMonth ? Cents(monthly_ * std::max(1, years_)) : 0;

        double closedGross = 0;
        double closedBase = 0;
        for (int month = first; month <= lastClosed; ++month) {
            closedGross += MonthGross(month);
            // Each month's contribution base is capped on its own before summing.
            closedBase += std::min(MonthGross(month), kContributionCap);
        }
        closedGross += sac1;
        closedBase += std::min(sac1, kContributionCap / 2);
        // With December open, sac2 and the extras go into BuildDecember instead, so they are never
        // counted twice.
        if (!inProgress) {
            closedGross += sac2 + taxableExtras;
            closedBase += std::min(sac2, kContributionCap / 2) + std::min(taxableExtras, kContributionCap);
        }

        double decemberGross = 0, decemberContributions = 0, decemberOther = 0;
        if (inProgress)
            BuildDecember(sac2, taxableExtras, severance, decemberGross, decemberContributions, decemberOther);

        const int others = ChildrenCount(s_.others);
        V(49) = Cents(closedGross);
        // Retirement and health in these columns come from closedBase; the contributions of an
        // open December stay in the liquidation entries.
        V(50) = Cents(closedBase * kRetirementRate);
        V(64) = Cents(closedBase * (kHealthRate + kHealthRatePerDependant * others));
        // With December open, the severance is only a liquidation entry (concept 250) and not the
        // column.
        V(95) = inProgress ? 0 : severance;
        if (s_.bonus)
            V(60) = Cents(monthly_ * (0.8 + 0.7 * rng_.Unit()));

        // Employee's declarations (form 572), annual amounts.
        if (s_.medicalInsurance)
            V(57) = Cents(rng_.Amount(1100, 3800) * months);
        if (s_.lifeInsurance)
            V(54) = rng_.Amount(480, 1500);
        if (s_.funeral)
            V(55) = rng_.Amount(400, 1200);
        if (s_.retirementInsurance)
            V(56) = rng_.Amount(900, 2400);
        if (s_.donations)
            V(58) = rng_.Amount(500, 9000);
        if (s_.medicalFees)
            V(63) = rng_.Amount(2000, 18000);
        if (s_.mortgage)
            V(93) = rng_.Amount(9000, 32000);
        if (s_.domesticService)
            V(94) = rng_.Amount(9000, 26000);
        if (s_.rent)
            V(101) = rng_.Amount(36000, 96000);
        if (s_.paymentsOnAccount)
            V(53) = rng_.Amount(400, 7000);
        if (s_.specialIncrease)
            V(61) = Cents(0.5 * monthly_);
        if (s_.bracketExclusion)
            V(104) = sac2;

        // Complementary data of the year.
        DemoComplementary current;
        current.ea = 0;
        // About a third of the employees get a complementary row even with nothing special;
        // anything entered below forces one.
        bool hasCurrentRow = rng_.Chance(0.35);
        current.taxOffice = QStringLiteral("AGENCIA N° %1").arg(rng_.Between(1, 70));
        // There are only two slots, so an otherEmployers above 2 keeps overwriting the second
        // slot. The same employer may be drawn twice.
        for (int n = 1; n <= s_.otherEmployers; ++n) {
            const OtherEmployer& employer = rng_.Pick(kOtherEmployers);
            const double gross = Cents(rng_.Amount(6000, 20000) * rng_.Between(6, 12));
            const bool unionFees = rng_.Chance(0.5);
            (n == 1 ? current.employer1 : current.employer2) = QString::fromUtf8(employer.nameAndAddress);
            (n == 1 ? current.cuit1 : current.cuit2) = FormatCuit(30, employer.cuitNumber);
            (n == 1 ? current.gross1 : current.gross2) = gross;
            (n == 1 ? current.retirement1 : current.retirement2) = Cents(gross * kRetirementRate);
            (n == 1 ? current.health1 : current.health2) = Cents(gross * kHealthRate);
            (n == 1 ? current.unionFees1 : current.unionFees2) = unionFees ? Cents(gross * kUnionRate) : 0;
            hasCurrentRow = true;
        }
        // The income of other employers is part of the computable
        // remuneration the payroll accumulates.
        V(62) = Cents(current.gross1 + current.gross2);

        const double spouseAllowance = (s_.spouse == '1' ? 1 : 0) * Row(3).currentAmount;
        switch (s_.notApplicable) {
        case NotApplicable::None:
            break;
        case NotApplicable::Automatic:
            // The other parent deducts half of the children.
            V(52) = Cents(ChildrenCount(s_.children) * Row(4).currentAmount / 2);
            break;
        case NotApplicable::Entered:
            // The spouse has income of their own.
            V(52) = spouseAllowance;
            current.notApplicableSpouse = spouseAllowance;
            hasCurrentRow = true;
            break;
        case NotApplicable::Mismatch:
            V(52) = spouseAllowance;
            // Mismatch enters one child's deduction in the complementary data while column 52
            // holds only the spouse's, so the two totals differ.
            current.notApplicableChildren = Row(4).currentAmount;
            hasCurrentRow = true;
            break;
        }

        // Other deductions: union fees, travelling expenses, complementary
        // pension funds; DATOSCOM breaks them down.
        if (s_.unionMember)
            current.unionDeductions = Cents(closedGross * kUnionRate);
        if (s_.travelling)
            current.travelExpenses = rng_.Amount(6000, 18000);
        if (s_.complementaryFunds)
            current.complementaryFunds = rng_.Amount(2400, 9600);
        // Column 65 is the sum of the three amounts that the complementary row breaks down.
        V(65) = Cents(current.unionDeductions + current.travelExpenses + current.complementaryFunds);
        if (V(65) > 0)
            hasCurrentRow = true;
        if (rng_.Chance(0.1)) {
            current.notReached = rng_.Amount(1000, 6000);
            hasCurrentRow = true;
        }

        // The year's tax and what was withheld of it.
        TaxInputs in;
        // December's gross and contributions are added here because the columns hold only the
        // closed months.
        in.computable = V(49) + decemberGross + V(60) + V(62);
        in.contributions = V(50) + V(64) + decemberContributions;
        in.otherDeductions = V(65) + decemberOther;
        in.lifeInsurance = V(54);
        in.funeral = V(55);
        in.retirementInsurance = V(56);
        in.mortgage = V(93);
        in.domesticService = V(94);
        in.rentPaid = V(101);
        in.medicalInsurance = V(57);
        in.donations = V(58);
        in.medicalFeesPaid = V(63);
        in.otherEmployerDeductions = current.retirement1 + current.retirement2 + current.health1 + current.health2
                                     + current.unionFees1 + current.unionFees2;
        in.specialIncrease = V(61);
        in.familyNotApplicable = V(52);
        in.spouse = s_.spouse == '1' ? 1 : 0;
        in.children = ChildrenCount(s_.children);
        in.others = others;
        in.increaseFactor = e_.category == QLatin1String("6") ? 1 + kDemoIncreasePercent / 100 : 1;
        in.exempt = e_.category == QLatin1String("1");
        // Only a termination under monthly tax is prorated; without monthly tax the year counts in
        // full.
        if (s_.terminatedMonth && s_.monthlyTax)
            in.proration = s_.terminatedMonth / 12.0;
        in.bracketExclusion = V(104);
        const double tax = EstimateTax(in);
        Withholding mode = s_.withholding;
        // Category 1 owes no tax, so any withholding mode other than None becomes a refund of a
        // drawn amount.
        if (in.exempt && mode != Withholding::None)
            mode = Withholding::Refund;
        const double withheld = Withheld(mode, tax, rng_);
        // The withheld amount is split by gross. With 10000 withheld, column 49 at 90000 and
        // December at 10000, column 51 gets 9000 and 1000 becomes a concept 348 entry with amount
        // and unit value 1000.
        if (inProgress) {
            const double share = V(49) / std::max(1.0, V(49) + decemberGross);
            V(51) = Cents(withheld * share);
            const double rest = Cents(withheld - V(51));
            if (rest != 0)
                e_.liquidation.append({348, 1, rest, rest});
        } else {
            V(51) = withheld;
        }

        if (hasCurrentRow)
            e_.complementary.append(current);
        // The mode after the category 1 override; PreviousYear applies it again.
        previousMode_ = mode;
    }

    void PreviousYear()
    {
        const int hiredYear = e_.hired.year();
        if (hiredYear > kDemoFiscalYear - 1)
            return; // nothing in 2014
        // A hire in the previous year counts from its month; older hires count all twelve months.
        const int first = hiredYear == kDemoFiscalYear - 1 ? e_.hired.month() : 1;
        const int months = 12 - first + 1;
        const double monthly = Cents(monthly_ * kPreviousYearFactor);
        // For example, hired in March gives 10 months, 4 first-half months and 6 second-half
        // months, so the S.A.C. is 0.5 × monthly × 10 / 6.
        const int firstHalfMonths = std::max(0, 6 - first + 1);
        const int secondHalfMonths = std::min(6, months);
        const double sac = Cents(0.5 * monthly * (firstHalfMonths + secondHalfMonths) / 6);
        const double gross = Cents(monthly * months + sac);
        // The monthly cap is applied once and multiplied by the months; the S.A.C. is capped at a
        // full month's cap, not half.
        const double base = std::min(monthly, kContributionCap2014) * months + std::min(sac, kContributionCap2014);
        const int others = ChildrenCount(s_.others);

        V(66) = gross;
        V(67) = Cents(base * kRetirementRate);
        V(81) = Cents(base * (kHealthRate + kHealthRatePerDependant * others));
        if (s_.bonus)
            V(77) = Cents(monthly * (0.8 + 0.7 * rng_.Unit()));
        if (s_.specialIncrease)
            V(78) = Cents(0.5 * monthly);
        if (s_.medicalInsurance)
            V(74) = Cents(rng_.Amount(900, 2900) * months);
        if (s_.lifeInsurance)
            V(71) = rng_.Amount(400, 1200);
        if (s_.funeral)
            V(72) = rng_.Amount(300, 1000);
        if (s_.retirementInsurance)
            V(73) = rng_.Amount(700, 1900);
        if (s_.donations)
            V(75) = rng_.Amount(400, 7000);
        if (s_.medicalFees)
            V(80) = rng_.Amount(1500, 14000);
        if (s_.mortgage)
            V(96) = rng_.Amount(9000, 32000);
        if (s_.domesticService)
            V(97) = rng_.Amount(7000, 20000);
        if (s_.rent)
            V(111) = rng_.Amount(30000, 72000);
        if (s_.paymentsOnAccount)
            V(70) = rng_.Amount(300, 4000);
        if (s_.unionMember)
            V(82) = Cents(gross * kUnionRate);
        // Someone married during the fiscal year had no spouse in the previous year.
        const char spouse2014 = s_.marriedIn2015 ? '0' : s_.spouse;
        if ((s_.notApplicable == NotApplicable::Entered || s_.notApplicable == NotApplicable::Mismatch)
            && spouse2014 == '1')
            V(69) = Row(3).previousAmount;

        DemoComplementary previous;
        previous.ea = -1;
        // About 10 % of the previous-year rows are drawn at random; other employers, a spouse not
        // applicable or union fees always force one.
        bool hasRow = rng_.Chance(0.1);
        previous.taxOffice = QStringLiteral("AGENCIA N° %1").arg(rng_.Between(1, 70));
        if (s_.otherEmployerIn2014) {
            const OtherEmployer& employer = rng_.Pick(kOtherEmployers);
            previous.employer1 = QString::fromUtf8(employer.nameAndAddress);
            previous.cuit1 = FormatCuit(30, employer.cuitNumber);
            previous.gross1 = Cents(rng_.Amount(5000, 15000) * rng_.Between(6, 12));
            previous.retirement1 = Cents(previous.gross1 * kRetirementRate);
            previous.health1 = Cents(previous.gross1 * kHealthRate);
            V(79) = previous.gross1;
            hasRow = true;
        }
        previous.notApplicableSpouse = V(69);
        previous.unionDeductions = V(82);
        hasRow = hasRow || V(69) > 0 || V(82) > 0;

        TaxInputs in;
        in.computable = V(66) + V(77) + V(79);
        in.contributions = V(67) + V(81);
        in.otherDeductions = V(82);
        in.lifeInsurance = V(71);
        in.funeral = V(72);
        in.retirementInsurance = V(73);
        in.mortgage = V(96);
        in.domesticService = V(97);
        in.rentPaid = V(111);
        in.medicalInsurance = V(74);
        in.donations = V(75);
        in.medicalFeesPaid = V(80);
        in.otherEmployerDeductions = previous.retirement1 + previous.health1;
        in.specialIncrease = V(78);
        in.familyNotApplicable = V(69);
        in.spouse = spouse2014 == '1' ? 1 : 0;
        // A child born in the fiscal year is not counted for the previous year.
        in.children = ChildrenCount(s_.childBornIn2015 ? OneLess(s_.children) : s_.children);
        in.others = others;
        in.increaseFactor = e_.category == QLatin1String("6") ? 1 + kDemoIncreasePercent / 100 : 1;
        in.exempt = e_.category == QLatin1String("1");
        // previousMode_ also decides whether this call consumes a random draw (Refund only).
        V(68) = Withheld(previousMode_, EstimateTax(in), rng_);

        if (hasRow)
            e_.complementary.append(previous);
    }

    const Situation& s_;
    DemoRandom rng_;
    DemoEmployee e_;
    int years_ = 0;
    double basic_ = 0, seniority_ = 0, attendance_ = 0, monthly_ = 0;
    float overtimeHours_ = 0;
    double overtimeRate_ = 0;
    Withholding previousMode_ = Withholding::Exact;
};

// The value is truncated to 16 bits; the concept numbers used here, up to 348, fit.
void AppendInt16(QByteArray& bytes, int value)
{
    char buffer[2];
    qToLittleEndian<qint16>(static_cast<qint16>(value), buffer);
    bytes.append(buffer, 2);
}

void AppendFloat(QByteArray& bytes, float value)
{
    // Copies the IEEE bits unchanged so that the byte order can be fixed to little-endian on any
    // host.
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buffer[4];
    qToLittleEndian<quint32>(bits, buffer);
    bytes.append(buffer, 4);
}

void AppendDouble(QByteArray& bytes, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buffer[8];
    qToLittleEndian<quint64>(bits, buffer);
    bytes.append(buffer, 8);
}

} // namespace

int DemoCodeWidth(int employeeCount)
{
    // At least 4 digits. 40 employees give 4, and 123456 give 6; zero or negative counts are
    // treated as 1.
    return std::max(4, static_cast<int>(QString::number(std::max(1, employeeCount)).size()));
}

DemoEmployee MakeDemoEmployee(int index, int codeWidth)
{
    // Callers pass the same codeWidth for the whole company so that the codes stay aligned.
    return EmployeeBuilder(index, codeWidth).Build();
}

// Each row holds kPerRow entries; the last one is padded with default entries. An empty list
// yields no rows.
QList<PackedLiquidationRow> PackLiquidation(const QList<DemoLiquidationEntry>& entries)
{
    QList<PackedLiquidationRow> rows;
    constexpr int kPerRow = kDemoEntriesPerLiquidationRow;
    constexpr int kHalf = kPerRow / 2;
    for (qsizetype start = 0; start < entries.size(); start += kPerRow) {
        PackedLiquidationRow row;
        // Rows are numbered from 1.
        row.record = static_cast<int>(start / kPerRow) + 1;
        // "S" marks that more rows follow. For kPerRow + 1 entries the first row gets "S" and the
        // second "N".
        row.continuation = start + kPerRow < entries.size() ? QStringLiteral("S") : QStringLiteral("N");
        QByteArray amounts, unitValues;
        for (int i = 0; i < kPerRow; ++i) {
            const qsizetype n = start + i;
            const DemoLiquidationEntry entry = n < entries.size() ? entries.at(n) : DemoLiquidationEntry{};
            AppendInt16(row.concepts, entry.conceptNumber);
            AppendFloat(row.quantities, entry.quantity);
            AppendDouble(amounts, entry.amount);
            AppendDouble(unitValues, entry.unitValue);
        }
        // Amounts and unit values, eight bytes each, are split into two halves of kHalf entries;
        // concepts and quantities stay whole.
        row.amounts1 = amounts.left(kHalf * 8);
        row.amounts2 = amounts.mid(kHalf * 8);
        row.unitValues1 = unitValues.left(kHalf * 8);
        row.unitValues2 = unitValues.mid(kHalf * 8);
        rows.append(row);
    }
    return rows;
}

double DemoScaleTax(double taxableIncome)
{
    // Full year with no exclusion, the same bracket lookup the estimates use.
    return ScaleTax(taxableIncome, 0, 1);
}
