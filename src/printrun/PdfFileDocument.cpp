/*
 * Sets up a high-resolution PDF printer on portrait Letter paper with zero margins and sends its
 * output to a temporary file in the target's folder. Commit ends the document, removes any
 * existing target and renames the temporary file onto it. Until then the QTemporaryFile member
 * deletes its file when it is destroyed.
 */
#include "printrun/PdfFileDocument.h"

#include "app/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {

// Error number for failures to create or write the file; a target that cannot be removed gets
// PermissionDenied instead.
constexpr qint32 kPathFileAccessError = 75;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

std::unique_ptr<QPrinter> PdfFileDocument::PdfPrinter(const QString& title)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setCreator(QStringLiteral("Formulario de Ganancias"));
    printer->setDocName(title);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A file has no unprintable border: the drawing area is the whole sheet.
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

PdfFileDocument::PdfFileDocument(const QString& path, const QString& title)
    : PrinterDocument(PdfPrinter(title)), target_(QFileInfo(path).absoluteFilePath()),
      partial_(QFileInfo(target_).absolutePath() + QStringLiteral("/.ganancias-XXXXXX.pdf"))
{
    // Opening creates the file under a unique name; it is closed at once because the printer
    // writes to that name itself.
    if (!partial_.open())
        throw AppError(kPathFileAccessError, QStringLiteral("No se pudo crear el archivo %1.").arg(Native(target_)));
    partial_.close();
    Printer().setOutputFileName(partial_.fileName());
}

void PdfFileDocument::Commit()
{
    End();
    if (!EndSucceeded())
        throw AppError(kPathFileAccessError, QStringLiteral("No se pudo escribir el archivo %1.").arg(Native(target_)));
    // An existing target is removed first because QFile's rename does not overwrite.
    if (QFile::exists(target_) && !QFile::remove(target_))
        throw AppError(ErrorNumber::PermissionDenied,
                       QStringLiteral("No se pudo reemplazar el archivo %1: está en uso o protegido.")
                           .arg(Native(target_)));
    if (!partial_.rename(target_))
        throw AppError(kPathFileAccessError, QStringLiteral("No se pudo escribir el archivo %1.").arg(Native(target_)));
    // After the rename the object names the target, so auto-removal would delete the finished
    // document.
    partial_.setAutoRemove(false);
    // The temporary file was private to this user; the document is not.
    QFile::setPermissions(target_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
}
