/*
 * Writes an output through a temporary file beside its destination and moves it into place on
 * Commit, so a reader never finds a half-written output. Devices and pipes are written directly
 * instead. Open creates a fresh temporary name and registers it in a fixed process-wide table.
 * Write appends to the file, and Commit flushes, renames and unregisters it. Discard, or
 * destruction without a Commit, closes and deletes the temporary file. The same table feeds a
 * signal handler that unlinks every ready path and exits, and RemovePendingOutputs does the same
 * for a normal end. CheckOutputPaths vets the destinations before anything is opened.
 */
#include "app/OutputFile.h"

#include "app/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Throws with the error's standard description and the native path, adding the cause in brackets
// when one is given.
[[noreturn]] void Fail(qint32 number, const QString& path, const QString& cause = QString())
{
    QString text = QStringLiteral("%1: %2").arg(RuntimeErrorDescription(number), Native(path));
    if (!cause.isEmpty())
        text += QStringLiteral(" (") + cause + QStringLiteral(")");
    throw AppError(number, text);
}

// Maps errno to the program's error numbers. EDQUOT is included only where the system defines it,
// and any code not listed becomes a device error; for example, EROFS gives PermissionDenied.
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
struct CleanupSlot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 ready
    char path[kPathBytes];
};
CleanupSlot g_cleanup[kSlots];
// The text the handler writes to standard error. Its size stays zero until
// InstallOutputCleanupOnSignals sets it, so before that the handler writes nothing.
char g_signalMessage[512];
std::atomic<size_t> g_signalMessageSize{0};

// Claims the first free slot by moving its state from 0 to 1, copies the path with its terminating
// zero, and only then publishes it as 2, so the handler never reads a half-copied path. An encoded
// path of 4095 bytes exactly fills a slot. Returns -1 when the path is 4096 bytes or longer or
// when all 32 slots are taken; that path is then simply not removed on a signal.
int Register(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_cleanup[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_cleanup[i].path, bytes.constData(), size_t(bytes.size()) + 1);
            g_cleanup[i].state.store(2);
            return i;
        }
    }
    return -1;
}

// Out-of-range handles, -1 among them, are ignored, so callers can unregister without checking
// first.
void Unregister(int handle)
{
    if (handle >= 0 && handle < kSlots)
        g_cleanup[handle].state.store(0);
}

#ifdef Q_OS_UNIX
// Runs as the signal handler, so it calls only unlink, write and _exit, and never exit(), which
// would run the program's destructors. The exit status is 128 plus the signal number; SIGTERM (15)
// gives 143.
extern "C" void RemoveOutputsAndExit(int signalNumber)
{
    for (CleanupSlot& slot : g_cleanup) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    const size_t size = g_signalMessageSize.load();
    if (size > 0) {
        ssize_t ignored = ::write(STDERR_FILENO, g_signalMessage, size);
        (void)ignored;
    }
    ::_exit(128 + signalNumber);
}
#endif

// Canonical form of a path that may not exist yet: its folder as the file
// system resolves it, then its own name (a link at the path is the path,
// since outputs replace links).
QString ResolvedLocation(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty when the folder does not exist, and the absolute path is then
    // used as it stands. For example, /tmp/link/out.pdf, with link pointing to /data, resolves to
    // /data/out.pdf.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString base = folder.isEmpty() ? info.absolutePath() : folder;
    return QDir::cleanPath(base + QLatin1Char('/') + info.fileName());
}

// Where a protected file really is: its own canonical path when it exists
// (a link to the database protects the database), else its location.
QStringList ProtectedLocations(const QString& path)
{
    // Both the location and the link's target are returned, so writing over either the link's name
    // or the real file is caught.
    QStringList locations{ResolvedLocation(path)};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && !locations.contains(canonical))
        locations << canonical;
    return locations;
}

