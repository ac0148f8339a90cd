/*
 * Reads the payroll system's configuration for each company: profile files decoded as UTF-8 or
 * else as code page 1252, the [SUELDOS] connection settings with their stored passwords, the
 * display unit table, and the command-line text that names a company. Paths written with
 * backslashes are put into this platform's form by NativeDirectory and DataFilePath before a file
 * is opened. The 1252 conversions in both directions share one table for codes 0x80-0x9F.
 * ReadPayrollSettings calls ReadIniValue once per key, so the profile file is reopened and
 * rescanned for each key.
 */
#include "core/Configuration.h"

#include "core/AppError.h"
#include "core/Money.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cmath>

namespace {

// Characters 0x80-0x9F of the Windows ANSI code page; the rest is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The UTF-8 decode is strict. A single invalid sequence sends the whole file to 1252, so a file
// that mixes both encodings is read entirely as 1252.
QString DecodeProfileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

QString Trimmed(const QString& text)
{
    return text.trimmed();
}

// Neither from the root ("\", "/", a "\\server" share) nor from a drive
// ("C:\", "C:").
bool IsRelativeFilePath(const QString& path)
{
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        return false;
    // The drive test needs only a letter and a colon at the start, so both "C:" and "C:NOMINA.DB"
    // count as not relative.
    return !(path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter());
}

} // namespace

QChar Windows1252ToUnicode(int code)
{
    // Codes 0x80-0x9F come from the table. Every other code keeps its low byte as the Unicode
    // value, which is Latin-1 for 0xA0-0xFF.
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kWindows1252High[code - 0x80]);
    return QChar(static_cast<char16_t>(code & 0xFF));
}

int UnicodeToWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    // Characters below 0x80 and from 0xA0 to 0xFF map to themselves. All other characters are
    // looked up in the table, and those not found give -1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == u)
            return 0x80 + i;
    return -1;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(Windows1252ToUnicode(static_cast<unsigned char>(b)));
    return text;
}

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int code = UnicodeToWindows1252(c);
        // Unmappable characters become "?", so decoding the result gives "?" in their place.
        bytes.append(static_cast<char>(code < 0 ? '?' : code));
    }
    return bytes;
}

RegionalSettings ReadRegionalSettings()
{
    // The program's locale: the user's, unless the program set another.
    const QLocale locale;
    RegionalSettings regional;
    regional.decimalSeparator = locale.decimalPoint();
    regional.thousandsSeparator = locale.groupSeparator();
    // An empty decimal point falls back to ".", but an empty thousands separator is kept as it is.
    if (regional.decimalSeparator.isEmpty())
        regional.decimalSeparator = QStringLiteral(".");
    return regional;
}

QString ReadIniValue(const QString& section, const QString& key, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QString text = DecodeProfileText(in.readAll());
    bool inSection = false;
    bool sectionSeen = false;
    // Each line is trimmed after the split on "\n", which also drops the "\r" of CRLF files.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // When "]" is missing, the rest of the line is taken as the section name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Only the first section of a name counts, as the profile API reads it.
            if (inSection)
                sectionSeen = true;
            // Once the matching section has been left, sectionSeen stays true, so no later section
            // of any name is entered again.
            inSection = !sectionSeen && name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The first key in the section that matches, ignoring case, wins.
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // One pair of surrounding double quotes is removed, and only when both ends carry one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // The value is cut to 254 characters after the quotes are stripped.
        return value.left(254);
    }
    return QString();
}

PayrollSettings ReadPayrollSettings(const QString& dataDirectory)
{
    const QString file = DataFilePath(dataDirectory, QStringLiteral("QorvBase.ini"));
    const QString section = QStringLiteral("SUELDOS");
    auto read = [&](const char* key) { return ReadIniValue(section, QLatin1String(key), file); };

    PayrollSettings settings;
    // PWD is decoded before any other key is read, so a malformed PWD value throws first.
    settings.password = DecodeStoredPassword(read("PWD"));
    settings.file = Trimmed(read("ARCHIVO"));
    settings.connectionString = Trimmed(read("CONEXION"));
    settings.server = Trimmed(read("SERVER"));
    // A database file named without a folder lives in the data directory, and
    // so does one named with a relative folder ("./NOMINA.DB", "sub\N.MDB"):
    // taken from the current directory, a program started from another
    // company's folder would read that company's payroll under this one's name.
    if (!settings.file.isEmpty() && IsRelativeFilePath(settings.file) && settings.server.isEmpty())
        settings.file = dataDirectory + settings.file;
    settings.provider = Trimmed(read("PROVEEDOR"));
    settings.user = Trimmed(read("USUARIO"));
    // The value is rounded half to even, so 2.5 gives 2 and 3.4 gives 3. Any result other than 2
    // or 3 becomes 2.
    int cursor = RoundHalfEven(LeadingNumber(read("CURSOR")));
    if (cursor != 2 && cursor != 3)
        cursor = 2;
    settings.dialect.engine = Trimmed(read("BASE")).toUpper();
    settings.dialect.engineVersion = Trimmed(read("VERSIONBASE"));
    settings.systemDatabase = Trimmed(read("SYSTEMMDW"));
    // Without a SERVER, the file path moves into server and file is cleared. A file-based database
    // therefore arrives in server, already prefixed with the data directory by the adjustment
    // above.
    if (settings.server.isEmpty() && !settings.file.isEmpty()) {
        settings.server = settings.file;
        settings.file.clear();
    }
    // An ACCESS engine forces cursor 2, whatever CURSOR said.
    if (settings.dialect.engine == QLatin1String("ACCESS"))
        cursor = 2;
    settings.dialect.cursorLocation = cursor;
    settings.dialect.cursorType = 3;
    settings.tablesPassword = DecodeStoredPassword(read("PWDT"));
    return settings;
}

