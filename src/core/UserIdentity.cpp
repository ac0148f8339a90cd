/*
 * Names the machine and the running account, and turns any name shorter than two characters into
 * "Desconocido". On Unix the account comes from the password database for the effective user id,
 * and the USER variable is used only when that gives no name.
 */
#include "core/UserIdentity.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString NameOrUnknown(const QString& name)
{
    if (name.size() < 2)
        return QStringLiteral("Desconocido");
    return name;
}

} // namespace

QString ComputerName()
{
    return NameOrUnknown(QSysInfo::machineHostName());
}

QString NetworkUserName()
{
#ifdef Q_OS_WIN
    return NameOrUnknown(qEnvironmentVariable("USERNAME"));
#else
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return NameOrUnknown(QString::fromLocal8Bit(entry->pw_name));
    return NameOrUnknown(qEnvironmentVariable("USER"));
#endif
}
