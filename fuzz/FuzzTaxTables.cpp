// The fixed-position readers of the liquidation tables on any TABLASS rows:
// LoadLiquidationParameters (QV12101-QV12110, QV12199) and LoadTaxScale
// (QV12111-QV12119, QV12151-QV12159). Each either loads, saying nothing, or
// shows one message that starts with its own first line and returns the
// error number; what is loaded is finite, rows that are missing load as
// zero, and no row outside a table's keys lands in it.
#include "FuzzCompany.h"
#include "FuzzInput.h"

#include "engine/parameters/TaxTables.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The keys the readers look for, and a few around them that they must not take.
const char* const kKeys[] = {"QV12101", "QV12102", "QV12103", "QV12104", "QV12105", "QV12106",  "QV12107",   "QV12108",
                             "QV12109", "QV12110", "QV12199", "QV12111", "QV12112", "QV12113",  "QV12114",   "QV12115",
                             "QV12116", "QV12117", "QV12118", "QV12119", "QV12151", "QV12152",  "QV12153",   "QV12154",
                             "QV12155", "QV12156", "QV12157", "QV12158", "QV12159", "QV12110X", "QV12115.5", "QV1211A",
                             "QV12150", "QV12160", "QV1215",  "QV12100", "QV121-1", "QV12111 ", "qv12112"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof *kKeys;

QVariant Value(FuzzInput& input)
{
    switch (input.Byte() % 8) {
    case 0:
        return QVariant(); // NULL
    case 1:
        return 0.0;
    case 2:
        return static_cast<double>(static_cast<int32_t>(input.Number(4))) / 100;
    case 3:
        return input.Latin1Text(); // a text in a number column
    case 4:
        return 1e308;
    case 5:
        return -static_cast<double>(input.Number(2));
    default:
        return static_cast<double>(input.Number(3));
    }
}

bool Finite(double x)
{
    return std::isfinite(x);
}

void CheckMessage(const NotingUserInterface& ui, int status, const QString& firstLine, const QString& title)
{
    if (status == 0) {
        if (!ui.messages.empty())
            std::abort();
        return;
    }
    if (ui.messages.size() != 1)
        std::abort();
    const auto& message = ui.messages.front();
    if (message.icon != MessageIcon::Critical || message.title != title
        || !message.text.startsWith(firstLine + QStringLiteral("\n%1 : ").arg(status)))
        std::abort();
}

// At most 40 TABLASS rows of the fuzzed keys; the keys, in order.
QStringList WriteFuzzedRows(FuzzCompany& company, FuzzInput& input)
{
    QList<TablassRow> rows;
    QStringList keys;
    while (!input.Empty() && rows.size() < 40) {
        const QString key = QString::fromLatin1(kKeys[input.Byte() % kKeyCount]);
        const uint8_t kind = input.Byte();
        const QVariant text = (kind & 1) ? QVariant() : QVariant(input.Latin1Text());
        rows.append({key, text, Value(input)});
        keys << key;
    }
    company.ReplaceTablass(rows);
    return keys;
}

void CheckLiquidationParameters(FuzzCompany& company, const QStringList& keys)
{
    CompanySession& session = company.session;
    // Whatever an earlier load left must not show through.
    session.liquidationParameters = LiquidationParameters{};
    for (ParameterRow& row : session.liquidationParameters.rows)
        row = ParameterRow{7, 7, 7};
    const int status = LoadLiquidationParameters(session);
    CheckMessage(company.ui, status, QStringLiteral("Error al cargar tabla de parámetros de Ganancias."),
                 session.ui.ProgramTitle());
    if (status != 0)
        return;
    const LiquidationParameters& p = session.liquidationParameters;
    if (!keys.contains(QStringLiteral("QV12199")) || !Finite(p.increaseFactor) || p.prorationFlags.size() > 9)
        std::abort();
    for (int i = 1; i <= 10; ++i) {
        const ParameterRow& row = p.rows[static_cast<size_t>(i)];
        if (!Finite(row.currentAmount) || !Finite(row.previousAmount) || !Finite(row.rowValue))
            std::abort();
        const bool present = keys.contains(QStringLiteral("QV121%1").arg(i, 2, 10, QLatin1Char('0')));
        if (!present && (row.currentAmount != 0 || row.previousAmount != 0 || row.rowValue != 0))
            std::abort();
    }
}

// A bracket is finite, and loaded only from a key of its own set and slot.
void CheckBracket(const TaxBracket& b, int set, int slot, const QStringList& keys)
{
    if (!Finite(b.rate) || !Finite(b.upperLimit) || !Finite(b.fixedAmount) || !Finite(b.reductionPercent)
        || !Finite(b.reductionLimit))
        std::abort();
    const QString prefix = QStringLiteral("QV121%1%2").arg(set == 0 ? 1 : 5).arg(slot);
    bool keyed = false;
    for (const QString& key : keys)
        keyed = keyed || (slot >= 1 && slot <= 9 && key.startsWith(prefix));
    const bool zero =
        b.rate == 0 && b.upperLimit == 0 && b.fixedAmount == 0 && b.reductionPercent == 0 && b.reductionLimit == 0;
    if (!keyed && !zero)
        std::abort();
}

void CheckTaxScale(FuzzCompany& company, const QStringList& keys)
{
    CompanySession& session = company.session;
    company.ui.messages.clear();
    TaxBracket stale;
    stale.rate = stale.upperLimit = stale.fixedAmount = stale.reductionPercent = stale.reductionLimit = 7;
    for (auto& set : session.taxScale.sets)
        set.fill(stale);
    const int status = LoadTaxScale(session);
    CheckMessage(company.ui, status, QStringLiteral("Error al leer escala de Ganancias."), session.ui.ProgramTitle());
    if (status != 0)
        return;
    for (int set = 0; set < 2; ++set) {
        for (int slot = 0; slot <= 10; ++slot)
            CheckBracket(session.taxScale.sets[static_cast<size_t>(set)][static_cast<size_t>(slot)], set, slot, keys);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzCompany company;
    FuzzInput input(data, size);
    const QStringList keys = WriteFuzzedRows(company, input);
    CheckLiquidationParameters(company, keys);
    CheckTaxScale(company, keys);
    return 0;
}
