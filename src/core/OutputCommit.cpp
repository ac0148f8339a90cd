/*
 * Puts finished outputs in place as one. Each file is renamed in turn, keeping what its
 * destination held. When a rename fails, the files already placed are put back, newest first, and
 * the rest are discarded. On success the kept copies are deleted.
 */
#include "core/OutputCommit.h"

#include "core/AppError.h"
#include "core/OutputFile.h"

#include <QDir>
#include <QStringList>

void OutputCommit::Commit()
{
    for (OutputFile* file : files_)
        file->Finish();
    const CleanupSignalsHeldBack heldBack;
    // placed counts the successful renames; a file whose rename fails has already discarded its
    // own temporary file.
    size_t placed = 0;
    try {
        for (; placed < files_.size(); ++placed)
            files_[placed]->CommitKeepingPrevious();
    } catch (const AppError& error) {
        QStringList notRestored;
        for (size_t i = placed; i-- > 0;) {
            if (!files_[i]->TakeBack())
                notRestored << QDir::toNativeSeparators(files_[i]->Path());
        }
        for (size_t i = placed; i < files_.size(); ++i)
            files_[i]->Discard();
        // When every destination was restored, the original error is rethrown unchanged.
        if (notRestored.isEmpty())
            throw;
        throw AppError(error.number, QStringLiteral("%1\nNo se pudo volver a poner el archivo anterior en: %2")
                                         .arg(error.description, notRestored.join(QStringLiteral(", "))));
    }
    for (OutputFile* file : files_)
        file->DropPrevious();
}
