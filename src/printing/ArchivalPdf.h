#pragma once

#include "printing/PdfDocumentInfo.h"

class CompanySession;
struct ProgramVersion;
class OutputFile;
class QPrinter;

// Every PDF the programs write is fit for an archive: PDF/A-1b (fonts
// embedded, colours with their output intent) with its title, author and
// creating program.

// Sets a PDF printer to PDF/A-1b with the document's title and creator.
void PrepareArchivalPdf(QPrinter& printer, const PdfDocumentInfo& info);

// After the printer's painter has ended: adds the author to the document's
// information (AppendDocumentInfo). A file written straight to a device or
// a pipe cannot be read back and keeps what Qt wrote (title, creator,
// PDF/A identification). Throws AppError.
void CompleteArchivalPdf(OutputFile& file, const PdfDocumentInfo& info);

// "Formulario de Ganancias" and the version.
QString CreatingProgram(const ProgramVersion& version);

// The whole run: "F.649 <period> – <company>", author the company, created
// now by the company's clock.
PdfDocumentInfo RunDocumentInfo(const CompanySession& company);

// One employee's certificate: "F.649 <period> – <surname and name>".
PdfDocumentInfo EmployeeDocumentInfo(const CompanySession& company, const QString& employeeName);
