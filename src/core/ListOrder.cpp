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

} // namespace

int CompareListTexts(const QString& a, const QString& b)
{
    return SpanishCollator().compare(Normalized(a), Normalized(b));
}

void SortListTexts(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return CompareListTexts(a, b) < 0; });
}

bool InListRange(const QString& text, const QString& from, const QString& to)
{
    const QString item = Normalized(text);
    const QString first = Normalized(from);
    const QString last = Normalized(to);
    const QCollator& collator = SpanishCollator();
    if (collator.compare(item, first) < 0)
        return false;
    return collator.compare(item, last) <= 0 || collator.compare(item.left(last.size()), last) == 0;
}

QList<qsizetype> RangeInListOrder(const QStringList& keys, const QString& from, const QString& to)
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
    QList<qsizetype> order(indexes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&sortKeys](qsizetype a, qsizetype b) { return sortKeys.at(a).compare(sortKeys.at(b)) < 0; });
    QList<qsizetype> result;
    result.reserve(order.size());
    for (qsizetype position : order)
        result.append(indexes.at(position));
    return result;
}
