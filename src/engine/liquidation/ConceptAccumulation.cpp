/*
 * Loads an employee's current liquidation into per-concept arrays and sums those arrays into the
 * working values the certificate reads. ReadLiquidationConcepts reads either LIQUIDAP, one concept
 * per row, or LIQUIDAC, whose byte columns DecodePackedConcepts splits into entries: a
 * little-endian 16-bit concept number, a 4-byte float quantity and 8-byte doubles for amount and
 * unit value. Each entry overwrites its concept's slot. AccumulateLiquidation adds concept amounts
 * into fixed slots of workingValues, with each concept's sign taken from its QV011 parameter, and
 * ApplyAccumulatorDefinitions adds a group's TABLASS definitions into further slots. Each sum is
 * rounded to cents after every addition.
 */
#include "engine/liquidation/ConceptAccumulation.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/liquidation/ColumnValues.h"
#include "engine/parameters/CompanySession.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Run-time error of an index beyond the bounds of an array.
constexpr qint32 kSubscriptOutOfRange = 9;

// Bytes are taken from the last to the first, so the byte at offset ends lowest: 0x34 then 0x12
// give 0x1234. Callers check the length first with CheckEntryBytes or by the loop bound.
quint64 LittleEndianBytes(const QByteArray& bytes, qsizetype offset, int size)
{
    quint64 value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + k));
    return value;
}

qint16 Int16At(const QByteArray& bytes, qsizetype offset)
{
    // The narrowing through quint16 keeps the sign of the two bytes: FF FF gives -1, which
    // CheckConceptNumber then refuses.
    return static_cast<qint16>(static_cast<quint16>(LittleEndianBytes(bytes, offset, 2)));
}

