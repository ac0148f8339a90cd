#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// A file the programs hand over (the F.1357 file, a PDF, a JSON dump): it is
// written into a new temporary file beside the destination and only a
// complete, flushed file replaces the destination, with one rename. Until
// Commit the destination keeps whatever it held; a failure, a cancel or the
// object going away removes the temporary file. A link at the destination is
// replaced, never followed, and the file gets the mode the user's umask
// gives. A destination that names a device or a pipe (/dev/null), or the
// process's own standard output (/dev/stdout), also through a link, is
// written in place: it cannot be replaced, and the link stays. A folder is
// refused. The temporary name is ".<name>.<random>.tmp", the name part cut
// so that the whole stays within 255 bytes.
//
// Failures throw AppError with a Spanish description that names the file.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    // A file of a batch (OutputBatch): its temporary file lives in the
    // batch's staging folder, which sits in the destination folder, and the
    // batch's own cleanup removes it on a signal. The destination is always
    // replaced by a rename, never written in place, even when it is a pipe.
    OutputFile(const QString& path, const QString& stagingFolder);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file (or opens the device).
    void Open();

    // Appends bytes; a full disk is "61 : Disco lleno".
    void Write(const QByteArray& bytes);

    // Where a writer that opens files by name (a PDF printer) writes: the
    // temporary file, or the device itself.
    QString WritePath() const;

    // Flushes the file to disk and closes it; it stays pending under its
    // temporary name until Commit, which then only renames it. A batch of
    // many files keeps no descriptor open per file this way.
    void Finish();
    // Closes the file without flushing it: for a batch, which flushes all
    // its files with one call before it commits them (OutputBatch).
    void Close();
    // Flushes to disk (unless Finish did) and puts the file under its name.
    void Commit();
    // Removes the temporary file; the destination stays as it was.
    void Discard();

    // Commit for a file put in place together with others (OutputCommit):
    // what the destination held stays under a hidden name beside it until
    // DropPrevious, so that TakeBack can put it back.
    void CommitKeepingPrevious();
    // Undoes CommitKeepingPrevious: the destination holds again what it
    // held before, or is gone when there was nothing. False when that could
    // not be done.
    bool TakeBack();
    // Removes what CommitKeepingPrevious kept.
    void DropPrevious();

    bool IsOpen() const;
    // True for a device or pipe written in place (nothing can be read back).
    bool WritesDirectly() const { return direct_; }
    // For writers that open the file by name: true when what they wrote
    // ends with `tail` (a PDF ends with "%%EOF"), so that a writer that
    // does not report write errors (a full disk) cannot hand over a cut
    // file. Always true for a device.
    bool EndsWith(const QByteArray& tail) const;
    bool IsCommitted() const { return committed_; }
    QString Path() const { return path_; }

private:
    // A device, a pipe or the process's own standard output, written in
    // place (Unix only).
    void OpenDirect(const QByteArray& encodedPath, bool standardOutput);
    // A fresh temporary file in `folder`, named after the destination's
    // file name; registered for removal on a signal unless staged.
    void CreateTemporary(const QString& folder, const QString& fileName, bool staged);
    void Rename();

    QString path_;
    QString temporaryPath_;
    QString previousPath_; // what the destination held, during a commit of several
    QString stagingFolder_;
    std::unique_ptr<QFile> file_;
    int descriptor_ = -1;
    int cleanupHandle_ = -1;
    bool direct_ = false;
    bool committed_ = false;
    bool finished_ = false;
};

// Why an output may not be written at path, or empty: it is a folder, its
// folder does not exist, it is one of the company's own files (protected:
// payroll database, TABLAS.MDB, QorvBase.ini, Qorv.log) or the path of
// another output of the same run. Paths are compared as the file system
// resolves their folders.
struct NamedPath {
    QString label; // how the message names it: "--pdf", "el archivo F.1357"
    QString path;
};
QString CheckOutputPaths(const QList<NamedPath>& outputs, const QList<NamedPath>& protectedFiles);

// ganancias-lote and the other tools: SIGINT, SIGTERM and SIGHUP remove
// the temporary files of every OutputFile still open (and the files
// registered below), write `message` to standard error and end the process
// with status 128 + the signal number. The desktop program does not use it.
void InstallOutputCleanupOnSignals(const QByteArray& message);
// What a signal writes from now on: once a commit has put every file in
// place, "nothing was written" would no longer be true.
void SetOutputCleanupMessage(const QByteArray& message);

// Removes the hidden temporary files an OutputFile of `destination` leaves
// when its process is killed outright (kill -9, a power cut): only files of
// that naming, for the caller that knows no live writer can own them (it
// took over the dead writer's lock). Returns how many it removed.
int RemoveAbandonedTemporaryFiles(const QString& destination);

// Tests only: called after each rename of OutputFile::Commit, to deliver a
// signal between the files of a commit of several.
void SetAfterRenameHookForTests(void (*hook)());

// Removes the temporary files of every OutputFile still open and the files
// registered below: for a tool that ends the process at once (a failed
// database read), which runs no destructor.
void RemovePendingOutputs();

// Files besides the temporary ones that a signal must remove (a lock file
// the process holds). Returns a handle for Unregister.
int RegisterFileToRemoveOnSignal(const QString& path);
// A staging folder (OutputBatch): a signal removes it with every file in it.
int RegisterFolderToRemoveOnSignal(const QString& path);
void UnregisterFileToRemoveOnSignal(int handle);

// Holds back, on the calling thread and for as long as it lives, the
// signals that remove the pending outputs: a file created and then
// registered is never left behind by a signal that comes between the two
// (it is handled once the file is registered). A no-op outside Unix.
class CleanupSignalsHeldBack {
public:
    CleanupSignalsHeldBack();
    ~CleanupSignalsHeldBack();
    CleanupSignalsHeldBack(const CleanupSignalsHeldBack&) = delete;
    CleanupSignalsHeldBack& operator=(const CleanupSignalsHeldBack&) = delete;

private:
    struct SavedMask;
    std::unique_ptr<SavedMask> saved_;
};
