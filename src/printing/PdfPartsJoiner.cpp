#include "printing/PdfPartsJoiner.h"

#include "printing/PdfPageTree.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// One PDF file as Qt's PDF engine writes it: a single revision with one
// cross-reference table, every object written once and in full.
struct PdfSource {
    QFile file;
    QByteArray bytes;              // a view of the mapped file
    std::vector<qint64> offsets;   // by object number; -1 when not in use
    std::map<qint64, qint64> ends; // object offset -> where the next one starts
    int root = 0;
    int info = 0;
    QByteArray id;

    QByteArray Object(int number) const
    {
        if (number <= 0 || number >= int(offsets.size()) || offsets[number] < 0)
            return {};
        const qint64 start = offsets[number];
        return bytes.mid(start, ends.at(start) - start);
    }
};

const QRegularExpression& Pattern(const char* text)
{
    // A few patterns, compiled once; they are only matched against the
    // dictionaries of the program's own PDF parts.
    static std::map<const char*, QRegularExpression> patterns;
    auto found = patterns.find(text);
    if (found == patterns.end())
        found = patterns.emplace(text, QRegularExpression(QLatin1String(text))).first;
    return found->second;
}

int ReferenceAfter(const QByteArray& object, const char* key)
{
    const QRegularExpressionMatch match = Pattern(key).match(
        QString::fromLatin1(object.left(object.indexOf("stream") < 0 ? object.size() : object.indexOf("stream"))));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The pages of a page tree as Qt writes it: one /Pages with every page.
std::vector<int> KidsOf(const QByteArray& pagesObject)
{
    std::vector<int> kids;
    const QRegularExpressionMatch list = Pattern("/Kids\\s*\\[([^\\]]*)\\]").match(QString::fromLatin1(pagesObject));
    if (!list.hasMatch())
        return kids;
    QRegularExpressionMatchIterator references = Pattern("(\\d+)\\s+0\\s+R").globalMatch(list.captured(1));
    while (references.hasNext())
        kids.push_back(references.next().captured(1).toInt());
    return kids;
}

bool OpenSource(PdfSource& source, const QString& path)
{
    source.file.setFileName(path);
    if (!source.file.open(QIODevice::ReadOnly) || source.file.size() < 64)
        return false;
    uchar* mapped = source.file.map(0, source.file.size());
    if (!mapped)
        return false;
    source.bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), source.file.size());
    const QByteArray& b = source.bytes;

    const qsizetype startxref = b.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    const qint64 xrefAt = b.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (xrefAt <= 0 || xrefAt >= b.size() || !b.mid(xrefAt, 4).startsWith("xref"))
        return false;
    // One section from object 0: the table of a document written once.
    qsizetype line = b.indexOf('\n', xrefAt) + 1;
    const qsizetype lineEnd = b.indexOf('\n', line);
    const QList<QByteArray> section = b.mid(line, lineEnd - line).trimmed().split(' ');
    if (section.size() != 2 || section[0] != "0")
        return false;
    const int count = section[1].toInt();
    if (count <= 1)
        return false;
    qsizetype entry = lineEnd + 1;
    source.offsets.assign(count, -1);
    for (int number = 0; number < count; ++number, entry += 20) {
        const QByteArray text = b.mid(entry, 20);
        if (text.size() != 20)
            return false;
        if (text.at(17) == 'n')
            source.offsets[number] = text.left(10).toLongLong();
    }
    const QByteArray trailer = b.mid(entry, b.size() - entry);
    if (!trailer.trimmed().startsWith("trailer") || trailer.contains("/Prev") || trailer.contains("/Encrypt"))
        return false;
    source.root = ReferenceAfter(trailer, "/Root\\s+(\\d+)\\s+0\\s+R");
    source.info = ReferenceAfter(trailer, "/Info\\s+(\\d+)\\s+0\\s+R");
    const QRegularExpressionMatch id = Pattern("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>").match(QString::fromLatin1(trailer));
    source.id = id.hasMatch() ? id.captured(1).toLatin1() : QByteArray("0");

    std::vector<qint64> starts;
    for (const qint64 offset : source.offsets) {
        if (offset >= 0)
            starts.push_back(offset);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i)
        source.ends[starts[i]] = i + 1 < starts.size() ? starts[i + 1] : xrefAt;
    for (int number = 1; number < count; ++number) {
        if (source.offsets[number] >= 0
            && !b.mid(source.offsets[number], 24).startsWith(QByteArray::number(number) + " 0 obj"))
            return false;
    }
    return source.root > 0;
}

