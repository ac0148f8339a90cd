/*
 * Tests the configuration helpers that start the program: splitting the command line into a data
 * directory and a user code, building file paths from that directory, the numeric encoding of
 * stored passwords, reading profile (INI) files, and turning profile sections into payroll and
 * display settings. Profile files are written into a QTemporaryDir, so every case reads a real
 * file.
 */
#include "core/Configuration.h"
#include "core/AppError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Truncate makes each write replace what an earlier case left, which the loops that rewrite one
// file per case rely on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // An ASSERT inside a void helper only returns from the helper; the calling test keeps running,
    // and its later expectations then fail.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(CommandLine, SplitsDirectoryAndUserCode)
{
    struct Case {
        const char* line;
        const char* directory;
        const char* user;
    };
    // The part before "**" is trimmed and ends with exactly one backslash. The X after "**" is not
    // part of the code, and the rest is cut or blank-padded to ten characters: "ABCDEFGHIJKLMN"
    // keeps "ABCDEFGHIJ", and nothing after "**" gives ten blanks.
    const Case cases[] = {
        {"C:\\DATOS\\EMPRESA1 **X0001", "C:\\DATOS\\EMPRESA1\\", "0001      "},
        {"  C:\\DATOS\\EMPRESA1\\   **X0001", "C:\\DATOS\\EMPRESA1\\", "0001      "},
        {"/srv/empresa **XABCDEFGHIJKLMN", "/srv/empresa\\", "ABCDEFGHIJ"},
        {"/srv/empresa **", "/srv/empresa\\", "          "},
        {"**X1", "\\", "1         "},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = ParseCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parsed.dataDirectory, QString::fromUtf8(c.directory)) << c.line;
        EXPECT_EQ(parsed.userCode, QString::fromUtf8(c.user)) << c.line;
    }
}

TEST(CommandLine, WithoutAsterisksIsAnError)
{
    try {
        // With no "**" the line cannot be split, so AppError number 5 is raised; reaching FAIL
        // means nothing was thrown.
        ParseCommandLine(QStringLiteral("C:\\DATOS\\EMPRESA1 X0001"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, 5);
        EXPECT_EQ(error.description, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    }
}

TEST(EnsureTrailingBackslash, AddsOnlyWhenMissing)
{
    EXPECT_EQ(EnsureTrailingBackslash(QStringLiteral("C:\\X")), QStringLiteral("C:\\X\\"));
    EXPECT_EQ(EnsureTrailingBackslash(QStringLiteral("C:\\X\\")), QStringLiteral("C:\\X\\"));
    EXPECT_EQ(EnsureTrailingBackslash(QString()), QStringLiteral("\\"));
}

TEST(DataFilePath, TurnsTheDataDirectoryIntoANativePath)
{
#ifndef Q_OS_WIN
    // Only non-Windows builds check this: backslashes from the command line or inside a name
    // become forward slashes.
    EXPECT_EQ(DataFilePath(QStringLiteral("/srv/empresa\\"), QStringLiteral("Qorv.log")),
              QStringLiteral("/srv/empresa/Qorv.log"));
    EXPECT_EQ(NativePath(QStringLiteral("/srv/empresa\\TABLAS.MDB")), QStringLiteral("/srv/empresa/TABLAS.MDB"));
#endif
}

TEST(StoredPassword, DecodesBlocksInReverseOrder)
{
    // Each character takes six digits, and the blocks are read last to first, so the final block
    // yields the first letter.
    EXPECT_EQ(DecodeStoredPassword(QStringLiteral("100099101098102097")), QStringLiteral("abc"));
    EXPECT_EQ(DecodeStoredPassword(QString()), QString());
    EXPECT_EQ(DecodeStoredPassword(QStringLiteral("120032")), QString()); // a blank only
    // Codes above 127 are characters of the Windows code page.
    EXPECT_EQ(DecodeStoredPassword(QStringLiteral("050241")), QStringLiteral("ñ"));
}

TEST(StoredPassword, EncodingRoundTrips)
{
    for (const QString& password : {QStringLiteral("abc"), QStringLiteral("Clave 2015"), QStringLiteral("ñandú")}) {
        const QString stored = EncodeStoredPassword(password);
        EXPECT_EQ(stored.size(), password.size() * 6);
        EXPECT_EQ(DecodeStoredPassword(stored), password);
    }
    // The second argument fills the first three digits of every block. An empty password is stored
    // as one blank, which decoding turns back into an empty string.
    EXPECT_EQ(EncodeStoredPassword(QString(), 100), QStringLiteral("100032"));
    EXPECT_EQ(EncodeStoredPassword(QStringLiteral("abc"), 100), QStringLiteral("100099100098100097"));
}

TEST(StoredPassword, CodesThatAreNoCharacterAreErrors)
{
    // A code above 255 fits no single-byte code page, and a non-digit makes the block unreadable;
    // both throw.
    EXPECT_THROW(DecodeStoredPassword(QStringLiteral("100256")), AppError);
    EXPECT_THROW(DecodeStoredPassword(QStringLiteral("100999")), AppError);
    EXPECT_THROW(DecodeStoredPassword(QStringLiteral("100x97")), AppError);
}

TEST(ReadIniValue, ReadsProfileFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QorvBase.ini"));
    WriteFile(path, "; comentario\r\n[Otra]\r\nARCHIVO=NO\r\n[sueldos]\r\n archivo = NOMINA.DB \r\n;ARCHIVO=X\r\n"
                    "ARCHIVO=SEGUNDO\r\nLARGO="
                        + QByteArray(300, 'x') + "\r\nCITADO=\"con comillas\"\r\n[SUELDOS]\r\nSOLO=segunda\r\n");
    // Section and key names match regardless of case and surrounding blanks, the value is trimmed,
    // the ";" line is skipped, and the first ARCHIVO wins over the later SEGUNDO.
    EXPECT_EQ(ReadIniValue(QStringLiteral("SUELDOS"), QStringLiteral("ARCHIVO"), path), QStringLiteral("NOMINA.DB"));
    // A 300-character value comes back cut to 254 characters.
    EXPECT_EQ(ReadIniValue(QStringLiteral("SUELDOS"), QStringLiteral("LARGO"), path).size(), 254);
    EXPECT_EQ(ReadIniValue(QStringLiteral("SUELDOS"), QStringLiteral("CITADO"), path), QStringLiteral("con comillas"));
    // A missing key, a missing section and a missing file all read as an empty string, not an
    // error.
    EXPECT_EQ(ReadIniValue(QStringLiteral("SUELDOS"), QStringLiteral("FALTA"), path), QString());
    EXPECT_EQ(ReadIniValue(QStringLiteral("NADA"), QStringLiteral("ARCHIVO"), path), QString());
    EXPECT_EQ(ReadIniValue(QStringLiteral("SUELDOS"), QStringLiteral("ARCHIVO"), dir.filePath("no.ini")), QString());
}

TEST(ReadIniValue, ReadsWindowsAnsiText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // The literal is split so the "a" is not taken as another hex digit of the escape before it.
    WriteFile(path, "[S]\r\nK=Compa\xF1\xED"
                    "a\r\n");
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("K"), path), QStringLiteral("Compañía"));
}