float SingleAt(const QByteArray& bytes, qsizetype offset)
{
    const auto raw = static_cast<quint32>(LittleEndianBytes(bytes, offset, 4));
    float value;
    // The integer already holds the bytes in numeric order, so copying its bits gives the float
    // the bytes encode.
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

double DoubleAt(const QByteArray& bytes, qsizetype offset)
{
    const quint64 raw = LittleEndianBytes(bytes, offset, 8);
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// A quantity kept in single precision, as the packed records keep it. One
// beyond that range becomes an infinite quantity instead of an undefined
// conversion; no amount of the certificate is computed from quantities.
float SingleQuantity(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // For example 1e40 gives +infinity; a NaN or an infinity passes unchanged to the cast.
    if (std::isfinite(value) && std::fabs(value) > largest)
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The messages below put texts of the payroll data (an employee code, a
// TABLASS key) into their templates with one multi-argument arg(): a chained
// arg() would read a "%1" inside such a text as a place of its own.
void CheckConceptNumber(const QString& employeeCode, int conceptNumber)
{
    // Zero passes this check; DecodePackedConcepts skips zero before it gets here,
    // ReadPerConceptRow does not.
    if (conceptNumber < 0 || conceptNumber >= kConceptCount)
        throw AppError(kSubscriptOutOfRange,
                       QStringLiteral("La liquidación en curso del empleado '%1' contiene el concepto %2, fuera "
                                      "del rango 0 a 499.")
                           .arg(employeeCode, QString::number(conceptNumber)));
}

void CheckEntryBytes(const QString& employeeCode, const QByteArray& bytes, const char* column, qsizetype offset,
                     int size, qsizetype entry, int conceptNumber)
{
    // Entry i needs bytes offset to offset+size-1: the third amount (i = 2) needs at least 24
    // bytes.
    if (offset + size > bytes.size())
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("La liquidación en curso del empleado '%1' no tiene en %2 los %3 bytes de la "
                                      "entrada %4 (concepto %5): la columna tiene %6 bytes.")
                           .arg(employeeCode, QLatin1String(column), QString::number(size), QString::number(entry),
                                QString::number(conceptNumber), QString::number(bytes.size())));
}

void StoreEntry(const PackedConceptEntry& entry, ConceptArrays& arrays)
{
    // When a concept appears twice, the last entry read wins.
    const auto c = static_cast<size_t>(entry.conceptNumber);
    arrays.conceptQuantity[c] = entry.quantity;
    arrays.conceptAmount[c] = entry.amount;
    arrays.conceptUnitValue[c] = entry.unitValue;
}

void ReadPackedRow(const ResultRow& row, const QString& employeeCode, ConceptArrays& arrays)
{
    const QByteArray concepts = ReadByteColumn(row, QStringLiteral("CONCEPTOS"));
    const QByteArray quantities = ReadByteColumn(row, QStringLiteral("CANTIDADES"));
    // The two halves are joined, so the amount of entry i sits at 8*i across both: with 800 bytes
    // in IMPORTES1, entry 101 starts IMPORTES2.
    const QByteArray amounts =
        ReadByteColumn(row, QStringLiteral("IMPORTES1")) + ReadByteColumn(row, QStringLiteral("IMPORTES2"));
    const QByteArray unitValues =
        ReadByteColumn(row, QStringLiteral("VALOR1")) + ReadByteColumn(row, QStringLiteral("VALOR2"));
    for (const PackedConceptEntry& entry :
         DecodePackedConcepts(employeeCode, concepts, quantities, amounts, unitValues))
        StoreEntry(entry, arrays);
}

void ReadPerConceptRow(CompanySession& company, const ResultRow& row, const QString& employeeCode,
                       ConceptArrays& arrays)
{
    // CONCEPTO is read as text and its leading number rounded half to even, so "012" gives concept
    // 12.
    const int conceptNumber = RoundHalfEven(LeadingNumber(row.Value(QStringLiteral("CONCEPTO")).toString()));
    CheckConceptNumber(employeeCode, conceptNumber);
    PackedConceptEntry entry;
    entry.conceptNumber = conceptNumber;
    // The quantity goes through SingleQuantity so it holds the same precision as a packed
    // quantity; a null reads as 0.
    entry.quantity = SingleQuantity(ReadAmountColumnOrZero(row, QStringLiteral("CANTIDAD"), company.regional));
    entry.unitValue = ReadAmountColumnOrZero(row, QStringLiteral("VALOR"), company.regional);
    entry.amount = ReadAmountColumnOrZero(row, QStringLiteral("IMPORTE"), company.regional);
    StoreEntry(entry, arrays);
}

// Sign of a concept in the gross remuneration: character 27 of its QV011 key.
int ConceptSign(CompanySession& company, int conceptNumber)
{
    // The key is QV011 followed by the concept in three zero-padded digits (concept 7 gives
    // QV011007). Position 26 counted from 0 is the 27th character; any other character, or a
    // shorter text, gives 0, and the concept then adds nothing.
    const QString text = ReadParameter(company, QStringLiteral("QV011%1").arg(conceptNumber, 3, 10, QLatin1Char('0')));
    const QString sign = text.mid(26, 1);
    if (sign == QLatin1String("+"))
        return 1;
    if (sign == QLatin1String("-"))
        return -1;
    return 0;
}

} // namespace

void ConceptArrays::Clear()
{
    // Slot 0 is left as it is.
    for (size_t c = 1; c < kConceptCount; ++c) {
        conceptAmount[c] = 0;
        conceptQuantity[c] = 0;
        conceptUnitValue[c] = 0;
    }
}

QList<PackedConceptEntry> DecodePackedConcepts(const QString& employeeCode, const QByteArray& concepts,
                                               const QByteArray& quantities, const QByteArray& amounts,
                                               const QByteArray& unitValues)
{
    // Every concept number takes two bytes, so an odd size cannot be split.
    if (concepts.size() % 2 != 0)
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("La liquidación en curso del empleado '%1' tiene %2 bytes en CONCEPTOS, "
                                      "que no es un número par: el registro está dañado.")
                           .arg(employeeCode, QString::number(concepts.size())));
    QList<PackedConceptEntry> entries;
    const qsizetype count = concepts.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const int conceptNumber = Int16At(concepts, 2 * i);
        // Zero marks an unused entry; its index still counts in the offsets of the other columns.
        if (conceptNumber == 0)
            continue;
        CheckConceptNumber(employeeCode, conceptNumber);
        // The entry number in the message counts from 1.
        CheckEntryBytes(employeeCode, quantities, "CANTIDADES", 4 * i, 4, i + 1, conceptNumber);
        CheckEntryBytes(employeeCode, amounts, "IMPORTES1/IMPORTES2", 8 * i, 8, i + 1, conceptNumber);
        CheckEntryBytes(employeeCode, unitValues, "VALOR1/VALOR2", 8 * i, 8, i + 1, conceptNumber);
        PackedConceptEntry entry;
        entry.conceptNumber = conceptNumber;
        entry.quantity = SingleAt(quantities, 4 * i);
        entry.amount = DoubleAt(amounts, 8 * i);
        entry.unitValue = DoubleAt(unitValues, 8 * i);
        entries.append(entry);
    }
    return entries;
}

QString ReadLiquidationConcepts(CompanySession& company, const QString& employeeCode, ConceptArrays& arrays)
{
    // Only "P" selects the one-concept-per-row table; any other value reads the packed one.
    const bool perConcept = company.generalParameters.payrollTableVariant == QLatin1String("P");
    const QString table = perConcept ? QStringLiteral("LIQUIDAP") : QStringLiteral("LIQUIDAC");
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE EMPLEADO = ?").arg(table);
    const QVariantList code{employeeCode};
    QString found;
    ResultSet rows;
    // Every matching row is applied in turn. When nothing opens, found stays empty.
    if (OpenRecordset(company, rows, sql, code, company.payrollDatabase)) {
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            // found is the code as the table stores it, taken from the last row read.
            found = rows.Text(QStringLiteral("EMPLEADO"));
            if (perConcept)
                ReadPerConceptRow(company, rows.CurrentRow(), employeeCode, arrays);
            else
                ReadPackedRow(rows.CurrentRow(), employeeCode, arrays);
        }
    }
    CloseRecordset(rows);
    return found;
}

