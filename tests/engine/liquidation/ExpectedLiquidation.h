/*
 * Gives liquidation tests a partial expectation: ExpectedLiquidation names results of an
 * EmployeeLiquidation as optional values, and ExpectLiquidation compares only those that are set.
 * A test therefore states just the amounts it cares about. Each double field is paired with the
 * same-named member of EmployeeLiquidation in a table inside ExpectLiquidation. A field added to
 * the struct is compared only once it also appears in that table.
 */
#pragma once

#include "engine/liquidation/EmployeeLiquidation.h"

#include <optional>

#include <gtest/gtest.h>

// The amounts a test expects of a liquidation, named as the liquidation
// names them; an amount left out is not checked.
struct ExpectedLiquidation {
    // A ratio rather than an amount, so it is compared to within 1e-12, not to a millionth.
    std::optional<double> prorationFactor{};
    std::optional<double> computableRemuneration{};
    std::optional<double> taxableGrossOwn{};
    std::optional<double> retirementContributions{};
    std::optional<double> healthContributions{};
    std::optional<double> lifeInsuranceDeduction{};
    std::optional<double> funeralExpensesDeduction{};
    std::optional<double> retirementInsuranceDeduction{};
    std::optional<double> otherDeductions{};
    std::optional<double> mortgageInterestDeduction{};
    std::optional<double> nonTaxableIncomeLimit{};
    std::optional<double> domesticServiceDeduction{};
    std::optional<double> rentDeduction{};
    std::optional<double> medicalInsuranceDeduction{};
    std::optional<double> donationsDeduction{};
    std::optional<double> medicalFeesDeduction{};
    std::optional<double> healthAndMedicalTotal{};
    std::optional<double> totalDeductions{};
    std::optional<double> netIncome{};
    // Also a ratio, compared with the same tight factor tolerance as prorationFactor.
    std::optional<double> personalDeductionFactor{};
    std::optional<double> specialDeduction{};
    std::optional<double> nonTaxableIncome{};
    std::optional<double> spouseDeduction{};
    std::optional<double> childrenDeduction{};
    std::optional<double> otherDependantsDeduction{};
    std::optional<double> totalPersonalDeductions{};
    std::optional<double> taxableIncome{};
    // The one integer field; it is compared exactly, outside the table of doubles.
    std::optional<int> bracketNumber{};
    std::optional<double> determinedTax{};
    std::optional<double> taxWithheld{};
    std::optional<double> paymentsOnAccount{};
    std::optional<double> balanceDueToAuthority{};
    std::optional<double> balanceDueToEmployee{};
};

// Checks every amount the expectation names: amounts to a millionth, the
// factors to 1e-12, the bracket exactly.
inline void ExpectLiquidation(const EmployeeLiquidation& liquidation, const ExpectedLiquidation& expected)
{
    // A millionth leaves room for floating-point noise in sums and still catches any error of a
    // cent.
    constexpr double amountTolerance = 1e-6;
    constexpr double factorTolerance = 1e-12;
    // The table holds a reference to each optional, not a copy. The table lives only inside this
    // call, so the references stay valid.
    const struct {
        const char* name;
        double actual;
        const std::optional<double>& wanted;
        double tolerance;
    } checks[] = {
        {"prorationFactor", liquidation.prorationFactor, expected.prorationFactor, factorTolerance},
        {"computableRemuneration", liquidation.computableRemuneration, expected.computableRemuneration,
         amountTolerance},
        {"taxableGrossOwn", liquidation.taxableGrossOwn, expected.taxableGrossOwn, amountTolerance},
        {"retirementContributions", liquidation.retirementContributions, expected.retirementContributions,
         amountTolerance},
        {"healthContributions", liquidation.healthContributions, expected.healthContributions, amountTolerance},
        {"lifeInsuranceDeduction", liquidation.lifeInsuranceDeduction, expected.lifeInsuranceDeduction,
         amountTolerance},
        {"funeralExpensesDeduction", liquidation.funeralExpensesDeduction, expected.funeralExpensesDeduction,
         amountTolerance},
        {"retirementInsuranceDeduction", liquidation.retirementInsuranceDeduction,
         expected.retirementInsuranceDeduction, amountTolerance},
        {"otherDeductions", liquidation.otherDeductions, expected.otherDeductions, amountTolerance},
        {"mortgageInterestDeduction", liquidation.mortgageInterestDeduction, expected.mortgageInterestDeduction,
         amountTolerance},
        {"nonTaxableIncomeLimit", liquidation.nonTaxableIncomeLimit, expected.nonTaxableIncomeLimit, amountTolerance},
        {"domesticServiceDeduction", liquidation.domesticServiceDeduction, expected.domesticServiceDeduction,
         amountTolerance},
        {"rentDeduction", liquidation.rentDeduction, expected.rentDeduction, amountTolerance},
        {"medicalInsuranceDeduction", liquidation.medicalInsuranceDeduction, expected.medicalInsuranceDeduction,
         amountTolerance},
        {"donationsDeduction", liquidation.donationsDeduction, expected.donationsDeduction, amountTolerance},
        {"medicalFeesDeduction", liquidation.medicalFeesDeduction, expected.medicalFeesDeduction, amountTolerance},
        {"healthAndMedicalTotal", liquidation.healthAndMedicalTotal, expected.healthAndMedicalTotal, amountTolerance},
        {"totalDeductions", liquidation.totalDeductions, expected.totalDeductions, amountTolerance},
        {"netIncome", liquidation.netIncome, expected.netIncome, amountTolerance},
        {"personalDeductionFactor", liquidation.personalDeductionFactor, expected.personalDeductionFactor,
         factorTolerance},
        {"specialDeduction", liquidation.specialDeduction, expected.specialDeduction, amountTolerance},
        {"nonTaxableIncome", liquidation.nonTaxableIncome, expected.nonTaxableIncome, amountTolerance},
        {"spouseDeduction", liquidation.spouseDeduction, expected.spouseDeduction, amountTolerance},
        {"childrenDeduction", liquidation.childrenDeduction, expected.childrenDeduction, amountTolerance},
        {"otherDependantsDeduction", liquidation.otherDependantsDeduction, expected.otherDependantsDeduction,
         amountTolerance},
        {"totalPersonalDeductions", liquidation.totalPersonalDeductions, expected.totalPersonalDeductions,
         amountTolerance},
        {"taxableIncome", liquidation.taxableIncome, expected.taxableIncome, amountTolerance},
        {"determinedTax", liquidation.determinedTax, expected.determinedTax, amountTolerance},
        {"taxWithheld", liquidation.taxWithheld, expected.taxWithheld, amountTolerance},
        {"paymentsOnAccount", liquidation.paymentsOnAccount, expected.paymentsOnAccount, amountTolerance},
        {"balanceDueToAuthority", liquidation.balanceDueToAuthority, expected.balanceDueToAuthority, amountTolerance},
        {"balanceDueToEmployee", liquidation.balanceDueToEmployee, expected.balanceDueToEmployee, amountTolerance},
    };
    for (const auto& check : checks) {
        if (check.wanted) {
            // The field name is streamed into the failure message, so a failure says which amount
            // is off; EXPECT_NEAR lets the remaining checks still run.
            EXPECT_NEAR(check.actual, *check.wanted, check.tolerance) << check.name;
        }
    }
    // Checked separately because it is an int: exact equality, no tolerance.
    if (expected.bracketNumber) {
        EXPECT_EQ(liquidation.bracketNumber, *expected.bracketNumber);
    }
}