class PayrollSettingsTest : public ::testing::Test {
protected:
    // Each call rewrites QorvBase.ini with only a [SUELDOS] section, then reads from the folder
    // with a trailing backslash, the form ParseCommandLine gives data directories.
    PayrollSettings Read(const QByteArray& section)
    {
        WriteFile(dir.filePath(QStringLiteral("QorvBase.ini")), "[SUELDOS]\r\n" + section);
        return ReadPayrollSettings(dir.path() + QStringLiteral("\\"));
    }
    QTemporaryDir dir;
};

TEST_F(PayrollSettingsTest, CursorDefaultsAndAccess)
{
    struct Case {
        const char* lines;
        int cursor;
    };
    // Only CURSOR=3 survives, and not with BASE=access; other numbers, blanks, text or no key give
    // 2.
    const Case cases[] = {
        {"CURSOR=3\r\n", 3},
        {"CURSOR=3\r\nBASE=access\r\n", 2},
        {"CURSOR=5\r\n", 2},
        {"CURSOR=1\r\n", 2},
        {"CURSOR=\r\n", 2},
        {"CURSOR=tres\r\n", 2},
        {"CURSOR=2.5\r\n", 2},
        {"CURSOR=3.4\r\n", 3},
        {"", 2},
    };
    for (const Case& c : cases) {
        const PayrollSettings settings = Read(c.lines);
        EXPECT_EQ(settings.dialect.cursorLocation, c.cursor) << c.lines;
        EXPECT_EQ(settings.dialect.cursorType, 3);
    }
}

TEST_F(PayrollSettingsTest, EngineIsTrimmedUpperCase)
{
    EXPECT_EQ(Read("BASE=  sql server  \r\nVERSIONBASE= 7.3.2 \r\n").dialect.engine, QStringLiteral("SQL SERVER"));
    EXPECT_EQ(Read("VERSIONBASE= 7.3.2 \r\n").dialect.engineVersion, QStringLiteral("7.3.2"));
}

TEST_F(PayrollSettingsTest, FileAndServerAdjustments)
{
    const QString directory = dir.path() + QStringLiteral("\\");
    // Without SERVER, ARCHIVO becomes the server: a bare name is joined to the data directory, a
    // full path is kept, and file stays empty. With SERVER, ARCHIVO goes to file unchanged.
    PayrollSettings s = Read("ARCHIVO=NOMINA.MDB\r\n");
    EXPECT_EQ(s.server, directory + QStringLiteral("NOMINA.MDB"));
    EXPECT_TRUE(s.file.isEmpty());

    s = Read("ARCHIVO=C:\\X\\NOMINA.MDB\r\n");
    EXPECT_EQ(s.server, QStringLiteral("C:\\X\\NOMINA.MDB"));
    EXPECT_TRUE(s.file.isEmpty());

    s = Read("ARCHIVO=NOMINA\r\nSERVER=SRV1\r\n");
    EXPECT_EQ(s.server, QStringLiteral("SRV1"));
    EXPECT_EQ(s.file, QStringLiteral("NOMINA"));
}

