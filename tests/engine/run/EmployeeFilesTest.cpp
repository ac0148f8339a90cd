/*
 * Tests the names given to each employee's certificate file and the delivery listing written
 * beside those files. EmployeeFileNames returns one name per employee, in input order. Each name
 * is built from the period, the CUIL's digits and the name reduced to unaccented capitals and
 * underscores, and gets the code and then a counter only when names would coincide.
 * DeliveryListCsv writes the listing as semicolon-separated UTF-8 with CRLF line ends.
 */
#include "engine/run/DeliveryList.h"
#include "engine/run/EmployeeFileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(EmployeeFileNames, NamesAPersonRecognisesAndAListingSorts)
{
    struct Case {
        SelectedEmployee employee;
        int period;
        bool final;
        const char* expected;
    };
    // Each name follows F649-period-digits-NAME, with -final before .pdf for a final run. A CUIL
    // without digits becomes SIN_CUIL and a name left empty becomes SIN_NOMBRE. Commas, spaces and
    // hyphens in a name collapse into one underscore, so a comma followed by a space gives a
    // single underscore.
    const Case cases[] = {
        {{"0001", "27-22227808-8", "GUTIÉRREZ, MÓNICA VALERIA"},
         2015,
         false,
         "F649-2015-27222278088-GUTIERREZ_MONICA_VALERIA.pdf"},
        {{"0001", "27-22227808-8", "GUTIÉRREZ, MÓNICA VALERIA"},
         2015,
         true,
         "F649-2015-27222278088-GUTIERREZ_MONICA_VALERIA-final.pdf"},
        {{"7", "20 12345678 9", "Peña Ñandú, José María"},
         2016,
         false,
         "F649-2016-20123456789-PENA_NANDU_JOSE_MARIA.pdf"},
        // Nothing from the database can name another folder or break a
        // listing: separators, dots, quotes and control characters go.
        {{"8", "20-1/2\\3-4", "../../etc/passwd"}, 2015, false, "F649-2015-201234-ETCPASSWD.pdf"},
        {{"9", "20-00000009-1", "O'BRIEN,\tJUAN\n\"EL\" <DR> C:\\X*?|"},
         2015,
         false,
         "F649-2015-20000000091-OBRIEN_JUAN_EL_DR_CX.pdf"},
        {{"10", "20-00000010-1", "D’ANGELO - LßØ"}, 2015, false, "F649-2015-20000000101-DANGELO_LSSO.pdf"},
        // Letters of other alphabets cannot be spelled without accents.
        {{"11", "", "Иванов 李"}, 2015, false, "F649-2015-SIN_CUIL-SIN_NOMBRE.pdf"},
        {{"12", "sin datos", "   "}, 2015, false, "F649-2015-SIN_CUIL-SIN_NOMBRE.pdf"},
    };
    for (const Case& c : cases) {
        const QStringList names = EmployeeFileNames({c.employee}, c.period, c.final);
        ASSERT_EQ(names.size(), 1);
        EXPECT_EQ(names[0], QString::fromUtf8(c.expected)) << c.employee.name.toStdString();
    }

    // Only 80 characters of the name are kept, so a 500-letter name stops after 80 letters, before
    // -final. The CUIL 20-1-1 gives 2011, which shows the digits are kept without checking their
    // count.
    const QString longName = QString(500, QLatin1Char('A'));
    const QString name = EmployeeFileNames({{"1", "20-1-1", longName}}, 2015, true).first();
    EXPECT_EQ(name, QStringLiteral("F649-2015-2011-") + QString(80, QLatin1Char('A')) + QStringLiteral("-final.pdf"));
}

TEST(EmployeeFileNames, EmployeesThatWouldShareANameNeverOverwriteEachOther)
{
    // Rehired under a new code, typed twice, or differing only in letter
    // case (one file on Windows and most shared folders).
    const QList<SelectedEmployee> employees = {
        {"0001", "20-11111111-1", "PEREZ, JUAN"}, {"0002", "20-22222222-2", "GOMEZ, ANA"},
        {"0107", "20-11111111-1", "PÉREZ JUAN"},  {"0108", "20-11111111-1", "Perez, Juan"},
        {"A/1", "20-33333333-3", "LOPEZ, EVA"},   {"A-1", "20-33333333-3", "LOPEZ, EVA"},
    };
    const QStringList names = EmployeeFileNames(employees, 2015, false);
    // Every employee of a colliding group gets -legajo and the code, the first one included, while
    // an employee whose name is unique keeps the short form.
    const QStringList expected = {
        "F649-2015-20111111111-PEREZ_JUAN-legajo0001.pdf",
        "F649-2015-20222222222-GOMEZ_ANA.pdf",
        "F649-2015-20111111111-PEREZ_JUAN-legajo0107.pdf",
        "F649-2015-20111111111-PEREZ_JUAN-legajo0108.pdf",
        // Codes are made fit for a file name too: "A/1" reads A1, "A-1" A_1.
        "F649-2015-20333333333-LOPEZ_EVA-legajoA1.pdf",
        "F649-2015-20333333333-LOPEZ_EVA-legajoA_1.pdf",
    };
    EXPECT_EQ(names, expected);

    // When the code is the same too, a counter follows from the second employee on, as -2 and then
    // -3, placed before -final.
    const QStringList same =
        EmployeeFileNames({{"1", "20-1", "X"}, {"1", "20-1", "X"}, {"1", "20-1", "x"}}, 2015, true);
    EXPECT_EQ(same, (QStringList{"F649-2015-201-X-legajo1-final.pdf", "F649-2015-201-X-legajo1-2-final.pdf",
                                 "F649-2015-201-X-legajo1-3-final.pdf"}));
}

