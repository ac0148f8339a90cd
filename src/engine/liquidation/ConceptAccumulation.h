#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

class CompanySession;

constexpr int kConceptCount = 500;      // payroll concepts 0 to 499
constexpr int kWorkingValueCount = 200; // accumulator slots 0 to 199

// The payroll liquidation in progress of one employee, by concept number.
struct ConceptArrays {
    std::array<double, kConceptCount> conceptAmount{};
    std::array<float, kConceptCount> conceptQuantity{};
    std::array<double, kConceptCount> conceptUnitValue{};

    // Zeroes concepts 1 to 499 of the three arrays.
    void Clear();
};

// The employee's working copy of the VALORES accumulators: slots 49-65 hold
// VALORES49-65, slots 83-85 VALORES93-95, slots 166-185 VALORES101-120.
using WorkingValues = std::array<double, kWorkingValueCount>;

// One entry of a packed LIQUIDAC row.
struct PackedConceptEntry {
    int conceptNumber = 0;
    float quantity = 0;
    double amount = 0;
    double unitValue = 0;
};

// The entries of a packed row: concept numbers as little-endian 16-bit
// integers, quantities as little-endian IEEE singles, amounts and unit values
// as little-endian IEEE doubles (IMPORTES1+IMPORTES2, VALOR1+VALOR2 joined).
// Entries with concept 0 are left out. A CONCEPTOS string of odd length, a
// concept outside 0-499 or a column too short for an entry is an AppError
// that names the employee.
QList<PackedConceptEntry> DecodePackedConcepts(const QString& employeeCode, const QByteArray& concepts,
                                               const QByteArray& quantities, const QByteArray& amounts,
                                               const QByteArray& unitValues);

// Reads the employee's rows of LIQUIDAC (or LIQUIDAP when the payroll uses
// the one-row-per-concept variant) into the arrays. Returns the EMPLEADO of
// the last row read, empty when the employee has no liquidation in progress.
QString ReadLiquidationConcepts(CompanySession& company, const QString& employeeCode, ConceptArrays& arrays);

// Adds the liquidation into the accumulators by the fixed rules of the
// payroll: gross remuneration by the sign of each concept (QV011nnn), tax
// withheld, retirement and health-insurance contributions.
void AccumulateLiquidation(CompanySession& company, const std::array<double, kConceptCount>& conceptAmount,
                           WorkingValues& workingValues);

// Applies one row of an accumulator definition: the target slot and the line
// kind come from the key (after "QVAP1" + group), the items from the text.
void ApplyAccumulatorDefinitionRow(const QString& group, const QString& key, const QString& text,
                                   const std::array<double, kConceptCount>& conceptAmount,
                                   WorkingValues& workingValues);

// Applies the accumulator definitions of the group (TABLASS keys
// QVAP1 + group + nnnL) in key order. A blank group does nothing.
void ApplyAccumulatorDefinitions(CompanySession& company, const QString& group,
                                 const std::array<double, kConceptCount>& conceptAmount, WorkingValues& workingValues);
