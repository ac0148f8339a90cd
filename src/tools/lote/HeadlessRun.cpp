#include "tools/lote/HeadlessRun.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/OutputCommit.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "engine/liquidation/AmountInWords.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/run/CompanyFiles.h"
#include "engine/run/DeliveryList.h"
#include "engine/run/F1357Export.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunContext.h"
#include "engine/run/RunStart.h"
#include "engine/run/Startup.h"
#include "printing/EmployeePdfs.h"
#include "printing/RunPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const QString kProgramTitle = QStringLiteral("ganancias-lote");

// What a signal that arrives during the commit says once it is honoured.
const QString kInterruptedAfterCommit =
    QStringLiteral("ganancias-lote: interrumpido por una señal cuando ya se habían escrito todos los archivos: los "
                   "archivos nuevos están completos en su lugar.\n");
const QString kInterruptedAfterFailedCommit =
    QStringLiteral("ganancias-lote: interrumpido por una señal después de un error al poner los archivos en su lugar "
                   "(ver el mensaje anterior).\n");

// Refusals that need the stored general parameters: the fiscal-year mode
// may come from them.
QString CheckAgainstStoredMode(const HeadlessOptions& options, bool previousYear)
{
    if (options.includeCurrentLiquidation && previousYear)
        return QStringLiteral("La opción --incluir-liquidacion no se puede usar con el ejercicio anterior "
                              "(los parámetros generales guardados indican Ejercicio Anterior).");
    if (options.exportF1357 && !previousYear && !options.finalLiquidation)
        return QStringLiteral("El archivo F.1357 (--f1357) se genera sólo para la liquidación anual del ejercicio "
                              "anterior (--ejercicio-anterior) o para una liquidación final (--final).");
    return {};
}

// The run computes a page more than once (the F.1357 file, the JSON, the
// PDF); a notice about an employee's data is worth reading once.
class NoticesOnce final : public UserInterface {
public:
    explicit NoticesOnce(UserInterface& ui) : ui_(ui) {}

    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons = MessageButtons::Ok) override
    {
        if (icon == MessageIcon::Information && buttons == MessageButtons::Ok) {
            const QString key = title + QLatin1Char('\n') + text;
            if (shown_.contains(key))
                return MessageAnswer::Ok;
            shown_.insert(key);
        }
        return ui_.ShowMessage(icon, title, text, buttons);
    }
    void ShowGatheredWarnings(const QString& title, const QStringList& lines) override
    {
        ui_.ShowGatheredWarnings(title, lines);
    }
    void SetBusy(bool busy) override { ui_.SetBusy(busy); }
    void ProcessEvents() override { ui_.ProcessEvents(); }
    void EndProgram(int status) override { ui_.EndProgram(status); }

private:
    UserInterface& ui_;
    QSet<QString> shown_;
};

void ShowPageFailure(UserInterface& ui, int page, const AppError& error)
{
    ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                   QStringLiteral("Error al imprimir la página %1.\n%2 : %3")
                       .arg(NumberWithSignPosition(page))
                       .arg(error.number)
                       .arg(error.description));
}

// The JSON Lines dump: one line per employee, from the same page figures
// the certificates show. Written into its own temporary file.
bool WriteJsonLines(CompanySession& company, CertificateRun& run, OutputFile& file, QList<int>& pagesWithWarnings)
{
    if (run.runOptions.blankForm)
        return true; // a blank form has no employee
    for (int page = 1; page <= run.PageCount(); ++page) {
        try {
            const EmployeeLiquidation liquidation = ProducePage(company, run, page).liquidation;
            if (!liquidation.negativeSources.isEmpty())
                pagesWithWarnings.append(page);
            file.Write(QJsonDocument(LiquidationJson(liquidation, page)).toJson(QJsonDocument::Compact) + '\n');
        } catch (const AppError& error) {
            ShowPageFailure(company.ui, page, error);
            return false;
        }
    }
    return true;
}

// Every page computed once, for a run that asks for no output: what fails
// is reported all the same.
bool CheckEveryPage(CompanySession& company, CertificateRun& run, QList<int>& pagesWithWarnings)
{
    for (int page = 1; page <= run.PageCount(); ++page) {
        try {
            if (!ProducePage(company, run, page).liquidation.negativeSources.isEmpty())
                pagesWithWarnings.append(page);
        } catch (const AppError& error) {
            ShowPageFailure(company.ui, page, error);
            return false;
        }
    }
    return true;
}

