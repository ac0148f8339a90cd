#include "engine/run/ExportLock.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "core/UserIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kUnknown = QStringLiteral("desconocido");

enum class EntryKind { Missing, File, Folder, Link, Other };

EntryKind KindOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return EntryKind::Missing;
    if (S_ISREG(entry.st_mode))
        return EntryKind::File;
    if (S_ISDIR(entry.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(entry.st_mode))
        return EntryKind::Link;
    return EntryKind::Other;
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        return EntryKind::Link;
    if (!info.exists())
        return EntryKind::Missing;
    return info.isDir() ? EntryKind::Folder : info.isFile() ? EntryKind::File : EntryKind::Other;
#endif
}

// The companion's lines (computer, user), read without following a link
// planted at its name.
QStringList HolderLines(const QString& path)
{
    QFile holder;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat entry {};
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)
        || !holder.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
#else
    if (KindOf(path) != EntryKind::File)
        return {};
    holder.setFileName(path);
    if (!holder.open(QIODevice::ReadOnly))
        return {};
#endif
    return QString::fromUtf8(holder.read(1024)).split(QLatin1Char('\n'));
}

[[noreturn]] void RefuseForeignLockFile(const QString& lockPath, EntryKind kind)
{
    const QString what = kind == EntryKind::Folder ? QStringLiteral("es una carpeta")
                         : kind == EntryKind::Link ? QStringLiteral("es un enlace")
                                                   : QStringLiteral("no es un archivo común");
    const QString remedy = kind == EntryKind::Link ? QStringLiteral("Borre el enlace (lo que nombra no se toca)")
                                                   : QStringLiteral("Bórrelo o cámbiele el nombre");
    throw AppError(ErrorNumber::FileAlreadyOpen,
                   QStringLiteral("No se puede generar el archivo F.1357: %1 %2, y ese nombre es el del bloqueo que "
                                  "impide que dos terminales generen el archivo de la empresa a la vez; el programa "
                                  "no lo borra porque no lo creó él. %3 si nadie lo usa y vuelva a intentarlo.")
                       .arg(QDir::toNativeSeparators(lockPath), what, remedy));
}

} // namespace

ExportLock::ExportLock(const QString& dataDirectory)
    : lockPath_(QDir(dataDirectory).filePath(LockFileName())),
      holderPath_(QDir(dataDirectory).filePath(HolderFileName())), lock_(lockPath_)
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

bool ExportLock::TakeOverUnreadableLock()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_.getLockInfo(&pid, &host, &application))
        return false; // a holder that says who it is: QLockFile judges it
    const QDateTime modified = QFileInfo(lockPath_).lastModified();
    if (modified.isValid() && qAbs(modified.secsTo(QDateTime::currentDateTime())) < kUnreadableLockGraceSeconds)
        return false;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(lockPath_);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // A live holder keeps its lock file locked: that one is not stale,
        // whatever it holds. The file removed is the one examined.
        struct stat opened {};
        struct stat named {};
        const bool ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0
                          && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
                          && opened.st_ino == named.st_ino && S_ISREG(named.st_mode);
        const bool removed = ours && ::unlink(name.constData()) == 0;
        ::close(fd);
        return removed;
    }
    return ::unlink(name.constData()) == 0;
#else
    return QFile::remove(lockPath_);
#endif
}

void ExportLock::WriteHolder()
{
    // Staged in the data directory: always a new file renamed over the name,
    // whatever the name holds (a link is replaced, never written through).
    try {
        OutputFile holder(holderPath_, QFileInfo(holderPath_).absolutePath());
        holder.Open();
        holder.Write((ComputerName() + QLatin1Char('\n') + NetworkUserName() + QLatin1Char('\n')).toUtf8());
        holder.Commit();
    } catch (const AppError&) {
        // Only the message of another terminal names the user: without the
        // companion it says "desconocido"; the export itself is not at risk.
    }
}

namespace {

// Another terminal holds the lock: the message names its computer and user
// as its holder file tells them, once it has written them.
[[noreturn]] void RefuseHeldLock(const QLockFile& lock, const QString& lockPath, const QString& holderPath)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        throw AppError(ErrorNumber::FileAlreadyOpen,
                       QStringLiteral("El archivo F.1357 de esta empresa se está empezando a generar en otra "
                                      "terminal (el bloqueo %1 todavía no dice cuál). Espere unos segundos y "
                                      "vuelva a intentarlo.")
                           .arg(QDir::toNativeSeparators(lockPath)));
    QString user = kUnknown;
    const QStringList lines = HolderLines(holderPath);
    if (lines.size() > 1 && !lines.at(1).trimmed().isEmpty())
        user = lines.at(1).trimmed();
    if (host.isEmpty() && !lines.isEmpty())
        host = lines.at(0).trimmed();
    throw AppError(ErrorNumber::FileAlreadyOpen,
                   QStringLiteral("El archivo F.1357 de esta empresa se está generando en otra terminal (equipo "
                                  "%1, usuario %2). Espere a que termine y vuelva a intentarlo.")
                       .arg(host.isEmpty() ? kUnknown : host, user));
}

[[noreturn]] void RefuseUncreatableLock(const QString& lockPath)
{
    // QLockFile does not say why it could not create the file: a file
    // created beside it the same way tells (a full disk, a folder that
    // cannot be written).
    qint32 number = ErrorNumber::PermissionDenied;
    try {
        OutputFile probe(lockPath, QFileInfo(lockPath).absolutePath());
        probe.Open();
        probe.Write(QByteArray(256, '\n'));
        probe.Finish();
    } catch (const AppError& error) {
        number = error.number;
    }
    throw AppError(number,
                   QStringLiteral("No se pudo crear el archivo de bloqueo %1 para generar el archivo F.1357: %2.")
                       .arg(QDir::toNativeSeparators(lockPath), RuntimeErrorDescription(number)));
}

} // namespace

void ExportLock::Acquire()
{
    // A signal between taking the lock and registering its file would leave
    // the file behind.
    const CleanupSignalsHeldBack heldBack;
    const EntryKind before = KindOf(lockPath_);
    if (before == EntryKind::Folder || before == EntryKind::Link || before == EntryKind::Other)
        RefuseForeignLockFile(lockPath_, before);
    bool locked = lock_.tryLock(0);
    if (!locked && lock_.error() == QLockFile::LockFailedError) {
        const EntryKind now = KindOf(lockPath_);
        if (now == EntryKind::Folder || now == EntryKind::Link || now == EntryKind::Other)
            RefuseForeignLockFile(lockPath_, now);
        if (now == EntryKind::Missing || TakeOverUnreadableLock())
            locked = lock_.tryLock(0);
    }
    if (locked) {
        held_ = true;
        tookOver_ = before != EntryKind::Missing;
        signalHandles_[0] = RegisterFileToRemoveOnSignal(lockPath_);
        signalHandles_[1] = RegisterFileToRemoveOnSignal(holderPath_);
        if (tookOver_)
            RemoveAbandonedTemporaryFiles(holderPath_);
        WriteHolder();
        return;
    }
    if (lock_.error() == QLockFile::LockFailedError)
        RefuseHeldLock(lock_, lockPath_, holderPath_);
    RefuseUncreatableLock(lockPath_);
}
