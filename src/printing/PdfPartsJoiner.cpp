#include "printing/PdfPartsJoiner.h"

#include "printing/PdfPageTree.h"
#include "printing/PdfSyntax.h"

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
    qint64 xrefAt = 0;             // where the cross-reference table starts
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
    source.xrefAt = xrefAt;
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
            && !b.mid(source.offsets[number], 24).startsWith(QByteArray(QByteArray::number(number) + " 0 obj")))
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
            xref += XrefEntry(offsets_[number]);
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

// A node of the page tree, given the references to its kids (each followed
// by a space) and the numbers of the tree's nodes.
QByteArray PagesNodeBody(const PageTreeNode& node, const std::vector<int>& nodeNumbers, const QByteArray& kids)
{
    const QByteArray parent =
        node.parent < 0 ? QByteArray() : "/Parent " + QByteArray::number(nodeNumbers[size_t(node.parent)]) + " 0 R ";
    return "\n<< /Type /Pages " + parent + "/Kids [ " + kids + "] /Count " + QByteArray::number(node.count) + " >>\n";
}

// Hangs a page object on another node of the page tree; false when it
// names no parent.
bool ReplaceParent(QByteArray& page, int parent)
{
    const QRegularExpressionMatch above = Pattern("/Parent\\s+\\d+\\s+0\\s+R").match(QString::fromLatin1(page));
    if (!above.hasMatch())
        return false;
    page.replace(above.capturedStart(0), above.capturedLength(0),
                 QByteArray("/Parent " + QByteArray::number(parent) + " 0 R"));
    return true;
}

// A page object whose content starts with the stream `drawing` (the one
// that draws its form); false when it names no single content stream.
bool DrawFirst(QByteArray& page, int drawing)
{
    const QRegularExpressionMatch contents = Pattern("/Contents\\s+(\\d+\\s+0\\s+R)").match(QString::fromLatin1(page));
    if (!contents.hasMatch())
        return false;
    page.replace(
        contents.capturedStart(0), contents.capturedLength(0),
        QByteArray("/Contents [" + QByteArray::number(drawing) + " 0 R " + contents.captured(1).toLatin1() + "]"));
    return true;
}

// The form pages in the joined document: each one's content stream, box and
// resources in the form file, the number every object of that file gets
// and the short stream that draws each form.
struct FormObjects {
    std::vector<int> numbers;  // by object number in the form file; 0 when left out
    std::vector<int> contents; // by form page
    std::vector<QByteArray> boxes;
    std::vector<int> resources;
    std::vector<int> drawings;
};

// What happens to the objects of one part, by their number in it: a page
// hung on a node of the joined tree, a page drawn on a form, a page's
// resources that name the form.
struct PartPlacement {
    std::map<int, int> parentOfPageObject;
    std::map<int, int> formOfPageObject;
    std::map<int, int> formOfResources;
};

// One join: the document being written and what the steps find out for the
// later ones (the forms' numbers, the page tree, where each part's pages go).
class PartsJoin {
public:
    PartsJoin(QFile& out, const std::vector<AssembledPage>& pages) : document_(out), pages_(pages) {}