bool SameLocation(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    // On Windows file names are compared without regard to case; elsewhere they must match
    // exactly.
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace

OutputFile::OutputFile(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {}

OutputFile::~OutputFile()
{
    if (!committed_)
        Discard();
}

bool OutputFile::IsOpen() const
{
    return file_ && file_->isOpen();
}

QString OutputFile::WritePath() const
{
    return direct_ ? path_ : temporaryPath_;
}

void OutputFile::Open()
{
    const QFileInfo destination(path_);
    // A symbolic link to a folder passes this check, because the rename at Commit replaces the
    // link itself.
    if (destination.isDir() && !destination.isSymLink())
        throw AppError(ErrorNumber::BadFileName,
                       QStringLiteral("%1 es una carpeta, no un archivo: elija otro nombre.").arg(Native(path_)));
    const QString folder = destination.absolutePath();
    if (!QFileInfo(folder).isDir())
        Fail(ErrorNumber::PathNotFound, path_, QStringLiteral("no existe la carpeta %1").arg(Native(folder)));

    file_ = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    struct stat existing {};
    const QByteArray encoded = QFile::encodeName(path_);
    // lstat looks at the name without following links. An existing entry that is neither a regular
    // file nor a link, such as a device or a pipe, is opened and written in place, with no
    // temporary file and no registration.
    if (::lstat(encoded.constData(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        // A device or a pipe is the user's choice of where the bytes go.
        direct_ = true;
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            Fail(NumberForErrno(errno), path_);
        descriptor_ = fd;
        if (!file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            Fail(ErrorNumber::DeviceIoError, path_);
        return;
    }
    // O_EXCL on a fresh name: nothing planted there is opened, and the mode
    // is 0666 less the umask, as for any file the user creates.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(folder, destination.fileName(),
                     QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36));
        const QByteArray name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a clash with an existing name leads to another try; any other failure ends Open
        // with the matching error.
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            Fail(NumberForErrno(errno), path_);
        }
        temporaryPath_ = candidate;
        descriptor_ = fd;
        break;
    }
    if (descriptor_ < 0)
        Fail(ErrorNumber::PermissionDenied, path_);
    // The name is registered before the QFile takes the descriptor, so a signal from here on
    // removes it. When the table is full the handle is -1 and the file is simply not covered.
    cleanupHandle_ = Register(temporaryPath_);
    if (!file_->open(descriptor_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        Fail(ErrorNumber::DeviceIoError, path_);
#else
    // NewOnly makes the open fail on an existing name, which gives the same fresh-name rule as
    // O_EXCL.
    for (int attempt = 0; attempt < 100 && temporaryPath_.isEmpty(); ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(folder, destination.fileName(),
                     QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36));
        file_->setFileName(candidate);
        if (file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            temporaryPath_ = candidate;
    }
    if (temporaryPath_.isEmpty())
        Fail(ErrorNumber::PermissionDenied, path_);
    cleanupHandle_ = Register(temporaryPath_);
#endif
}

// Looks for the tail in the last tail.size() + 16 bytes of the temporary file, after trimming
// whitespace; a 5-byte tail reads the last 21 bytes. A direct output cannot be read back, so it
// always passes. An unreadable file, or one shorter than the tail, fails.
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
        Fail(ErrorNumber::BadFileName, path_);
    // errno is cleared first, so a short write that sets no OS error is reported as a device error
    // rather than with a stale code.
    errno = 0;
    if (file_->write(bytes) != bytes.size()) {
        const int error = errno;
        file_->unsetError();
        Fail(error != 0 ? NumberForErrno(error) : ErrorNumber::DeviceIoError, path_);
    }
}

void OutputFile::Commit()
{
    if (!IsOpen())
        Fail(ErrorNumber::BadFileName, path_);
#ifdef Q_OS_UNIX
    // Another writer (a PDF printer) may have written through the name:
    // fsync flushes the file, whichever descriptor wrote it.
    if (!direct_ && ::fsync(file_->handle()) != 0) {
        const int error = errno;
        Discard();
        Fail(NumberForErrno(error), path_);
    }
    // With AutoCloseHandle, closing the QFile also closes the descriptor, so descriptor_ is reset.
    file_->close();
    descriptor_ = -1;
    // A direct output has no temporary name to move and no registration to undo.
    if (direct_) {
        committed_ = true;
        return;
    }
    // rename() replaces the name itself: a link there is replaced, its
    // target untouched.
    if (::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
        const int error = errno;
        Discard();
        // A folder that appeared at the destination after Open shows up as EISDIR, and gets the
        // same message as in Open.
        if (error == EISDIR)
            throw AppError(ErrorNumber::BadFileName,
                           QStringLiteral("%1 es una carpeta, no un archivo: elija otro nombre.").arg(Native(path_)));
        Fail(NumberForErrno(error), path_);
    }
#else
    // The data goes to the system and then to the disk before the move. MOVEFILE_WRITE_THROUGH
    // makes the move return only once it has been written to disk.
    if (!file_->flush()) {
        Discard();
        Fail(ErrorNumber::DeviceIoError, path_);
    }
    ::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file_->handle())));
    file_->close();
    const std::wstring from = Native(temporaryPath_).toStdWString();
    const std::wstring to = Native(path_).toStdWString();
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        Fail(ErrorNumber::PermissionDenied, path_, QStringLiteral("está en uso o protegido"));
    }
