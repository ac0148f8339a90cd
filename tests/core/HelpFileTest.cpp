#include "core/HelpFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

// The help is found beside the program (Windows, the build folder) and
// where the package installs it (/usr/share/ganancias for /usr/bin).
TEST(HelpFile, BesideTheProgramFirstThenWhereThePackagePutsIt)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString registered = bin + QStringLiteral("/QORV.HLP");
    EXPECT_EQ(FindHelpFile(registered), QString());

    const QString installed = root.filePath(QStringLiteral("usr/share/ganancias/QORV.html"));
    Touch(installed);
    EXPECT_EQ(FindHelpFile(registered), installed);

    Touch(bin + QStringLiteral("/QORV.html"));
    EXPECT_EQ(FindHelpFile(registered), bin + QStringLiteral("/QORV.html"));

    Touch(registered);
    EXPECT_EQ(FindHelpFile(registered), registered);

    // A folder of that name is no help page.
    QTemporaryDir other;
    ASSERT_TRUE(QDir().mkpath(other.filePath(QStringLiteral("share/ganancias/QORV.html"))));
    EXPECT_EQ(FindHelpFile(other.filePath(QStringLiteral("bin/QORV.HLP"))), QString());
}

// The help the package installs, as a clerk reads it: the text of each
// section (tags left out) by its anchor.
class HelpDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(GANANCIAS_HELP_HTML));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GANANCIAS_HELP_HTML;
        html = QString::fromUtf8(file.readAll());
        for (const auto& match : QRegularExpression(QStringLiteral("\\sid=\"([^\"]+)\"")).globalMatch(html))
            anchors << match.captured(1);
        text = PlainText(html);
    }

    static QString PlainText(QString part)
    {
        part.remove(
            QRegularExpression(QStringLiteral("<style>.*</style>"), QRegularExpression::DotMatchesEverythingOption));
        part.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
        part.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        return part.simplified();
    }

    // The words of the window's section: from its heading to the next one.
    int SectionWords(const QString& anchor) const
    {
        const qsizetype start = html.indexOf(QStringLiteral("<h2 id=\"%1\"").arg(anchor));
        if (start < 0)
            return 0;
        const qsizetype end = html.indexOf(QStringLiteral("<h2"), start + 1);
        return static_cast<int>(
            PlainText(html.mid(start, end < 0 ? -1 : end - start)).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    }

    QString html;
    QString text;
    QStringList anchors;
};

// Every window with a section finds it in the document, and the section says
// more than the window's title.
TEST_F(HelpDocument, EveryWindowHasASectionOfItsOwn)
{
    const QStringList windows = WindowsWithHelpSections();
    for (const char* window : {"MDIMenuPrincipal", "CompanyChooserDialog", "FrmPar", "FrmRango", "FrmDC", "FrmPreview",
                               "FrmPrint", "FrmWait"})
        EXPECT_TRUE(windows.contains(QLatin1String(window))) << window;
    for (const QString& window : windows) {
        const QString section = HelpSectionFor(window);
        ASSERT_FALSE(section.isEmpty()) << window.toStdString();
        EXPECT_TRUE(anchors.contains(section)) << window.toStdString() << " -> #" << section.toStdString();
        EXPECT_GE(SectionWords(section), 80) << "#" << section.toStdString();
    }
    EXPECT_EQ(HelpSectionFor(QStringLiteral("VentanaSinAyuda")), QString());
    // Every link inside the document leads to a section of it.
    for (const auto& match : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html))
        EXPECT_TRUE(anchors.contains(match.captured(1))) << match.captured(1).toStdString();
}

// What a clerk looks for: the outputs, their names and where they go.
TEST_F(HelpDocument, NamesTheOutputsAndWhereTheyGo)
{
    for (const char* named :
         {"Exportar a PDF", "Exportar un PDF por empleado", "un PDF por empleado", "entrega.csv",
          "F649-<período>-<CUIL>-<APELLIDO_NOMBRE>.pdf", "F.1357", "F1357.<CUIT>", "F1357.lck",
          "carpeta de datos de la empresa", "Qorv.log", "Programa inicializado incorrectamente", "Cancelar", "SHA-256"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(named))) << named;
}

// F1 opens the HTML document at the window's section; a help file of the
// old kind has no sections and is opened whole.
TEST(HelpFile, TheAddressNamesTheSectionOfAnHtmlDocumentOnly)
{
    struct Case {
        const char* file;
        const char* section;
        const char* fragment;
    };
    for (const Case& c :
         {Case{"/usr/share/ganancias/QORV.html", "impresion", "impresion"},
          Case{"/opt/ganancias/QORV.HTML", "menu", "menu"}, Case{"/usr/share/ganancias/QORV.html", "", ""},
          Case{"/opt/ganancias/QORV.HLP", "impresion", ""}}) {
        const QUrl address = HelpAddress(QString::fromLatin1(c.file), QString::fromLatin1(c.section));
        EXPECT_EQ(address.toLocalFile(), QString::fromLatin1(c.file));
        EXPECT_EQ(address.fragment(), QString::fromLatin1(c.fragment)) << c.file << " " << c.section;
    }
    // A folder with blanks and accents reaches the launcher whole.
    const QUrl spaced = HelpAddress(QStringLiteral("/home/ana/Ayuda Ganancias/QORV.html"), QStringLiteral("menu"));
    EXPECT_EQ(QUrl(QString::fromUtf8(spaced.toEncoded())).toLocalFile(),
              QStringLiteral("/home/ana/Ayuda Ganancias/QORV.html"));
}

} // namespace
