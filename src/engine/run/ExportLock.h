#pragma once

#include <QLockFile>
#include <QString>

// One F.1357 export at a time per company: the lock file lives in the data
// directory, so two terminals (or two ganancias-lote runs) producing the
// file of the same company cannot interleave their records. A lock left by
// a process that died on this computer is taken over, and so is a lock
// file whose holder cannot be read (what a power cut between creating and
// writing it leaves) once it is older than a real holder needs to write
// itself into it. Beside the lock, a companion file names the holder's user
// for the message another terminal shows; it is written like every output,
// into a new file renamed over the name, never through what is there.
class ExportLock {
public:
    explicit ExportLock(const QString& dataDirectory);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // Throws AppError 55 naming the computer and user that hold the lock,
    // or the lock file to delete by hand when it is not ours to delete (a
    // folder, a link); another failure to create it throws the number of
    // its cause (61 for a full disk).
    void Acquire();

    // True when Acquire took over the lock of a run that no longer runs:
    // what that run left half-written may then be removed.
    bool TookOverAbandonedLock() const { return tookOver_; }

    static QString LockFileName() { return QStringLiteral("F1357.lck"); }
    static QString HolderFileName() { return LockFileName() + QStringLiteral(".usuario"); }
    // How long a lock file whose holder cannot be read is taken as being
    // written by a run that has just started.
    static constexpr int kUnreadableLockGraceSeconds = 15;

private:
    bool TakeOverUnreadableLock();
    void WriteHolder();

    QString lockPath_;
    QString holderPath_;
    QLockFile lock_;
    int signalHandles_[2] = {-1, -1};
    bool held_ = false;
    bool tookOver_ = false;
};
