#include "ui/CertificateRunController.h"

#include "core/Configuration.h"
#include "core/UserInterface.h"
#include "engine/run/F1357Export.h"
#include "engine/run/RunContext.h"
#include "engine/run/RunStart.h"
#include "printing/ProgressReporter.h"
#include "ui/ExportFileDialogs.h"

#include <QDir>

namespace {

const QString kPreviewTitle = QStringLiteral("Formulario 649");
constexpr double kPageHeight = 279.0;
constexpr double kPageWidth = 215.0;

// The progress of the F.1357 file in the message and progress dialog, with
// its "&Cancelar".
class ExportProgressWindow final : public ExportProgress {
public:
    ExportProgressWindow(ProgressReporter& dialog, UserInterface& ui) : dialog_(dialog), ui_(ui) {}

    void Advance(int employee, int employeeCount) override
    {
        if (!shown_) {
            dialog_.SetAnswer(ProgressAnswer::None);
            dialog_.ReserveRoomFor(ExportProgressText(employeeCount, employeeCount));
        }
        dialog_.Display(shown_ ? ProgressAction::UpdateOrShowWithCancel : ProgressAction::ShowWithCancel,
                        ExportProgressText(employee, employeeCount), QStringLiteral("Archivo F.1357"));
        shown_ = true;
        ui_.ProcessEvents();
    }
    bool CancelRequested() override { return dialog_.Answer() == ProgressAnswer::Cancel; }
    void Finish() override
    {
        if (shown_)
            dialog_.Display(ProgressAction::Close, QString(), QString());
        dialog_.SetAnswer(ProgressAnswer::None);
        shown_ = false;
    }

private:
    ProgressReporter& dialog_;
    UserInterface& ui_;
    bool shown_ = false;
};

} // namespace

CertificateRunController::CertificateRunController(RunContext& context, CertificateRunWindow& window,
                                                   PrintOptionsPrompt& printOptions, ProgressReporter& progress,
                                                   PrinterAccess& printers)
    : context_(context), window_(window), progress_(progress), forwarder_(*this, context.company.ui), pages_(context),
      driver_(context, printOptions, progress, printers, pages_)
{}

CertificateRunController::~CertificateRunController()
{
    if (preview_)
        driver_.ClosePreview();
}

void CertificateRunController::Start(const RunChoices& choices)
{
    BusyPointer busy(context_.company.ui);

    RunStartResult started = RunStartResult::NotStarted;
    {
        // The F.1357 pass goes through every employee: what their data warn
        // about is shown once, before the preview opens on its first page
        // (which shows its own box).
        const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
        ExportProgressWindow exportProgress(progress_, context_.company.ui);
        started = StartCertificateRun(context_.company, context_.run, choices, &exportProgress);
    }
    if (started != RunStartResult::Started) {
        ClosePreview();
        return;
    }
    preview_ = window_.PreviewForRun(preview_);
    if (driver_.OpenPreview(&forwarder_, preview_, context_.run.PageCount(), kPageHeight, kPageWidth, kPreviewTitle)
        == PreviewOpening::Failed)
        ClosePreview();
    else
        forwarder_.ShowPage();
}

void CertificateRunController::ShowPage()
{
    driver_.ShowPage();
}

void CertificateRunController::Print()
{
    driver_.Print();
}

void CertificateRunController::ExportPdf()
{
    if (driver_.Running())
        return;
    const QString suggested = QDir(NativeDirectory(context_.company.dataDirectory)).filePath(kPreviewTitle + ".pdf");
    QString path = pdfFileChooser_(suggested);
    // A chooser that leaves the extension out (a system dialog) asked its
    // question, if any, about another file: the program asks about the one
    // it writes, and "Cancelar" chooses again.
    while (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        path = WithPdfExtension(path);
        if (!MayReplaceFile(context_.company.ui, QStringLiteral("Exportar a PDF"), path))
            path = pdfFileChooser_(path);
    }
    if (path.isEmpty())
        return;
    // The pages' warnings after the export's own message.
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    if (driver_.ExportPdf(path) == 0 && !closeAfterRun_ && !closePreviewAfterRun_)
        context_.company.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Exportar a PDF"),
                                        QStringLiteral("Los formularios se exportaron al archivo:\n")
                                            + QDir::toNativeSeparators(path));
}

void CertificateRunController::ExportEmployeePdfs()
{
    const QString title = QStringLiteral("Exportar un PDF por empleado");
    if (driver_.Running())
        return;
    const QString refusal = driver_.EmployeeExportRefusal();
    if (!refusal.isEmpty()) {
        context_.company.ui.ShowMessage(MessageIcon::Information, title, refusal);
        return;
    }
    const QString folder = folderChooser_(NativeDirectory(context_.company.dataDirectory));
    if (folder.isEmpty())
        return;
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    int written = 0;
    if (driver_.ExportEmployeePdfs(folder, &written) == 0 && !closeAfterRun_ && !closePreviewAfterRun_)
        context_.company.ui.ShowMessage(
            MessageIcon::Information, title,
            QStringLiteral("Se exportaron %1 certificados, uno por empleado, a la carpeta:\n%2\n"
                           "La lista de los archivos está en entrega.csv.")
                .arg(written)
                .arg(QDir::toNativeSeparators(folder)));
}

void CertificateRunController::ClosePreview()
{
    if (driver_.Running()) {
        // Closing the preview while it prints interrupts the run the way
        // the progress dialog's "&Cancelar" does; the window closes after.
        driver_.Interrupt();
        closePreviewAfterRun_ = true;
        return;
    }
    driver_.ClosePreview();
    preview_ = nullptr;
    window_.PreviewClosed();
}

void CertificateRunController::FinishDeferredCloses()
{
    if (driver_.Running())
        return;
    if (closePreviewAfterRun_) {
        closePreviewAfterRun_ = false;
        ClosePreview();
    }
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        window_.CloseWindow();
    }
}

bool CertificateRunController::MayCloseWindow()
{
    if (!driver_.Running())
        return true;
    // The print loop still uses the window: the run is interrupted first
    // (with its message) and the window closes once it has ended.
    driver_.Interrupt();
    closeAfterRun_ = true;
    return false;
}

void CertificateRunController::CloseWithWindow()
{
    // The preview shows this window's run: it does not outlive it.
    if (preview_)
        driver_.ClosePreview();
    progress_.Display(ProgressAction::Close, QString(), QString());
}

void CertificateRunController::ForgetPreview(const PreviewControl* gone)
{
    if (preview_ == gone)
        preview_ = nullptr;
    driver_.ForgetPreview();
}
