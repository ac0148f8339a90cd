/*
 * Turns database text into file-name text and gives each selected employee its own PDF name.
 * FileNameText decomposes the text so that accents become separate marks, which it drops; it keeps
 * A–Z and 0–9 and spells out a few letters. EmployeeFileNames first builds one base name per
 * employee, then adds the legajo where bases clash regardless of case, then numbers any duplicates
 * that remain.
 */
#include "engine/run/EmployeeFileNames.h"

#include <QHash>
#include <QSet>

namespace {

// These are the length limits for each part of a name.
constexpr int kNameLength = 80;
constexpr int kCodeLength = 20;
constexpr int kCuilDigits = 20;

// Letters that carry no separate accent to take off.
QString LatinSpelling(QChar c)
{
    switch (c.unicode()) {
    case 0x00DF:
        return QStringLiteral("SS"); // ß
    case 0x00C6:
    case 0x00E6:
        return QStringLiteral("AE");
    case 0x0152:
    case 0x0153:
        return QStringLiteral("OE");
    case 0x00D8:
    case 0x00F8:
        return QStringLiteral("O");
    case 0x0141:
    case 0x0142:
        return QStringLiteral("L");
    case 0x0110:
    case 0x0111:
    case 0x00D0:
    case 0x00F0:
        return QStringLiteral("D");
    default:
        return {};
    }
}

QString CaseKey(const QString& name)
{
    return name.toLower();
}

} // namespace

QString FileNameText(const QString& text, int maxLength)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    bool pendingSeparator = false;
    for (const QChar c : decomposed) {
        QString spelled;
        // Upper-casing first lets lower-case letters pass the A–Z test. A decomposed "é" arrives
        // as "e" followed by a combining mark, so it gives E and the mark is dropped.
        const char16_t code = c.toUpper().unicode();
        if ((code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9'))
            spelled = QChar(code);
        else
            spelled = LatinSpelling(c);
        if (!spelled.isEmpty()) {
            // A run of blanks, hyphens or underscores becomes one "_", and none is put at the
            // start: "de  la" gives DE_LA.
            if (pendingSeparator && !result.isEmpty())
                result += QLatin1Char('_');
            pendingSeparator = false;
            result += spelled;
        } else if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            pendingSeparator = true;
        }
        // Anything else (an accent mark, a comma, a slash) is left out.
        if (result.size() >= maxLength)
            break;
    }
    // A spelled-out pair such as SS can go one character past the limit before the loop stops, so
    // the text is cut again. The cut can leave a "_" last, which the next loop removes.
    result.truncate(maxLength);
    while (result.endsWith(QLatin1Char('_')))
        result.chop(1);
    return result;
}

QStringList EmployeeFileNames(const QList<SelectedEmployee>& employees, int period, bool finalLiquidation)
{
    QStringList bases;
    bases.reserve(employees.size());
    for (const SelectedEmployee& employee : employees) {
        QString digits;
        // Only digits are kept, so "20-12345678-9" gives 20123456789.
        for (const QChar c : employee.cuil) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < kCuilDigits)
                digits += c;
        }
        QString name = FileNameText(employee.name, kNameLength);
        bases << QStringLiteral("F649-%1-%2-%3")
                     .arg(period)
                     .arg(digits.isEmpty() ? QStringLiteral("SIN_CUIL") : digits)
                     .arg(name.isEmpty() ? QStringLiteral("SIN_NOMBRE") : name);
    }

    // Every member of a clash gets the legajo, not only the later ones, so all bases are counted
    // before any is changed.
    QHash<QString, int> uses;
    for (const QString& base : std::as_const(bases))
        ++uses[CaseKey(base)];
    for (qsizetype i = 0; i < bases.size(); ++i) {
        if (uses.value(CaseKey(bases[i])) > 1) {
            const QString code = FileNameText(employees[i].code, kCodeLength);
            // An employee whose code leaves nothing usable keeps the bare base and may then be
            // numbered below.
            if (!code.isEmpty())
                bases[i] += QStringLiteral("-legajo") + code;
        }
    }

    const QString ending = finalLiquidation ? QStringLiteral("-final.pdf") : QStringLiteral(".pdf");
    QStringList names;
    QSet<QString> taken;
    for (const QString& base : std::as_const(bases)) {
        QString name = base + ending;
        // Numbering starts at 2: three identical bases without codes give base.pdf, base-2.pdf and
        // base-3.pdf.
        for (int number = 2; taken.contains(CaseKey(name)); ++number)
            name = base + QStringLiteral("-%1").arg(number) + ending;
        taken.insert(CaseKey(name));
        names << name;
    }
    return names;
}
