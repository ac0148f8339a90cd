#include "printing/ArchivalPdf.h"

#include "engine/run/RunContext.h"
#include "core/OutputFile.h"

#include <QPrinter>

namespace {

QString TitleOf(const RunContext& context, const QString& subject)
{
    return QStringLiteral("F.649 %1 – %2").arg(context.generalParameters.fiscalPeriod).arg(subject.trimmed());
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

QString CreatingProgram(const RunContext& context)
{
    return QStringLiteral("Formulario de Ganancias ") + context.version.Text();
}

PdfDocumentInfo RunDocumentInfo(const RunContext& context)
{
    return PdfDocumentInfo{TitleOf(context, context.companyName), context.companyName.trimmed(),
                           CreatingProgram(context), context.clock.Now()};
}

PdfDocumentInfo EmployeeDocumentInfo(const RunContext& context, const QString& employeeName)
{
    return PdfDocumentInfo{TitleOf(context, employeeName), context.companyName.trimmed(), CreatingProgram(context),
                           context.clock.Now()};
}
