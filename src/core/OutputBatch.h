#pragma once

#include "core/OutputFile.h"

class OutputCommit;

#include <QString>

#include <memory>
#include <vector>

// Files that appear in one folder together or not at all: a folder of
// certificates and the list beside them. Each file is an OutputFile whose
// temporary file lives in a hidden staging folder inside the destination
// folder (the same file system, so each file is put in place by a rename).
// Commit puts them under their names, in the order they were added, only
// once every one is complete; until then, and when the batch fails, is
// discarded, goes away or the process is stopped by a signal
// (InstallOutputCleanupOnSignals), the folder keeps what it held and the
// staging folder is removed.
//
// Failures throw AppError with a Spanish description that names the file.
class OutputBatch {
public:
    explicit OutputBatch(const QString& folder);
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    // Creates the staging folder.
    void Open();
    // A new file of the batch, open for writing; `fileName` is a bare name.
    OutputFile& Add(const QString& fileName);
    // Closes every file and flushes them all to disk (Commit does it when
    // it was not done): a caller that commits several things together
    // flushes everything before it renames anything.
    void Finish();
    // Finishes, then puts every file in place as one (OutputCommit): a
    // rename that fails puts back what the folder held; a signal meanwhile
    // is honoured once every file is in place.
    void Commit();
    // For a commit together with other outputs: finishes and adds every
    // file to `commit`; once it has committed, Committed() removes the
    // staging folder.
    void AddTo(OutputCommit& commit);
    void Committed();
    // Removes every pending file and the staging folder.
    void Discard();

    // The hidden folder the pending files are written into.
    QString StagingFolder() const { return staging_; }
    bool IsCommitted() const { return committed_; }

private:
    void RemoveStaging();
    void FlushToDisk();

    QString folder_;
    QString staging_;
    int cleanupHandle_ = -1;
    std::vector<std::unique_ptr<OutputFile>> files_;
    bool committed_ = false;
    bool finished_ = false;
};
