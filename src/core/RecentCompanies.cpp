/*
 * Keeps the recently started companies as a QSettings array, latest first, at most
 * kRecentCompanyCount. RememberCompany reads the list through ReadRecentCompanies, drops any entry
 * for the same directory, puts the new one first, then rewrites the whole group and syncs.
 */
#include "core/RecentCompanies.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("EmpresasRecientes");
const QString kDirectoryKey = QStringLiteral("carpeta");
const QString kUserKey = QStringLiteral("usuario");

// Both paths are cleaned and get forward slashes before comparing, so "C:\Datos\" matches
// "C:/Datos"; case is ignored only on Windows.
bool SameDirectory(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), sensitivity)
           == 0;
}

} // namespace

QList<RecentCompany> ReadRecentCompanies(QSettings& settings)
{
    QList<RecentCompany> companies;
    const int size = settings.beginReadArray(kGroup);
    // A stored array longer than the limit is cut here, and entries with a blank directory are
    // skipped without counting toward it.
    for (int i = 0; i < size && companies.size() < kRecentCompanyCount; ++i) {
        settings.setArrayIndex(i);
        RecentCompany company{settings.value(kDirectoryKey).toString(), settings.value(kUserKey).toString()};
        if (!company.dataDirectory.trimmed().isEmpty())
            companies << company;
    }
    settings.endArray();
    return companies;
}

void RememberCompany(QSettings& settings, const RecentCompany& company)
{
    QList<RecentCompany> companies = ReadRecentCompanies(settings);
    companies.removeIf(
        [&company](const RecentCompany& known) { return SameDirectory(known.dataDirectory, company.dataDirectory); });
    companies.prepend(company);
    while (companies.size() > kRecentCompanyCount)
        companies.removeLast();

    // Removing the group first clears old indices beyond the new, possibly shorter, array.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, static_cast<int>(companies.size()));
    for (int i = 0; i < companies.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kDirectoryKey, companies.at(i).dataDirectory);
        settings.setValue(kUserKey, companies.at(i).userCode);
    }
    settings.endArray();
    settings.sync();
}
