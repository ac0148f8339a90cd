#include "printing/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Less than this left free after a write failed is a full disk: a PDF
// page takes tens of kilobytes, and the engine writes in blocks of 16.
constexpr qint64 kNoRoomBytes = 1024 * 1024;

} // namespace

bool NoRoomLeftFor(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() < kNoRoomBytes;
}

AppError PdfWriteFailure(const QString& path, const QString& writtenPath)
{
    if (NoRoomLeftFor(writtenPath))
        return FileError(ErrorNumber::DiskFull, path);
    return AppError(
        ErrorNumber::DeviceIoError,
        QStringLiteral("No se pudo escribir el archivo %1 (¿disco lleno?).").arg(QDir::toNativeSeparators(path)));
}

QString PdfWriteFailureText(const QString& path, qint32 number, const QString& description)
{
    if (number != ErrorNumber::DiskFull)
        return description;
    return QStringLiteral("No se pudo escribir el archivo %1.\n%2 : %3")
        .arg(QDir::toNativeSeparators(path))
        .arg(number)
        .arg(RuntimeErrorDescription(number));
}
