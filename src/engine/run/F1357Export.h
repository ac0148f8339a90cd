#pragma once

#include "engine/run/PageContent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CertificateRun;
class CompanySession;
struct EmployeeLiquidation;
struct GeneralParameters;
struct RunOptions;

// The import file of the F.1357 form: a header record, then five records per
// employee. It is produced whole, as a step of the start of a run, before any
// page is shown: drawing, printing and dumping never touch it.

// Which set of records a run writes: the annual set in previous-year runs,
// the final set in final runs, none when the run writes no file (no F.1357
// asked, a blank form, or a current-year annual run).
enum class ExportSet { None, Annual, Final };
ExportSet RunExportSet(const GeneralParameters& parameters, const RunOptions& options);

// What the payroll accumulated as other deductions beyond the amounts the
// complementary data explain is carried by IMPOD2 ("Cuota Sindical"), so
// that the deductions of the file add up to the payroll's total. A run that
// writes the file applies this to every liquidation it shows, so the page,
// the file and the JSON carry one figure. Nothing changes for ExportSet::None.
void ApplyExportAdjustment(EmployeeLiquidation& liquidation, ExportSet set);

// Name of the file in the data directory: "F1357.<CUIT>.<period>0000.<seq>.TXT",
// or "F<CUIT>.TXT" for the installation DERV.
QString ExportFileName(const GeneralParameters& parameters, const RunOptions& options);
// The full path of that file for the run of the company.
QString ExportFilePath(const CompanySession& company, const CertificateRun& run);

// The 11 digits of a CUIT or CUIL, which may be written with dashes between
// digits; empty when the text is anything else.
QString ElevenDigits(const QString& text);

// The records themselves, without line ends. They throw AppError naming the
// employee and the field when a CUIT or CUIL does not give 11 digits or an
// amount is not a finite number that fits its 15 positions. The liquidation
// is taken as the run shows it (ApplyExportAdjustment already applied).
QString ExportHeaderRecord(const GeneralParameters& parameters, const RunOptions& options, bool annual);
QStringList ExportEmployeeRecords(const GeneralParameters& parameters, const EmployeeLiquidation& liquidation,
                                  bool annual);

// Told of each employee while the file is produced; asked whether the user
// cancelled.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual void Advance(int employee, int employeeCount) = 0;
    virtual bool CancelRequested() = 0;
    virtual void Finish() = 0;
};

// The progress text: "Generando el archivo F.1357… empleado n de N".
QString ExportProgressText(int employee, int employeeCount);

enum class ExportOutcome { Written, Cancelled };

// Takes page `page` of the run (from 1), its content ready to be kept.
using ProducedPageSink = std::function<void(int page, PageContent&& content)>;

class OutputFile;

// Liquidates every employee of the started run's selection in selection
// order and writes the header and the five records of each into the opened
// file, leaving it for the caller to commit. With `pageDone`, every page
// produced on the way is handed to it in page order, for an output of the
// same run that shows those pages (the headless run's PDF). Failures (a CUIL that is not 11
// digits, an amount that does not fit, a full disk) throw AppError with the
// cause. A failed database read ends the program through the seam
// (ProgramEnded). Writes nothing for a run without the file.
ExportOutcome WriteExportFile(CompanySession& company, CertificateRun& run, OutputFile& file, ExportProgress* progress,
                              const ProducedPageSink* pageDone = nullptr);

// The file of a run written whole but not yet in place, with the company's
// export lock still held: the headless run puts it in place together with
// its other outputs.
struct PendingExportFile;
class OutputCommit;
struct PendingExportFileDeleter {
    void operator()(PendingExportFile* pending) const;
};
using PendingExport = std::unique_ptr<PendingExportFile, PendingExportFileDeleter>;

// A file prepared by PrepareExportFile: null for a run without the file, and
// after a cancel (outcome Cancelled, nothing written).
struct PreparedExport {
    ExportOutcome outcome = ExportOutcome::Written;
    PendingExport file;
};

// Checks the employer's CUIT, takes the company's export lock and writes the
// whole file into a temporary file. Failures throw AppError (also when
// another terminal holds the lock); nothing is left behind then.
PreparedExport PrepareExportFile(CompanySession& company, CertificateRun& run, ExportProgress* progress,
                                 const ProducedPageSink* pageDone = nullptr);
// Puts the prepared file under its name and releases the lock.
void CommitExportFile(PendingExport& pending);
// Flushes the file to disk, leaving only the rename to CommitExportFile.
void FinishExportFile(PendingExport& pending);
// For a commit together with other outputs: the file joins `commit`; once
// that has committed, resetting `pending` releases the lock.
void AddExportFileTo(OutputCommit& commit, PendingExport& pending);

// The export step of a run: PrepareExportFile and CommitExportFile. A cancel
// or a failure leaves no file and the earlier one as it was.
ExportOutcome ProduceExportFile(CompanySession& company, CertificateRun& run, ExportProgress* progress);
