#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The order of the employee lists as a Spanish reader expects it: letter
// case ignored, accented letters with their base letter (ÁLVAREZ with the
// A, RÍOS before ROJAS), Ñ after N, leading and trailing blanks ignored, the
// typographic apostrophe the same as the straight one. The lists the clerk
// picks a range from and the run that prints that range use this one order,
// whatever the database engine's own collation, so that a range holds
// exactly what stands between its two ends in the list.

// Which list the employees are taken in: by their code or by their name
// ("Ordenado por": "Número", "Apellido y Nombre").
enum class SortOrder { ByCode = 0, ByName = 1 };

// Negative, zero or positive as a stands before, with or after b.
int CompareListTexts(const QString& a, const QString& b);

// Sorts in that order; texts that compare equal keep their relative order.
void SortListTexts(QStringList& texts);

// True when text lies in the range from..to of the list: not before from,
// and not after to or beginning with to (a range ending at LOPEZ holds every
// name that begins with LOPEZ, one ending at 0005 the code 0005A).
bool InListRange(const QString& text, const QString& from, const QString& to);

// The indexes of the keys that lie in the range, in list order (equal keys
// in their original order).
QList<qsizetype> RangeInListOrder(const QStringList& keys, const QString& from, const QString& to);
