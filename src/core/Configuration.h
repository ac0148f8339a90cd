#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// Profile files, stored passwords, regional settings and the display unit:
// the configuration the payroll system keeps for every company.

struct RegionalSettings {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandsSeparator = QStringLiteral(",");
};

// The user's decimal and thousands separators (QLocale(): the system's
// unless the program set a default locale).
RegionalSettings ReadRegionalSettings();

// How the payroll database is read: engine name for the SQL dialect, its
// version, and the cursor settings the configuration names (kept as read:
// every read loads all its rows at once, which serves any cursor).
struct DialectSettings {
    QString engine;
    QString engineVersion;
    int cursorLocation = 2; // 2 server side, 3 client side
    int cursorType = 3;     // static
};

// The connection settings of the payroll database as the section [SUELDOS]
// of QorvBase.ini gives them, after the defaults and adjustments.
struct PayrollSettings {
    QString password; // PWD decoded
    QString file;     // ARCHIVO
    QString connectionString;
    QString server;
    QString provider;
    QString user;
    QString systemDatabase;
    QString tablesPassword; // PWDT decoded
    DialectSettings dialect;
};

// Value of a key of a Windows profile file: case-insensitive section and key,
// first match wins, trimmed, cut to 254 characters; empty when missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& file);

// Reads [SUELDOS] of dataDirectory + "QorvBase.ini". Throws AppError when a
// stored password cannot be decoded.
PayrollSettings ReadPayrollSettings(const QString& dataDirectory);

// Password of a PWD/PWDT value: 6-digit blocks in reverse order, the last
// three digits of each the character code. Throws AppError (type mismatch)
// for a code above 255 or a code that is not a number.
QString DecodeStoredPassword(const QString& stored);
// The inverse, with the given filler digits per block (050-179 when random).
QString EncodeStoredPassword(const QString& password, int filler = -1);

QString EnsureTrailingBackslash(const QString& path);

struct CommandLine {
    QString dataDirectory; // always ends in "\"
    QString userCode;      // exactly 10 characters
};
// Splits "C:\DATOS\EMPRESA1 **X0001": the directory before the first "**",
// one skipped character, then the user code. Throws AppError without "**".
CommandLine ParseCommandLine(const QString& commandLine);
// The text the payroll system passes for a company and a user, the one
// ParseCommandLine reads back: the directory, " **", the skipped "X", the
// user code.
QString BuildCommandLine(const QString& dataDirectory, const QString& userCode);

// Turns a DataDirectory into a path this platform can open: the trailing
// "\" is dropped and, off Windows, backslashes become slashes.
QString NativeDirectory(const QString& dataDirectory);
QString DataFilePath(const QString& dataDirectory, const QString& fileName);
// A path written with "\" (from the configuration) in this platform's form.
QString NativePath(const QString& path);

// The Windows ANSI code page (1252) that the payroll files and byte columns use.
QChar Windows1252ToUnicode(int code);
int UnicodeToWindows1252(QChar c); // -1 when the character has no code
QString DecodeWindows1252(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text); // "?" for characters without a code

struct MeasurementUnit {
    QString name;
    double unitsPerTwip = 1;
    QString numberFormat;
};
using MeasurementUnitTable = std::array<MeasurementUnit, 8>;

constexpr double kMillimetresPerTwip = 0.0176388888888889;

// Rows 1-7 filled; row 0 the unit selected by UnidadMedida of [VARIOS] in
// the display-settings file (Centimetros when missing or out of range).
MeasurementUnitTable LoadDisplaySettings(const QString& displaySettingsFile);

// Name of the display-settings file in the program's folder.
inline constexpr const char* kDisplaySettingsFileName = "Ganancias.ini";
