#include "printing/ArchivalPdf.h"

#include "engine/parameters/CompanySession.h"
#include "core/OutputFile.h"

#include <QPrinter>

namespace {

QString TitleOf(const CompanySession& company, const QString& subject)
{
    return QStringLiteral("F.649 %1 – %2").arg(company.generalParameters.fiscalPeriod).arg(subject.trimmed());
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
    return PdfDocumentInfo{TitleOf(company, company.companyName), company.companyName.trimmed(),
                           CreatingProgram(company.version), company.clock.Now()};
}

PdfDocumentInfo EmployeeDocumentInfo(const CompanySession& company, const QString& employeeName)
{
    return PdfDocumentInfo{TitleOf(company, employeeName), company.companyName.trimmed(),
                           CreatingProgram(company.version), company.clock.Now()};
}