#endif
    // Clearing the temporary path and setting committed_ keeps the destructor and any later
    // Discard from deleting the published file.
    Unregister(cleanupHandle_);
    cleanupHandle_ = -1;
    temporaryPath_.clear();
    committed_ = true;
}

// Every step either checks or resets its own state, so a second call closes and removes nothing.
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

// Returns the first problem as a message for the clerk, or an empty text when every output may be
// written. Each output in turn fails on a real folder at its path, on a missing parent folder, on
// a match with any protected file or its link target, or on a match with an earlier output. For
// example, two outputs pointing at the same file through different links are caught by the last
// check.
QString CheckOutputPaths(const QList<NamedPath>& outputs, const QList<NamedPath>& protectedFiles)
{
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const QFileInfo info(outputs[i].path);
        if (info.isDir() && !info.isSymLink())
            return QStringLiteral("No se puede escribir %1 en %2: es una carpeta, no un archivo.")
                .arg(outputs[i].label, Native(outputs[i].path));
        if (!QFileInfo(info.absolutePath()).isDir())
            return QStringLiteral("No se puede escribir %1 en %2: no existe la carpeta %3.")
                .arg(outputs[i].label, Native(outputs[i].path), Native(info.absolutePath()));
        const QString location = ResolvedLocation(outputs[i].path);
        for (const NamedPath& company : protectedFiles) {
            if (company.path.isEmpty())
                continue;
            for (const QString& protectedLocation : ProtectedLocations(company.path)) {
                if (SameLocation(location, protectedLocation))
                    return QStringLiteral("No se puede escribir %1 en %2: es %3 de la empresa.")
                        .arg(outputs[i].label, Native(outputs[i].path), company.label);
            }
        }
        // Only earlier outputs are compared, so each pair is checked once and the earlier label
        // comes first in the message.
        for (qsizetype j = 0; j < i; ++j) {
            if (SameLocation(location, ResolvedLocation(outputs[j].path)))
                return QStringLiteral("%1 y %2 no pueden escribirse en el mismo archivo (%3).")
                    .arg(outputs[j].label, outputs[i].label, Native(outputs[i].path));
        }
    }
    return {};
}

// The message is copied, cut to 512 bytes, into static memory that the handler can write without
// allocating. On Unix the handler is installed for SIGINT, SIGTERM and SIGHUP; elsewhere only the
// message is stored.
void InstallOutputCleanupOnSignals(const QByteArray& message)
{
    const size_t size = std::min(size_t(message.size()), sizeof(g_signalMessage));
    std::memcpy(g_signalMessage, message.constData(), size);
    g_signalMessageSize.store(size);
#ifdef Q_OS_UNIX
    struct sigaction action {};
    action.sa_handler = RemoveOutputsAndExit;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

// Removes every registered path outside a signal. Each ready slot is taken back to state 1 first,
// so neither Register nor the handler touches it during the removal, and it is freed once the file
// is gone.
void RemovePendingOutputs()
{
    for (CleanupSlot& slot : g_cleanup) {
        int ready = 2;
        if (slot.state.compare_exchange_strong(ready, 1)) {
            QFile::remove(QFile::decodeName(slot.path));
            slot.state.store(0);
        }
    }
}

// This and the next function are public entry points to the same table, used for paths other than
// OutputFile's own temporaries, such as OutputBatch's staging folder.
int RegisterFileToRemoveOnSignal(const QString& path)
{
    return Register(path);
}

void UnregisterFileToRemoveOnSignal(int handle)
{
    Unregister(handle);
}