bool IsDelimiter(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' || c == '(' || c == ')' || c == '<'
           || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

// Where the run of characters from `from` that `test` accepts ends.
qsizetype SkipWhile(const QByteArray& text, qsizetype from, bool (*test)(char))
{
    while (from < text.size() && test(text.at(from)))
        ++from;
    return from;
}

// Copies the literal string at `from` (balanced parentheses, backslash
// escapes) as it is; where it ends.
qsizetype CopyLiteralString(const QByteArray& body, qsizetype from, QByteArray& out)
{
    const qsizetype n = body.size();
    int nesting = 0;
    qsizetype i = from;
    for (; i < n; ++i) {
        const char s = body.at(i);
        if (s == '\\') {
            ++i;
        } else if (s == '(') {
            ++nesting;
        } else if (s == ')' && --nesting == 0) {
            ++i;
            break;
        }
    }
    out.append(body.constData() + from, i - from);
    return i;
}

// Copies the number at `from`, renumbered when it is the number of an
// object ("n g R"); where it ends, or -1 for a reference to an object the
// map does not know.
qsizetype CopyNumberOrReference(const QByteArray& body, qsizetype from, const std::vector<int>& numbers,
                                QByteArray& out)
{
    const qsizetype n = body.size();
    const qsizetype j = SkipWhile(body, from, IsDigit);
    const qsizetype k = SkipWhile(body, j, IsBlank);
    const qsizetype g = SkipWhile(body, k, IsDigit);
    const qsizetype r = SkipWhile(body, g, IsBlank);
    if (k > j && g > k && r > g && r < n && body.at(r) == 'R' && (r + 1 == n || IsDelimiter(body.at(r + 1)))) {
        const qint64 old = body.mid(from, j - from).toLongLong();
        if (old <= 0 || old >= qint64(numbers.size()) || numbers[old] <= 0)
            return -1;
        out.append(QByteArray::number(numbers[old]) + " 0 R");
        return r + 1;
    }
    out.append(body.constData() + from, j - from);
    return j;
}

// Copies what runs up to `stop` (a hexadecimal string's closing '>', a
// comment's end of line) as it is; where it ends, or -1 when it does not.
qsizetype CopyUpTo(const QByteArray& body, qsizetype from, qsizetype stop, QByteArray& out)
{
    if (stop < 0)
        return -1;
    out.append(body.constData() + from, stop - from);
    return stop;
}

// The body of an object with every reference "n 0 R" renumbered; strings,
// names and a stream's data are copied as they are. False for a reference
// to an object the map does not know.
bool Renumber(const QByteArray& body, const std::vector<int>& numbers, QByteArray& out)
{
    out.reserve(out.size() + body.size() + 16);
    qsizetype i = 0;
    const qsizetype n = body.size();
    int depth = 0;
    while (i >= 0 && i < n) {
        const char c = body.at(i);
        const bool dictionaryMark = (c == '<' || c == '>') && i + 1 < n && body.at(i + 1) == c;
        if (c == '(') {
            i = CopyLiteralString(body, i, out);
        } else if (dictionaryMark) {
            depth += c == '<' ? 1 : -1;
            out.append(body.constData() + i, 2);
            i += 2;
        } else if (c == '<') {
            const qsizetype end = body.indexOf('>', i);
            i = CopyUpTo(body, i, end < 0 ? -1 : end + 1, out);
        } else if (c == '%') {
            const qsizetype end = body.indexOf('\n', i);
            i = CopyUpTo(body, i, end < 0 ? n : end, out);
        } else if (c == 's' && depth == 0 && body.mid(i, 6) == "stream" && (i == 0 || IsDelimiter(body.at(i - 1)))) {
            out.append(body.constData() + i, n - i); // the data stays as it is
            return true;
        } else if (IsDigit(c) && (i == 0 || IsDelimiter(body.at(i - 1)))) {
            i = CopyNumberOrReference(body, i, numbers, out);
        } else {
            out.append(c);
            ++i;
        }
    }
    return i >= 0;
}

// The body of an object: what follows "n 0 obj" up to its "endobj".
QByteArray Body(const QByteArray& object)
{
    const qsizetype start = object.indexOf("obj") + 3;
    const qsizetype end = object.lastIndexOf("endobj");
    if (start < 3 || end < start)
        return {};
    return object.mid(start, end - start);
}

class JoinedDocument {
public:
    explicit JoinedDocument(QFile& out) : out_(out) {}

    int Reserve() { return ++lastNumber_; }

    bool Write(int number, const QByteArray& body)
    {
        if (offsets_.size() <= size_t(number))
            offsets_.resize(size_t(number) + 1, -1);
        offsets_[number] = position_;
        return Append(QByteArray::number(number) + " 0 obj" + body + "endobj\n");
    }

    bool Append(const QByteArray& bytes)
    {
        position_ += bytes.size();
        return out_.write(bytes) == bytes.size();
    }

    bool Finish(int root, int info, const QByteArray& id)
    {
        offsets_.resize(size_t(lastNumber_) + 1, -1);
        QByteArray xref = "xref\n0 " + QByteArray::number(lastNumber_ + 1) + "\n0000000000 65535 f \n";
        for (int number = 1; number <= lastNumber_; ++number) {
            if (offsets_[number] < 0)
                return false;
            xref += QByteArray::number(offsets_[number]).rightJustified(10, '0') + " 00000 n \n";
        }
        const qint64 xrefAt = position_;
        xref += "trailer\n<<\n/Size " + QByteArray::number(lastNumber_ + 1) + "\n/Root " + QByteArray::number(root)
                + " 0 R\n";
        if (info > 0)
            xref += "/Info " + QByteArray::number(info) + " 0 R\n";
        xref += "/ID [<" + id + "> <" + id + ">]\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
        return Append(xref);
    }

private:
    QFile& out_;
    int lastNumber_ = 0;
    qint64 position_ = 0;
    std::vector<qint64> offsets_;
};

QByteArray FormName(int form)
{
    return "/GananciasForm" + QByteArray::number(form);
}

bool Join(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
          const QString& outputPath)
{
    QFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    JoinedDocument document(out);
    if (!document.Append(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")))
        return false;
    const int pagesRoot = document.Reserve();

    // The form pages become form objects: their content stream, with the
    // page's resources and box, drawn by a short stream at the start of
    // every page that stands on it.
    PdfSource form;
    if (!OpenSource(form, formPdf))
        return false;
    const QByteArray formCatalog = form.Object(form.root);
    const int formPagesNumber = ReferenceAfter(formCatalog, "/Pages\\s+(\\d+)\\s+0\\s+R");
    const std::vector<int> formPages = KidsOf(form.Object(formPagesNumber));
    if (formPages.empty())
        return false;
    std::vector<int> formNumbers(form.offsets.size(), 0);
    std::vector<int> formContents;
    std::vector<QByteArray> formBoxes;
    std::vector<int> formResources;
    for (const int page : formPages) {
        const QByteArray pageObject = form.Object(page);
        const int contents = ReferenceAfter(pageObject, "/Contents\\s+(\\d+)\\s+0\\s+R");
        const int resources = ReferenceAfter(pageObject, "/Resources\\s+(\\d+)\\s+0\\s+R");
        const QRegularExpressionMatch box =
            Pattern("/MediaBox\\s*(\\[[^\\]]*\\])").match(QString::fromLatin1(pageObject));
        if (contents <= 0 || resources <= 0 || !box.hasMatch())
            return false;
        formContents.push_back(contents);
        formResources.push_back(resources);
        formBoxes.push_back(box.captured(1).toLatin1());
    }
    for (int number = 1; number < int(form.offsets.size()); ++number) {
        const bool pageTree = number == form.root || number == formPagesNumber || number == form.info
                              || std::find(formPages.begin(), formPages.end(), number) != formPages.end();
        if (form.offsets[number] >= 0 && !pageTree)
            formNumbers[number] = document.Reserve();
    }
    for (int number = 1; number < int(form.offsets.size()); ++number) {
        if (formNumbers[number] == 0)
            continue;
        QByteArray body = Body(form.Object(number));
        const auto content = std::find(formContents.begin(), formContents.end(), number);
        if (content != formContents.end()) {
            const size_t index = size_t(content - formContents.begin());
            const qsizetype open = body.indexOf("<<");
            if (open < 0)
                return false;
            // Numbered as the form file numbers them: renumbered below.
            body.insert(open + 2, "\n/Type /XObject\n/Subtype /Form\n/BBox " + formBoxes[index] + "\n/Resources "
                                      + QByteArray::number(formResources[index]) + " 0 R\n");
        }
        QByteArray renumbered;
        if (!Renumber(body, formNumbers, renumbered) || !document.Write(formNumbers[number], renumbered))
            return false;
    }
    std::vector<int> formPrefixes;
    for (size_t index = 0; index < formContents.size(); ++index) {
        const QByteArray drawing = "q " + FormName(int(index)) + " Do Q\n";
        const int prefix = document.Reserve();
        formPrefixes.push_back(prefix);
        if (!document.Write(prefix, "\n<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing
                                        + "endstream\n"))
            return false;
    }

    // Which pages of each part stand on which form, and under which node of
    // the page tree.
    if (pages.empty())
        return false;
    const PageTreeLayout tree = BalancedPageTree(int(pages.size()));
    std::vector<int> nodeNumbers(tree.nodes.size(), pagesRoot);
    for (size_t node = 1; node < tree.nodes.size(); ++node)
        nodeNumbers[node] = document.Reserve();
    std::vector<std::map<int, int>> formOfPage(parts.size());
    std::vector<std::map<int, int>> parentOfPage(parts.size());
    for (size_t sequence = 0; sequence < pages.size(); ++sequence) {
        const AssembledPage& placed = pages[sequence];
        if (placed.part < 0 || placed.part >= parts.size() || placed.form >= int(formContents.size()))
            return false;
        formOfPage[placed.part][placed.index] = placed.form;
        parentOfPage[placed.part][placed.index] = nodeNumbers[size_t(tree.parentOfPage[sequence])];
    }

    // The parts: every object copied with new numbers; the page tree of each
    // is replaced by the joined one, the first part's catalogue and
    // information become the document's.
    int catalog = 0;
    int info = 0;
    QByteArray id;
    std::vector<std::vector<int>> pageNumbers(parts.size());
    for (qsizetype part = 0; part < parts.size(); ++part) {
        PdfSource source;
        if (!OpenSource(source, parts[part]))
            return false;
        const int partPages = ReferenceAfter(source.Object(source.root), "/Pages\\s+(\\d+)\\s+0\\s+R");
        const std::vector<int> kidsList = KidsOf(source.Object(partPages));
        if (partPages <= 0 || kidsList.empty())
            return false;
        std::map<int, int> formOfResources;
        std::map<int, int> formOfPageObject;
        std::map<int, int> parentOfPageObject;
        for (const auto& [index, parent] : parentOfPage[part]) {
            if (index < 0 || index >= int(kidsList.size()))
                return false;
            parentOfPageObject[kidsList[size_t(index)]] = parent;
        }
        for (const auto& [index, formIndex] : formOfPage[part]) {
            if (index < 0 || index >= int(kidsList.size()))
                return false;
            if (formIndex < 0)
                continue;
            const QByteArray pageObject = source.Object(kidsList[size_t(index)]);
            const int resources = ReferenceAfter(pageObject, "/Resources\\s+(\\d+)\\s+0\\s+R");
            if (resources <= 0 || ReferenceAfter(pageObject, "/Contents\\s+(\\d+)\\s+0\\s+R") <= 0)
                return false;
            formOfResources[resources] = formIndex;
            formOfPageObject[kidsList[size_t(index)]] = formIndex;
        }

        std::vector<int> numbers(source.offsets.size(), 0);
        for (int number = 1; number < int(source.offsets.size()); ++number) {
            if (source.offsets[number] < 0)
                continue;
            if (number == partPages)
                numbers[number] = pagesRoot;
            else if (part == 0 || (number != source.root && number != source.info))
                numbers[number] = document.Reserve();
        }
        for (int number = 1; number < int(source.offsets.size()); ++number) {
            if (source.offsets[number] < 0 || number == partPages
                || (part > 0 && (number == source.root || number == source.info)))
                continue;
            QByteArray renumbered;
            if (!Renumber(Body(source.Object(number)), numbers, renumbered))
                return false;
            if (const auto parent = parentOfPageObject.find(number); parent != parentOfPageObject.end()) {
                const QRegularExpressionMatch above =
                    Pattern("/Parent\\s+\\d+\\s+0\\s+R").match(QString::fromLatin1(renumbered));
                if (!above.hasMatch())
                    return false;
                renumbered.replace(above.capturedStart(0), above.capturedLength(0),
                                   "/Parent " + QByteArray::number(parent->second) + " 0 R");
            }
            if (const auto page = formOfPageObject.find(number); page != formOfPageObject.end()) {
                const QRegularExpressionMatch contents =
                    Pattern("/Contents\\s+(\\d+\\s+0\\s+R)").match(QString::fromLatin1(renumbered));
                if (!contents.hasMatch())
                    return false;
                renumbered.replace(contents.capturedStart(0), contents.capturedLength(0),
                                   "/Contents [" + QByteArray::number(formPrefixes[size_t(page->second)]) + " 0 R "
                                       + contents.captured(1).toLatin1() + "]");
            }
            if (const auto resources = formOfResources.find(number); resources != formOfResources.end()) {
                const QByteArray entry = FormName(resources->second) + " "
                                         + QByteArray::number(formNumbers[formContents[size_t(resources->second)]])
                                         + " 0 R ";
                const qsizetype objects = renumbered.indexOf("/XObject <<");
                if (objects >= 0) {
                    renumbered.insert(objects + 11, " " + entry);
                } else {
                    const qsizetype open = renumbered.indexOf("<<");
                    if (open < 0)
                        return false;
                    renumbered.insert(open + 2, " /XObject << " + entry + ">> ");
                }
            }
            if (!document.Write(numbers[number], renumbered))
                return false;
        }
        for (const int kid : kidsList)
            pageNumbers[size_t(part)].push_back(numbers[kid]);
        if (part == 0) {
            catalog = numbers[source.root];
            info = source.info > 0 ? numbers[source.info] : 0;
            id = source.id;
        }
    }

    for (size_t node = 0; node < tree.nodes.size(); ++node) {
        const PageTreeNode& treeNode = tree.nodes[node];
        QByteArray kids;
        for (const int kid : treeNode.kids) {
            int number = 0;
            if (treeNode.holdsPages) {
                const AssembledPage& placed = pages[size_t(kid)];
                if (placed.index < 0 || placed.index >= int(pageNumbers[size_t(placed.part)].size()))
                    return false;
                number = pageNumbers[size_t(placed.part)][size_t(placed.index)];
            } else {
                number = nodeNumbers[size_t(kid)];
            }
            kids += QByteArray::number(number) + " 0 R ";
        }
        const QByteArray parent = treeNode.parent < 0
                                      ? QByteArray()
                                      : "/Parent " + QByteArray::number(nodeNumbers[size_t(treeNode.parent)]) + " 0 R ";
        if (!document.Write(nodeNumbers[node], "\n<< /Type /Pages " + parent + "/Kids [ " + kids + "] /Count "
                                                   + QByteArray::number(treeNode.count) + " >>\n"))
            return false;
    }
    return catalog > 0 && document.Finish(catalog, info, id) && out.flush();
}

} // namespace

bool BalancePageTreeOfQtPdf(const QString& path)
{
    QByteArray update;
    {
        PdfSource source;
        if (!OpenSource(source, path))
            return false;
        const int pagesNumber = ReferenceAfter(source.Object(source.root), "/Pages\\s+(\\d+)\\s+0\\s+R");
        const std::vector<int> kids = KidsOf(source.Object(pagesNumber));
        if (pagesNumber <= 0 || kids.empty())
            return false;
        if (kids.size() <= size_t(kPageTreeKids))
            return true;
        const QByteArray& b = source.bytes;
        const qsizetype startxref = b.lastIndexOf("startxref");
        const qint64 xrefAt = b.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
        const QRegularExpressionMatch id = Pattern("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>")
                                               .match(QString::fromLatin1(b.mid(b.lastIndexOf("trailer"))));
        if (!id.hasMatch())
            return false;

        const PageTreeLayout tree = BalancedPageTree(int(kids.size()));
        int nextNumber = int(source.offsets.size());
        std::vector<int> nodeNumbers(tree.nodes.size(), pagesNumber);
        for (size_t node = 1; node < tree.nodes.size(); ++node)
            nodeNumbers[node] = nextNumber++;

        const qint64 base = b.size() + (b.endsWith('\n') ? 0 : 1);
        if (!b.endsWith('\n'))
            update += '\n';
        std::map<int, qint64> written;
        const auto write = [&](int number, const QByteArray& body) {
            written[number] = base + update.size();
            update += QByteArray::number(number) + " 0 obj" + body + "endobj\n";
        };
        // The catalogue again, first in the table: a later update (the
        // archival information) finds it in the last table's first section.
        write(source.root, Body(source.Object(source.root)));
        for (size_t page = 0; page < kids.size(); ++page) {
            QByteArray body = Body(source.Object(kids[page]));
            const QRegularExpressionMatch above = Pattern("/Parent\\s+\\d+\\s+0\\s+R").match(QString::fromLatin1(body));
            if (!above.hasMatch())
                return false;
            body.replace(above.capturedStart(0), above.capturedLength(0),
                         "/Parent " + QByteArray::number(nodeNumbers[size_t(tree.parentOfPage[page])]) + " 0 R");
            write(kids[page], body);
        }
        for (size_t node = 0; node < tree.nodes.size(); ++node) {
            const PageTreeNode& treeNode = tree.nodes[node];
            QByteArray list;
            for (const int kid : treeNode.kids)
                list +=
                    QByteArray::number(treeNode.holdsPages ? kids[size_t(kid)] : nodeNumbers[size_t(kid)]) + " 0 R ";
            const QByteArray parent =
                treeNode.parent < 0 ? QByteArray()
                                    : "/Parent " + QByteArray::number(nodeNumbers[size_t(treeNode.parent)]) + " 0 R ";
            write(nodeNumbers[node], "\n<< /Type /Pages " + parent + "/Kids [ " + list + "] /Count "
                                         + QByteArray::number(treeNode.count) + " >>\n");
        }

        const qint64 newXrefAt = base + update.size();
        update += "xref\n" + QByteArray::number(source.root) + " 1\n"
                  + QByteArray::number(written[source.root]).rightJustified(10, '0') + " 00000 n \n";
        written.erase(source.root);
        for (auto run = written.begin(); run != written.end();) {
            auto end = run;
            int count = 0;
            while (end != written.end() && end->first == run->first + count) {
                ++end;
                ++count;
            }
            update += QByteArray::number(run->first) + " " + QByteArray::number(count) + "\n";
            for (; run != end; ++run)
                update += QByteArray::number(run->second).rightJustified(10, '0') + " 00000 n \n";
        }
        update += "trailer\n<<\n/Size " + QByteArray::number(nextNumber) + "\n/Root " + QByteArray::number(source.root)
                  + " 0 R\n";
        if (source.info > 0)
            update += "/Info " + QByteArray::number(source.info) + " 0 R\n";
        update += "/ID [<" + id.captured(1).toLatin1() + "> <" + id.captured(2).toLatin1() + ">]\n/Prev "
                  + QByteArray::number(xrefAt) + "\n>>\nstartxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n";
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(update) == update.size() && file.flush();
}

bool JoinPdfPartsOnForms(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
                         const QString& outputPath)
{
    return Join(formPdf, parts, pages, outputPath);
}
