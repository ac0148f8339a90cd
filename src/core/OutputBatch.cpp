/*
 * Places a set of output files into one folder together. Open makes a hidden staging folder and
 * registers it for removal on a signal. Add creates staged OutputFiles whose final names are in
 * the destination folder. Finish closes them all and flushes them once. Commit, or AddTo followed
 * by Committed, renames them through OutputCommit and then removes the staging folder. Open must
 * come before Add, and a batch destroyed uncommitted discards everything.
 */
#include "core/OutputBatch.h"

#include "core/AppError.h"
#include "core/OutputCommit.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

OutputBatch::OutputBatch(const QString& folder) : folder_(QFileInfo(folder).absoluteFilePath()) {}

OutputBatch::~OutputBatch()
{
    // This also runs while an exception unwinds, so a failed run leaves neither its temporary
    // files nor the staging folder behind.
    if (!committed_)
        Discard();
}

void OutputBatch::Open()
{
    const QFileInfo info(folder_);
    if (!info.isDir())
        throw FileError(ErrorNumber::PathNotFound, folder_);
    // A signal between making the folder and registering it would leave it.
    const CleanupSignalsHeldBack heldBack;
    // The random part is 40 bits written in base 36, so it is at most 8 characters. On Unix, any
    // mkdir error other than EEXIST ends the attempts at once.
    for (int attempt = 0; attempt < 100 && staging_.isEmpty(); ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.ganancias-%2.tmp")
                .arg(folder_, QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36));
#ifdef Q_OS_UNIX
        // Only the user reads what is not finished yet.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            staging_ = candidate;
        else if (errno != EEXIST)
            break;
#else
        if (!QFileInfo::exists(candidate) && QDir().mkdir(candidate))
            staging_ = candidate;
#endif
    }
    if (staging_.isEmpty())
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("%1: no se puede escribir en la carpeta %2")
                                                          .arg(RuntimeErrorDescription(ErrorNumber::PermissionDenied),
                                                               QDir::toNativeSeparators(folder_)));
    // The handle is -1 when the path is too long or no slot is free; the batch still works, but a
    // signal would then leave the folder behind.
    cleanupHandle_ = RegisterFolderToRemoveOnSignal(staging_);
}

OutputFile& OutputBatch::Add(const QString& fileName)
{
    if (staging_.isEmpty())
        throw AppError(ErrorNumber::BadFileName, QStringLiteral("El lote de archivos no está abierto."));
    // A separator, "." or ".." would put the file outside the destination folder or name a folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        throw AppError(ErrorNumber::BadFileName,
                       QStringLiteral("%1: %2").arg(RuntimeErrorDescription(ErrorNumber::BadFileName), fileName));
    auto file = std::make_unique<OutputFile>(folder_ + QLatin1Char('/') + fileName, staging_);
    file->Open();
    files_.push_back(std::move(file));
    // The reference stays valid until Committed or Discard clears files_, since each file lives on
    // the heap.
    return *files_.back();
}

void OutputBatch::Finish()
{
    // Because of finished_, the Finish that Commit and AddTo call after the caller's own Finish
    // does nothing.
    if (finished_)
        return;
    // Close skips the per-file fsync; FlushToDisk then flushes the whole lot once, and
    // OutputCommit's own Finish call finds each file already finished.
    for (const auto& file : files_)
        file->Close();
    FlushToDisk();
    finished_ = true;
}

void OutputBatch::Commit()
{
    OutputCommit commit;
    AddTo(commit);
    commit.Commit();
    Committed();
}

void OutputBatch::AddTo(OutputCommit& commit)
{
    Finish();
    for (const auto& file : files_)
        commit.Add(*file);
}

void OutputBatch::Committed()
{
    files_.clear();
    RemoveStaging();
    committed_ = true;
}

void OutputBatch::FlushToDisk()
{
    const auto fail = [this] { throw FileError(ErrorNumber::DeviceIoError, folder_, QStringLiteral("¿disco lleno?")); };
#ifdef Q_OS_LINUX
    // One flush of the file system instead of one per file: thousands of
    // certificates would otherwise wait for the disk thousands of times.
    const int folder = ::open(QFile::encodeName(staging_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail();
    // syncfs flushes the whole file system that holds the staging folder, and with it every file
    // of the batch.
    const int result = ::syncfs(folder);
    ::close(folder);
    if (result != 0)
        fail();
#else
    for (const auto& file : files_) {
        // Each temporary file is reopened without truncating it, only to get a handle to flush.
        QFile written(file->WritePath());
        if (!written.open(QIODevice::ReadWrite | QIODevice::Append))
            fail();
#ifdef Q_OS_WIN
        if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(written.handle()))))
            fail();
#else
        if (::fsync(written.handle()) != 0)
            fail();
#endif
    }
#endif
}

void OutputBatch::Discard()
{
    for (const auto& file : files_)
        file->Discard();
    // removeRecursively below also removes anything left in the staging folder that no OutputFile
    // tracked.
    files_.clear();
    RemoveStaging();
}

void OutputBatch::RemoveStaging()
{
    if (!staging_.isEmpty()) {
        QDir(staging_).removeRecursively();
        staging_.clear();
    }
    // Unregistering -1 does nothing, so this is also fine for a batch that never opened.
    UnregisterFileToRemoveOnSignal(cleanupHandle_);
    cleanupHandle_ = -1;
}