void AccumulateLiquidation(CompanySession& company, const std::array<double, kConceptCount>& conceptAmount,
                           WorkingValues& workingValues)
{
    double lowConcepts = 0;
    double highConcepts = 0;
    // Concepts 1-199 and 200-329 are summed separately, each rounded at every step, then both are
    // added into slot 49; concepts from 330 on are left out of this sum.
    for (int i = 1; i <= 329; ++i) {
        const double amount = conceptAmount[static_cast<size_t>(i)];
        if (amount == 0)
            continue;
        // One parameter read for each nonzero concept; a sign of 0 drops the concept from the sum.
        const int sign = ConceptSign(company, i);
        double& total = i <= 199 ? lowConcepts : highConcepts;
        total = RoundToCents(total + amount * sign);
    }
    workingValues[49] = RoundToCents(workingValues[49] + lowConcepts + highConcepts);

    // The installation code KOLP takes the withheld amount from concept 497, any other code from
    // 348.
    const int withheldConcept = company.generalParameters.installationCode == QLatin1String("KOLP") ? 497 : 348;
    workingValues[51] = RoundToCents(workingValues[51] + conceptAmount[static_cast<size_t>(withheldConcept)]);
    // Concepts 330, 331 and 334 go to slot 50, and 333 and 336 to slot 64.
    workingValues[50] = RoundToCents(workingValues[50] + conceptAmount[330] + conceptAmount[331] + conceptAmount[334]);
    workingValues[64] = RoundToCents(workingValues[64] + conceptAmount[333] + conceptAmount[336]);

    const QString text = ReadParameter(company, QStringLiteral("QV12199"));
    double healthConcepts = 0;
    for (int k = 0; k < 5; ++k) {
        // Five three-character fields, from FieldAt(31, 33) for k = 0 up to FieldAt(43, 45) for k
        // = 4. A blank field reads as 0 and, like any number outside 1 to kConceptCount-1, is
        // skipped.
        const int conceptNumber = RoundHalfEven(LeadingNumber(FieldAt(text, 31 + 3 * k, 33 + 3 * k)));
        if (conceptNumber > 0 && conceptNumber < kConceptCount)
            healthConcepts = RoundToCents(healthConcepts + conceptAmount[static_cast<size_t>(conceptNumber)]);
    }
    // Slot 64 is rounded once more with the health concepts added on top of 333 and 336.
    workingValues[64] = RoundToCents(healthConcepts + workingValues[64]);
}

namespace {

// One item of an accumulator definition: a sign and a range of concepts or
// of accumulators.
struct DefinitionItem {
    // -1 for "-", 1 for "+", 0 for any other sign character; an item with 0 is still walked but
    // adds nothing.
    int sign = 0;
    // True: the range reads conceptAmount; false: it reads workingValues.
    bool fromConcepts = true;
    int first = 0;
    int last = 0;
};

// An item of 7 characters: the sign, then the first and last of the range.
// A range of concepts is of digits (beyond 499 it reads as 000); "A" and "B"
// start ranges of the accumulators 0xx and 1xx. Nothing for an item without
// a sign or a start.
std::optional<DefinitionItem> ParseDefinitionItem(const QString& item)
{
    // Character 0 is the sign, characters 1-3 the start of the range and 4-6 its end.
    const QString signText = item.left(1);
    QString from = item.mid(1, 3);
    QString to = item.mid(4, 3);
    if (signText.trimmed().isEmpty() || from.trimmed().isEmpty())
        return std::nullopt;
    // Compared as text: a blank end or an end below the start makes a one-element range, so "+010"
    // gives 10 to 10.
    if (to < from)
        to = from;
    const QChar kind = from.at(0);
    DefinitionItem parsed;
    parsed.sign = signText == QLatin1String("-") ? -1 : signText == QLatin1String("+") ? 1 : 0;
    // The letter is replaced by a digit in both ends, whatever the end's first character was:
    // "+A05A09" reads accumulators 5 to 9, and "+B05B09" reads 105 to 109.
    if (kind == QLatin1Char('A')) {
        from = QLatin1Char('0') + from.mid(1);
        to = QLatin1Char('0') + to.mid(1);
    } else if (kind == QLatin1Char('B')) {
        from = QLatin1Char('1') + from.mid(1);
        to = QLatin1Char('1') + to.mid(1);
    } else {
        // This runs after the order check, so "+490600" becomes 490 to 0 and its loop never runs.
        if (LeadingNumber(from) > 499)
            from = QStringLiteral("000");
        if (LeadingNumber(to) > 499)
            to = QStringLiteral("000");
    }
    parsed.first = RoundHalfEven(LeadingNumber(from));
    parsed.last = RoundHalfEven(LeadingNumber(to));
    // Any start character below 'A', such as a digit, makes a concept range.
    parsed.fromConcepts = kind < QLatin1Char('A');
    return parsed;
}

// Adds the item's range to the target, read after every addition: a range
// that holds the target accumulator itself sees its running sum.
void AddDefinitionItem(const DefinitionItem& item, const QString& key,
                       const std::array<double, kConceptCount>& conceptAmount, WorkingValues& workingValues,
                       double& targetValue)
{
    for (int j = item.first; j <= item.last; ++j) {
        // Indices beyond 499 for concepts or 163 for accumulators are skipped without an error;
        // only a negative index throws.
        if (j > (item.fromConcepts ? 499 : 163))
            continue;
        if (j < 0)
            throw AppError(kSubscriptOutOfRange,
                           QStringLiteral("La definición de acumulador %1 nombra %2 %3, fuera de rango.")
                               .arg(key.trimmed(),
                                    item.fromConcepts ? QStringLiteral("el concepto") : QStringLiteral("el acumulador"),
                                    QString::number(j)));
        // The source is read at each step: with target 10 holding 5, the item "+A10A10" reads the
        // running sum and leaves 10.
        const double source =
            item.fromConcepts ? conceptAmount[static_cast<size_t>(j)] : workingValues[static_cast<size_t>(j)];
        targetValue = RoundToCents(targetValue + source * item.sign);
    }
}

} // namespace

