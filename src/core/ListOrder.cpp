#include "core/ListOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

const QCollator& SpanishCollator()
{
    // QCollator is not safe to share between threads; one per thread.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

QString Normalized(const QString& text)
{
    QString normalized = text.trimmed();
    normalized.replace(QChar(0x2019), QLatin1Char('\''));
    return normalized;
}

// The text as the range compares it: without its accents (Á as A, Ü as U),
// the tilde of Ñ kept, for Ñ is a letter of its own, between N and O.
QString Folded(const QString& text)
{
    const QString decomposed = Normalized(text).normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.category() == QChar::Mark_NonSpacing) {
            const bool tildeOfN =
                c.unicode() == 0x0303 && i > 0
                && (decomposed.at(i - 1) == QLatin1Char('N') || decomposed.at(i - 1) == QLatin1Char('n'));
            if (!tildeOfN)
                continue;
        }
        folded.append(c);
    }
    return folded.normalized(QString::NormalizationForm_C);
}

// The order of two items that the list order holds equal (names that differ
// only in letter case, a straight or typographic apostrophe, blanks around
// them): by their tie-breakers (the employee codes) in list order, then by
// the exact texts, so that the order never depends on what came first.
int CompareTies(const QString& a, const QString& b, const QString& tieA, const QString& tieB)
{
    if (const int byTie = CompareListTexts(tieA, tieB); byTie != 0)
        return byTie;
    if (const int byText = QString::compare(a, b); byText != 0)
        return byText;
    return QString::compare(tieA, tieB);
}

} // namespace

int CompareListTexts(const QString& a, const QString& b)
{
    return SpanishCollator().compare(Normalized(a), Normalized(b));
}

void SortListTexts(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        const int order = CompareListTexts(a, b);
        return order != 0 ? order < 0 : QString::compare(a, b) < 0;
    });
}

bool InListRange(const QString& text, const QString& from, const QString& to)
{
    const QString item = Folded(text);
    const QString first = Folded(from);
    const QString last = Folded(to);
    const QCollator& collator = SpanishCollator();
    if (collator.compare(item, first) < 0)
        return false;
    return collator.compare(item, last) <= 0 || collator.compare(item.left(last.size()), last) == 0;
}

QList<qsizetype> RangeInListOrder(const QStringList& keys, const QString& from, const QString& to,
                                  const QStringList& tieBreakers)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (InListRange(keys.at(i), from, to))
            indexes.append(i);
    }
    // Sort keys are computed once: a selection of thousands of employees
    // would otherwise compare through the collator n log n times.
    const QCollator& collator = SpanishCollator();
    QList<QCollatorSortKey> sortKeys;
    sortKeys.reserve(indexes.size());
    for (qsizetype index : indexes)
        sortKeys.append(collator.sortKey(Normalized(keys.at(index))));
    auto tieOf = [&](qsizetype index) { return index < tieBreakers.size() ? tieBreakers.at(index) : QString(); };
    QList<qsizetype> order(indexes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (const int byKey = sortKeys.at(a).compare(sortKeys.at(b)); byKey != 0)
            return byKey < 0;
        const qsizetype indexA = indexes.at(a);
        const qsizetype indexB = indexes.at(b);
        return CompareTies(keys.at(indexA), keys.at(indexB), tieOf(indexA), tieOf(indexB)) < 0;
    });
    QList<qsizetype> result;
    result.reserve(order.size());
    for (qsizetype position : order)
        result.append(indexes.at(position));
    return result;
}
