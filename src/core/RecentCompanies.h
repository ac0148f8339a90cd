#pragma once

#include <QList>
#include <QString>

class QSettings;

// A company the program was started on without the payroll system's text:
// its data directory and the user code typed with it.
struct RecentCompany {
    QString dataDirectory;
    QString userCode;
    bool operator==(const RecentCompany&) const = default;
};

// How many companies the program remembers.
inline constexpr int kRecentCompanyCount = 5;

// The companies last started, the latest first; entries without a directory
// are left out.
QList<RecentCompany> ReadRecentCompanies(QSettings& settings);

// Puts the company first (once: a directory already remembered moves up
// with its new user code) and keeps the latest kRecentCompanyCount.
void RememberCompany(QSettings& settings, const RecentCompany& company);
