#include "core/OutputFile.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

AppError FolderNotFile(const QString& path)
{
    return AppError(
        ErrorNumber::BadFileName,
        QStringLiteral("%1 es una carpeta, no un archivo: elija otro nombre.").arg(QDir::toNativeSeparators(path)));
}

qint32 NumberForErrno(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return ErrorNumber::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    default:
        return ErrorNumber::DeviceIoError;
    }
}

// The temporary files and other files a signal must remove. A signal
// handler can only read plain memory, so the paths live in fixed slots
// filled before they are marked ready; this is the one process-wide table
// of the program, and only the tools install the handler that reads it.
constexpr int kSlots = 32;
constexpr int kPathBytes = 4096;
constexpr int kSlotFree = 0;
constexpr int kSlotFilling = 1;
constexpr int kSlotFile = 2;   // a file to remove
constexpr int kSlotFolder = 3; // a staging folder to remove with its files
struct CleanupSlot {
    std::atomic<int> state{kSlotFree};
    char path[kPathBytes];
};
CleanupSlot g_cleanup[kSlots];
char g_signalMessage[512];
std::atomic<size_t> g_signalMessageSize{0};

int Register(const QString& path, int kind = kSlotFile)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kSlotFree;
        if (g_cleanup[i].state.compare_exchange_strong(expected, kSlotFilling)) {
            std::memcpy(g_cleanup[i].path, bytes.constData(), size_t(bytes.size()) + 1);
            g_cleanup[i].state.store(kind);
            return i;
        }
    }
    return -1;
}

void Unregister(int handle)
{
    if (handle >= 0 && handle < kSlots)
        g_cleanup[handle].state.store(kSlotFree);
}

#ifdef Q_OS_UNIX
// Only system calls here: the handler may interrupt anything, the memory
// allocator included.
void RemoveFolderInSignalHandler(const char* path)
{
#ifdef Q_OS_LINUX
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        alignas(dirent64) char buffer[4096];
        // Removing entries while reading the folder may hide others from
        // the same read: read it again from its start until it is empty.
        for (int pass = 0; pass < 1000; ++pass) {
            ::lseek(folder, 0, SEEK_SET);
            bool removedAny = false;
            long size = 0;
            while ((size = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0) {
                for (long offset = 0; offset < size;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
                    const char* name = entry->d_name;
                    const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
                    if (!dots && ::unlinkat(folder, name, 0) == 0)
                        removedAny = true;
                    offset += entry->d_reclen;
                }
            }
            if (!removedAny)
                break;
        }
        ::close(folder);
    }
#endif
    ::rmdir(path);
}

enum class Target { File, Device, StandardOutput };

// What a destination names. A link to a regular file is replaced like the
// file; a link to a device or a pipe names that device.
Target TargetOf(const QByteArray& path)
{
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0)
        return Target::File;
    if (S_ISLNK(named.st_mode) && ::stat(path.constData(), &named) != 0)
        return Target::File;
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == named.st_dev && output.st_ino == named.st_ino)
        return Target::StandardOutput;
    return S_ISREG(named.st_mode) || S_ISDIR(named.st_mode) ? Target::File : Target::Device;
}

extern "C" void RemoveOutputsAndExit(int signalNumber)
{
    for (CleanupSlot& slot : g_cleanup) {
        const int state = slot.state.load();
        if (state == kSlotFile)
            ::unlink(slot.path);
        else if (state == kSlotFolder)
            RemoveFolderInSignalHandler(slot.path);
    }
    const size_t size = g_signalMessageSize.load();
    if (size > 0) {
        ssize_t ignored = ::write(STDERR_FILENO, g_signalMessage, size);
        (void)ignored;
    }
    ::_exit(128 + signalNumber);
}
#endif

// The hidden temporary name is ".<name>.<up to 8 letters>.tmp": a name near
// the file system's 255 bytes would not fit, so the name part is cut, on a
// character boundary, to what leaves room for the rest. The user's own name
// is never cut.
constexpr int kNameBytes = 255;
constexpr int kTemporaryAffixBytes = 1 + 1 + 8 + 4;