void ShowError(UserInterface& ui, const AppError& error)
{
    ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                   QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
}

int Refuse(UserInterface& ui, const QString& refusal)
{
    ui.ShowMessage(MessageIcon::Critical, kProgramTitle, refusal);
    return HeadlessStatus::Refused;
}

bool DataDirectoryExists(UserInterface& ui, const HeadlessOptions& options)
{
    const QString directory = NativeDirectory(EnsureTrailingBackslash(options.dataDirectory.trimmed()));
    if (QFileInfo(directory).isDir())
        return true;
    ui.ShowMessage(MessageIcon::Critical, kProgramTitle,
                   QStringLiteral("No existe el directorio de datos %1.").arg(QDir::toNativeSeparators(directory)));
    return false;
}

// The start-up of the desktop program; its failure is told in the same box.
bool StartCompany(RunContext& context, const HeadlessOptions& options)
{
    try {
        RunStartup(context.company, StartupCompany{options.dataDirectory, options.userCode});
        return true;
    } catch (const AppError& error) {
        context.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Formulario de Ganancias"),
                                       StartupFailureText(error.number, error.description));
        return false;
    }
}

// The choices the dialog would hold for these options: what the options do
// not say comes from the stored general parameters.
RunChoices ChoicesFromOptions(const HeadlessOptions& options, const GeneralParameters& stored, bool previousYear)
{
    RunChoices choices;
    choices.saveGeneralParameters = false;
    choices.produceExportFile = false;
    choices.blankForm = options.blankForm;
    choices.finalLiquidation = options.finalLiquidation;
    choices.previousYearMode = previousYear;
    // The dialog shows 12 months as soon as "Ejercicio Anterior" is ticked.
    choices.accumulatedMonths =
        static_cast<qint16>(options.months.value_or(previousYear ? 12 : stored.accumulatedMonths));
    choices.periodFrom = stored.periodFrom;
    choices.periodTo = stored.periodTo;
    choices.sortOrder = options.sortOrder;
    choices.conditionFilter = options.conditionFilter;
    choices.includeCurrentLiquidation = options.includeCurrentLiquidation;
    choices.exportF1357 = options.exportF1357;
    choices.exportSequence = options.exportSequence;
    choices.rangeCodeFrom = stored.rangeCodeFrom;
    choices.rangeCodeTo = stored.rangeCodeTo;
    choices.rangeNameFrom = stored.rangeNameFrom;
    choices.rangeNameTo = stored.rangeNameTo;
    return choices;
}

// The outputs whose names are known before the run has its employees: the
// F.1357 file, --pdf and --json.
QList<NamedPath> OutputsNamedBeforeTheRun(const RunContext& context, const HeadlessOptions& options)
{
    QList<NamedPath> outputs;
    if (options.exportF1357 && !options.blankForm) {
        RunOptions exportOptions;
        exportOptions.exportSequence = PaddedSequence(options.exportSequence);
        outputs.append({QStringLiteral("el archivo F.1357"),
                        DataFilePath(context.company.dataDirectory,
                                     ExportFileName(context.company.generalParameters, exportOptions))});
    }
    if (!options.pdfPath.isEmpty())
        outputs.append({QStringLiteral("--pdf"), options.pdfPath});
    if (!options.jsonPath.isEmpty())
        outputs.append({QStringLiteral("--json"), options.jsonPath});
    return outputs;
}

// Every output is checked before anything is written: none may land on the
// company's own files, on a folder, or on another output. The refusal, or
// nothing.
QString CheckOutputsBeforeTheRun(const RunContext& context, const HeadlessOptions& options,
                                 const QList<NamedPath>& outputs)
{
    const QString employeeFolder = options.employeePdfFolder;
    if (employeeFolder.isEmpty())
        return CheckOutputPaths(outputs, CompanyOwnFiles(context.company));
    if (!QFileInfo(employeeFolder).isDir())
        return (QFileInfo::exists(employeeFolder)
                    ? QStringLiteral("%1 es un archivo, no una carpeta (--pdf-por-empleado espera la carpeta donde "
                                     "escribir los certificados).")
                    : QStringLiteral("No existe la carpeta %1 (--pdf-por-empleado)."))
            .arg(QDir::toNativeSeparators(employeeFolder));
    // The certificates' names are known once the run has its employees;
    // the list beside them can be checked now.
    const QList<NamedPath> withList =
        outputs
        + QList<NamedPath>{{QStringLiteral("--pdf-por-empleado (%1)").arg(QLatin1String(kDeliveryListFileName)),
                            QDir(employeeFolder).filePath(QLatin1String(kDeliveryListFileName))}};
    return CheckOutputPaths(withList, CompanyOwnFiles(context.company));
}

