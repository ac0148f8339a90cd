#pragma once

#include "printing/PreviewControl.h"

class CertificateRunController;
class UserInterface;

// The source of the certificate run's preview (the legacy print-range
// window's preview routines): what the preview asks for goes to the run
// controller, and a failure stops here rather than crossing the event loop.
// After printing or an export, the closes asked for meanwhile are done.
class PreviewForwarder final : public PreviewSource {
public:
    PreviewForwarder(CertificateRunController& run, UserInterface& ui) : run_(run), ui_(ui) {}

    void ShowPage() override;
    void Print() override;
    void ClosePreview() override;
    void ExportPdf() override;
    void ExportEmployeePdfs() override;

private:
    CertificateRunController& run_;
    UserInterface& ui_;
};
