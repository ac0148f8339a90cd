/*
 * Works out where the help document is and what address F1 opens in it. HelpFileCandidates derives
 * every candidate path from the registered help file's path. FindHelpFile returns the first
 * candidate that exists. HelpSectionFor and WindowsWithHelpSections both read the one table of
 * windows and anchors, and HelpAddress adds the anchor to the file's address.
 */
#include "core/HelpFile.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// The windows and the anchors of their sections in QORV.html.
const std::pair<const char*, const char*> kHelpSections[] = {
    {"MDIMenuPrincipal", "menu"},       {"CompanyChooserDialog", "inicio"},
    {"FrmPar", "parametros-generales"}, {"FrmRango", "impresion"},
    {"FrmDC", "datos-complementarios"}, {"FrmPreview", "vista-previa"},
    {"FrmPrint", "imprimir"},           {"FrmWait", "progreso"},
};

} // namespace

QStringList HelpFileCandidates(const QString& registeredHelpFile)
{
    const QFileInfo registered(registeredHelpFile);
    // Every fallback is built from the registered file's folder; cleanPath folds the "..", so a
    // program in /usr/bin gets /usr/share/ganancias/QORV.html.
    const QDir programFolder = registered.absoluteDir();
    return {registered.absoluteFilePath(), programFolder.filePath(QStringLiteral("QORV.html")),
            QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/ganancias/QORV.html")))};
}

QString FindHelpFile(const QString& registeredHelpFile)
{
    for (const QString& candidate : HelpFileCandidates(registeredHelpFile)) {
        // isFile rejects a folder of that name, and the list order decides which copy wins when
        // several exist.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QString HelpSectionFor(const QString& windowName)
{
    for (const auto& [window, section] : kHelpSections) {
        // The match is exact and case-sensitive; an unlisted window gets an empty section, which
        // HelpAddress then leaves off.
        if (windowName == QLatin1String(window))
            return QLatin1String(section);
    }
    return {};
}

QStringList WindowsWithHelpSections()
{
    QStringList windows;
    for (const auto& entry : kHelpSections)
        windows << QLatin1String(entry.first);
    return windows;
}

QUrl HelpAddress(const QString& helpFile, const QString& section)
{
    QUrl address = QUrl::fromLocalFile(helpFile);
    const QString suffix = QFileInfo(helpFile).suffix();
    // The suffix check ignores case, so QORV.HTM also gets the anchor, while any other file opens
    // without one.
    if (!section.isEmpty()
        && (suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0))
        address.setFragment(section);
    return address;
}
