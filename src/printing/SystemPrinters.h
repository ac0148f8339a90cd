#pragma once

#include "printing/PrinterAccess.h"

#include <memory>

class QPageSize;
class QPrinter;

// The printers installed on this computer (QPrinterInfo) and the one the
// program prints on. The current printer starts as the system's default
// one and changes when the print dialog selects another.
class SystemPrinters final : public PrinterAccess {
public:
    SystemPrinters();

    QStringList InstalledPrinters() const override;
    QString CurrentPrinterName() const override;
    bool MakeCurrent(const QString& deviceName) override;
    int CurrentTrayCode() const override;
    int CurrentPaperSizeCode() const override;
    int CurrentOrientation() const override;
    QSizeF CurrentPageSizeTwips() const override;
    std::unique_ptr<PrintDocument> OpenDocument(const QString& title) override;

private:
    // The current printer as Qt opens it; throws AppError when there is none.
    std::unique_ptr<QPrinter> OpenCurrent() const;
    // The paper the queue prints on unless told otherwise.
    QPageSize DefaultPageSize() const;

    QString current_;
};
