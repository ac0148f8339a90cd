#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The employees of the demo payroll (EMPLEADO, VALORES, LIQUIDAC/LIQUIDAP,
// DATOSCOM) for fiscal year 2015, with 2014 in the previous-year columns.
//
// Employee n is always the same person: everything about it comes from a
// fixed seed and n, so a company of 40 and one of 100,000 share their first
// 40 employees. The employees cycle through a table of 40 situations (part-
// year hires, terminations, tax categories 1, 2 and 6, other employers,
// family charges, liquidations in progress, ...) so that every run of the
// certificate meets each of them.

// One entry of the liquidation in progress.
struct DemoLiquidationEntry {
    int conceptNumber = 0;
    float quantity = 0;
    double amount = 0;
    double unitValue = 0;
};

// One DATOSCOM row.
struct DemoComplementary {
    qint16 ea = 0;                    // 0 current fiscal year, -1 previous
    QString taxOffice;                // DEPINSEMP
    double notReached = 0;            // IMPPS
    double notApplicableSpouse = 0;   // NOCORCONYUGE
    double notApplicableChildren = 0; // NOCORHIJOS
    double notApplicableOthers = 0;   // NOCOROTROS
    QString employer1, cuit1;
    double gross1 = 0, retirement1 = 0, health1 = 0, unionFees1 = 0; // NETO1 NETO3 IMPCM1 IMPDGS1
    QString employer2, cuit2;
    double gross2 = 0, retirement2 = 0, health2 = 0, unionFees2 = 0; // NETO2 NETO4 IMPCM2 IMPDGS2
    double lawDeductions = 0;                                        // IMPOD1
    double unionDeductions = 0;                                      // IMPOD2
    double guaranteeSociety = 0;                                     // IMPOD3
    double travelExpenses = 0;                                       // GVIAJANTES
    double complementaryFunds = 0;                                   // IMPDD1
    double workClothes = 0;                                          // IMPDD2
};

// The fixed descriptions the editor writes beside the six other deductions.
inline constexpr const char* kDemoLawDeductionsText = "Descuentos obligatorios establecidos por ley";
inline constexpr const char* kDemoUnionDeductionsText = "Otras Deducciones / Cuota Sindical";
inline constexpr const char* kDemoGuaranteeSocietyText = "Aportes a Soc. Garantía Recíproca";
inline constexpr const char* kDemoTravelExpensesText = "Gastos Estimativos para corredores y viajantes";
inline constexpr const char* kDemoComplementaryFundsText = "Aportes Cajas Complem./Fdos Compens. Previsionales";
inline constexpr const char* kDemoWorkClothesText = "Indumentaria/Equipamiento Uso Exclusivo Oblig.";

struct DemoEmployee {
    QString code;
    QString name;
    QString street, streetNumber, floor, apartment, locality, postalCode, province;
    QString cuil;
    QDate hired;
    QDate terminated;   // null while employed
    QString monthlyTax; // GCIASMES "S" or "N"
    QString category;   // CATGCIAS
    QString subcategory;
    QString additional; // ADICIONAL: family charges at 9-10 and 19-22
    QString condition;  // "0" terminated
    // VALORES1-VALORES120 at their own numbers; index 0 unused.
    std::array<double, 121> values{};
    QList<DemoComplementary> complementary;
    QList<DemoLiquidationEntry> liquidation; // empty: none in progress
};

// Digits of the employee codes of a payroll of that size (at least 4).
int DemoCodeWidth(int employeeCount);

// Employee number index (0-based).
DemoEmployee MakeDemoEmployee(int index, int codeWidth);

// The situations cycle with this period.
inline constexpr int kDemoSituationCount = 40;

// Packed rows of LIQUIDAC: each row holds a fixed number of entries, unused
// entries being zero (concept 0 is empty). Concepts are 16-bit little-endian
// integers, quantities 32-bit IEEE floats, amounts and unit values 64-bit
// IEEE doubles, little-endian; the amounts and unit values are split in two
// columns of half the entries each.
inline constexpr int kDemoEntriesPerLiquidationRow = 20;

struct PackedLiquidationRow {
    int record = 1;
    QString continuation; // "S" when another row follows
    QByteArray concepts;
    QByteArray quantities;
    QByteArray amounts1, amounts2;
    QByteArray unitValues1, unitValues2;
};

QList<PackedLiquidationRow> PackLiquidation(const QList<DemoLiquidationEntry>& entries);

// The art. 90 tax of an annual taxable income by the demo scale.
double DemoScaleTax(double taxableIncome);
