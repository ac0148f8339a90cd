#pragma once

#include <QLockFile>
#include <QString>

// One F.1357 export at a time per company: the lock file lives in the data
// directory, so two terminals (or two ganancias-lote runs) producing the
// file of the same company cannot interleave their records. A lock left by
// a process that died on this computer is taken over.
class ExportLock {
public:
    explicit ExportLock(const QString& dataDirectory);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // Throws AppError 55 naming the computer and user that hold the lock.
    void Acquire();

    static QString LockFileName() { return QStringLiteral("F1357.lck"); }

private:
    QString lockPath_;
    QString holderPath_;
    QLockFile lock_;
    int signalHandles_[2] = {-1, -1};
    bool held_ = false;
};
