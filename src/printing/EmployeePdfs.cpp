/*
 * Writes one PDF per employee of a started run, then a delivery list, through an OutputBatch
 * staged in the target folder. Plan must run first: it fills the employee list and the file names
 * that Outputs and Write read by shared index. Write draws each employee's front and back, records
 * a DeliveryEntry with the file's SHA-256, and on any failure or stop calls Discard so nothing
 * stays pending. Finish, Commit, AddTo and Committed pass straight to the batch to put the staged
 * files in place.
 */
#include "printing/EmployeePdfs.h"

#include "core/AppError.h"
#include "engine/run/RunContext.h"
#include "printing/ArchivalPdf.h"
#include "printing/PdfFileWriter.h"
#include "printing/PrintOptionsPrompt.h"
#include "printing/RunPdf.h"
#include "render/PageFrame.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPrinter>

namespace {

// Streams the whole file through the hash and returns it as hex text; a file that cannot be opened
// or read throws FileError DeviceIoError naming the path.
QByteArray Sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw FileError(ErrorNumber::DeviceIoError, path);
    return hash.result().toHex();
}

} // namespace

// folder_ is made absolute for the paths Outputs lists, while the batch gets the folder as it was
// passed.
EmployeePdfExport::EmployeePdfExport(RunContext& context, const QString& folder)
    : context_(context), folder_(QDir(folder).absolutePath()), batch_(folder)
{}

void EmployeePdfExport::Plan()
{
    // employees_ and fileNames_ line up by index; Outputs and Write both rely on that pairing.
    employees_ = context_.run.Employees();
    fileNames_ = EmployeeFileNames(employees_, context_.company.generalParameters.fiscalPeriod,
                                   context_.run.runOptions.finalLiquidation);
}

QList<NamedPath> EmployeePdfExport::Outputs() const
{
    QList<NamedPath> outputs;
    const QDir folder(folder_);
    for (qsizetype i = 0; i < fileNames_.size(); ++i)
        outputs.append(
            {QStringLiteral("el certificado de %1").arg(employees_[i].name), folder.filePath(fileNames_[i])});
    outputs.append({QStringLiteral("la lista %1").arg(QLatin1String(kDeliveryListFileName)),
                    folder.filePath(QLatin1String(kDeliveryListFileName))});
    return outputs;
}

// The drawing refusal is checked before the printer or batch is opened, so a refusal leaves
// nothing to discard. Employees are counted from 1 (progress and the page range use n); a failure
// after that calls Discard. An AppError numbered 0 becomes -1 so that 0 keeps meaning success.
int EmployeePdfExport::Write(EmployeeExportProgress* progress)
{
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    entries_.clear();
    const int total = EmployeeCount();
    const QString refusal = PdfDrawingRefusal();
    if (!refusal.isEmpty()) {
        context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"), refusal);
        return RenderError::PrinterError;
    }
    try {
        const std::unique_ptr<QPrinter> printer = CertificatePdfPrinter();
        batch_.Open();
        for (int n = 1; n <= total; ++n) {
            if (progress && !progress->Continue(n, total)) {
                Discard();
                return RenderError::Interrupted;
            }
            const SelectedEmployee& employee = employees_[n - 1];
            OutputFile& file = batch_.Add(fileNames_[n - 1]);
            const QList<PrintedSide> sides = PrintedSides(n, n, PrintMode::BothSides);
            const int result =
                DrawPdfSides(context_, *printer, file, sides, EmployeeDocumentInfo(context_.company, employee.name));
            if (result != 0) {
                Discard();
                return result;
            }
            entries_.append(DeliveryEntry{employee.code, employee.cuil, employee.name, fileNames_[n - 1],
                                          int(sides.size()), Sha256Of(file.WritePath())});
            // Keeps no descriptor open per employee; the batch flushes all
            // files at once.
            file.Close();
        }
        // Added after every certificate, so the list comes last in the batch.
        OutputFile& list = batch_.Add(QLatin1String(kDeliveryListFileName));
        list.Write(DeliveryListCsv(entries_));
        list.Close();
    } catch (const AppError& error) {
        Discard();
        context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"), error.description);
        return error.number == 0 ? -1 : error.number;
    }
    return 0;
}

void EmployeePdfExport::Finish()
{
    batch_.Finish();
}

void EmployeePdfExport::Commit()
{
    batch_.Commit();
}

void EmployeePdfExport::AddTo(OutputCommit& commit)
{
    batch_.AddTo(commit);
}

void EmployeePdfExport::Committed()
{
    batch_.Committed();
}

void EmployeePdfExport::Discard()
{
    batch_.Discard();
}