TEST(DeliveryList, UtF8SemicolonsHeaderAndQuotedFieldsAsAPortalReadsThem)
{
    const QList<DeliveryEntry> entries = {
        {"0001", "27-22227808-8", "GUTIÉRREZ, MÓNICA VALERIA", "F649-2015-27222278088-GUTIERREZ_MONICA_VALERIA.pdf", 2,
         "ab12"},
        {"0002", "20-1", "PEREZ; \"EL TANO\"\nJUAN", "F649-2015-201-PEREZ_EL_TANO_JUAN.pdf", 2, "cd34"},
    };
    // Fields with a semicolon, a quote or a line break are quoted and their quotes doubled, and
    // all other fields go out bare. An empty list still writes the header line.
    const QByteArray expected =
        "legajo;CUIL;apellido y nombre;archivo;p\xC3\xA1ginas;SHA-256\r\n"
        "0001;27-22227808-8;GUTI\xC3\x89RREZ, M\xC3\x93NICA VALERIA;"
        "F649-2015-27222278088-GUTIERREZ_MONICA_VALERIA.pdf;2;ab12\r\n"
        "0002;20-1;\"PEREZ; \"\"EL TANO\"\"\nJUAN\";F649-2015-201-PEREZ_EL_TANO_JUAN.pdf;2;cd34\r\n";
    EXPECT_EQ(DeliveryListCsv(entries), expected);
    EXPECT_EQ(DeliveryListCsv({}), QByteArray("legajo;CUIL;apellido y nombre;archivo;p\xC3\xA1ginas;SHA-256\r\n"));
}

TEST(DeliveryList, FieldsASpreadsheetWouldTakeForAFormulaStayText)
{
    struct Case {
        const char* code;
        const char* name;
        const char* expectedRow;
    };
    // A field that starts with =, +, -, @, a tab or a carriage return gets an apostrophe in front.
    // When the field also needs quoting, the quotes wrap the apostrophe as well, as for the name
    // with quotes and the one that starts with a carriage return. A leading apostrophe already
    // there is not doubled.
    const Case cases[] = {
        {"=1+1", "PEREZ, JUAN", "'=1+1;20-1;PEREZ, JUAN;f.pdf;2;ab\r\n"},
        {"0001", "=HYPERLINK(\"http://x\")", "0001;20-1;\"'=HYPERLINK(\"\"http://x\"\")\";f.pdf;2;ab\r\n"},
        {"0001", "+SUM(1+1)*cmd|' /C calc'!A0", "0001;20-1;'+SUM(1+1)*cmd|' /C calc'!A0;f.pdf;2;ab\r\n"},
        {"-5", "@SUM(A1)", "'-5;20-1;'@SUM(A1);f.pdf;2;ab\r\n"},
        {"0001", "\tPEREZ", "0001;20-1;'\tPEREZ;f.pdf;2;ab\r\n"},
        {"0001", "\rPEREZ", "0001;20-1;\"'\rPEREZ\";f.pdf;2;ab\r\n"},
        // Only the first character counts: inside a name these are text.
        {"A-1", "PEREZ-GOMEZ, ANA = B", "A-1;20-1;PEREZ-GOMEZ, ANA = B;f.pdf;2;ab\r\n"},
        {"'0001", "O'HIGGINS", "'0001;20-1;O'HIGGINS;f.pdf;2;ab\r\n"},
    };
    const QByteArray header = "legajo;CUIL;apellido y nombre;archivo;p\xC3\xA1ginas;SHA-256\r\n";
    for (const Case& c : cases) {
        const QList<DeliveryEntry> entries = {{QString::fromUtf8(c.code), QStringLiteral("20-1"),
                                               QString::fromUtf8(c.name), QStringLiteral("f.pdf"), 2, "ab"}};
        EXPECT_EQ(DeliveryListCsv(entries), header + c.expectedRow) << c.code << " " << c.name;
    }
}

} // namespace
