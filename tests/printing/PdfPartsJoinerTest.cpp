#include "printing/PdfFormAssembly.h"
#include "printing/PdfPartsJoiner.h"

#include "render/RenderTestSupport.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_FALSE(JoinPdfPartsOnForms(Path("formulario.pdf"), {Path("parte-1.pdf"), Path("parte-2.pdf")},
                                     {{1, 3, 0}}, Path("otro.pdf")));
}

} // namespace