// The range the options give; an end they leave out is the first or last
// employee of the list. False, said, when the list is empty.
bool ChooseRange(RunContext& context, const HeadlessOptions& options, RunChoices& choices)
{
    if (!options.blankForm && (!options.rangeFrom || !options.rangeTo)) {
        const EmployeeList list = LoadEmployeeList(context.company);
        if (list.IsEmpty()) {
            context.company.ui.ShowMessage(
                MessageIcon::Warning, QStringLiteral("Advertencia"),
                QStringLiteral("No se encuentran empleados con retenciones de ganancias en la base de datos."));
            return false;
        }
        choices.rangeCodeFrom = list.codes.first();
        choices.rangeCodeTo = list.codes.last();
        choices.rangeNameFrom = list.names.first();
        choices.rangeNameTo = list.names.last();
    }
    const bool byName = options.sortOrder == SortOrder::ByName;
    if (options.rangeFrom)
        (byName ? choices.rangeNameFrom : choices.rangeCodeFrom) = *options.rangeFrom;
    if (options.rangeTo)
        (byName ? choices.rangeNameTo : choices.rangeCodeTo) = *options.rangeTo;
    return true;
}

// The exit status of a start that did not begin the run; none when it did.
std::optional<int> StatusOfUnstartedRun(RunStartResult result)
{
    switch (result) {
    case RunStartResult::Started:
        return std::nullopt;
    case RunStartResult::EmptySelection:
        return HeadlessStatus::NoEmployees;
    case RunStartResult::NotStarted:
    case RunStartResult::Failed:
    case RunStartResult::Cancelled:
        break;
    }
    return HeadlessStatus::Failed;
}

// The outputs of one run, each in a temporary file of its own until all of
// them are put in place together. The PDF's drawing comes after the file it
// draws into, so that it ends first.
struct RunOutputs {
    std::optional<EmployeePdfExport> employeeExport;
    PendingExport exportFile;
    std::unique_ptr<OutputFile> jsonFile;
    std::unique_ptr<OutputFile> pdfFile;
    std::optional<RunPdfFromProducedPages> pdfDrawing;

    bool IsEmpty() const { return !exportFile && !jsonFile && !pdfFile && !employeeExport; }
};

// The per-employee PDFs, named now that the run has its employees, and
// checked against the other outputs. The refusal, or nothing.
QString PlanEmployeePdfs(RunContext& context, const HeadlessOptions& options, const QList<NamedPath>& outputs,
                         RunOutputs& files)
{
    if (options.employeePdfFolder.isEmpty())
        return {};
    files.employeeExport.emplace(context, options.employeePdfFolder);
    files.employeeExport->Plan();
    return CheckOutputPaths(outputs + files.employeeExport->Outputs(), CompanyOwnFiles(context.company));
}

// Opens the temporary files and writes the F.1357 file, the PDF drawn from
// the pages the file is written from while it is written. False, said, on a
// failure.
bool OpenOutputs(RunContext& context, const HeadlessOptions& options, RunOutputs& files)
{
    try {
        if (!options.pdfPath.isEmpty()) {
            files.pdfFile = std::make_unique<OutputFile>(options.pdfPath);
            files.pdfFile->Open();
            files.pdfDrawing.emplace(context, *files.pdfFile, options.PdfSides(), options.pdfWorkers.value_or(0));
        }
        std::optional<RunPdfFromProducedPages>& pdfDrawing = files.pdfDrawing;
        const ProducedPageSink drawPage = [&pdfDrawing](int page, PageContent&& content) {
            pdfDrawing->AddPage(page, std::move(content));
        };
        files.exportFile =
            PrepareExportFile(context.company, context.run, nullptr, pdfDrawing ? &drawPage : nullptr).file;
        if (!options.jsonPath.isEmpty()) {
            files.jsonFile = std::make_unique<OutputFile>(options.jsonPath);
            files.jsonFile->Open();
        }
        return true;
    } catch (const AppError& error) {
        context.company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("Error al iniciar el listado.\n%1 : %2").arg(error.number).arg(error.description));
        return false;
    }
}

