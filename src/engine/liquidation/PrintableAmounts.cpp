#include "engine/liquidation/PrintableAmounts.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "engine/liquidation/EmployeeLiquidation.h"

#include <cmath>

namespace {

// Where an amount of the page comes from, as the message names it.
struct NamedAmount {
    QString place;
    double value;
};

// The complementary amounts are columns of DATOSCOM of the same name.
std::vector<NamedAmount> ComplementaryAmounts(const EmployeeLiquidation& l)
{
    auto column = [](const char* name, double value) {
        return NamedAmount{QStringLiteral("la columna %1 de los datos complementarios").arg(QLatin1String(name)),
                           value};
    };
    return {column("NETO1", l.otherEmployer1Gross),
            column("NETO2", l.otherEmployer2Gross),
            column("NETO3", l.otherEmployer1PensionContributions),
            column("NETO4", l.otherEmployer2PensionContributions),
            column("IMPCM1", l.otherEmployer1HealthInsurance),
            column("IMPCM2", l.otherEmployer2HealthInsurance),
            column("IMPPS", l.nonTaxableRemuneration),
            column("IMPDGS1", l.otherEmployer1UnionFees),
            column("IMPDGS2", l.otherEmployer2UnionFees),
            column("IMPOD1", l.mandatoryDeductions),
            column("IMPOD2", l.unionDues),
            column("IMPOD3", l.mutualGuaranteeContributions),
            column("IMPDD1", l.pensionFundContributions),
            column("IMPDD2", l.workClothing),
            column("GVIAJANTES", l.travelExpenses),
            column("NOCORCONYUGE", l.spouseAllowanceNotApplicable),
            column("NOCORHIJOS", l.childrenAllowanceNotApplicable),
            column("NOCOROTROS", l.otherDependantsAllowanceNotApplicable)};
}

// What the computation made of them; an amount can leave the range even when
// every column is within it (a count of dependants read from a long code, a
// sum of large amounts).
std::vector<NamedAmount> ComputedAmounts(const EmployeeLiquidation& l)
{
    auto computed = [](const char* caption, double value) {
        return NamedAmount{QStringLiteral("el importe calculado \"%1\"").arg(QString::fromUtf8(caption)), value};
    };
    return {
        computed("Remuneración computable", l.computableRemuneration),
        computed("Remuneración bruta gravada", l.taxableGrossOwn),
        computed("Remuneración exenta", l.exemptRemuneration),
        computed("Aportes a fondos de jubilaciones", l.retirementContributions),
        computed("Aportes para obras sociales", l.healthContributions),
        computed("Primas de seguro para el caso de muerte", l.lifeInsuranceDeduction),
        computed("Gastos de sepelio", l.funeralExpensesDeduction),
        computed("Seguros de retiro", l.retirementInsuranceDeduction),
        computed("Gastos de corredores y viajantes de comercio", l.travelExpensesDeduction),
        computed("Otras deducciones", l.otherDeductions),
        computed("Intereses de créditos hipotecarios", l.mortgageInterestDeduction),
        computed("Tope de la ganancia no imponible", l.nonTaxableIncomeLimit),
        computed("Servicio doméstico", l.domesticServiceDeduction),
        computed("Alquileres", l.rentDeduction),
        computed("Cuotas médico asistenciales", l.medicalInsuranceDeduction),
        computed("Donaciones", l.donationsDeduction),
        computed("Honorarios por servicios médicos", l.medicalFeesDeduction),
        computed("Obra social y gastos médicos", l.healthAndMedicalTotal),
        computed("Total del rubro 2 - Deducciones", l.totalDeductions),
        computed("Ganancia neta", l.netIncome),
        computed("Ganancia no imponible", l.nonTaxableIncome),
        computed("Deducción especial", l.specialDeduction),
        computed("Cantidad de cónyuges", l.spouseCount),
        computed("Cantidad de hijos", l.childrenCount),
        computed("Cantidad de otras cargas", l.otherDependantsCount),
        computed("Cargas de familia: cónyuge", l.spouseDeduction),
        computed("Cargas de familia: hijos", l.childrenDeduction),
        computed("Cargas de familia: otras", l.otherDependantsDeduction),
        computed("Total deducciones art. 23", l.totalPersonalDeductions),
        computed("Remuneración sujeta a impuesto", l.taxableIncome),
        computed("Impuesto determinado", l.determinedTax),
        computed("Impuesto retenido", l.taxWithheld),
        computed("Pagos a cuenta", l.paymentsOnAccount),
        computed("Saldo a favor de la AFIP", l.balanceDueToAuthority),
        computed("Saldo a favor del beneficiario", l.balanceDueToEmployee),
    };
}

[[noreturn]] void Refuse(const EmployeeLiquidation& l, const QString& place, double value)
{
    const QString employee = l.employeeName.isEmpty()
                                 ? QStringLiteral("'%1'").arg(l.employeeCode.trimmed())
                                 : QStringLiteral("'%1' (%2)").arg(l.employeeCode.trimmed(), l.employeeName);
    QString text = QStringLiteral("El empleado %1 tiene en %2 ").arg(employee, place);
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
    return std::isfinite(amount) && std::fabs(RoundToCents(amount)) <= kLargestPrintableAmount;
}

QString UnprintableAmountReason(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("no es un número finito");
    if (!IsPrintableAmount(amount))
        return QStringLiteral("supera el máximo de 999999999999.99 que admite el formulario");
    return QString();
}

void CheckPrintableAmounts(const EmployeeLiquidation& liquidation)
{
    for (const SourceAmount& source : liquidation.sourceAmounts) {
        if (!IsPrintableAmount(source.value))
            Refuse(liquidation,
                   QStringLiteral("la columna %1%2")
                       .arg(source.column, source.withLiquidationInProgress
                                               ? QStringLiteral(" (con la liquidación en curso)")
                                               : QString()),
                   source.value);
    }
    for (const NamedAmount& amount : ComplementaryAmounts(liquidation)) {
        if (!IsPrintableAmount(amount.value))
            Refuse(liquidation, amount.place, amount.value);
    }
    for (const NamedAmount& amount : ComputedAmounts(liquidation)) {
        if (!IsPrintableAmount(amount.value))
            Refuse(liquidation, amount.place, amount.value);
    }
}
