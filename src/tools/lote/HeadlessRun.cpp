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
    for (int page = 1; page <= run.pageCount; ++page) {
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
    for (int page = 1; page <= run.pageCount; ++page) {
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

} // namespace

QString HeadlessUsageText()
{
    return QStringLiteral("Uso: ganancias-lote DIRECTORIO [opciones]\n"
                          "\n"
                          "Emite sin ventanas los certificados F.649 (Formulario de Ganancias) de un rango de\n"
                          "empleados de la empresa cuyo directorio de datos es DIRECTORIO (el que contiene\n"
                          "QorvBase.ini y TABLAS.MDB), como lo haría el botón \"Aceptar\" del cuadro\n"
                          "\"Formulario de Ganancias\". Las opciones que no se indican toman el valor guardado\n"
                          "en los Parámetros Generales; esos parámetros no se modifican.\n"
                          "\n"
                          "Opciones:\n"
                          "  --usuario CODIGO        código de usuario (el que se anota en Qorv.log).\n"
                          "  --json ARCHIVO          escribe en ARCHIVO una línea JSON por empleado con la\n"
                          "                          liquidación completa, los datos complementarios usados\n"
                          "                          y el saldo en letras (\"balanceInWords\").\n"
                          "  --pdf ARCHIVO           certificados en PDF (papel carta, vertical), una\n"
                          "                          cara por página, en el orden en que se imprimen.\n"
                          "  --caras 0|1|2|3         caras del PDF: 0 todos los anversos y luego los\n"
                          "                          reversos, 1 sólo anversos, 2 sólo reversos, 3 anverso\n"
                          "                          y reverso de cada empleado (por defecto).\n"
                          "                          Sólo junto con --pdf.\n"
                          "  --hilos N               cuántos hilos dibujan el PDF a la vez (1 a 64); por\n"
                          "                          defecto uno por núcleo, o GANANCIAS_HILOS. El PDF es\n"
                          "                          el mismo con cualquier número.\n"
                          "  --pdf-por-empleado CARPETA\n"
                          "                          un PDF por empleado (anverso y reverso) en CARPETA,\n"
                          "                          que debe existir, llamado\n"
                          "                          F649-<período>-<CUIL>-<APELLIDO_NOMBRE>.pdf (con\n"
                          "                          -final en una liquidación final; si dos empleados\n"
                          "                          dieran el mismo nombre, ambos llevan -legajo<código>),\n"
                          "                          y la lista entrega.csv (UTF-8, separada por \";\":\n"
                          "                          legajo, CUIL, apellido y nombre, archivo, páginas y\n"
                          "                          SHA-256 de cada archivo). Reemplaza los archivos de\n"
                          "                          los mismos nombres; los demás de la carpeta quedan.\n"
                          "  --blanco                un formulario en blanco, sin empleados.\n"
                          "  --final                 liquidación final (por defecto, anual).\n"
                          "  --ejercicio-anterior    liquidación del ejercicio anterior; sin esta opción se\n"
                          "                          usa el modo guardado en los Parámetros Generales.\n"
                          "  --meses N               meses acumulados a calcular (0 a 99); por defecto los\n"
                          "                          guardados, o 12 en el ejercicio anterior.\n"
                          "  --orden codigo|nombre   rango y orden por número de empleado (por defecto) o\n"
                          "                          por apellido y nombre.\n"
                          "  --desde X               primer empleado del rango (código o nombre según\n"
                          "                          --orden); por defecto, el primero de la lista.\n"
                          "  --hasta Y               último empleado del rango; por defecto, el último.\n"
                          "  --condicion T|C|N       T todos los empleados (por defecto), C los de\n"
                          "                          condición 0 (sólo con --final), N los de otra\n"
                          "                          condición (sólo sin --final).\n"
                          "  --incluir-liquidacion   suma la liquidación de sueldos en curso (no con el\n"
                          "                          ejercicio anterior).\n"
                          "  --f1357                 genera el archivo de importación del F.1357 en\n"
                          "                          DIRECTORIO (sólo con --final o en el ejercicio\n"
                          "                          anterior); se eligen los empleados cuyas remuneraciones\n"
                          "                          superan el Monto Base F.1357. El archivo se llama\n"
                          "                          F1357.<CUIT>.<período>0000.<secuencia>.TXT y reemplaza\n"
                          "                          a uno anterior del mismo nombre. Se genera completo\n"
                          "                          antes que los certificados; mientras se genera, otra\n"
                          "                          terminal no puede generar el de la misma empresa.\n"
                          "  --secuencia NN          secuencia del archivo F.1357 (por defecto 01).\n"
                          "  --espera-max SEGUNDOS   si otra terminal tiene registros bloqueados, los espera\n"
                          "                          a lo sumo esos segundos y termina con estado 1 (sin\n"
                          "                          esta opción espera lo necesario, avisando cada 3\n"
                          "                          minutos).\n"
                          "  --help                  muestra esta ayuda.\n"
                          "\n"
                          "Los mensajes que el programa mostraría en pantalla se escriben en la salida de\n"
                          "errores con su título.\n"
                          "\n"
                          "Todo PDF es PDF/A-1b (archivable, fuentes incluidas) con título, autor (la\n"
                          "empresa) y programa creador.\n"
                          "\n"
                          "Cada archivo se escribe primero en un archivo temporal de la misma carpeta y\n"
                          "reemplaza al anterior sólo cuando todos están completos: si la ejecución falla\n"
                          "o se interrumpe (Ctrl+C, SIGTERM, SIGHUP), los archivos anteriores quedan como\n"
                          "estaban. Ninguna salida puede escribirse sobre los archivos de la empresa\n"
                          "(base de datos de sueldos, TABLAS.MDB, QorvBase.ini, Qorv.log).\n"
                          "\n"
                          "Estado de salida:\n"
                          "  0  terminado.\n"
                          "  1  error (inicio, base de datos, archivo o página).\n"
                          "  2  opciones rechazadas (también una salida sobre un archivo de la empresa,\n"
                          "     una carpeta o dos salidas con el mismo nombre).\n"
                          "  128+n  interrumpido por la señal n (130 Ctrl+C, 143 SIGTERM).\n"
                          "  3  el rango no incluye ningún empleado.\n");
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
    RunContext context(ui, clock);
    context.programFolder = options.programFolder;
    context.lockWaitLimitSeconds = options.lockWaitSeconds;

    auto finish = [&context](int status) {
        CloseAllDatabases(context);
        return status;
    };

    const QString directory = NativeDirectory(EnsureTrailingBackslash(options.dataDirectory.trimmed()));
    if (!QFileInfo(directory).isDir()) {
        ui.ShowMessage(MessageIcon::Critical, kProgramTitle,
                       QStringLiteral("No existe el directorio de datos %1.").arg(QDir::toNativeSeparators(directory)));
        return HeadlessStatus::Refused;
    }

    try {
        try {
            RunStartup(context, options.dataDirectory + QStringLiteral(" **X") + options.userCode);
        } catch (const AppError& error) {
            ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Formulario de Ganancias"),
                           StartupFailureText(error.number, error.description));
            return finish(HeadlessStatus::Failed);
        }

        const GeneralParameters& stored = context.generalParameters;
        const bool previousYear = options.previousYear || stored.previousYearMode;
        const QString refusal = CheckAgainstStoredMode(options, previousYear);
        if (!refusal.isEmpty()) {
            ui.ShowMessage(MessageIcon::Critical, kProgramTitle, refusal);
            return finish(HeadlessStatus::Refused);
        }

        RunChoices choices;
        choices.saveGeneralParameters = false;
        choices.produceExportFile = false;
        choices.blankForm = options.blankForm;
        choices.finalLiquidation = options.finalLiquidation;
        choices.previousYearMode = previousYear;
        // The dialog shows 12 months as soon as "Ejercicio Anterior" is ticked.
        choices.monthsText = QString::number(options.months.value_or(previousYear ? 12 : stored.accumulatedMonths));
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

        // Every output is checked before anything is written: none may land
        // on the company's own files, on a folder, or on another output.
        const bool writesExport = options.exportF1357 && !options.blankForm;
        QList<NamedPath> outputs;
        if (writesExport) {
            RunOptions exportOptions;
            exportOptions.exportSequence = PaddedSequence(options.exportSequence);
            outputs.append({QStringLiteral("el archivo F.1357"),
                            DataFilePath(context.dataDirectory, ExportFileName(stored, exportOptions))});
        }
        if (!options.pdfPath.isEmpty())
            outputs.append({QStringLiteral("--pdf"), options.pdfPath});
        if (!options.jsonPath.isEmpty())
            outputs.append({QStringLiteral("--json"), options.jsonPath});
        const QString employeeFolder = options.employeePdfFolder;
        if (!employeeFolder.isEmpty() && !QFileInfo(employeeFolder).isDir()) {
            ui.ShowMessage(MessageIcon::Critical, kProgramTitle,
                           (QFileInfo::exists(employeeFolder)
                                ? QStringLiteral("%1 es un archivo, no una carpeta (--pdf-por-empleado espera la "
                                                 "carpeta donde escribir los certificados).")
                                : QStringLiteral("No existe la carpeta %1 (--pdf-por-empleado)."))
                               .arg(QDir::toNativeSeparators(employeeFolder)));
            return finish(HeadlessStatus::Refused);
        }
        // The certificates' names are known once the run has its employees;
        // the list beside them can be checked now.
        QList<NamedPath> withList = outputs;
        if (!employeeFolder.isEmpty())
            withList.append({QStringLiteral("--pdf-por-empleado (%1)").arg(QLatin1String(kDeliveryListFileName)),
                             QDir(employeeFolder).filePath(QLatin1String(kDeliveryListFileName))});
        const QString outputRefusal = CheckOutputPaths(withList, CompanyOwnFiles(context));
        if (!outputRefusal.isEmpty()) {
            ui.ShowMessage(MessageIcon::Critical, kProgramTitle, outputRefusal);
            return finish(HeadlessStatus::Refused);
        }

        if (!options.blankForm && (!options.rangeFrom || !options.rangeTo)) {
            const EmployeeList list = LoadEmployeeList(context);
            if (list.IsEmpty()) {
                ui.ShowMessage(MessageIcon::Warning, QStringLiteral("Advertencia"),
                               QStringLiteral("No se encuentran empleados con retenciones de ganancias en la base de "
                                              "datos."));
                return finish(HeadlessStatus::NoEmployees);
            }
            choices.rangeCodeFrom = list.codes.first();
            choices.rangeCodeTo = list.codes.last();
            choices.rangeNameFrom = list.names.first();
            choices.rangeNameTo = list.names.last();
        }
        QString& from = options.sortOrder == SortOrder::ByName ? choices.rangeNameFrom : choices.rangeCodeFrom;
        QString& to = options.sortOrder == SortOrder::ByName ? choices.rangeNameTo : choices.rangeCodeTo;
        if (options.rangeFrom)
            from = *options.rangeFrom;
        if (options.rangeTo)
            to = *options.rangeTo;

        switch (StartCertificateRun(context.Company(), context.Run(), choices)) {
        case RunStartResult::Started:
            break;
        case RunStartResult::EmptySelection:
            return finish(HeadlessStatus::NoEmployees);
        case RunStartResult::NotStarted:
        case RunStartResult::Failed:
        case RunStartResult::Cancelled:
            return finish(HeadlessStatus::Failed);
        }
        // The run goes through its pages more than once (the F.1357 file,
        // the JSON, the PDFs): what their data warn about is listed once,
        // one line per employee, at its end, and in Qorv.log, once the run
        // has finished: a failed run leaves the company's files as they were.
        GatheredWarningsScope gatheredWarnings(context.Company(), context.Run(),
                                               GatheredWarningsScope::Ending::WhenFinished);

        std::optional<EmployeePdfExport> employeeExport;
        if (!employeeFolder.isEmpty()) {
            employeeExport.emplace(context, employeeFolder);
            employeeExport->Plan();
            const QString folderRefusal =
                CheckOutputPaths(outputs + employeeExport->Outputs(), CompanyOwnFiles(context));
            if (!folderRefusal.isEmpty()) {
                ui.ShowMessage(MessageIcon::Critical, kProgramTitle, folderRefusal);
                return finish(HeadlessStatus::Refused);
            }
        }

        // Every output goes to a temporary file of its own and all of them
        // are put in place only when all are complete: a run that fails or
        // is interrupted leaves every earlier file as it was.
        PendingExport exportFile;
        std::unique_ptr<OutputFile> jsonFile;
        std::unique_ptr<OutputFile> pdfFile;
        std::optional<RunPdfFromProducedPages> pdfDrawing;
        try {
            if (!options.pdfPath.isEmpty()) {
                pdfFile = std::make_unique<OutputFile>(options.pdfPath);
                pdfFile->Open();
                pdfDrawing.emplace(context, *pdfFile, options.sides.value_or(3), options.pdfWorkers.value_or(0));
            }
            // The PDF shows the pages the file is written from, produced once
            // and drawn while the file is written.
            const ProducedPageSink drawPage = [&pdfDrawing](int page, PageContent&& content) {
                pdfDrawing->AddPage(page, std::move(content));
            };
            exportFile =
                PrepareExportFile(context.Company(), context.Run(), nullptr, pdfDrawing ? &drawPage : nullptr).file;
            if (!options.jsonPath.isEmpty()) {
                jsonFile = std::make_unique<OutputFile>(options.jsonPath);
                jsonFile->Open();
            }
        } catch (const AppError& error) {
            ui.ShowMessage(
                MessageIcon::Critical, QStringLiteral("Error"),
                QStringLiteral("Error al iniciar el listado.\n%1 : %2").arg(error.number).arg(error.description));
            return finish(HeadlessStatus::Failed);
        }

        QList<int> pagesWithWarnings;
        if (jsonFile && !WriteJsonLines(context.Company(), context.Run(), *jsonFile, pagesWithWarnings))
            return finish(HeadlessStatus::Failed);
        if (pdfDrawing && pdfDrawing->Finish() != 0)
            return finish(HeadlessStatus::Failed);
        if (employeeExport && employeeExport->Write(nullptr) != 0)
            return finish(HeadlessStatus::Failed);
        if (!exportFile && !jsonFile && !pdfFile && !employeeExport && !options.blankForm
            && !CheckEveryPage(context.Company(), context.Run(), pagesWithWarnings))
            return finish(HeadlessStatus::Failed);

        try {
            // Everything on disk first: a signal until here still leaves
            // every earlier file as it was.
            FinishExportFile(exportFile);
            for (OutputFile* file : {jsonFile.get(), pdfFile.get()}) {
                if (file)
                    file->Finish();
            }
            if (employeeExport)
                employeeExport->Finish();
        } catch (const AppError& error) {
            ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                           QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
            return finish(HeadlessStatus::Failed);
        }
        {
            // Then only renames, with the signals held back from the first
            // to the last: stopped between two, the run would leave new
            // files beside old ones (and a delivery list that no longer
            // matches them). A signal meanwhile ends the run once all are
            // in place, and says so; a rename that fails puts back every
            // file replaced before it (OutputCommit).
            const CleanupSignalsHeldBack heldBack;
            try {
                OutputCommit commit;
                AddExportFileTo(commit, exportFile);
                for (OutputFile* file : {jsonFile.get(), pdfFile.get()}) {
                    if (file)
                        commit.Add(*file);
                }
                if (employeeExport)
                    employeeExport->AddTo(commit);
                commit.Commit();
                if (employeeExport)
                    employeeExport->Committed();
                exportFile.reset(); // releases the export lock
                SetOutputCleanupMessage(kInterruptedAfterCommit.toUtf8());
            } catch (const AppError& error) {
                SetOutputCleanupMessage(kInterruptedAfterFailedCommit.toUtf8());
                ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                               QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
                return finish(HeadlessStatus::Failed);
            }
        }
        if (!pagesWithWarnings.isEmpty()) {
            QStringList pages;
            for (int page : std::as_const(pagesWithWarnings))
                pages << QString::number(page);
            ui.ShowMessage(MessageIcon::Warning, kProgramTitle,
                           QStringLiteral("%1 páginas con importes negativos en la base de datos (ver \"warnings\" "
                                          "en el archivo JSON): %2.")
                               .arg(pagesWithWarnings.size())
                               .arg(pages.join(QStringLiteral(", "))));
        }
        gatheredWarnings.Finished();
        return finish(HeadlessStatus::Finished);
    } catch (const ProgramEnded& ended) {
        return finish(ended.status);
    } catch (const AppError& error) {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       QStringLiteral("%1 : %2").arg(error.number).arg(error.description));
        return finish(HeadlessStatus::Failed);
    }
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