// The rest of every output into its temporary file; a run without outputs
// still computes every page. False on a failure, which has been said.
bool WriteOutputs(RunContext& context, const HeadlessOptions& options, RunOutputs& files, QList<int>& pagesWithWarnings)
{
    if (files.jsonFile && !WriteJsonLines(context.company, context.run, *files.jsonFile, pagesWithWarnings))
        return false;
    if (files.pdfDrawing && files.pdfDrawing->Finish() != 0)
        return false;
    if (files.employeeExport && files.employeeExport->Write(nullptr) != 0)
        return false;
    if (files.IsEmpty() && !options.blankForm)
        return CheckEveryPage(context.company, context.run, pagesWithWarnings);
    return true;
}

// Everything on disk before the first rename: a signal until here still
// leaves every earlier file as it was.
bool FlushOutputs(UserInterface& ui, RunOutputs& files)
{
    try {
        FinishExportFile(files.exportFile);
        for (OutputFile* file : {files.jsonFile.get(), files.pdfFile.get()}) {
            if (file)
                file->Finish();
        }
        if (files.employeeExport)
            files.employeeExport->Finish();
        return true;
    } catch (const AppError& error) {
        ShowError(ui, error);
        return false;
    }
}

// Then only renames, with the signals held back from the first to the
// last: stopped between two, the run would leave new files beside old ones
// (and a delivery list that no longer matches them). A signal meanwhile
// ends the run once all are in place, and says so; a rename that fails puts
// back every file replaced before it (OutputCommit).
bool CommitOutputs(UserInterface& ui, RunOutputs& files)
{
    const CleanupSignalsHeldBack heldBack;
    try {
        OutputCommit commit;
        AddExportFileTo(commit, files.exportFile);
        for (OutputFile* file : {files.jsonFile.get(), files.pdfFile.get()}) {
            if (file)
                commit.Add(*file);
        }
        if (files.employeeExport)
            files.employeeExport->AddTo(commit);
        commit.Commit();
        if (files.employeeExport)
            files.employeeExport->Committed();
        files.exportFile.reset(); // releases the export lock
        SetOutputCleanupMessage(kInterruptedAfterCommit.toUtf8());
        return true;
    } catch (const AppError& error) {
        SetOutputCleanupMessage(kInterruptedAfterFailedCommit.toUtf8());
        ShowError(ui, error);
        return false;
    }
}

void ReportNegativeAmountPages(UserInterface& ui, const QList<int>& pagesWithWarnings)
{
    if (pagesWithWarnings.isEmpty())
        return;
    QStringList pages;
    for (int page : pagesWithWarnings)
        pages << QString::number(page);
    ui.ShowMessage(MessageIcon::Warning, kProgramTitle,
                   QStringLiteral("%1 páginas con importes negativos en la base de datos (ver \"warnings\" en el "
                                  "archivo JSON): %2.")
                       .arg(pagesWithWarnings.size())
                       .arg(pages.join(QStringLiteral(", "))));
}

// The run once the company is open: the options checked against it, the
// run started, every output written and put in place. The exit status.
int RunCertificates(RunContext& context, const HeadlessOptions& options)
{
    UserInterface& ui = context.company.ui;
    const bool previousYear = options.previousYear || context.company.generalParameters.previousYearMode;
    if (const QString refusal = CheckAgainstStoredMode(options, previousYear); !refusal.isEmpty())
        return Refuse(ui, refusal);
    RunChoices choices = ChoicesFromOptions(options, context.company.generalParameters, previousYear);
    const QList<NamedPath> outputs = OutputsNamedBeforeTheRun(context, options);
    if (const QString refusal = CheckOutputsBeforeTheRun(context, options, outputs); !refusal.isEmpty())
        return Refuse(ui, refusal);
    if (!ChooseRange(context, options, choices))
        return HeadlessStatus::NoEmployees;
    if (const std::optional<int> status =
            StatusOfUnstartedRun(StartCertificateRun(context.company, context.run, choices)))
        return *status;

    // The run goes through its pages more than once (the F.1357 file, the
    // JSON, the PDFs): what their data warn about is listed once, one line
    // per employee, at its end, and in Qorv.log, once the run has finished:
    // a failed run leaves the company's files as they were.
    GatheredWarningsScope gatheredWarnings(context.company, context.run, GatheredWarningsScope::Ending::WhenFinished);
    RunOutputs files;
    if (const QString refusal = PlanEmployeePdfs(context, options, outputs, files); !refusal.isEmpty())
        return Refuse(ui, refusal);
    QList<int> pagesWithWarnings;
    if (!OpenOutputs(context, options, files) || !WriteOutputs(context, options, files, pagesWithWarnings)
        || !FlushOutputs(ui, files) || !CommitOutputs(ui, files))
        return HeadlessStatus::Failed;
    ReportNegativeAmountPages(ui, pagesWithWarnings);
    gatheredWarnings.Finished();
    return HeadlessStatus::Finished;
}