void ApplyAccumulatorDefinitionRow(const QString& group, const QString& key, const QString& text,
                                   const std::array<double, kConceptCount>& conceptAmount, WorkingValues& workingValues)
{
    // "QVAP1" is five characters, so the target's three digits follow the group in the key and the
    // flag follows them.
    const qsizetype prefixLength = 5 + group.size();
    int target = RoundHalfEven(LeadingNumber(key.mid(prefixLength, 3)));
    // Targets outside the accumulators the payroll keeps go to slot 0,
    // which no amount of the certificate reads.
    if (target < 6 || target > 163)
        target = 0;
    double& targetValue = workingValues[static_cast<size_t>(target)];
    // The text is padded or cut to exactly 100 characters, so the fixed positions below always
    // exist.
    const QString padded = QString(text + QString(100, QLatin1Char(' '))).left(100);

    QString items;
    // With flag "0", an "M" at position 17 resets the target before adding, and the items are 70
    // characters from 19, ten items; otherwise the items are the first 84 characters, twelve
    // items.
    if (key.mid(prefixLength + 3, 1) == QLatin1String("0")) {
        if (padded.mid(17, 1) == QLatin1String("M"))
            targetValue = 0;
        items = padded.mid(19, 70);
    } else {
        items = padded.left(84);
    }
    // Trailing blanks are dropped, so blank items at the end are never parsed; a short last item
    // such as "+010" still reads as 10 to 10.
    items = TrimTrailingBlanks(items);

    for (qsizetype k = 0; k < items.size(); k += 7) {
        if (const std::optional<DefinitionItem> item = ParseDefinitionItem(items.mid(k, 7)))
            AddDefinitionItem(*item, key, conceptAmount, workingValues, targetValue);
    }
}

void ApplyAccumulatorDefinitions(CompanySession& company, const QString& group,
                                 const std::array<double, kConceptCount>& conceptAmount, WorkingValues& workingValues)
{
    // A blank group applies no definitions.
    if (group.trimmed().isEmpty())
        return;
    QList<QPair<QString, QString>> definitions; // CLAVE, FUNCION
    const QString prefix = QStringLiteral("QVAP1") + group;
    ResultSet rows;
    // The keys run from just above prefix+0000 through prefix+9999 in text order. ORDER BY CLAVE
    // applies target 010 before target 020, so a definition for 020 can read the finished value of
    // 010.
    if (OpenTablesQuery(
            company, rows,
            QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE > %1 AND CLAVE <= %2 ORDER BY CLAVE")
                .arg(QuoteSqlText(prefix + QStringLiteral("0000")), QuoteSqlText(prefix + QStringLiteral("9999"))))) {
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            definitions.append({rows.Text(QStringLiteral("CLAVE")), rows.Text(QStringLiteral("FUNCION"))});
    }
    CloseRecordset(rows);
    // The rows are copied and the recordset is closed before any definition is applied.
    for (const auto& [key, text] : definitions)
        ApplyAccumulatorDefinitionRow(group, key, text, conceptAmount, workingValues);
}
