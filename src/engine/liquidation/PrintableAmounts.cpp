/*
 * Checks that every amount a certificate page prints can be printed, and stops with an Overflow
 * AppError at the first one that cannot. The amounts are checked in a fixed order: the payroll
 * source amounts, then the working copies of the complementary data, then the computed figures. An
 * amount is printable when it is finite and its absolute value, rounded to cents, is within
 * kLargestPrintableAmount. The error message names the employee, where the amount came from and
 * why it cannot be printed, so the user can correct that datum.
 */
#include "engine/liquidation/PrintableAmounts.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "engine/liquidation/EmployeeLiquidation.h"

#include <cmath>

namespace {

// Where an amount of the page comes from, as the message names it.
struct NamedAmount {
    // A Spanish phrase that completes "tiene en ..." in the message built by Refuse.
    QString place;
    double value;
};

// The complementary amounts are columns of DATOSCOM of the same name.
std::vector<NamedAmount> ComplementaryAmounts(const EmployeeLiquidation& liquidation)
{
    auto column = [](const char* name, double value) {
        return NamedAmount{QStringLiteral("la columna %1 de los datos complementarios").arg(QLatin1String(name)),
                           value};
    };
    // The order here decides which complementary column is reported when several are out of range.
    return {column("NETO1", liquidation.otherEmployer1Gross),
            column("NETO2", liquidation.otherEmployer2Gross),
            column("NETO3", liquidation.otherEmployer1PensionContributions),
            column("NETO4", liquidation.otherEmployer2PensionContributions),
            column("IMPCM1", liquidation.otherEmployer1HealthInsurance),
            column("IMPCM2", liquidation.otherEmployer2HealthInsurance),
            column("IMPPS", liquidation.nonTaxableRemuneration),
            column("IMPDGS1", liquidation.otherEmployer1UnionFees),
            column("IMPDGS2", liquidation.otherEmployer2UnionFees),
            column("IMPOD1", liquidation.mandatoryDeductions),
            column("IMPOD2", liquidation.unionDues),
            column("IMPOD3", liquidation.mutualGuaranteeContributions),
            column("IMPDD1", liquidation.pensionFundContributions),
            column("IMPDD2", liquidation.workClothing),
            column("GVIAJANTES", liquidation.travelExpenses),
            column("NOCORCONYUGE", liquidation.spouseAllowanceNotApplicable),
            column("NOCORHIJOS", liquidation.childrenAllowanceNotApplicable),
            column("NOCOROTROS", liquidation.otherDependantsAllowanceNotApplicable)};
}

// What the computation made of them; an amount can leave the range even when
// every column is within it (a count of dependants read from a long code, a
// sum of large amounts).
std::vector<NamedAmount> ComputedAmounts(const EmployeeLiquidation& liquidation)
{
    // The captions hold accented letters, so they are decoded as UTF-8 rather than Latin-1.
    auto computed = [](const char* caption, double value) {
        return NamedAmount{QStringLiteral("el importe calculado \"%1\"").arg(QString::fromUtf8(caption)), value};
    };
    return {
        computed("Remuneración computable", liquidation.computableRemuneration),
        computed("Remuneración bruta gravada", liquidation.taxableGrossOwn),
        computed("Remuneración exenta", liquidation.exemptRemuneration),
        computed("Aportes a fondos de jubilaciones", liquidation.retirementContributions),
        computed("Aportes para obras sociales", liquidation.healthContributions),
        computed("Primas de seguro para el caso de muerte", liquidation.lifeInsuranceDeduction),
        computed("Gastos de sepelio", liquidation.funeralExpensesDeduction),
        computed("Seguros de retiro", liquidation.retirementInsuranceDeduction),
        computed("Gastos de corredores y viajantes de comercio", liquidation.travelExpensesDeduction),
        computed("Otras deducciones", liquidation.otherDeductions),
        computed("Intereses de créditos hipotecarios", liquidation.mortgageInterestDeduction),
        computed("Tope de la ganancia no imponible", liquidation.nonTaxableIncomeLimit),
        computed("Servicio doméstico", liquidation.domesticServiceDeduction),
        computed("Alquileres", liquidation.rentDeduction),
        computed("Cuotas médico asistenciales", liquidation.medicalInsuranceDeduction),
        computed("Donaciones", liquidation.donationsDeduction),
        computed("Honorarios por servicios médicos", liquidation.medicalFeesDeduction),
        computed("Obra social y gastos médicos", liquidation.healthAndMedicalTotal),
        computed("Total del rubro 2 - Deducciones", liquidation.totalDeductions),
        computed("Ganancia neta", liquidation.netIncome),
        computed("Ganancia no imponible", liquidation.nonTaxableIncome),
        computed("Deducción especial", liquidation.specialDeduction),
        computed("Cantidad de cónyuges", liquidation.spouseCount),
        computed("Cantidad de hijos", liquidation.childrenCount),
        computed("Cantidad de otras cargas", liquidation.otherDependantsCount),
        computed("Cargas de familia: cónyuge", liquidation.spouseDeduction),
        computed("Cargas de familia: hijos", liquidation.childrenDeduction),
        computed("Cargas de familia: otras", liquidation.otherDependantsDeduction),
        computed("Total deducciones art. 23", liquidation.totalPersonalDeductions),
        computed("Remuneración sujeta a impuesto", liquidation.taxableIncome),
        computed("Impuesto determinado", liquidation.determinedTax),
        computed("Impuesto retenido", liquidation.taxWithheld),
        computed("Pagos a cuenta", liquidation.paymentsOnAccount),
        computed("Saldo a favor de la AFIP", liquidation.balanceDueToAuthority),
        computed("Saldo a favor del beneficiario", liquidation.balanceDueToEmployee),
    };
}

// Never returns: it builds the whole message and throws, so each caller's loop ends at the first
// unprintable amount.
[[noreturn]] void Refuse(const EmployeeLiquidation& liquidation, const QString& place, double value)
{
    // The code is trimmed before quoting, and the name is added in parentheses only when it is not
    // empty.
    const QString employee =
        liquidation.employeeName.isEmpty()
            ? QStringLiteral("'%1'").arg(liquidation.employeeCode.trimmed())
            : QStringLiteral("'%1' (%2)").arg(liquidation.employeeCode.trimmed(), liquidation.employeeName);
    QString text = QStringLiteral("El empleado %1 tiene en %2 ").arg(employee, place);
    // A finite amount is shown with 15 significant digits, so 1.5e12 prints as "1500000000000"
    // rather than in exponent form. NaN and infinity are described without a figure.
    if (std::isfinite(value))
        text += QStringLiteral("el importe %1, que %2.")
                    .arg(QString::number(value, 'g', 15), UnprintableAmountReason(value));
    else
        text += QStringLiteral("un importe que %1.").arg(UnprintableAmountReason(value));
    text += QStringLiteral(" Corrija el dato antes de imprimir el formulario.");
    throw AppError(ErrorNumber::Overflow, text);
}

} // namespace

