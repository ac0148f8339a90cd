#include "printing/ArchivalPdf.h"

#include "core/OutputFile.h"
#include "core/TextFields.h"
#include "engine/parameters/CompanySession.h"

#include <QPrinter>

namespace {

// A reader shows a title on one line: a name of any length from the
// database does not go whole into it (nor into the document information
// and the XMP that carry it).
constexpr qsizetype kTitleCharacters = 200;

QString TitleOf(const CompanySession& company, const QString& subject)
{
    return ShortenedText(
        QStringLiteral("F.649 %1 – %2").arg(company.generalParameters.fiscalPeriod).arg(subject.trimmed()),
        kTitleCharacters);
}

QString AuthorOf(const CompanySession& company)
{
    return ShortenedText(company.companyName.trimmed(), kTitleCharacters);
}

} // namespace

void PrepareArchivalPdf(QPrinter& printer, const PdfDocumentInfo& info)
{
    printer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    printer.setDocName(info.title);
    printer.setCreator(info.creator);
}

void CompleteArchivalPdf(OutputFile& file, const PdfDocumentInfo& info)
{
    if (file.WritesDirectly())
        return;
    AppendDocumentInfo(file.WritePath(), info);
}

QString CreatingProgram(const ProgramVersion& version)
{
    return QStringLiteral("Formulario de Ganancias ") + version.Text();
}

PdfDocumentInfo RunDocumentInfo(const CompanySession& company)
{
    return PdfDocumentInfo{TitleOf(company, company.companyName), AuthorOf(company), CreatingProgram(company.version),
                           company.clock.Now()};
}

PdfDocumentInfo EmployeeDocumentInfo(const CompanySession& company, const QString& employeeName)
{
    return PdfDocumentInfo{TitleOf(company, employeeName), AuthorOf(company), CreatingProgram(company.version),
                           company.clock.Now()};
}
