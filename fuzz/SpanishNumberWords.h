#pragma once

// Reads back the words of an amount as the certificate writes them ("CIENTO
// TREINTA Y UN MIL DOS", "UN MILLON", "CINCO MIL MILLONES"): the number they
// name, or nothing when they are not a Spanish number. The fuzz target of the
// amount in words and the tests of what it found both judge by it.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace spanish_words {

inline const QHash<QString, int>& WordValues()
{
    static const QHash<QString, int> values = [] {
        QHash<QString, int> v;
        const char* const units[] = {"UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
        const char* const tenPlus[] = {"ONCE",      "DOCE",       "TRECE",     "CATORCE",   "QUINCE",
                                       "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
        const char* const tens[] = {"DIEZ",    "VEINTE",  "TREINTA", "CUARENTA", "CINCUENTA",
                                    "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
        const char* const hundreds[] = {"CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS",
                                        "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
        for (int i = 0; i < 9; ++i) {
            v.insert(QLatin1String(units[i]), i + 1);
            v.insert(QLatin1String(tenPlus[i]), 11 + i);
            v.insert(QLatin1String(tens[i]), 10 * (i + 1));
            v.insert(QLatin1String(hundreds[i]), 100 * (i + 1));
            v.insert(QStringLiteral("VEINTI") + QLatin1String(units[i]), 21 + i);
        }
        v.insert(QStringLiteral("CIEN"), 100);
        return v;
    }();
    return values;
}

// Below a thousand: hundreds, tens and units, "Y" between tens and units.
inline std::optional<long long> BelowThousand(const QStringList& words)
{
    long long value = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == QLatin1String("Y")) {
            if (i == 0 || i + 1 == words.size())
                return std::nullopt;
            continue;
        }
        const auto found = WordValues().constFind(words[i]);
        if (found == WordValues().constEnd())
            return std::nullopt;
        value += *found;
    }
    return value < 1000 ? std::optional<long long>(value) : std::nullopt;
}

// Below a million: [n] MIL [m].
inline std::optional<long long> BelowMillion(const QStringList& words)
{
    const qsizetype mil = words.indexOf(QStringLiteral("MIL"));
    if (mil < 0)
        return BelowThousand(words);
    const auto thousands = BelowThousand(words.mid(0, mil));
    const auto rest = BelowThousand(words.mid(mil + 1));
    if (!thousands || !rest)
        return std::nullopt;
    return (*thousands == 0 ? 1 : *thousands) * 1000 + *rest;
}

// The whole pesos: "CERO", or [n] MILLON|MILLONES [m] with n and m below a
// million ("MILLON" only after one).
inline std::optional<long long> WholeNumber(const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == QStringList{QStringLiteral("CERO")})
        return 0;
    if (words.isEmpty())
        return std::nullopt;
    qsizetype millions = words.indexOf(QStringLiteral("MILLONES"));
    if (millions < 0)
        millions = words.indexOf(QStringLiteral("MILLON"));
    if (millions < 0)
        return BelowMillion(words);
    const auto high = BelowMillion(words.mid(0, millions));
    const auto low = BelowMillion(words.mid(millions + 1));
    if (!high || !low || *high == 0 || (*high == 1) != (words[millions] == QLatin1String("MILLON")))
        return std::nullopt;
    return *high * 1000000 + *low;
}

} // namespace spanish_words
