/*
 * Holds the figures of one employee's certificate: the identifying and address texts, two factors,
 * working copies of the complementary amounts, the deductions, income, tax and balance results,
 * and VALORES114 for the F.1357 export. Nothing here computes a value; every number starts at
 * zero, so a field a page never fills reads as 0.
 */
#pragma once

#include <QString>

// The amounts of one employee's certificate, recomputed for every page.
struct EmployeeLiquidation {
    // Identifying and address texts of the employee, kept as text; the hire and termination dates
    // are held as already formatted strings, not as dates.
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
    // Factors applied elsewhere to the amounts; 0 until set, so a product with either stays 0 if
    // it is never filled.
    double prorationFactor = 0;
    double deductionIncreaseFactor = 0;

    // Working copies of the complementary amounts (0 when absent).
    double NETO1 = 0;
    double NETO2 = 0;
    double NETO3 = 0;
    double NETO4 = 0;
    double IMPCM1 = 0;
    double IMPCM2 = 0;
    double IMPPS = 0;
    double IMPDGS1 = 0;
    double IMPDGS2 = 0;
    double IMPOD1 = 0;
    double IMPOD2 = 0;
    double IMPOD3 = 0;
    double IMPDD1 = 0;
    double IMPDD2 = 0;
    double GVIAJANTES = 0;
    double NOCORCONYUGE = 0;
    double NOCORHIJOS = 0;
    double NOCOROTROS = 0;

    // Results of the certificate's computation, from remuneration through deductions and taxable
    // income to the two balances.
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
    // The only whole-number result: a count of the bracket, not an amount, so it is an int while
    // the rest are doubles.
    int bracketNumber = 0;
    double determinedTax = 0;
    double taxWithheld = 0;
    double paymentsOnAccount = 0;
    // Two separate balances, one owed to the authority and one owed to the employee, each kept as
    // its own field.
    double balanceDueToAuthority = 0;
    double balanceDueToEmployee = 0;

    // VALORES114 of the employee, which record 03 of the F.1357 export takes
    // in both fiscal-year modes.
    double valores114 = 0;
};
