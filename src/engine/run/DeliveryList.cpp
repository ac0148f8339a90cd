#include "engine/run/DeliveryList.h"

#include <QStringList>

namespace {

QString CsvField(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A spreadsheet that opens the list reads a field that starts with one of
// these as a formula (=HYPERLINK(…), +SUM(…)|' /C calc'!A0): an apostrophe
// before it keeps it text, as spreadsheets themselves write it.
QString TextField(const QString& value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        return CsvField(QLatin1Char('\'') + value);
    return CsvField(value);
}

} // namespace

QByteArray DeliveryListCsv(const QList<DeliveryEntry>& entries)
{
    QString text = QStringLiteral("legajo;CUIL;apellido y nombre;archivo;páginas;SHA-256\r\n");
    for (const DeliveryEntry& entry : entries) {
        const QStringList fields = {TextField(entry.code),        TextField(entry.cuil),
                                    TextField(entry.name),        CsvField(entry.fileName),
                                    QString::number(entry.pages), QString::fromLatin1(entry.sha256)};
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}