QString TemporaryStem(const QString& fileName)
{
    QString stem = fileName;
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > kNameBytes - kTemporaryAffixBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem;
}

QString NewTemporaryPath(const QString& folder, const QString& fileName)
{
    return QStringLiteral("%1/.%2.%3.tmp")
        .arg(folder, TemporaryStem(fileName),
             QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36));
}

void (*g_afterRenameForTests)() = nullptr;

// Canonical form of a path that may not exist yet: its folder as the file
// system resolves it, then its own name (a link at the path is the path,
// since outputs replace links).
QString ResolvedLocation(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString base = folder.isEmpty() ? info.absolutePath() : folder;
    return QDir::cleanPath(base + QLatin1Char('/') + info.fileName());
}

// Where a protected file really is: its own canonical path when it exists
// (a link to the database protects the database), else its location.
QStringList ProtectedLocations(const QString& path)
{
    QStringList locations{ResolvedLocation(path)};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && !locations.contains(canonical))
        locations << canonical;
    return locations;
}

bool SameLocation(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

// Equal for two locations exactly when SameLocation says so.
QString LocationKey(const QString& location)
{
#ifdef Q_OS_WIN
    return location.toCaseFolded();
#else
    return location;
#endif
}

} // namespace

OutputFile::OutputFile(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {}

OutputFile::OutputFile(const QString& path, const QString& stagingFolder)
    : path_(QFileInfo(path).absoluteFilePath()), stagingFolder_(stagingFolder)
{}

OutputFile::~OutputFile()
{
    if (!committed_)
        Discard();
    DropPrevious();
}

bool OutputFile::IsOpen() const
{
    return file_ && file_->isOpen();
}

QString OutputFile::WritePath() const
{
    return direct_ ? path_ : temporaryPath_;
}

#ifdef Q_OS_UNIX
void OutputFile::OpenDirect(const QByteArray& encodedPath, bool standardOutput)
{
    // A device, a pipe or the process's own standard output (also
    // through a link, as /dev/stdout is) is the user's choice of where
    // the bytes go: written in place, the link left as it is.
    direct_ = true;
    const int fd = standardOutput ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                                  : ::open(encodedPath.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(NumberForErrno(errno), path_);
    descriptor_ = fd;
    if (!file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        throw FileError(ErrorNumber::DeviceIoError, path_);
}

void OutputFile::CreateTemporary(const QString& folder, const QString& fileName, bool staged)
{
    // O_EXCL on a fresh name: nothing planted there is opened, and the mode
    // is 0666 less the umask, as for any file the user creates.
    const CleanupSignalsHeldBack heldBack;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = NewTemporaryPath(folder, fileName);
        const QByteArray name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw FileError(NumberForErrno(errno), path_);
        }
        temporaryPath_ = candidate;
        descriptor_ = fd;
        break;
    }
    if (descriptor_ < 0)
        throw FileError(ErrorNumber::PermissionDenied, path_);
    if (!staged)
        cleanupHandle_ = Register(temporaryPath_);
    if (!file_->open(descriptor_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        throw FileError(ErrorNumber::DeviceIoError, path_);
}
#else
void OutputFile::CreateTemporary(const QString& folder, const QString& fileName, bool staged)
{
    for (int attempt = 0; attempt < 100 && temporaryPath_.isEmpty(); ++attempt) {
        const QString candidate = NewTemporaryPath(folder, fileName);
        file_->setFileName(candidate);
        if (file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            temporaryPath_ = candidate;
    }
    if (temporaryPath_.isEmpty())
        throw FileError(ErrorNumber::PermissionDenied, path_);
    if (!staged)
        cleanupHandle_ = Register(temporaryPath_);
}
#endif

void OutputFile::Open()
{
    const QFileInfo destination(path_);
    if (destination.isDir() && !destination.isSymLink())
        throw FolderNotFile(path_);
    const QString destinationFolder = destination.absolutePath();
    if (!QFileInfo(destinationFolder).isDir())
        throw FileError(ErrorNumber::PathNotFound, path_,
                        QStringLiteral("no existe la carpeta %1").arg(QDir::toNativeSeparators(destinationFolder)));
    const bool staged = !stagingFolder_.isEmpty();
    const QString folder = staged ? stagingFolder_ : destinationFolder;

    file_ = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(path_);
    const Target target = staged ? Target::File : TargetOf(encoded);
    if (target != Target::File) {
        OpenDirect(encoded, target == Target::StandardOutput);
        return;
    }
#endif
    CreateTemporary(folder, destination.fileName(), staged);
}

bool OutputFile::EndsWith(const QByteArray& tail) const
{
    if (direct_)
        return true;
    QFile written(temporaryPath_);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = written.size();
    const qint64 window = tail.size() + 16;
    if (size < tail.size())
        return false;
    written.seek(std::max<qint64>(0, size - window));
    return written.readAll().trimmed().endsWith(tail);
}

void OutputFile::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        throw FileError(ErrorNumber::BadFileName, path_);
    errno = 0;
    if (file_->write(bytes) != bytes.size()) {
        const int error = errno;
        file_->unsetError();
        throw FileError(error != 0 ? NumberForErrno(error) : ErrorNumber::DeviceIoError, path_);
    }
}

void OutputFile::Finish()
{
    if (finished_)
        return;
    if (!IsOpen())
        throw FileError(ErrorNumber::BadFileName, path_);
#ifdef Q_OS_UNIX
    // Another writer (a PDF printer) may have written through the name:
    // fsync flushes the file, whichever descriptor wrote it.
    if (!direct_ && ::fsync(file_->handle()) != 0) {
        const int error = errno;
        Discard();
        throw FileError(NumberForErrno(error), path_);
    }
    file_->close();
    descriptor_ = -1;
#else
    if (!file_->flush()) {
        Discard();
        throw FileError(ErrorNumber::DeviceIoError, path_);
    }
    ::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file_->handle())));
    file_->close();
#endif
    finished_ = true;
}