// The employee's texts under the liquidation's field names.
void InsertTexts(QJsonObject& object, const EmployeeLiquidation& liquidation)
{
    const std::pair<const char*, const QString*> texts[] = {
        {"employeeCode", &liquidation.employeeCode}, {"cuil", &liquidation.cuil},
        {"employeeName", &liquidation.employeeName}, {"street", &liquidation.street},
        {"streetNumber", &liquidation.streetNumber}, {"floor", &liquidation.floor},
        {"apartment", &liquidation.apartment},       {"locality", &liquidation.locality},
        {"postalCode", &liquidation.postalCode},     {"provinceName", &liquidation.provinceName},
        {"hireDateText", &liquidation.hireDateText}, {"terminationDateText", &liquidation.terminationDateText},
        {"taxCategory", &liquidation.taxCategory},
    };
    for (const auto& [key, value] : texts)
        object.insert(QLatin1String(key), *value);
}

// The factors, and the complementary amounts under their DATOSCOM column
// names, as callers of the tool read them.
void InsertFactorsAndComplementaryAmounts(QJsonObject& object, const EmployeeLiquidation& liquidation)
{
    const std::pair<const char*, double> numbers[] = {
        {"prorationFactor", liquidation.prorationFactor},
        {"deductionIncreaseFactor", liquidation.deductionIncreaseFactor},
        {"NETO1", liquidation.otherEmployer1Gross},
        {"NETO2", liquidation.otherEmployer2Gross},
        {"NETO3", liquidation.otherEmployer1PensionContributions},
        {"NETO4", liquidation.otherEmployer2PensionContributions},
        {"IMPCM1", liquidation.otherEmployer1HealthInsurance},
        {"IMPCM2", liquidation.otherEmployer2HealthInsurance},
        {"IMPPS", liquidation.nonTaxableRemuneration},
        {"IMPDGS1", liquidation.otherEmployer1UnionFees},
        {"IMPDGS2", liquidation.otherEmployer2UnionFees},
        {"IMPOD1", liquidation.mandatoryDeductions},
        {"IMPOD2", liquidation.unionDues},
        {"IMPOD3", liquidation.mutualGuaranteeContributions},
        {"IMPDD1", liquidation.pensionFundContributions},
        {"IMPDD2", liquidation.workClothing},
        {"GVIAJANTES", liquidation.travelExpenses},
        {"NOCORCONYUGE", liquidation.spouseAllowanceNotApplicable},
        {"NOCORHIJOS", liquidation.childrenAllowanceNotApplicable},
        {"NOCOROTROS", liquidation.otherDependantsAllowanceNotApplicable},
    };
    for (const auto& [key, value] : numbers)
        object.insert(QLatin1String(key), value);
}

