#pragma once

#include "printing/PrinterAccess.h"

#include <QPainter>

#include <memory>

class QPrinter;

// A print document on a QPrinter (an installed printer or a PDF file): the
// painter is started on the first page asked for and ended by End.
class PrinterDocument : public PrintDocument {
public:
    explicit PrinterDocument(std::unique_ptr<QPrinter> printer);
    ~PrinterDocument() override;
    PrinterDocument(const PrinterDocument&) = delete;
    PrinterDocument& operator=(const PrinterDocument&) = delete;

    PrinterPage CurrentPage() override;
    void NewPage() override;
    void End() override;
    void Abort() override;

    QPrinter& Printer() { return *printer_; }
    bool Started() const { return started_; }
    // False when ending the document failed (a file that could not be written).
    bool EndSucceeded() const { return endSucceeded_; }

    // Portrait and Letter paper, each skipped when the printer refuses it.
    static void SetCertificatePage(QPrinter& printer);

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool started_ = false;
    bool ended_ = false;
    bool endSucceeded_ = true;
};
