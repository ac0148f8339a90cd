/*
 * Checks that a PDF drawn by Qt after PrepareArchivalPdf, and then updated by AppendDocumentInfo,
 * carries the same title, author, creator, producer and instant in its info dictionary and in its
 * XMP packet. It also checks that a file AppendDocumentInfo cannot take is refused and left byte
 * for byte as it was. WritePdf draws one line of text through QPrinter. The results are read back
 * through the external tools pdfinfo, pdffonts and qpdf, called by RunTool, and XmpValues parses
 * the packet that pdfinfo -meta prints. The fixture needs a GUI application for painting with
 * fonts, and gives each test a temporary folder of its own.
 */
#include "printing/ArchivalPdf.h"
#include "core/AppError.h"
#include "printing/PdfDocumentInfo.h"
#include "render/RenderTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct ToolResult {
    int exitCode = -1;
    QString output;
};

ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A process that cannot start, times out after 60 s or crashes is recorded as a test failure,
    // and the default exitCode of -1 also fails any exit-code check the caller makes.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not run (poppler-utils and qpdf installed?)";
        return {};
    }
    // Standard error follows standard output, so the tool's complaints reach the failure messages.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// "Key: value" lines of pdfinfo.
QString InfoField(const QString& path, const QString& key)
{
    const ToolResult info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    for (const QString& line : info.output.split(QLatin1Char('\n'))) {
        // pdfinfo pads values after the colon, so the rest of the line is trimmed: "Title:
        // abc" gives "abc".
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    // A missing key gives a placeholder that no expected value equals, so the comparison fails and
    // shows which key was absent.
    return QStringLiteral("(sin %1)").arg(key);
}

// The text of every element of the XMP packet with that qualified name.
QStringList XmpValues(const QString& xmp, const QString& qualifiedName)
{
    // Only the text from "<x:xmpmeta" up to "<?xpacket end" is parsed, which drops the packet's
    // trailing processing instruction and anything pdfinfo prints after it.
    QXmlStreamReader reader(
        xmp.mid(xmp.indexOf(QLatin1String("<x:xmpmeta"))).section(QLatin1String("<?xpacket end"), 0, 0));
    QStringList values;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == qualifiedName) {
            // The value, or the rdf:li inside it.
            QString text;
            // Everything up to this element's end tag is read, collecting the non-blank text of
            // nested elements, so an rdf:Alt or rdf:Seq wrapper yields its rdf:li text.
            while (!reader.atEnd() && !(reader.isEndElement() && reader.qualifiedName() == qualifiedName)) {
                reader.readNext();
                if (reader.isCharacters() && !reader.isWhitespace())
                    text += reader.text();
            }
            values << text;
        }
    }
    // A parse error is recorded without stopping the test, and whatever values were gathered are
    // still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return values;
}

// A small PDF as Qt writes it, archival or not.
void WritePdf(const QString& path, bool archival, const PdfDocumentInfo& info)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The archival setup must be applied before QPainter begins on the printer, because painting
    // starts the file.
    if (archival)
        PrepareArchivalPdf(printer, info);
    QPainter painter(&printer);
    painter.setFont(QFont(QStringLiteral("Arial"), 10));
    painter.drawText(200, 200, QStringLiteral("Ganancia neta"));
    // Ending the painter finishes the file, so it is complete before the test reads or updates it.
    painter.end();
}

class ArchivalPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(ArchivalPdf, TheUpdateGivesTheAuthorAndTheSameDataInTheDictionaryAndTheXmp)
{
    // Texts from the database with what neither XML nor a PDF string takes
    // as it is: markup characters, quotes, control characters, other
    // alphabets, a lone half of a surrogate pair.
    const QString hostile = QStringLiteral("Ñandú & \"Cía\" <S.A.> O'Neil\x01\x7F Иванов 李 ") + QChar(0xD800);
    // The expected text is the hostile one with the control characters and the lone surrogate
    // removed. The trailing space stays in XMP, but pdfinfo's trimmed lines lose it, hence the
    // trimmed() below.
    const QString clean = QStringLiteral("Ñandú & \"Cía\" <S.A.> O'Neil Иванов 李 ");
    const PdfDocumentInfo info{QStringLiteral("F.649 2015 – ") + hostile, hostile,
                               QStringLiteral("Formulario de Ganancias 6.0.4"),
                               QDateTime(QDate(2016, 2, 29), QTime(23, 30, 5), QTimeZone(-3 * 3600))};
    const QString path = Path(QStringLiteral("a.pdf"));
    WritePdf(path, true, info);
    AppendDocumentInfo(path, info);

    // gtest evaluates the streamed message only on failure, so the second qpdf run happens only to
    // show why the check failed.
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}).exitCode, 0)
        << RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}).output.toStdString();
    EXPECT_EQ(InfoField(path, QStringLiteral("Title")), QString(QStringLiteral("F.649 2015 – ") + clean).trimmed());
    EXPECT_EQ(InfoField(path, QStringLiteral("Author")), clean.trimmed());
    EXPECT_EQ(InfoField(path, QStringLiteral("Creator")), QStringLiteral("Formulario de Ganancias 6.0.4"));
    EXPECT_EQ(InfoField(path, QStringLiteral("Producer")), QStringLiteral("Qt ") + QLatin1String(qVersion()));
    EXPECT_EQ(InfoField(path, QStringLiteral("Pages")), QStringLiteral("1"));

    const QString xmp = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path}).output;
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("dc:title")), QStringList{QStringLiteral("F.649 2015 – ") + clean});
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("dc:creator")), QStringList{clean});
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("xmp:CreatorTool")),
              QStringList{QStringLiteral("Formulario de Ganancias 6.0.4")});
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("pdf:Producer")),
              QStringList{QStringLiteral("Qt ") + QLatin1String(qVersion())});
    // The dates of both in UTC, the same instant.
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("xmp:CreateDate")), QStringList{QStringLiteral("2016-03-01T02:30:05Z")});
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("pdfaid:part")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(XmpValues(xmp, QStringLiteral("pdfaid:conformance")), QStringList{QStringLiteral("B")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A PDF 1.4 header must be followed by a comment line starting with %.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n%"));
    // Both dictionary dates must be written as the same UTC instant with a Z suffix, one right
    // after the other.
    EXPECT_TRUE(bytes.contains("/CreationDate (D:20160301023005Z)\n/ModDate (D:20160301023005Z)"));
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

    // Fonts embedded: an archive shows the text without the fonts of the
    // computer that wrote it.
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {path}).output;
    // The first two lines of pdffonts output are the column heading and its rule, leaving one row
    // per font.
    const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    // The regex pins the last five columns (emb, sub, uni, object number, generation), so it
    // requires "yes" in the emb column.
    for (const QString& row : rows)
        EXPECT_TRUE(
            row.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << row.toStdString();
}

TEST_F(ArchivalPdf, APdfWithoutXmpOrNotAPdfIsRefusedAndLeftAsItWas)
{
    const PdfDocumentInfo info{QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("c"),
                               QDateTime::currentDateTimeUtc()};
    const QString plain = Path(QStringLiteral("plain.pdf"));
    WritePdf(plain, false, info);
    const QString text = Path(QStringLiteral("texto.pdf"));
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    // The text ends in %%EOF like a PDF, so the refusal cannot rest on that marker alone.
    textFile.write("no es un PDF\n%%EOF\n");
    textFile.close();

    for (const QString& path : {plain, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        try {
            AppendDocumentInfo(path, info);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const AppError& error) {
            // The error names the file that was refused.
            EXPECT_TRUE(error.description.contains(QFileInfo(path).fileName())) << error.description.toStdString();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

} // namespace
