/*
 * Gives a finished PDF a new revision, appended at its end, holding an information dictionary and
 * a replacement XMP metadata stream built from the same cleaned texts, so that the two say the
 * same. AppendDocumentInfo reads the last trailer from the file's tail and follows the catalogue's
 * cross-reference entry to the number of its metadata stream. InformationUpdate then builds the
 * dictionary as a new object, the stream under its old number, a table for both and a trailer
 * pointing back with /Prev. Any structure that cannot be found throws error 57 with a reason.
 */
#include "printing/PdfDocumentInfo.h"

#include "core/AppError.h"
#include "printing/PdfSyntax.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace {

[[noreturn]] void NotAnArchivalPdf(const QString& path, const char* what)
{
    throw AppError(ErrorNumber::DeviceIoError,
                   QStringLiteral("No se pudieron agregar los datos del documento al PDF %1 (%2).")
                       .arg(QDir::toNativeSeparators(path), QLatin1String(what)));
}

// Texts from the database may hold characters that XML cannot carry
// (control characters, a lone half of a surrogate pair): they are left out
// of both the dictionary and the XMP, so that the two say the same.
QString ArchivableText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair is copied whole; a lone half falls through to the next test and
        // is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        // C0 controls (tab and line breaks included) and C1 controls 0x7F–0x9F are dropped, so
        // "A\tB" becomes "AB".
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            continue;
        result += c;
    }
    return result;
}

QByteArray XmlEscaped(const QString& text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the apostrophe is escaped here as well.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&apos;")).toUtf8();
}