QString DecodeStoredPassword(const QString& stored)
{
    QString result;
    // In each 6-character block the first three characters are filler and are ignored. Blocks are
    // read left to right and each character is prepended, which reverses the order the encoder
    // wrote them in. For example, "050065123066" gives the characters of code 66 and then code 65.
    for (qsizetype k = 0; k < stored.size(); k += 6) {
        const QString digits = stored.mid(k + 3, 3);
        // A final block of three characters or fewer has no digits and is skipped. A block of four
        // or five characters yields a one- or two-digit code.
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const int code = digits.toInt(&ok);
        // toInt accepts a sign, so "+" and "-" are rejected separately to keep plain digits only.
        if (!ok || code < 0 || digits.contains(QLatin1Char('+')) || digits.contains(QLatin1Char('-')))
            throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
        if (code > 255)
            throw AppError(ErrorNumber::InvalidProcedureCall,
                           RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
        result.prepend(Windows1252ToUnicode(code));
    }
    // The trim also strips any leading or trailing spaces that a real password had.
    return result.trimmed();
}

QString EncodeStoredPassword(const QString& password, int filler)
{
    // An empty password is stored as a single space, which the decode's trim turns back into
    // empty.
    const QString text = password.isEmpty() ? QStringLiteral(" ") : password;
    QString stored;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // Random filler is drawn from [50, 180) for each character, so two encodings of the same
        // password usually differ.
        const int fill = filler >= 0 ? filler : static_cast<int>(QRandomGenerator::global()->bounded(50, 180));
        int code = UnicodeToWindows1252(text.at(i));
        if (code < 0)
            code = '?';
        // Both parts are zero-padded to three digits. For example, filler 7 and code 65 give
        // "007065".
        stored += QStringLiteral("%1%2").arg(fill, 3, 10, QLatin1Char('0')).arg(code, 3, 10, QLatin1Char('0'));
    }
    return stored;
}

QString EnsureTrailingBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

CommandLine ParseCommandLine(const QString& commandLine)
{
    // Only the first "**" splits the text.
    const qsizetype p = commandLine.indexOf(QStringLiteral("**"));
    if (p < 0)
        throw AppError(ErrorNumber::InvalidProcedureCall, RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
    CommandLine result;
    // The character right after "**" is skipped. The user code is then padded with spaces or cut
    // to exactly 10 characters.
    result.userCode = commandLine.mid(p + 3).leftJustified(10, QLatin1Char(' '), true);
    // For example, "C:\DATOS\EMPRESA1 **X0001" gives "C:\DATOS\EMPRESA1\" and "0001" followed by
    // six spaces.
    result.dataDirectory = EnsureTrailingBackslash(commandLine.left(p).trimmed());
    return result;
}

QString BuildCommandLine(const QString& dataDirectory, const QString& userCode)
{
    // The space before "**" is removed again by the trim in ParseCommandLine.
    return dataDirectory + QStringLiteral(" **X") + userCode;
}

QString NativeDirectory(const QString& dataDirectory)
{
    QString dir = dataDirectory;
    // Every trailing backslash is removed, not just one.
    while (dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
#ifndef Q_OS_WIN
    // Trailing "/" characters written as such stay, because only backslashes were chopped above.
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    if (dir.isEmpty()) {
        // Nothing but separators names the root, never the folder the
        // program happens to be started from.
        if (dataDirectory.isEmpty())
            return QStringLiteral(".");
#ifdef Q_OS_WIN
        return QStringLiteral("\\");
#else
        return QStringLiteral("/");
#endif
    }
    return dir;
}

QString NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString native = path;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
#endif
}

QString DataFilePath(const QString& dataDirectory, const QString& fileName)
{
    const QString directory = NativeDirectory(dataDirectory);
    // A root such as "/" or "\" already ends in a separator and gets no second one. Any other
    // directory gets "/", which Qt also accepts on Windows.
    if (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory + fileName;
    return directory + QLatin1Char('/') + fileName;
}

MeasurementUnitTable LoadDisplaySettings(const QString& displaySettingsFile)
{
    // Rows 2-4 have no name and a factor of 1. Row 0 stays empty until the selection below copies
    // a row into it.
    MeasurementUnitTable table{};
    table[1] = {QStringLiteral("Twips"), 1, QStringLiteral("#####0")};
    table[2] = {QString(), 1, QStringLiteral("#####0.000")};
    table[3] = {QString(), 1, QStringLiteral("#####0.00")};
    table[4] = {QString(), 1, QStringLiteral("#####0.00")};
    table[5] = {QStringLiteral("Pulgadas"), 0.000694444444444444, QStringLiteral("###0.000")};
    table[6] = {QStringLiteral("Milimetros"), 0.0176388888888889, QStringLiteral("####0.0")};
    table[7] = {QStringLiteral("Centimetros"), 0.00176388888888889, QStringLiteral("###0.00")};
    const double setting =
        LeadingNumber(ReadIniValue(QStringLiteral("VARIOS"), QStringLiteral("UnidadMedida"), displaySettingsFile));
    // Compared as a number first: a setting of many digits holds no integer.
    const double wholeUnits = std::floor(setting);
    // A value below 1, or of 8 and above, selects row 7. For example, 5.9 floors to 5.
    const int unit = wholeUnits >= 1 && wholeUnits <= 7 ? static_cast<int>(wholeUnits) : 7;
    // Row 0 is a copy, so changing it later leaves the selected row unchanged.
    table[0] = table[static_cast<size_t>(unit)];
    return table;
}
