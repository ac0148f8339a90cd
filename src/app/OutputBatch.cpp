/*
 * Gathers several output files under one hidden staging folder inside the destination folder, so
 * that they are published together or not at all. Open must run before Add. Each Add opens an
 * OutputFile for the final name, tied to the staging folder. Commit finishes every file before
 * committing any, then removes the staging folder. Discard, or destruction without a Commit, drops
 * every file and the folder. While the staging folder exists, it is registered in the process-wide
 * table of paths to remove on a signal.
 */
#include "app/OutputBatch.h"

#include "app/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// The folder is made absolute at once, so a later change of the working folder does not move the
// batch.
OutputBatch::OutputBatch(const QString& folder) : folder_(QFileInfo(folder).absoluteFilePath()) {}

OutputBatch::~OutputBatch()
{
    if (!committed_)
        Discard();
}

void OutputBatch::Open()
{
    const QFileInfo info(folder_);
    if (!info.isDir())
        throw AppError(ErrorNumber::PathNotFound,
                       QStringLiteral("%1: %2").arg(RuntimeErrorDescription(ErrorNumber::PathNotFound), Native(folder_)));
    // Up to 100 random names are tried, each a 40-bit number written in base 36. On Unix any mkdir
    // failure other than an existing name stops at once, since another name would fail the same
    // way.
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
        throw AppError(ErrorNumber::PermissionDenied,
                       QStringLiteral("%1: no se puede escribir en la carpeta %2")
                           .arg(RuntimeErrorDescription(ErrorNumber::PermissionDenied), Native(folder_)));
    // The handle is kept so that RemoveStaging can take the folder back out of the signal table.
    cleanupHandle_ = RegisterFolderToRemoveOnSignal(staging_);
}

OutputFile& OutputBatch::Add(const QString& fileName)
{
    if (staging_.isEmpty())
        throw AppError(ErrorNumber::BadFileName, QStringLiteral("El lote de archivos no está abierto."));
    // Only a plain name inside the folder is accepted. An empty name, a separator, or "." or ".."
    // would point outside the folder or at no file.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        throw AppError(ErrorNumber::BadFileName,
                       QStringLiteral("%1: %2").arg(RuntimeErrorDescription(ErrorNumber::BadFileName), fileName));
    auto file = std::make_unique<OutputFile>(folder_ + QLatin1Char('/') + fileName, staging_);
    file->Open();
    files_.push_back(std::move(file));
    return *files_.back();
}

void OutputBatch::Commit()
{
    // All files are finished before any is committed, so a failure while finishing leaves every
    // final name as it was.
    for (const auto& file : files_)
        file->Finish();
    for (const auto& file : files_)
        file->Commit();
    files_.clear();
    RemoveStaging();
    committed_ = true;
}

void OutputBatch::Discard()
{
    for (const auto& file : files_)
        file->Discard();
    files_.clear();
    RemoveStaging();
}

void OutputBatch::RemoveStaging()
{
    if (!staging_.isEmpty()) {
        QDir(staging_).removeRecursively();
        staging_.clear();
    }
    // This runs even without a staging folder. A handle of -1 is out of range and is ignored, so
    // Discard and Commit can both reach here.
    UnregisterFileToRemoveOnSignal(cleanupHandle_);
    cleanupHandle_ = -1;
}
