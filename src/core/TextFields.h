#pragma once

#include <QChar>
#include <QString>

// Small rules shared by every reader of field text: what the clerk types in
// the windows and what the payroll rows store.

// '0' to '9' only: QChar::isDigit also takes the digits of other scripts,
// which no number of the program is written in.
bool IsAsciiDigit(QChar c);

// The text without the blanks at its end (other white space stays), as the
// payroll tables keep their texts.
QString TrimTrailingBlanks(QString text);

// A year written with two digits, as the payroll programs read it: 00-29 are
// 2000-2029, 30-99 are 1930-1999.
int FourDigitYear(int twoDigitYear);

// The text cut to at most `maxCharacters` characters (a character outside
// the Basic Multilingual Plane counts as one and is never split), ending in
// "…" when it was cut: for texts from the database shown where a person
// reads them (a document's title), which need not carry them whole.
QString ShortenedText(const QString& text, qsizetype maxCharacters);
