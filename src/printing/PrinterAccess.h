#pragma once

#include "render/PageTargets.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

// One print document: the pages of a run sent to one printer (or file).
// The first page is the one the document starts on; every later one is
// started with NewPage.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    // The printer's current page, starting the document on first use.
    // Throws AppError when the document cannot be started.
    virtual PrinterPage CurrentPage() = 0;
    virtual void NewPage() = 0;
    // Sends what was drawn; ending a document already ended does nothing.
    virtual void End() = 0;
    // Drops the job when the printer can (a side was left half drawn);
    // otherwise ends it as End does.
    virtual void Abort() { End(); }
};

// The installed printers and the system's current printer.
class PrinterAccess {
public:
    virtual ~PrinterAccess() = default;
    // Device names in the system's order.
    virtual QStringList InstalledPrinters() const = 0;
    // Empty when there is none.
    virtual QString CurrentPrinterName() const = 0;
    // Makes the installed printer of that name the current one; false when
    // there is none of that name.
    virtual bool MakeCurrent(const QString& deviceName) = 0;
    // What the print dialog shows of the current printer, as the Windows
    // codes of its tables: tray (DMBIN), paper size (DMPAPER), orientation
    // (1 portrait, 2 landscape) and the sheet in twips. Each throws
    // AppError when the printer cannot tell.
    virtual int CurrentTrayCode() const = 0;
    virtual int CurrentPaperSizeCode() const = 0;
    virtual int CurrentOrientation() const = 0;
    virtual QSizeF CurrentPageSizeTwips() const = 0;
    // A document on the current printer, set to portrait, Letter paper,
    // each setting that the printer refuses skipped.
    virtual std::unique_ptr<PrintDocument> OpenDocument(const QString& title) = 0;
};
