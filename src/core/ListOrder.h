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

// Sorts in that order; texts that the order holds equal (letter case) by
// their exact texts.
void SortListTexts(QStringList& texts);

// True when text lies in the range from..to of the list: not before from,
// and not after to or beginning with to (a range ending at LOPEZ holds every
// name that begins with LOPEZ, LÓPEZ, PEDRO among them; one ending at 0005
// the code 0005A). Both ends are compared ignoring letter case and accents
// (ALVAREZ..ALVAREZ holds ÁLVAREZ, EDUARDO), Ñ staying a letter of its own:
// the range is one stretch of the sorted list, whatever the clerk typed.
bool InListRange(const QString& text, const QString& from, const QString& to);

// The indexes of the keys that lie in the range, in list order. Keys the
// order holds equal (names that differ only in letter case) are ordered by
// their tie-breakers (the employee codes, at the same indexes) and then by
// their exact texts, never by the order they came in: the same on every
// database engine.
QList<qsizetype> RangeInListOrder(const QStringList& keys, const QString& from, const QString& to,
                                  const QStringList& tieBreakers = QStringList());
