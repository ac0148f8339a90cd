#include "printing/PdfPartsJoiner.h"
#include "printing/PdfFileDocument.h"
#include "printing/PdfFormAssembly.h"
#include "printing/PdfPageTree.h"

#include "render/RenderTestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A PDF of Qt's engine with one text per page.
void WritePdf(const QString& path, const QStringList& pageTexts)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (qsizetype page = 0; page < pageTexts.size(); ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(500, 500 + 400 * page), pageTexts[page]);
    }
}

// The same with each text at one place of its page, for many pages.
void WriteLongPdf(const QString& path, const QStringList& pageTexts)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (qsizetype page = 0; page < pageTexts.size(); ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(500, 2500), pageTexts[page]);
    }
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<%1 did not run>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError())
           + (process.exitCode() == 0 ? QString() : QStringLiteral("<exit %1>").arg(process.exitCode()));
}

// The words of every page, in page order (each page's words sorted).
QStringList PageTexts(const QString& path)
{
    QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages) {
        QStringList words = page.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.sort();
        page = words.join(QLatin1Char(' '));
    }
    return pages;
}

// The longest array anywhere in the document, as qpdf reads its objects.
qsizetype LongestArray(const QJsonValue& value)
{
    qsizetype longest = 0;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        longest = array.size();
        for (const QJsonValue& item : array)
            longest = std::max(longest, LongestArray(item));
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            longest = std::max(longest, LongestArray(it.value()));
    }
    return longest;
}

qsizetype LongestArrayIn(const QString& path)
{
    QProcess process;
    // Version 2: "qpdf" holds the header and every object, as written.
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return -1;
    const QJsonDocument json = QJsonDocument::fromJson(process.readAllStandardOutput());
    const QJsonArray qpdf = json.object().value(QStringLiteral("qpdf")).toArray();
    return qpdf.size() == 2 ? LongestArray(qpdf.at(1)) : -1;
}

class PdfPartsJoiner : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        WritePdf(Path("formulario.pdf"), {QStringLiteral("ANVERSO"), QStringLiteral("REVERSO")});
        WritePdf(Path("parte-1.pdf"), {QStringLiteral("uno"), QStringLiteral("tres"), QStringLiteral("cuatro")});
        WritePdf(Path("parte-2.pdf"), {QStringLiteral("dos (1 0 R)")});
    }
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // Pages from both parts out of their order, on the front form, the
    // back form and on none.
    const std::vector<AssembledPage> pages{{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 2, -1}};
    const QStringList expected{QStringLiteral("ANVERSO uno"), QStringLiteral("(1 0 R) REVERSO dos"),
                               QStringLiteral("ANVERSO tres"), QStringLiteral("cuatro")};
    QTemporaryDir folder;
};

TEST_F(PdfPartsJoiner, PagesInTheirOrderOnTheirFormsWithTheFormWrittenOnce)
{
    const QString joined = Path("unido.pdf");
    ASSERT_TRUE(JoinPdfPartsOnForms(Path("formulario.pdf"), {Path("parte-1.pdf"), Path("parte-2.pdf")}, pages, joined));
    EXPECT_EQ(PageTexts(joined), expected);
    const QString check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), joined});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
    EXPECT_FALSE(check.contains(QStringLiteral("WARNING"))) << check.toStdString();
    // The library's assembly of the same parts reads the same.
    const QString assembled = Path("ensamblado.pdf");
    AssemblePdfOnForms(Path("formulario.pdf"), {Path("parte-1.pdf"), Path("parte-2.pdf")}, pages, assembled);
    EXPECT_EQ(PageTexts(assembled), expected);
}

TEST_F(PdfPartsJoiner, APartLaidOutOtherwiseIsLeftToTheLibrary)
{
    // Object streams: a layout Qt does not write and the joiner does not read.
    const QString other = Path("parte-2-comprimida.pdf");
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), Path("parte-2.pdf"), other});
    ASSERT_TRUE(QFile::exists(other));
    const QStringList parts{Path("parte-1.pdf"), other};
    EXPECT_FALSE(JoinPdfPartsOnForms(Path("formulario.pdf"), parts, pages, Path("unido.pdf")));
    const QString assembled = Path("ensamblado.pdf");
    AssemblePdfOnForms(Path("formulario.pdf"), parts, pages, assembled);
    EXPECT_EQ(PageTexts(assembled), expected);

    // A page that is not in its part is refused, not written.
    EXPECT_FALSE(JoinPdfPartsOnForms(Path("formulario.pdf"), {Path("parte-1.pdf"), Path("parte-2.pdf")}, {{1, 3, 0}},
                                     Path("otro.pdf")));
}