// A PDF text string in UTF-16BE with its byte-order mark, written in hex so
// that no character needs escaping.
QByteArray PdfTextString(const QString& text)
{
    // Each UTF-16 unit gives its high byte, then its low one: "A" becomes <FEFF0041>, and a
    // surrogate pair is two units.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray PdfDate(const QDateTime& utc)
{
    // Expects a UTC time; the "Z" suffix says so without an hour offset.
    return "(D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

QByteArray XmpDate(const QDateTime& utc)
{
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + 'Z';
}

QByteArray ReadAt(QFile& file, qint64 offset, qint64 size)
{
    // A failed seek yields an empty array, which the callers' size and pattern checks treat as
    // missing structure.
    if (!file.seek(offset))
        return {};
    return file.read(size);
}

// The trailer of the last revision: where its cross-reference table
// starts, the object count, the catalogue and the file identifier.
struct LastRevision {
    qint64 xrefOffset = 0;
    int objectCount = 0;
    int root = 0;
    QByteArray firstId;
    QByteArray secondId;
    bool endsWithLineBreak = false;
};

LastRevision ReadLastRevision(QFile& file, const QString& path, qint64 size)
{
    // Only the last 4096 bytes are read (the whole file when smaller), so the trailer and
    // startxref must lie within them.
    const QString tail = QString::fromLatin1(ReadAt(file, std::max<qint64>(0, size - 4096), 4096));
    static const QRegularExpression startPattern(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch start = startPattern.match(tail);
    const qsizetype trailerAt = tail.lastIndexOf(QLatin1String("trailer"));
    // startxref and %%EOF must end the file, with nothing after them but white space, and the last
    // "trailer" keyword must come before them.
    if (!start.hasMatch() || trailerAt < 0 || trailerAt > start.capturedStart())
        NotAnArchivalPdf(path, "no termina con su tabla de referencias");
    const QString trailer = tail.mid(trailerAt, start.capturedStart() - trailerAt);
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression idPattern(
        QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\]"));
    const QRegularExpressionMatch sizeMatch = sizePattern.match(trailer);
    const QRegularExpressionMatch rootMatch = rootPattern.match(trailer);
    const QRegularExpressionMatch idMatch = idPattern.match(trailer);
    // /Size, /Root and a two-part /ID are all required because the new trailer repeats or builds
    // on each of them.
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || !idMatch.hasMatch())
        NotAnArchivalPdf(path, "su tráiler no tiene catálogo o identificador");
    return {.xrefOffset = start.captured(1).toLongLong(),
            .objectCount = sizeMatch.captured(1).toInt(),
            .root = rootMatch.captured(1).toInt(),
            .firstId = idMatch.captured(1).toLatin1(),
            .secondId = idMatch.captured(2).toLatin1(),
            .endsWithLineBreak = tail.endsWith(QLatin1Char('\n'))};
}

// The catalogue's entry in the last table, then the metadata stream the
// catalogue names: its object number.
int MetadataObjectOfCatalog(QFile& file, const QString& path, const LastRevision& revision)
{
    const int root = revision.root;
    const QString xref = QString::fromLatin1(ReadAt(file, revision.xrefOffset, 64));
    // The table must open with the keyword and a subsection header, and the catalogue's number
    // must fall in [first, first + count).
    static const QRegularExpression xrefPattern(QStringLiteral("^xref\\s*\\n(\\d+)\\s+(\\d+)\\s*\\n"));
    const QRegularExpressionMatch section = xrefPattern.match(xref);
    if (!section.hasMatch() || section.captured(1).toInt() > root
        || section.captured(1).toInt() + section.captured(2).toInt() <= root)
        NotAnArchivalPdf(path, "su tabla de referencias no nombra el catálogo");
    // Every entry is exactly 20 bytes, so with header "xref\n0 12\n" (10 bytes) and root 5 the
    // entry sits at xrefOffset + 10 + 100.
    const qint64 entryAt =
        revision.xrefOffset + section.capturedLength() + qint64(root - section.captured(1).toInt()) * 20;
    const QByteArray entry = ReadAt(file, entryAt, 20);
    // Bytes 0–9 are the offset and byte 17 the type; only an in-use entry ('n') is followed.
    if (entry.size() != 20 || entry.at(17) != 'n')
        NotAnArchivalPdf(path, "su tabla de referencias no nombra el catálogo");
    // The catalogue is searched for /Metadata only up to its first endobj, so a reference in a
    // later object is not taken.
    const QString catalog = QString::fromLatin1(ReadAt(file, entry.left(10).toLongLong(), 4096));
    const qsizetype catalogEnd = catalog.indexOf(QLatin1String("endobj"));
    static const QRegularExpression metadataPattern(QStringLiteral("/Metadata\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch metadata = metadataPattern.match(catalog.left(catalogEnd));
    if (!catalog.startsWith(QStringLiteral("%1 0 obj").arg(root)) || catalogEnd < 0 || !metadata.hasMatch())
        NotAnArchivalPdf(path, "no es un PDF/A: su catálogo no tiene metadatos XMP");
    return metadata.captured(1).toInt();
}

QByteArray InfoDictionary(int number, const PdfDocumentInfo& clean, const QString& producer)
{
    QByteArray object = QByteArray::number(number) + " 0 obj\n<<\n/Title " + PdfTextString(clean.title) + '\n';
    // /Author is left out when empty, as DocumentXmp leaves out dc:creator, keeping the two in
    // agreement.
    if (!clean.author.isEmpty())
        object += "/Author " + PdfTextString(clean.author) + '\n';
    object += "/Creator " + PdfTextString(clean.creator) + '\n';
    object += "/Producer " + PdfTextString(producer) + '\n';
    // Creation and modification dates are both the one creation time.
    object += "/CreationDate " + PdfDate(clean.created) + "\n/ModDate " + PdfDate(clean.created) + "\n>>\nendobj\n";
    return object;
}

QByteArray MetadataStream(int number, const QByteArray& xmp)
{
    // /Length counts the XMP bytes only; the line break before endstream lies outside it.
    return QByteArray::number(number) + " 0 obj\n<<\n/Type /Metadata\n/Subtype /XML\n/Length "
           + QByteArray::number(xmp.size()) + "\n>>\nstream\n" + xmp + "\nendstream\nendobj\n";
}

// The new revision, for a file of `size` bytes: the information dictionary
// as a new object, the metadata stream in place of the old one, their table
// and a trailer that names the revision before.
QByteArray InformationUpdate(const LastRevision& revision, int metadataObject, const PdfDocumentInfo& info, qint64 size)
{
    // A cleaned copy with the time in UTC feeds both the dictionary and the XMP, so their texts
    // and dates match.
    const PdfDocumentInfo clean{ArchivableText(info.title), ArchivableText(info.author), ArchivableText(info.creator),
                                info.created.toUTC()};
    const QString producer = QStringLiteral("Qt ") + QLatin1String(qVersion());
    // The old /Size is the first unused object number, so the dictionary takes it and the new
    // /Size is one more.
    const int infoObject = revision.objectCount;

    QByteArray update;
    // A missing final line break is added first so the new object starts on its own line; every
    // offset below counts it.
    if (!revision.endsWithLineBreak)
        update += '\n';
    // Offsets are absolute: the old file size plus the bytes of the update written before the
    // object.
    const qint64 infoAt = size + update.size();
    update += InfoDictionary(infoObject, clean, producer);
    const qint64 metadataAt = size + update.size();
    update += MetadataStream(metadataObject, DocumentXmp(clean, producer));
    const qint64 newXrefAt = size + update.size();
    // Two one-entry subsections; the metadata stream keeps its number, so readers take the new one
    // over the old.
    update += "xref\n" + QByteArray::number(metadataObject) + " 1\n" + XrefEntry(metadataAt);
    update += QByteArray::number(infoObject) + " 1\n" + XrefEntry(infoAt);
    // Root and identifier are carried over unchanged, and /Prev links this table to the previous
    // one.
    update += "trailer\n<<\n/Size " + QByteArray::number(infoObject + 1) + "\n/Root "
              + QByteArray::number(revision.root) + " 0 R\n/Info " + QByteArray::number(infoObject) + " 0 R\n/ID [<"
              + revision.firstId + "> <" + revision.secondId + ">]\n/Prev " + QByteArray::number(revision.xrefOffset)
              + "\n>>\n";
    update += "startxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace

QByteArray DocumentXmp(const PdfDocumentInfo& info, const QString& producer)
{
    // Both XMP dates use this UTC time, in the same form as the dictionary's dates.
    const QDateTime utc = info.created.toUTC();
    QByteArray xmp;
    xmp += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "   <dc:format>application/pdf</dc:format>\n"
           "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">";
    xmp += XmlEscaped(ArchivableText(info.title));
    xmp += "</rdf:li></rdf:Alt></dc:title>\n";
    const QString author = ArchivableText(info.author);
    // dc:creator appears only for a non-empty cleaned author, matching InfoDictionary.
    if (!author.isEmpty()) {
        xmp += "   <dc:creator><rdf:Seq><rdf:li>";
        xmp += XmlEscaped(author);
        xmp += "</rdf:li></rdf:Seq></dc:creator>\n";
    }
    xmp += "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "   <xmp:CreatorTool>";
    xmp += XmlEscaped(ArchivableText(info.creator));
    xmp += "</xmp:CreatorTool>\n   <xmp:CreateDate>" + XmpDate(utc) + "</xmp:CreateDate>\n";
    xmp += "   <xmp:ModifyDate>" + XmpDate(utc) + "</xmp:ModifyDate>\n";
    xmp += "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "   <pdf:Producer>";
    // The producer is cleaned like the other texts even though InformationUpdate builds it itself.
    xmp += XmlEscaped(ArchivableText(producer));
    // pdfaid part 1 with conformance B declares PDF/A-1b.
    xmp += "</pdf:Producer>\n"
           "  </rdf:Description>\n"
           "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
           "   <pdfaid:part>1</pdfaid:part>\n"
           "   <pdfaid:conformance>B</pdfaid:conformance>\n"
           "  </rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
    return xmp;
}

void AppendDocumentInfo(const QString& path, const PdfDocumentInfo& info)
{
    QFile file(path);
    // The file is opened for reading and writing in place; a refusal is reported as permission
    // denied.
    if (!file.open(QIODevice::ReadWrite))
        throw FileError(ErrorNumber::PermissionDenied, path);
    const qint64 size = file.size();
    // All reading and checking happens before anything is written, so a malformed file throws with
    // its bytes untouched.
    const LastRevision revision = ReadLastRevision(file, path, size);
    const int metadataObject = MetadataObjectOfCatalog(file, path, revision);
    const QByteArray update = InformationUpdate(revision, metadataObject, info, size);
    // A failed seek, a short write or a failed flush all become error 57 naming the file.
    if (!file.seek(size) || file.write(update) != update.size() || !file.flush())
        throw AppError(
            ErrorNumber::DeviceIoError,
            QStringLiteral("No se pudo escribir el archivo %1 (¿disco lleno?).").arg(QDir::toNativeSeparators(path)));
    file.close();
}
