#pragma once

#include "printing/PrintDriver.h"
#include "ui/PreviewForwarder.h"

#include <QString>

#include <functional>

class PreviewControl;
class PrintOptionsPrompt;
class PrinterAccess;
class ProgressReporter;
class RunContext;
struct RunChoices;

// What the run controller asks of the window it runs for (the print-range
// dialog).
class CertificateRunWindow {
public:
    virtual ~CertificateRunWindow() = default;
    // The preview of a run about to be shown: the previous run's (`previous`,
    // retitled) or a new window, whose destruction the window reports through
    // CertificateRunController::ForgetPreview.
    virtual PreviewControl* PreviewForRun(PreviewControl* previous) = 0;
    // The preview has closed: the window comes back to the user.
    virtual void PreviewClosed() = 0;
    // Closes the window (a close asked for while a print run was under way).
    virtual void CloseWindow() = 0;
};

// What follows "&Aceptar" of the print-range dialog for certificates: starts
// the run (the F.1357 file with its progress and "&Cancelar"), opens the
// preview on its first page, and drives what the preview asks for: pages,
// printing, the two PDF exports, closing. It reaches the windows through
// their interfaces only. A close of the preview or of the window asked for
// while a print run is under way interrupts the run and is done once it has
// ended.
class CertificateRunController {
public:
    // How "Exportar a PDF…" asks for the file; an empty answer cancels.
    using PdfFileChooser = std::function<QString(const QString& suggestedPath)>;
    // How "Exportar un PDF por empleado…" asks for the folder; an empty
    // answer cancels.
    using FolderChooser = std::function<QString(const QString& suggestedFolder)>;

    CertificateRunController(RunContext& context, CertificateRunWindow& window, PrintOptionsPrompt& printOptions,
                             ProgressReporter& progress, PrinterAccess& printers);
    ~CertificateRunController();
    CertificateRunController(const CertificateRunController&) = delete;
    CertificateRunController& operator=(const CertificateRunController&) = delete;

    // Starts a run on the dialog's choices and shows its first page; a run
    // that did not start (its failure already shown) closes the preview.
    void Start(const RunChoices& choices);

    // What the preview asks for, through the forwarder.
    void ShowPage();
    void Print();
    void ExportPdf();
    void ExportEmployeePdfs();
    void ClosePreview();
    // Does the closes asked for while a print run was under way, once it has
    // ended.
    void FinishDeferredCloses();

    // The window is asked to close: false while a print run is under way,
    // which is then interrupted (with its message); the window is closed once
    // the run has ended.
    bool MayCloseWindow();
    // The window closes: the preview and the progress dialog go with it.
    void CloseWithWindow();

    void SetPdfFileChooser(PdfFileChooser chooser) { pdfFileChooser_ = std::move(chooser); }
    void SetFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }

    PreviewControl* Preview() const { return preview_; }
    // A preview window is gone (closed without ClosePreview).
    void ForgetPreview(const PreviewControl* gone);

private:
    RunContext& context_;
    CertificateRunWindow& window_;
    ProgressReporter& progress_;
    PreviewForwarder forwarder_;
    CertificatePages pages_;
    PrintDriver driver_;
    PreviewControl* preview_ = nullptr;
    PdfFileChooser pdfFileChooser_;
    FolderChooser folderChooser_;
    bool closeAfterRun_ = false;
    bool closePreviewAfterRun_ = false;
};
