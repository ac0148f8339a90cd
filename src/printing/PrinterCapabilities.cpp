/*
 * Turns Windows printer codes into what the print dialog shows, and Qt's printer settings into
 * those codes. A paper-size code gives a name and a sheet size in twips, with a fixed fallback
 * entry for codes outside the table. A tray code gives a name. Qt paper sources and page sizes map
 * to Windows tray and paper codes. Lengths are written in a measurement unit, with as many
 * decimals as its picture has after the point.
 */
#include "printing/PrinterCapabilities.h"

#include "core/Configuration.h"

#include <QPageSize>
#include <QStringList>

#include <cmath>
#include <utility>

namespace {

// Name;width;height in millimetres, by Windows paper-size code.
const char* const kPaperSizes[] = {
    nullptr,
    "Carta;216;279",
    "Carta Pequeña;216;279",
    "Tabloide;279;432",
    "Doble Carta;432;280",
    "Oficio;216;356",
    "Estamento;140;216",
    "Ejecutivo;190;354",
    "A3;297;420",
    "A4;210;297",
    "A4 Pequeño;210;297",
    "A5;184;210",
    "B4;250;354",
    "B5;182;257",
    "Folio;216;330",
    "Cuarto;215;275",
    "10x14;254;356",
    "11x17;279;431",
    "Nota;216;279",
    "Sobre Nº9;98;255",
    "Sobre Nº10;105;241",
    "Sobre Nº11;114;264",
    "Sobre Nº12;114;279",
    "Sobre Nº14;127;292",
    "Hoja Tamaño C;;",
    "Hoja Tamaño D;;",
    "Hoja Tamaño E;;",
    "Sobre DL;110;220",
    "Sobre C3;324;458",
    "Sobre C4;229;324",
    "Sobre C5;162;229",
    "Sobre C6;114;162",
    "Sobre C65;224;229",
    "Sobre B4;250;353",
    "Sobre B5;176;250",
    "Sobre B6;176;125",
    "Sobre;110;230",
    "Sobre Monarca;98;190",
    "Sobre 6 3/4;92;165",
    "Cont. USA Est.;310;280",
    "Cont. Alemán Est.;216;305",
    "Cont. Alemán Of.;216;330",
};
// The fallback for any code outside 1 to the table's last index, including 0, whose slot is null.
const char kUnknownPaperSize[] = "Desconocido;216;356";

// Codes 12 and 13 are not listed, so PaperBinName gives them the unknown-tray name.
const std::pair<int, const char*> kTrays[] = {
    {1, "Bandeja Superior"},
    {2, "Bandeja Inferior"},
    {3, "Bandeja Intemedia"},
    {4, "Inserción Manual"},
    {5, "Alimentador de Sobres"},
    {6, "Alimentador de Sobres Manual"},
    {7, "Bandeja Predeterminada"},
    {8, "Alimentador por Tracción"},
    {9, "Bandeja Papel Pequeño"},
    {10, "Bandeja Papel Grande"},
    {11, "Bandeja de Gran Capacidad"},
    {14, "Cartucho de Cassette Adjunto"},
    {15, "Bandeja de Entrada de Papel"},
};

double MillimetresToTwips(double millimetres)
{
    return millimetres / kMillimetresPerTwip;
}

int PictureDecimals(const QString& picture)
{
    // Counts the characters after the first point: "#,##0.00" has its point at index 5 of 8
    // characters, giving 8 - 5 - 1 = 2 decimals; no point gives 0.
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(picture.size() - point - 1);
}

} // namespace

PaperSizeEntry LookupPaperSize(qint32 code)
{
    const int count = static_cast<int>(sizeof(kPaperSizes) / sizeof(kPaperSizes[0]));
    // The code >= 1 test keeps the null first slot from ever being read.
    const char* text = code >= 1 && code < count ? kPaperSizes[code] : kUnknownPaperSize;
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char(';'));
    PaperSizeEntry entry;
    // Entries such as "Hoja Tamaño C;;" have empty numbers, so their width and height come out as
    // 0 twips.
    entry.name = parts.value(0);
    // An empty number reads as 0.
    entry.width = MillimetresToTwips(parts.value(1).toDouble());
    entry.height = MillimetresToTwips(parts.value(2).toDouble());
    return entry;
}

QString PaperBinName(qint32 code)
{
    for (const auto& [tray, name] : kTrays) {
        if (tray == code)
            return QString::fromUtf8(name);
    }
    return QStringLiteral("Alimentación Desconocida");
}

double ClampToRange(double value, double low, double high)
{
    // Swapping the bounds lets reversed bounds still clamp: ClampToRange(5, 10, 1) returns 5.
    if (low > high)
        std::swap(low, high);
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

int WindowsTrayCode(QPrinter::PaperSource source)
{
    // Qt numbers the bins as Windows does, from 0 instead of 1, up to the
    // large-capacity bin; the cassette and the form source follow after two
    // codes Qt does not have.
    switch (source) {
    case QPrinter::Cassette:
        return 14;
    case QPrinter::FormSource:
        return 15;
    case QPrinter::CustomSource:
        return 257; // a bin of the printer's own: not in the table
    default:
        break;
    }
    const int value = static_cast<int>(source);
    // Any other source whose value lies from 0 to LargeCapacity maps to that value plus 1, so a
    // value of 3 gives 4; anything beyond gives 0.
    return value >= 0 && value <= static_cast<int>(QPrinter::LargeCapacity) ? value + 1 : 0;
}

int WindowsPaperSizeCode(const QPageSize& size)
{
    // An invalid size gives 0, which LookupPaperSize turns into the unknown entry.
    if (!size.isValid())
        return 0;
    if (size.id() == QPageSize::Custom)
        return kUserDefinedPaperSize;
    return size.windowsId();
}

QString FormatLength(double twips, const MeasurementUnit& unit, const QString& decimalSeparator)
{
    const int decimals = PictureDecimals(unit.numberFormat);
    // With 0 decimals the number has no point, so only a text with decimals needs its separator
    // replaced.
    QString text = QString::number(twips * unit.unitsPerTwip, 'f', decimals);
    if (decimals > 0)
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString PaperLabelText(int paperSizeCode, double pageWidthTwips, double pageHeightTwips, const MeasurementUnit& unit,
                       const QString& decimalSeparator)
{
    QString name;
    double width = pageWidthTwips;
    double height = pageHeightTwips;
    // Only a user-defined size shows the page's own dimensions; any other code shows the table's
    // sizes, and the given width and height are ignored.
    if (paperSizeCode == kUserDefinedPaperSize) {
        name = QStringLiteral("Tamaño Definido por el Usuario ");
    } else {
        const PaperSizeEntry entry = LookupPaperSize(paperSizeCode);
        name = entry.name;
        width = entry.width;
        height = entry.height;
    }
    return name + QStringLiteral("  (") + FormatLength(width, unit, decimalSeparator) + QStringLiteral(" x ")
           + FormatLength(height, unit, decimalSeparator) + QStringLiteral(")");
}
