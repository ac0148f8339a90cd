#include "engine/run/ExportLock.h"

#include "core/AppError.h"
#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {

QString CurrentUserName()
{
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("desconocido");
}

} // namespace

ExportLock::ExportLock(const QString& dataDirectory)
    : lockPath_(QDir(dataDirectory).filePath(LockFileName())),
      holderPath_(QDir(dataDirectory).filePath(LockFileName() + QStringLiteral(".usuario"))), lock_(lockPath_)
{
    // An export of thousands of employees holds the lock for minutes: only
    // a holder that no longer runs makes it stale, never its age.
    lock_.setStaleLockTime(0);
}

ExportLock::~ExportLock()
{
    if (!held_)
        return;
    QFile::remove(holderPath_);
    lock_.unlock();
    for (int handle : signalHandles_)
        UnregisterFileToRemoveOnSignal(handle);
}

void ExportLock::Acquire()
{
    // A signal between taking the lock and registering its file would leave
    // the file behind.
    const CleanupSignalsHeldBack heldBack;
    if (lock_.tryLock(0)) {
        held_ = true;
        signalHandles_[0] = RegisterFileToRemoveOnSignal(lockPath_);
        signalHandles_[1] = RegisterFileToRemoveOnSignal(holderPath_);
        // QLockFile records the computer and process; the user is written
        // beside it for the message another terminal shows.
        QFile holder(holderPath_);
        if (holder.open(QIODevice::WriteOnly | QIODevice::Truncate))
            holder.write((QSysInfo::machineHostName() + QLatin1Char('\n') + CurrentUserName() + QLatin1Char('\n'))
                             .toUtf8());
        return;
    }
    if (lock_.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock_.getLockInfo(&pid, &host, &application);
        QString user = QStringLiteral("desconocido");
        QFile holder(holderPath_);
        if (holder.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(holder.read(1024)).split(QLatin1Char('\n'));
            if (lines.size() > 1 && !lines.at(1).trimmed().isEmpty())
                user = lines.at(1).trimmed();
            if (host.isEmpty() && !lines.isEmpty())
                host = lines.at(0).trimmed();
        }
        throw AppError(ErrorNumber::FileAlreadyOpen,
                       QStringLiteral("El archivo F.1357 de esta empresa se está generando en otra terminal (equipo "
                                      "%1, usuario %2). Espere a que termine y vuelva a intentarlo.")
                           .arg(host.isEmpty() ? QStringLiteral("desconocido") : host, user));
    }
    throw AppError(ErrorNumber::PermissionDenied,
                   QStringLiteral("No se pudo crear el archivo de bloqueo %1 para generar el archivo F.1357: %2.")
                       .arg(QDir::toNativeSeparators(lockPath_), RuntimeErrorDescription(ErrorNumber::PermissionDenied)));
}