// A run of more than 8,191 pages (the most elements an array of a PDF/A-1
// may hold): the page tree is balanced, so that no array comes near that,
// and the pages keep their order; joined and assembled alike.
TEST_F(PdfPartsJoiner, ARunOfMoreThan8191PagesHasNoArrayBeyondTheArchivalLimit)
{
    constexpr int kPages = 8200;
    QStringList first;
    QStringList second;
    std::vector<AssembledPage> placed;
    QStringList expectedPages;
    for (int page = 0; page < kPages; ++page) {
        // Pages alternate between the parts, as the workers take them.
        QStringList& part = page % 2 == 0 ? first : second;
        placed.push_back({page % 2, int(part.size()), page % 3 == 2 ? -1 : page % 3});
        const QString text = QStringLiteral("p%1").arg(page + 1);
        part << text;
        expectedPages << (page % 3 == 0   ? QStringLiteral("ANVERSO ") + text
                          : page % 3 == 1 ? QStringLiteral("REVERSO ") + text
                                          : text);
    }
    WriteLongPdf(Path("larga-1.pdf"), first);
    WriteLongPdf(Path("larga-2.pdf"), second);
    const QStringList parts{Path("larga-1.pdf"), Path("larga-2.pdf")};

    const QString joined = Path("larga-unida.pdf");
    ASSERT_TRUE(JoinPdfPartsOnForms(Path("formulario.pdf"), parts, placed, joined));
    const QString assembled = Path("larga-ensamblada.pdf");
    AssemblePdfOnForms(Path("formulario.pdf"), parts, placed, assembled);
    for (const QString& path : {joined, assembled}) {
        SCOPED_TRACE(path.toStdString());
        const qsizetype longest = LongestArrayIn(path);
        EXPECT_GT(longest, 0) << "qpdf reads the objects";
        EXPECT_LE(longest, 8191);
        EXPECT_LE(longest, 256) << "a few hundred kids per node at most";
        const QString check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
        EXPECT_FALSE(check.contains(QStringLiteral("WARNING"))) << check.toStdString();
        const QStringList texts = PageTexts(path);
        ASSERT_EQ(texts.size(), kPages);
        int outOfPlace = 0;
        for (int page = 0; page < kPages; ++page) {
            QStringList words = expectedPages[page].split(QLatin1Char(' '));
            words.sort();
            if (texts[page] != words.join(QLatin1Char(' ')) && outOfPlace++ < 5)
                ADD_FAILURE() << "page " << page + 1 << ": " << texts[page].toStdString();
        }
        EXPECT_EQ(outOfPlace, 0);
    }
}

// The pages of a node's subtree, in order.
void CollectPages(const PageTreeLayout& tree, int node, std::vector<int>& pages)
{
    for (const int kid : tree.nodes[size_t(node)].kids) {
        if (tree.nodes[size_t(node)].holdsPages)
            pages.push_back(kid);
        else
            CollectPages(tree, kid, pages);
    }
}

// Any number of pages: every node within its limit, the counts and parents
// right, every leaf at the same depth, and the pages in their order.
TEST(PdfPageTree, BalancedForAnyNumberOfPages)
{
    struct Case {
        int pages;
        int maxKids;
        size_t nodes;
    };
    for (const Case& c : {Case{1, 256, 1}, Case{256, 256, 1}, Case{257, 256, 3}, Case{8200, 256, 34},
                          Case{70000, 256, 277}, Case{10, 3, 7}}) {
        SCOPED_TRACE(c.pages);
        const PageTreeLayout tree = BalancedPageTree(c.pages, c.maxKids);
        ASSERT_EQ(tree.nodes.size(), c.nodes);
        EXPECT_EQ(tree.nodes[0].parent, -1);
        EXPECT_EQ(tree.nodes[0].count, c.pages);
        int leafDepth = -1;
        for (size_t node = 0; node < tree.nodes.size(); ++node) {
            const PageTreeNode& n = tree.nodes[node];
            EXPECT_LE(int(n.kids.size()), c.maxKids);
            EXPECT_FALSE(n.kids.empty());
            int count = 0;
            for (const int kid : n.kids) {
                if (n.holdsPages) {
                    ++count;
                    EXPECT_EQ(tree.parentOfPage[size_t(kid)], int(node));
                } else {
                    EXPECT_EQ(tree.nodes[size_t(kid)].parent, int(node));
                    EXPECT_GT(kid, 0) << "the root is nobody's kid";
                    count += tree.nodes[size_t(kid)].count;
                }
            }
            EXPECT_EQ(count, n.count);
            if (n.holdsPages) {
                int depth = 0;
                for (int above = n.parent; above >= 0 && depth <= c.pages; above = tree.nodes[size_t(above)].parent)
                    ++depth;
                if (leafDepth < 0)
                    leafDepth = depth;
                EXPECT_EQ(depth, leafDepth);
            }
        }
        std::vector<int> pages;
        CollectPages(tree, 0, pages);
        std::vector<int> inOrder(size_t(c.pages));
        for (int page = 0; page < c.pages; ++page)
            inOrder[size_t(page)] = page;
        EXPECT_EQ(pages, inOrder);
    }
}

// "Exportar a PDF…" and every other document Qt draws whole: Qt lists its
// pages in one array, which the file gets as a balanced tree before it is
// put in place; the archival information is still added after it.
TEST(LongQtPdf, AnExportOfMoreThan8191PagesHasNoArrayBeyondTheArchivalLimit)
{
    EnsureGuiApplication();
    constexpr int kPages = 8200;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exportado.pdf"));
    {
        PdfFileDocument document(path, PdfDocumentInfo{QStringLiteral("F.649 larga"), QStringLiteral("EMPRESA S.A."),
                                                       QStringLiteral("Formulario de Ganancias"),
                                                       QDateTime::currentDateTimeUtc()});
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1)
                document.NewPage();
            document.CurrentPage().painter->drawText(QPointF(300, 300), QStringLiteral("p%1").arg(page));
        }
        document.Commit();
    }
    const qsizetype longest = LongestArrayIn(path);
    EXPECT_GT(longest, 0) << "qpdf reads the objects";
    EXPECT_LE(longest, 256);
    const QString check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
    EXPECT_FALSE(check.contains(QStringLiteral("WARNING"))) << check.toStdString();
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("EMPRESA S.A."))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+8200\\n")))) << info.toStdString();
    // The pages at the edges of the tree's nodes and at both ends (reading
    // them all takes poppler minutes on this file).
    for (const int page : {1, 2, 256, 257, 258, 4100, 4101, 8191, 8192, 8199, 8200}) {
        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                  QString::number(page), path, QStringLiteral("-")});
        EXPECT_EQ(text.simplified(), QStringLiteral("p%1").arg(page));
    }
}

} // namespace