// Every computed amount under its field name.
void InsertComputedAmounts(QJsonObject& object, const EmployeeLiquidation& liquidation)
{
    const std::pair<const char*, double> numbers[] = {
        {"computableRemuneration", liquidation.computableRemuneration},
        {"taxableGrossOwn", liquidation.taxableGrossOwn},
        {"exemptRemuneration", liquidation.exemptRemuneration},
        {"retirementContributions", liquidation.retirementContributions},
        {"healthContributions", liquidation.healthContributions},
        {"lifeInsuranceDeduction", liquidation.lifeInsuranceDeduction},
        {"funeralExpensesDeduction", liquidation.funeralExpensesDeduction},
        {"retirementInsuranceDeduction", liquidation.retirementInsuranceDeduction},
        {"travelExpensesDeduction", liquidation.travelExpensesDeduction},
        {"otherDeductions", liquidation.otherDeductions},
        {"mortgageInterestDeduction", liquidation.mortgageInterestDeduction},
        {"nonTaxableIncomeLimit", liquidation.nonTaxableIncomeLimit},
        {"domesticServiceDeduction", liquidation.domesticServiceDeduction},
        {"rentDeduction", liquidation.rentDeduction},
        {"medicalInsuranceDeduction", liquidation.medicalInsuranceDeduction},
        {"donationsDeduction", liquidation.donationsDeduction},
        {"medicalFeesDeduction", liquidation.medicalFeesDeduction},
        {"healthAndMedicalTotal", liquidation.healthAndMedicalTotal},
        {"totalDeductions", liquidation.totalDeductions},
        {"netIncome", liquidation.netIncome},
        {"personalDeductionFactor", liquidation.personalDeductionFactor},
        {"nonTaxableIncome", liquidation.nonTaxableIncome},
        {"specialDeduction", liquidation.specialDeduction},
        {"spouseCount", liquidation.spouseCount},
        {"childrenCount", liquidation.childrenCount},
        {"otherDependantsCount", liquidation.otherDependantsCount},
        {"spouseDeduction", liquidation.spouseDeduction},
        {"childrenDeduction", liquidation.childrenDeduction},
        {"otherDependantsDeduction", liquidation.otherDependantsDeduction},
        {"totalPersonalDeductions", liquidation.totalPersonalDeductions},
        {"taxableIncome", liquidation.taxableIncome},
        {"determinedTax", liquidation.determinedTax},
        {"taxWithheld", liquidation.taxWithheld},
        {"paymentsOnAccount", liquidation.paymentsOnAccount},
        {"balanceDueToAuthority", liquidation.balanceDueToAuthority},
        {"balanceDueToEmployee", liquidation.balanceDueToEmployee},
    };
    for (const auto& [key, value] : numbers)
        object.insert(QLatin1String(key), value);
}

// The balance as the certificate writes it in words.
QString BalanceInWords(const EmployeeLiquidation& liquidation)
{
    std::array<int, 4> widths{300, 0, 0, 0};
    std::array<QString, 4> lines;
    AmountInWords(liquidation.balanceDueToAuthority - liquidation.balanceDueToEmployee, QString(), widths, lines);
    return QStringLiteral("O sea pesos ") + lines[0];
}

} // namespace

QJsonObject LiquidationJson(const EmployeeLiquidation& liquidation, int page)
{
    QJsonObject object;
    object.insert(QStringLiteral("page"), page);
    InsertTexts(object, liquidation);
    InsertFactorsAndComplementaryAmounts(object, liquidation);
    InsertComputedAmounts(object, liquidation);
    object.insert(QStringLiteral("bracketNumber"), liquidation.bracketNumber);
    object.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(liquidation.negativeSources));
    object.insert(QStringLiteral("balanceInWords"), BalanceInWords(liquidation));
    return object;
}

int RunHeadless(const HeadlessOptions& options, UserInterface& userInterface, Clock& clock)
{
    NoticesOnce ui(userInterface);
    CompanySession company(ui, clock);
    RunContext context(company);
    context.company.programFolder = options.programFolder;
    context.company.lockWaitLimitSeconds = options.lockWaitSeconds;
    if (!DataDirectoryExists(ui, options))
        return HeadlessStatus::Refused;

    int status = HeadlessStatus::Failed;
    try {
        if (StartCompany(context, options))
            status = RunCertificates(context, options);
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    } catch (const AppError& error) {
        ShowError(ui, error);
        status = HeadlessStatus::Failed;
    }
    CloseAllDatabases(context.company);
    return status;
}

int HeadlessMain(const QStringList& arguments, UserInterface& ui, Clock& clock, const QString& programFolder)
{
    HeadlessOptions options;
    QString error;
    if (!ParseHeadlessArguments(arguments, options, error)) {
        ui.ShowMessage(MessageIcon::Critical, kProgramTitle,
                       error + QStringLiteral("\nUse ganancias-lote --help para ver las opciones."));
        return HeadlessStatus::Refused;
    }
    if (options.help) {
        std::fputs(HeadlessUsageText().toLocal8Bit().constData(), stdout);
        return HeadlessStatus::Finished;
    }
    options.programFolder = programFolder;
    return RunHeadless(options, ui, clock);
}