void OutputFile::Close()
{
    if (finished_)
        return;
    if (!IsOpen())
        throw FileError(ErrorNumber::BadFileName, path_);
    file_->close();
    descriptor_ = -1;
    finished_ = true;
}

void OutputFile::Commit()
{
    Finish();
    if (direct_) {
        committed_ = true;
        return;
    }
    Rename();
}

void OutputFile::Rename()
{
#ifdef Q_OS_UNIX
    // rename() replaces the name itself: a link there is replaced, its
    // target untouched.
    if (::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const int error = errno;
        Discard();
        if (error == EISDIR)
            throw FolderNotFile(path_);
        throw FileError(NumberForErrno(error), path_);
    }
#else
    const std::wstring from = QDir::toNativeSeparators(temporaryPath_).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(path_).toStdWString();
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        throw FileError(ErrorNumber::PermissionDenied, path_, QStringLiteral("está en uso o protegido"));
    }
#endif
    Unregister(cleanupHandle_);
    cleanupHandle_ = -1;
    temporaryPath_.clear();
    committed_ = true;
    if (g_afterRenameForTests)
        g_afterRenameForTests();
}

void OutputFile::CommitKeepingPrevious()
{
    Finish();
    if (direct_) {
        committed_ = true;
        return;
    }
    const QString folder = stagingFolder_.isEmpty() ? QFileInfo(path_).absolutePath() : stagingFolder_;
    const QString name = QFileInfo(path_).fileName();
#ifdef Q_OS_UNIX
    const QByteArray destination = QFile::encodeName(path_);
    struct stat existing {};
    if (::lstat(destination.constData(), &existing) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            Discard();
            throw FileError(NumberForErrno(error), path_);
        }
    } else {
        // A second name for what the destination holds: the rename then
        // only moves the first, and the earlier file can be put back.
        for (int attempt = 0; attempt < 100 && previousPath_.isEmpty(); ++attempt) {
            const QString candidate = NewTemporaryPath(folder, name);
            if (::linkat(AT_FDCWD, destination.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(), 0)
                == 0) {
                previousPath_ = candidate;
                break;
            }
            const int error = errno;
            if (error == EEXIST)
                continue;
            // A file system without second names (or a file the user may
            // not link): it is replaced as a lone commit replaces it.
            if (error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == ENOSYS || error == EMLINK)
                break;
            Discard();
            throw FileError(NumberForErrno(error), path_);
        }
    }
