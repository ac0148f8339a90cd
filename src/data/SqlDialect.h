#pragma once

#include <QString>

struct DialectSettings;

// Rewrites the Jet forms (LEFT$, MID$, RIGHT$, AS, ROUND) for the engine of
// the dialect settings. Throws AppError 5 for a malformed LEFT$/RIGHT$/ROUND.
QString TranslateSql(const QString& sql, const DialectSettings& dialect);

// A text value as an SQL literal in apostrophes: trailing blanks removed, NUL
// made a blank, each apostrophe replaced by the right single quotation mark.
QString QuoteSqlText(const QString& value);
