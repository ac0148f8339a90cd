/*
 * Passes each preview request to the certificate run controller. Every request except ClosePreview
 * runs inside Guarded, so a failure ends there. Print and both exports then call
 * FinishDeferredCloses once Guarded has returned.
 */
#include "ui/PreviewForwarder.h"

#include "ui/CertificateRunController.h"
#include "ui/EventLoopGuard.h"

void PreviewForwarder::ShowPage()
{
    Guarded(ui_, [this] { run_.ShowPage(); });
}

void PreviewForwarder::Print()
{
    Guarded(ui_, [this] { run_.Print(); });
    run_.FinishDeferredCloses();
}

void PreviewForwarder::ClosePreview()
{
    run_.ClosePreview();
}

void PreviewForwarder::ExportPdf()
{
    Guarded(ui_, [this] { run_.ExportPdf(); });
    run_.FinishDeferredCloses();
}

void PreviewForwarder::ExportEmployeePdfs()
{
    Guarded(ui_, [this] { run_.ExportEmployeePdfs(); });
    run_.FinishDeferredCloses();
}