#else
    if (QFileInfo::exists(path_)) {
        for (int attempt = 0; attempt < 100 && previousPath_.isEmpty(); ++attempt) {
            const QString candidate = NewTemporaryPath(folder, name);
            const std::wstring link = QDir::toNativeSeparators(candidate).toStdWString();
            const std::wstring target = QDir::toNativeSeparators(path_).toStdWString();
            if (::CreateHardLinkW(link.c_str(), target.c_str(), nullptr))
                previousPath_ = candidate;
            else if (::GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
#endif
    try {
        Rename();
    } catch (const AppError&) {
        DropPrevious();
        throw;
    }
}

bool OutputFile::TakeBack()
{
    if (!committed_ || direct_)
        return true;
    bool restored = false;
#ifdef Q_OS_UNIX
    const QByteArray destination = QFile::encodeName(path_);
    if (!previousPath_.isEmpty())
        restored = ::rename(QFile::encodeName(previousPath_).constData(), destination.constData()) == 0;
    else
        restored = ::unlink(destination.constData()) == 0 || errno == ENOENT;
#else
    const std::wstring destination = QDir::toNativeSeparators(path_).toStdWString();
    if (!previousPath_.isEmpty()) {
        const std::wstring previous = QDir::toNativeSeparators(previousPath_).toStdWString();
        restored =
            ::MoveFileExW(previous.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    } else {
        restored = ::DeleteFileW(destination.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
#endif
    if (restored) {
        previousPath_.clear();
        committed_ = false;
    }
    return restored;
}

void OutputFile::DropPrevious()
{
    if (previousPath_.isEmpty())
        return;
    QFile::remove(previousPath_);
    previousPath_.clear();
}

void OutputFile::Discard()
{
    if (file_ && file_->isOpen())
        file_->close();
    descriptor_ = -1;
    if (!temporaryPath_.isEmpty()) {
        QFile::remove(temporaryPath_);
        temporaryPath_.clear();
    }
    Unregister(cleanupHandle_);
    cleanupHandle_ = -1;
}

QString CheckOutputPaths(const QList<NamedPath>& outputs, const QList<NamedPath>& protectedFiles)
{
    // Each path is resolved once: a folder of certificates names thousands.
    QList<QPair<QString, QString>> protectedLocations; // location, label
    for (const NamedPath& company : protectedFiles) {
        if (company.path.isEmpty())
            continue;
        for (const QString& location : ProtectedLocations(company.path))
            protectedLocations.append({location, company.label});
    }
    QHash<QString, qsizetype> firstOutputAt;
    QHash<QString, bool> folderExists;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const QFileInfo info(outputs[i].path);
        if (info.isDir() && !info.isSymLink())
            return QStringLiteral("No se puede escribir %1 en %2: es una carpeta, no un archivo.")
                .arg(outputs[i].label, QDir::toNativeSeparators(outputs[i].path));
        const QString folder = info.absolutePath();
        auto known = folderExists.constFind(folder);
        if (known == folderExists.constEnd())
            known = folderExists.insert(folder, QFileInfo(folder).isDir());
        if (!known.value())
            return QStringLiteral("No se puede escribir %1 en %2: no existe la carpeta %3.")
                .arg(outputs[i].label, QDir::toNativeSeparators(outputs[i].path), QDir::toNativeSeparators(folder));
        const QString location = ResolvedLocation(outputs[i].path);
        for (const auto& [protectedLocation, label] : std::as_const(protectedLocations)) {
            if (SameLocation(location, protectedLocation))
                return QStringLiteral("No se puede escribir %1 en %2: es %3 de la empresa.")
                    .arg(outputs[i].label, QDir::toNativeSeparators(outputs[i].path), label);
        }
        const QString key = LocationKey(location);
        const auto earlier = firstOutputAt.constFind(key);
        if (earlier != firstOutputAt.constEnd())
            return QStringLiteral("%1 y %2 no pueden escribirse en el mismo archivo (%3).")
                .arg(outputs[earlier.value()].label, outputs[i].label, QDir::toNativeSeparators(outputs[i].path));
        firstOutputAt.insert(key, i);
    }
    return {};
}

void SetOutputCleanupMessage(const QByteArray& message)
{
    // Changed only while the signals are held back or not yet handled: the
    // handler never reads a message half copied.
    const size_t size = std::min(size_t(message.size()), sizeof(g_signalMessage));
    g_signalMessageSize.store(0);
    std::memcpy(g_signalMessage, message.constData(), size);
    g_signalMessageSize.store(size);
}

void InstallOutputCleanupOnSignals(const QByteArray& message)
{
    SetOutputCleanupMessage(message);
#ifdef Q_OS_UNIX
    struct sigaction action {};
    action.sa_handler = RemoveOutputsAndExit;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

struct CleanupSignalsHeldBack::SavedMask {
#ifdef Q_OS_UNIX
    sigset_t mask;
#endif
};

CleanupSignalsHeldBack::CleanupSignalsHeldBack() : saved_(std::make_unique<SavedMask>())
{
#ifdef Q_OS_UNIX
    sigset_t cleanupSignals;
    sigemptyset(&cleanupSignals);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&cleanupSignals, signalNumber);
    pthread_sigmask(SIG_BLOCK, &cleanupSignals, &saved_->mask);
#endif
}

CleanupSignalsHeldBack::~CleanupSignalsHeldBack()
{
#ifdef Q_OS_UNIX
    pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
#endif
}

void RemovePendingOutputs()
{
    for (CleanupSlot& slot : g_cleanup) {
        int file = kSlotFile;
        int folder = kSlotFolder;
        if (slot.state.compare_exchange_strong(file, kSlotFilling)) {
            QFile::remove(QFile::decodeName(slot.path));
            slot.state.store(kSlotFree);
        } else if (slot.state.compare_exchange_strong(folder, kSlotFilling)) {
            QDir(QFile::decodeName(slot.path)).removeRecursively();
            slot.state.store(kSlotFree);
        }
    }
}

int RegisterFileToRemoveOnSignal(const QString& path)
{
    return Register(path);
}

int RegisterFolderToRemoveOnSignal(const QString& path)
{
    return Register(path, kSlotFolder);
}

void UnregisterFileToRemoveOnSignal(int handle)
{
    Unregister(handle);
}

int RemoveAbandonedTemporaryFiles(const QString& destination)
{
    const QFileInfo info(destination);
    const QString prefix = QLatin1Char('.') + TemporaryStem(info.fileName()) + QLatin1Char('.');
    const QString suffix = QStringLiteral(".tmp");
    QDir folder(info.absolutePath());
    int removed = 0;
    const QStringList names = folder.entryList({prefix + QLatin1Char('*') + suffix},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        // Only the random part of our own naming between the two.
        const QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const bool random =
            !middle.isEmpty() && middle.size() <= 8 && std::all_of(middle.begin(), middle.end(), [](QChar c) {
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                       || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
            });
        if (random && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

void SetAfterRenameHookForTests(void (*hook)())
{
    g_afterRenameForTests = hook;
}
