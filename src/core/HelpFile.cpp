#include "core/HelpFile.h"

#include <QDir>
#include <QFileInfo>

QStringList HelpFileCandidates(const QString& registeredHelpFile)
{
    const QFileInfo registered(registeredHelpFile);
    const QDir programFolder = registered.absoluteDir();
    return {registered.absoluteFilePath(), programFolder.filePath(QStringLiteral("QORV.html")),
            QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/ganancias/QORV.html")))};
}

QString FindHelpFile(const QString& registeredHelpFile)
{
    for (const QString& candidate : HelpFileCandidates(registeredHelpFile)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}