    bool Run(const QString& formPdf, const QStringList& parts)
    {
        if (!document_.Append(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")))
            return false;
        pagesRoot_ = document_.Reserve();
        if (!CopyFormPages(formPdf) || !WriteFormDrawings() || !PlacePages(parts.size()))
            return false;
        for (qsizetype part = 0; part < parts.size(); ++part) {
            if (!CopyPart(part, parts[part]))
                return false;
        }
        return WritePageTree() && catalog_ > 0 && document_.Finish(catalog_, info_, id_);
    }

private:
    // The form pages become form objects: their content stream, with the
    // page's resources and box, drawn by a short stream at the start of
    // every page that stands on it.
    bool CopyFormPages(const QString& formPdf)
    {
        PdfSource form;
        if (!OpenSource(form, formPdf))
            return false;
        const int formPagesNumber = ReferenceAfter(form.Object(form.root), "/Pages\\s+(\\d+)\\s+0\\s+R");
        const std::vector<int> formPages = KidsOf(form.Object(formPagesNumber));
        if (formPages.empty() || !ReadFormPages(form, formPages))
            return false;
        ReserveFormNumbers(form, formPagesNumber, formPages);
        return WriteFormObjects(form);
    }

    bool ReadFormPages(const PdfSource& form, const std::vector<int>& formPages)
    {
        for (const int page : formPages) {
            const QByteArray pageObject = form.Object(page);
            const int contents = ReferenceAfter(pageObject, "/Contents\\s+(\\d+)\\s+0\\s+R");
            const int resources = ReferenceAfter(pageObject, "/Resources\\s+(\\d+)\\s+0\\s+R");
            const QRegularExpressionMatch box =
                Pattern("/MediaBox\\s*(\\[[^\\]]*\\])").match(QString::fromLatin1(pageObject));
            if (contents <= 0 || resources <= 0 || !box.hasMatch())
                return false;
            forms_.contents.push_back(contents);
            forms_.resources.push_back(resources);
            forms_.boxes.push_back(box.captured(1).toLatin1());
        }
        return true;
    }

    // Every object of the form file but its catalogue, information and page
    // tree.
    void ReserveFormNumbers(const PdfSource& form, int formPagesNumber, const std::vector<int>& formPages)
    {
        forms_.numbers.assign(form.offsets.size(), 0);
        for (int number = 1; number < int(form.offsets.size()); ++number) {
            const bool pageTree = number == form.root || number == formPagesNumber || number == form.info
                                  || std::find(formPages.begin(), formPages.end(), number) != formPages.end();
            if (form.offsets[number] >= 0 && !pageTree)
                forms_.numbers[number] = document_.Reserve();
        }
    }

    bool WriteFormObjects(const PdfSource& form)
    {
        for (int number = 1; number < int(form.offsets.size()); ++number) {
            if (forms_.numbers[number] == 0)
                continue;
            QByteArray body = Body(form.Object(number));
            const auto content = std::find(forms_.contents.begin(), forms_.contents.end(), number);
            if (content != forms_.contents.end() && !MakeFormObject(body, size_t(content - forms_.contents.begin())))
                return false;
            QByteArray renumbered;
            if (!Renumber(body, forms_.numbers, renumbered) || !document_.Write(forms_.numbers[number], renumbered))
                return false;
        }
        return true;
    }

    // The content stream of form page `index` as a form object with the
    // page's box and resources, numbered as the form file numbers them (the
    // body is renumbered after).
    bool MakeFormObject(QByteArray& body, size_t index) const
    {
        const qsizetype open = body.indexOf("<<");
        if (open < 0)
            return false;
        body.insert(open + 2, "\n/Type /XObject\n/Subtype /Form\n/BBox " + forms_.boxes[index] + "\n/Resources "
                                  + QByteArray::number(forms_.resources[index]) + " 0 R\n");
        return true;
    }

    bool WriteFormDrawings()
    {
        for (size_t index = 0; index < forms_.contents.size(); ++index) {
            const QByteArray drawing = "q " + FormName(int(index)) + " Do Q\n";
            const int number = document_.Reserve();
            forms_.drawings.push_back(number);
            if (!document_.Write(number, "\n<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n"
                                             + drawing + "endstream\n"))
                return false;
        }
        return true;
    }

    // Which pages of each part stand on which form, and under which node of
    // the page tree.
    bool PlacePages(qsizetype partCount)
    {
        if (pages_.empty())
            return false;
        tree_ = BalancedPageTree(int(pages_.size()));
        nodeNumbers_.assign(tree_.nodes.size(), pagesRoot_);
        for (size_t node = 1; node < tree_.nodes.size(); ++node)
            nodeNumbers_[node] = document_.Reserve();
        formOfPage_.resize(size_t(partCount));
        parentOfPage_.resize(size_t(partCount));
        pageNumbers_.resize(size_t(partCount));
        for (size_t sequence = 0; sequence < pages_.size(); ++sequence) {
            const AssembledPage& placed = pages_[sequence];
            if (placed.part < 0 || placed.part >= partCount || placed.form >= int(forms_.contents.size()))
                return false;
            formOfPage_[placed.part][placed.index] = placed.form;
            parentOfPage_[placed.part][placed.index] = nodeNumbers_[size_t(tree_.parentOfPage[sequence])];
        }
        return true;
    }

    // The objects of a part that the document takes: all but its page
    // tree's root and, after the first part, its catalogue and information.
    static bool Taken(const PdfSource& source, qsizetype part, int partPages, int number)
    {
        return source.offsets[number] >= 0 && number != partPages
               && (part == 0 || (number != source.root && number != source.info));
    }

    // Every object copied with a new number; the part's page tree is
    // replaced by the joined one, the first part's catalogue and information
    // become the document's.
    bool CopyPart(qsizetype part, const QString& path)
    {
        PdfSource source;
        if (!OpenSource(source, path))
            return false;
        const int partPages = ReferenceAfter(source.Object(source.root), "/Pages\\s+(\\d+)\\s+0\\s+R");
        const std::vector<int> kids = KidsOf(source.Object(partPages));
        PartPlacement placement;
        if (partPages <= 0 || kids.empty() || !PlaceOnPageObjects(source, part, kids, placement))
            return false;
        const std::vector<int> numbers = ReservePartNumbers(source, part, partPages);
        for (int number = 1; number < int(source.offsets.size()); ++number) {
            if (Taken(source, part, partPages, number) && !CopyPartObject(source, number, numbers, placement))
                return false;
        }
        for (const int kid : kids)
            pageNumbers_[size_t(part)].push_back(numbers[kid]);
        if (part == 0) {
            catalog_ = numbers[source.root];
            info_ = source.info > 0 ? numbers[source.info] : 0;
            id_ = source.id;
        }
        return true;
    }

    bool PlaceOnPageObjects(const PdfSource& source, qsizetype part, const std::vector<int>& kids,
                            PartPlacement& placement) const
    {
        for (const auto& [index, parent] : parentOfPage_[part]) {
            if (index < 0 || index >= int(kids.size()))
                return false;
            placement.parentOfPageObject[kids[size_t(index)]] = parent;
        }
        for (const auto& [index, formIndex] : formOfPage_[part]) {
            if (index < 0 || index >= int(kids.size()))
                return false;
            if (formIndex < 0)
                continue;
            const QByteArray pageObject = source.Object(kids[size_t(index)]);
            const int resources = ReferenceAfter(pageObject, "/Resources\\s+(\\d+)\\s+0\\s+R");
            if (resources <= 0 || ReferenceAfter(pageObject, "/Contents\\s+(\\d+)\\s+0\\s+R") <= 0)
                return false;
            placement.formOfResources[resources] = formIndex;
            placement.formOfPageObject[kids[size_t(index)]] = formIndex;
        }
        return true;
    }

    std::vector<int> ReservePartNumbers(const PdfSource& source, qsizetype part, int partPages)
    {
        std::vector<int> numbers(source.offsets.size(), 0);
        for (int number = 1; number < int(source.offsets.size()); ++number) {
            if (source.offsets[number] >= 0 && number == partPages)
                numbers[number] = pagesRoot_;
            else if (Taken(source, part, partPages, number))
                numbers[number] = document_.Reserve();
        }
        return numbers;
    }

    bool CopyPartObject(const PdfSource& source, int number, const std::vector<int>& numbers,
                        const PartPlacement& placement)
    {
        QByteArray renumbered;
        if (!Renumber(Body(source.Object(number)), numbers, renumbered))
            return false;
        if (const auto parent = placement.parentOfPageObject.find(number);
            parent != placement.parentOfPageObject.end() && !ReplaceParent(renumbered, parent->second))
            return false;
        if (const auto page = placement.formOfPageObject.find(number);
            page != placement.formOfPageObject.end() && !DrawFirst(renumbered, forms_.drawings[size_t(page->second)]))
            return false;
        if (const auto resources = placement.formOfResources.find(number);
            resources != placement.formOfResources.end() && !AddForm(renumbered, resources->second))
            return false;
        return document_.Write(numbers[number], renumbered);
    }

    // A page's resources that name form `form` among their objects.
    bool AddForm(QByteArray& resources, int form) const
    {
        const QByteArray entry =
            FormName(form) + " " + QByteArray::number(forms_.numbers[forms_.contents[size_t(form)]]) + " 0 R ";
        const qsizetype objects = resources.indexOf("/XObject <<");
        if (objects >= 0) {
            resources.insert(objects + 11, " " + entry);
            return true;
        }
        const qsizetype open = resources.indexOf("<<");
        if (open < 0)
            return false;
        resources.insert(open + 2, " /XObject << " + entry + ">> ");
        return true;
    }

    bool WritePageTree()
    {
        for (size_t node = 0; node < tree_.nodes.size(); ++node) {
            QByteArray kids;
            if (!KidReferences(tree_.nodes[node], kids)
                || !document_.Write(nodeNumbers_[node], PagesNodeBody(tree_.nodes[node], nodeNumbers_, kids)))
                return false;
        }
        return true;
    }

    bool KidReferences(const PageTreeNode& node, QByteArray& kids) const
    {
        for (const int kid : node.kids) {
            int number = 0;
            if (node.holdsPages) {
                const AssembledPage& placed = pages_[size_t(kid)];
                if (placed.index < 0 || placed.index >= int(pageNumbers_[size_t(placed.part)].size()))
                    return false;
                number = pageNumbers_[size_t(placed.part)][size_t(placed.index)];
            } else {
                number = nodeNumbers_[size_t(kid)];
            }
            kids += QByteArray::number(number) + " 0 R ";
        }
        return true;
    }

    JoinedDocument document_;
    const std::vector<AssembledPage>& pages_;
    int pagesRoot_ = 0;
    FormObjects forms_;
    PageTreeLayout tree_;
    std::vector<int> nodeNumbers_;
    std::vector<std::map<int, int>> formOfPage_;   // by part: page index -> form
    std::vector<std::map<int, int>> parentOfPage_; // by part: page index -> node number
    std::vector<std::vector<int>> pageNumbers_;    // by part: the page objects' new numbers
    int catalog_ = 0;
    int info_ = 0;
    QByteArray id_;
};

bool Join(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
          const QString& outputPath)
{
    QFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    PartsJoin join(out, pages);
    return join.Run(formPdf, parts) && out.flush();
}

// Objects appended after the last byte of a file, and where each one starts.
struct AppendedObjects {
    explicit AppendedObjects(const QByteArray& file) : base(file.size() + (file.endsWith('\n') ? 0 : 1))
    {
        if (!file.endsWith('\n'))
            bytes += '\n';
    }

    qint64 Position() const { return base + bytes.size(); }

    void Write(int number, const QByteArray& body)
    {
        written[number] = Position();
        bytes += QByteArray::number(number) + " 0 obj" + body + "endobj\n";
    }

    // The cross-reference table of what was written: `first` alone in the
    // first section, the rest in runs of consecutive numbers.
    QByteArray Xref(int first) const
    {
        std::map<int, qint64> rest = written;
        QByteArray xref = "xref\n" + QByteArray::number(first) + " 1\n" + XrefEntry(rest[first]);
        rest.erase(first);
        for (auto run = rest.begin(); run != rest.end();) {
            auto end = run;
            int count = 0;
            while (end != rest.end() && end->first == run->first + count) {
                ++end;
                ++count;
            }
            xref += QByteArray::number(run->first) + " " + QByteArray::number(count) + "\n";
            for (; run != end; ++run)
                xref += XrefEntry(run->second);
        }
        return xref;
    }

    qint64 base;
    QByteArray bytes;
    std::map<int, qint64> written;
};

// The pages again, each hung on its node of the balanced tree; false when
// one names no parent.
bool AppendPagesOnTheirNodes(const PdfSource& source, const std::vector<int>& pages, const PageTreeLayout& tree,
                             const std::vector<int>& nodeNumbers, AppendedObjects& update)
{
    for (size_t page = 0; page < pages.size(); ++page) {
        QByteArray body = Body(source.Object(pages[page]));
        if (!ReplaceParent(body, nodeNumbers[size_t(tree.parentOfPage[page])]))
            return false;
        update.Write(pages[page], body);
    }
    return true;
}

void AppendPageTreeNodes(const std::vector<int>& pages, const PageTreeLayout& tree, const std::vector<int>& nodeNumbers,
                         AppendedObjects& update)
{
    for (size_t node = 0; node < tree.nodes.size(); ++node) {
        const PageTreeNode& treeNode = tree.nodes[node];
        QByteArray kids;
        for (const int kid : treeNode.kids)
            kids += QByteArray::number(treeNode.holdsPages ? pages[size_t(kid)] : nodeNumbers[size_t(kid)]) + " 0 R ";
        update.Write(nodeNumbers[node], PagesNodeBody(treeNode, nodeNumbers, kids));
    }
}

// The update's table and trailer: the catalogue first (a later update, the
// archival information, finds it in the last table's first section), the
// document's identifier kept and the revision before named.
void AppendXrefAndTrailer(const PdfSource& source, const QRegularExpressionMatch& id, int size, AppendedObjects& update)
{
    const qint64 xrefAt = update.Position();
    QByteArray end = update.Xref(source.root);
    end += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + QByteArray::number(source.root) + " 0 R\n";
    if (source.info > 0)
        end += "/Info " + QByteArray::number(source.info) + " 0 R\n";
    end += "/ID [<" + id.captured(1).toLatin1() + "> <" + id.captured(2).toLatin1() + ">]\n/Prev "
           + QByteArray::number(source.xrefAt) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    update.bytes += end;
}

// The update that hangs the pages of a PDF of Qt's engine on a balanced
// tree; empty when they fit in one node, none when the file is not laid out
// that way.
std::optional<QByteArray> BalancingUpdate(const QString& path)
{
    PdfSource source;
    if (!OpenSource(source, path))
        return std::nullopt;
    const int pagesNumber = ReferenceAfter(source.Object(source.root), "/Pages\\s+(\\d+)\\s+0\\s+R");
    const std::vector<int> pages = KidsOf(source.Object(pagesNumber));
    if (pagesNumber <= 0 || pages.empty())
        return std::nullopt;
    if (pages.size() <= size_t(kPageTreeKids))
        return QByteArray();
    const QByteArray& b = source.bytes;
    const QRegularExpressionMatch id = Pattern("/ID\\s*\\[\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>")
                                           .match(QString::fromLatin1(b.mid(b.lastIndexOf("trailer"))));
    if (!id.hasMatch())
        return std::nullopt;

    const PageTreeLayout tree = BalancedPageTree(int(pages.size()));
    int nextNumber = int(source.offsets.size());
    std::vector<int> nodeNumbers(tree.nodes.size(), pagesNumber);
    for (size_t node = 1; node < tree.nodes.size(); ++node)
        nodeNumbers[node] = nextNumber++;

    AppendedObjects update(b);
    // The catalogue again, so that the update's table names it.
    update.Write(source.root, Body(source.Object(source.root)));
    if (!AppendPagesOnTheirNodes(source, pages, tree, nodeNumbers, update))
        return std::nullopt;
    AppendPageTreeNodes(pages, tree, nodeNumbers, update);
    AppendXrefAndTrailer(source, id, nextNumber, update);
    return update.bytes;
}

} // namespace

bool BalancePageTreeOfQtPdf(const QString& path)
{
    const std::optional<QByteArray> update = BalancingUpdate(path);
    if (!update)
        return false;
    if (update->isEmpty())
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(*update) == update->size() && file.flush();
}

bool JoinPdfPartsOnForms(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
                         const QString& outputPath)
{
    return Join(formPdf, parts, pages, outputPath);
}
