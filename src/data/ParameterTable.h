#pragma once

#include <QString>

class DataSession;

// FUNCION of the TABLASS row of the key, blank-padded and cut to 100
// characters; empty when there is no row.
QString ReadParameter(DataSession& session, const QString& key);

// Updates ("U") or inserts ("I") the TABLASS row of the key. A statement
// that fails has been reported and logged by the data layer; WriteParameter
// then throws AppError with the database's error, so that a save stops there.
QString WriteParameter(DataSession& session, const QString& key, const QString& text, double value);

// Characters first..last (1-based) of a fixed-position text; positions
// beyond the end read as nothing.
QString FieldAt(const QString& text, int first, int last);