bool IsPrintableAmount(double amount)
{
    // Rounding to cents comes before the comparison, so an amount a fraction of a cent over the
    // limit that rounds down to it still passes. NaN and infinities fail the isfinite test first.
    return std::isfinite(amount) && std::fabs(RoundToCents(amount)) <= kLargestPrintableAmount;
}

QString UnprintableAmountReason(double amount)
{
    // Non-finite amounts are told apart from amounts that are too large. For a printable amount
    // the reason is empty, and Refuse only asks for it on unprintable ones.
    if (!std::isfinite(amount))
        return QStringLiteral("no es un número finito");
    if (!IsPrintableAmount(amount))
        return QStringLiteral("supera el máximo de 999999999999.99 que admite el formulario");
    return QString();
}

void CheckPrintableAmounts(const EmployeeLiquidation& liquidation)
{
    // Source amounts are named by their VALORES column, with a note when the liquidation in
    // progress was added to the value.
    for (const SourceAmount& source : liquidation.sourceAmounts) {
        if (!IsPrintableAmount(source.value))
            Refuse(liquidation,
                   QStringLiteral("la columna %1%2")
                       .arg(source.column, source.withLiquidationInProgress
                                               ? QStringLiteral(" (con la liquidación en curso)")
                                               : QString()),
                   source.value);
    }
    // Each complementary working copy is checked, including the family amounts filled in from the
    // payroll.
    for (const NamedAmount& amount : ComplementaryAmounts(liquidation)) {
        if (!IsPrintableAmount(amount.value))
            Refuse(liquidation, amount.place, amount.value);
    }
    // Computed amounts are checked last, because a sum or a dependant count can leave the range
    // even when every input is within it.
    for (const NamedAmount& amount : ComputedAmounts(liquidation)) {
        if (!IsPrintableAmount(amount.value))
            Refuse(liquidation, amount.place, amount.value);
    }
}
