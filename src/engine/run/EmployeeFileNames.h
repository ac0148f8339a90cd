#pragma once

#include "engine/run/SelectedEmployees.h"

#include <QList>
#include <QString>
#include <QStringList>

// A text of the database made fit for a file name that a folder listing
// sorts and a person recognises, on any file system: upper case, accents
// taken off (Á is A, Ñ is N), blanks and hyphens as "_", any other
// character (punctuation, path separators, control characters, letters of
// other alphabets) left out, at most `maxLength` characters. Empty when
// nothing is left.
QString FileNameText(const QString& text, int maxLength);

// One file name per employee, in order:
//   F649-<period>-<CUIL digits>-<SURNAME_NAME>.pdf, "-final" before ".pdf"
//   for a final liquidation.
// Employees whose names would be the same (letter case ignored, as on
// Windows and most shared folders) all get "-legajo<code>" after the name;
// if even that does not tell them apart, the second and later get "-2",
// "-3", … . A name with nothing left is "SIN_NOMBRE", a CUIL without digits
// "SIN_CUIL".
QStringList EmployeeFileNames(const QList<SelectedEmployee>& employees, int period, bool finalLiquidation);