// A relative folder is taken from the data directory, never from the
// directory the program happens to be started in; a path from a root, a
// drive or a share stays as it is.
TEST_F(PayrollSettingsTest, RelativeFilesLiveInTheDataDirectory)
{
    const QString directory = dir.path() + QStringLiteral("\\");
    struct Case {
        const char* archivo;
        bool relative;
    };
    const Case cases[] = {
        {"./NOMINA.DB", true},
        {"sub/NOMINA.DB", true},
        {"sub\\NOMINA.DB", true},
        {".\\NOMINA.DB", true},
        {"../OTRA/NOMINA.DB", true},
        {"..\\OTRA\\NOMINA.MDB", true},
        {"NOMINA.DB", true},
        {"~/NOMINA.DB", true},
        {"/srv/nomina/NOMINA.DB", false},
        {"C:\\X\\NOMINA.MDB", false},
        {"c:/x/nomina.db", false},
        {"D:NOMINA.MDB", false},
        {"\\\\SRV\\DATOS\\NOMINA.MDB", false},
        {"\\DATOS\\NOMINA.MDB", false},
    };
    for (const Case& c : cases) {
        const PayrollSettings s = Read(QByteArray("ARCHIVO=") + c.archivo + "\r\n");
        const QString archivo = QString::fromLatin1(c.archivo);
        // Relative names are appended to the directory exactly as written, so "./", "..\\" and
        // "~/" stay in the result, while "D:" counts as absolute.
        EXPECT_EQ(s.server, c.relative ? directory + archivo : archivo) << c.archivo;
        EXPECT_TRUE(s.file.isEmpty()) << c.archivo;
        // With a server the name is the server's business.
        EXPECT_EQ(Read(QByteArray("ARCHIVO=") + c.archivo + "\r\nSERVER=SRV1\r\n").file, archivo) << c.archivo;
    }
}

TEST_F(PayrollSettingsTest, PasswordsAreDecoded)
{
    const PayrollSettings s = Read("PWD=100099101098102097\r\nPWDT=120032\r\nUSUARIO= sa \r\n");
    EXPECT_EQ(s.password, QStringLiteral("abc"));
    EXPECT_EQ(s.tablesPassword, QString());
    EXPECT_EQ(s.user, QStringLiteral("sa"));
    // The bad code makes decoding throw, and the AppError passes out of ReadPayrollSettings.
    EXPECT_THROW(Read("PWD=100300\r\n"), AppError);
}

TEST(DisplaySettings, SelectsTheUnit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ganancias.ini"));
    struct Case {
        const char* value;
        const char* name;
    };
    // Numbers no integer holds select the default instead of an undefined
    // conversion (the sanitizer build stops on those).
    static const QByteArray manyDigits(400, '9');
    // 4294967302 is 2^32 + 6, so a conversion keeping only the low 32 bits would wrap it to 6;
    // like every value no int holds, it must select the default.
    const Case cases[] = {{"6.9", "Milimetros"},
                          {"0", "Centimetros"},
                          {"8", "Centimetros"},
                          {"1", "Twips"},
                          {"5", "Pulgadas"},
                          {"abc", "Centimetros"},
                          {"4595549051048", "Centimetros"},
                          {"-4595549051048", "Centimetros"},
                          {"4294967302", "Centimetros"},
                          {"2147483654", "Centimetros"},
                          {"-0.5", "Centimetros"},
                          {"7.99999999", "Centimetros"},
                          {"6.99999999999999999999", "Centimetros"},
                          {manyDigits.constData(), "Centimetros"},
                          {"-99999999999999999999999", "Centimetros"}};
    for (const Case& c : cases) {
        WriteFile(path, QByteArray("[VARIOS]\r\nUnidadMedida=") + c.value + "\r\n");
        const MeasurementUnitTable table = LoadDisplaySettings(path);
        EXPECT_EQ(table[0].name, QString::fromUtf8(c.name)) << c.value;
    }
    // A missing file gives the same default, and entry 6 is still the millimetre unit with one
    // decimal.
    const MeasurementUnitTable missing = LoadDisplaySettings(dir.filePath(QStringLiteral("no.ini")));
    EXPECT_EQ(missing[0].name, QStringLiteral("Centimetros"));
    EXPECT_DOUBLE_EQ(missing[6].unitsPerTwip, kMillimetresPerTwip);
    EXPECT_EQ(missing[6].numberFormat, QStringLiteral("####0.0"));
}

} // namespace
