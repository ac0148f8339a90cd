#pragma once

#include <QPrinter>
#include <QString>

class QPageSize;
struct MeasurementUnit;

// An entry of the paper-size table: its Spanish name and the sheet in twips.
struct PaperSizeEntry {
    QString name;
    double width = 0;  // twips
    double height = 0; // twips
};

// The Windows paper-size code (DMPAPER) of a user-defined size.
inline constexpr int kUserDefinedPaperSize = 256;

// The paper-size table by Windows paper-size code; "Desconocido" (216 by
// 356 millimetres) for a code it does not hold.
PaperSizeEntry LookupPaperSize(qint32 code);

// The Spanish name of a Windows tray code (DMBIN); "Alimentación
// Desconocida" for a code the table does not hold.
QString PaperBinName(qint32 code);

// value kept within [low, high]; the bounds are swapped when low > high.
double ClampToRange(double value, double low, double high);

// Qt's paper source as the Windows tray code of the same bin.
int WindowsTrayCode(QPrinter::PaperSource source);
// A page size as its Windows paper-size code: the code Qt knows for it, 256
// for a size of the user's own, 0 for a size Windows has no code for.
int WindowsPaperSizeCode(const QPageSize& size);

// A length in twips shown in a measurement unit: twips × unitsPerTwip with
// the decimals of the unit's number format and the regional decimal
// separator.
QString FormatLength(double twips, const MeasurementUnit& unit, const QString& decimalSeparator);

// The text of the paper label: the name and the sheet in the unit.
QString PaperLabelText(int paperSizeCode, double pageWidthTwips, double pageHeightTwips, const MeasurementUnit& unit,
                       const QString& decimalSeparator);
