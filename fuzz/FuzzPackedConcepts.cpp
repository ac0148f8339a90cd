// The decoding of the packed LIQUIDAC columns on any bytes: the entries or
// the error that names the employee (whatever the code holds, "%" signs
// included), never a read beyond a column.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "engine/liquidation/ConceptAccumulation.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const QString employeeCode = input.Latin1(input.Byte() % 8);
    // Four column lengths, then the columns one after the other.
    const size_t conceptsLength = input.Byte();
    const size_t quantitiesLength = input.Byte() * 2u;
    const size_t amountsLength = input.Byte() * 4u;
    const size_t unitValuesLength = input.Byte() * 4u;
    const QByteArray concepts = input.Bytes(conceptsLength);
    const QByteArray quantities = input.Bytes(quantitiesLength);
    const QByteArray amounts = input.Bytes(amountsLength);
    const QByteArray unitValues = input.Bytes(unitValuesLength);

    try {
        const QList<PackedConceptEntry> entries =
            DecodePackedConcepts(employeeCode, concepts, quantities, amounts, unitValues);
        if (entries.size() > concepts.size() / 2)
            std::abort();
        for (const PackedConceptEntry& entry : entries) {
            if (entry.conceptNumber <= 0 || entry.conceptNumber >= kConceptCount)
                std::abort();
        }
    } catch (const AppError& error) {
        if (!error.description.contains(QLatin1Char('\'') + employeeCode + QLatin1Char('\'')))
            std::abort();
    }
    return 0;
}
