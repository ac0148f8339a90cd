/*
 * Writes the F.1357 text file of a certificate run. The file holds a header record followed by
 * five fixed-width records per employee, each line Latin-1 with CRLF. RunExportSet decides whether
 * a run exports at all, and in which set. PrepareExportFile checks the employer CUIT, takes the
 * company lock, opens the output and writes every page through WriteExportFile, which produces
 * each page as the certificate does. The caller then finishes the pending file, adds it to a
 * commit or commits it. ProduceExportFile prepares and commits in one call.
 */
#include "engine/run/F1357Export.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/OutputCommit.h"
#include "core/OutputFile.h"
#include "engine/liquidation/AmountInWords.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/liquidation/PrintableAmounts.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"
#include "engine/run/ExportLock.h"
#include "engine/run/PageProduction.h"

#include <QDate>
#include <QDir>

#include <cmath>

namespace {

// Pads with zeros: 7 gives 0007. A wider number keeps all its digits.
QString FourDigits(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString TwoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Pads the trimmed sequence with zeros on the left and keeps the last `width` characters: "3"
// gives 0003 for width 4, and "12345" gives 2345.
QString Sequence(const RunOptions& options, int width)
{
    return QString(QString(width, QLatin1Char('0')) + options.exportSequence.trimmed()).right(width);
}

// An amount field holds whole cents in 15 positions, the first one taken
// by the sign of a negative amount.
bool FitsAmountField(double value)
{
    // What the certificate cannot print is not written to the file either.
    return IsPrintableAmount(value) && FitsCentsField(value, kF1357AmountWidth);
}

// Builds one record field by field, so that a field that cannot be written
// is named by its number in the record layout.
class RecordBuilder {
public:
    // The type is field 1 and the CUIL is field 2, so the first Amount reports field 3.
    RecordBuilder(const char* type, const QString& cuil, const EmployeeLiquidation& employee)
        : type_(QLatin1String(type)), employee_(employee)
    {
        text_ = type_ + cuil;
        field_ = 2;
    }

    RecordBuilder& Amount(double value)
    {
        // The number advances before the check, so an error names the field being written.
        ++field_;
        if (!FitsAmountField(value))
            throw AppError(ErrorNumber::Overflow,
                           QStringLiteral("El empleado %1 (%2) tiene en el campo %3 del registro %4 un importe que no "
                                          "cabe en el archivo F.1357 (%5). Revise sus importes en la base de datos.")
                               .arg(employee_.employeeCode.trimmed(), employee_.employeeName, QString::number(field_),
                                    type_, QString::number(value, 'g', 17)));
        text_ += F1357AmountText(value);
        return *this;
    }
    // Used for sums and differences of stored amounts, which are rounded to cents before they are
    // checked and written.
    RecordBuilder& Rounded(double value) { return Amount(RoundToCents(value)); }
    // Skipped fields count in the numbering too; each one is 15 zeros, the width of an amount
    // field.
    RecordBuilder& Zeros(int fields)
    {
        field_ += fields;
        text_ += QString(15 * fields, QLatin1Char('0'));
        return *this;
    }
    // Appended as given, with no width check, so callers must pass exactly the width the field
    // needs.
    RecordBuilder& Text(const QString& text)
    {
        ++field_;
        text_ += text;
        return *this;
    }
    QString Record() const { return text_; }

private:
    QString type_;
    const EmployeeLiquidation& employee_;
    QString text_;
    int field_ = 0;
};

// A date of the record as YYYYMMDD from its "DD/MM/YYYY" text.
QString CompactDate(const QString& dateText)
{
    // Takes characters by position: "05/03/2023" gives 20230305. Callers check the format with
    // CheckRecordDate first.
    return dateText.mid(6, 4) + dateText.mid(3, 2) + dateText.mid(0, 2);
}

bool DateInPeriod(const QString& dateText, const QString& periodText)
{
    // Compares only the year, as the last four characters. An empty date never matches.
    return !dateText.isEmpty() && dateText.right(4) == periodText;
}

// A date of the fiscal year goes into the record as YYYYMMDD: it must be a
// real date written DD/MM/YYYY, or the record would carry another day or
// no date at all.
void CheckRecordDate(const EmployeeLiquidation& liquidation, const QString& dateText, const char* what)
{
    // A day that does not exist, such as 31/02/2023, fails here as well as a text in another form.
    if (QDate::fromString(dateText, QStringLiteral("dd/MM/yyyy")).isValid())
        return;
    throw AppError(
        ErrorNumber::InvalidProcedureCall,
        QStringLiteral("La %1 \"%2\" del empleado %3 (%4) no es una fecha DD/MM/AAAA: corríjala en la base "
                       "de datos de sueldos antes de generar el archivo F.1357.")
            .arg(QLatin1String(what), dateText, liquidation.employeeCode.trimmed(), liquidation.employeeName));
}

QString PeriodRecord(const GeneralParameters& parameters, const EmployeeLiquidation& liquidation, const QString& cuil)
{
    // The period runs from 1 January to 31 December unless hiring or termination falls in the
    // fiscal year. For example, hired 05/03 and terminated 20/10 give a start of …0305, an end of
    // …1020 and 10 − 3 + 1 = 08 months.
    const QString periodText = QString::number(parameters.fiscalPeriod);
    QString start = FourDigits(parameters.fiscalPeriod) + QStringLiteral("0101");
    int startMonth = 1;
    if (DateInPeriod(liquidation.hireDateText, periodText)) {
        CheckRecordDate(liquidation, liquidation.hireDateText, "fecha de ingreso");
        start = CompactDate(liquidation.hireDateText);
        startMonth = liquidation.hireDateText.mid(3, 2).toInt();
    }
    QString end = FourDigits(parameters.fiscalPeriod) + QStringLiteral("1231");
    int endMonth = 12;
    if (DateInPeriod(liquidation.terminationDateText, periodText)) {
        CheckRecordDate(liquidation, liquidation.terminationDateText, "fecha de baja");
        end = CompactDate(liquidation.terminationDateText);
        endMonth = liquidation.terminationDateText.mid(3, 2).toInt();
    }
    QString months = QString(QStringLiteral("00") + QString::number(endMonth - startMonth + 1)).right(2);
    // Both texts have two characters, so comparing them as strings compares the numbers.
    if (months > QStringLiteral("12"))
        months = QStringLiteral("12");
    // Tax category "6" is written as 2; any other category is written as 1.
    const QString category = liquidation.taxCategory == QStringLiteral("6") ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("02") + cuil + start + end + months + category + QStringLiteral("000");
}

QString RemunerationRecord(const EmployeeLiquidation& liquidation, const QString& cuil)
{
    // The later fields repeat earlier figures as totals: computable remuneration; then non-taxable
    // plus exempt plus valores114; then all four together.
    return RecordBuilder("03", cuil, liquidation)
        .Amount(liquidation.taxableGrossOwn)
        .Zeros(6)
        .Rounded(liquidation.nonTaxableRemuneration + liquidation.exemptRemuneration)
        .Amount(liquidation.valores114)
        .Zeros(2)
        .Rounded(liquidation.otherEmployer1Gross + liquidation.otherEmployer2Gross)
        .Zeros(10)
        .Amount(liquidation.computableRemuneration)
        .Rounded(liquidation.nonTaxableRemuneration + liquidation.exemptRemuneration + liquidation.valores114)
        .Text(QStringLiteral("00"))
        .Rounded(liquidation.computableRemuneration + liquidation.nonTaxableRemuneration
                 + liquidation.exemptRemuneration + liquidation.valores114)
        .Zeros(12)
        .Record();
}

QString DeductionsRecord(const EmployeeLiquidation& liquidation, const QString& cuil)
{
    // Each own-employer figure is the stored total less what the other employers reported, so the
    // two fields of each pair add back to that total. Medical insurance and medical fees are also
    // taken out of the health field, because each has a field of its own further on.
    return RecordBuilder("04", cuil, liquidation)
        .Rounded(liquidation.retirementContributions - liquidation.otherEmployer1PensionContributions
                 - liquidation.otherEmployer2PensionContributions)
        .Rounded(liquidation.otherEmployer1PensionContributions + liquidation.otherEmployer2PensionContributions)
        .Rounded(liquidation.healthAndMedicalTotal - liquidation.medicalInsuranceDeduction
                 - liquidation.medicalFeesDeduction - liquidation.otherEmployer1HealthInsurance
                 - liquidation.otherEmployer2HealthInsurance)
        .Rounded(liquidation.otherEmployer1HealthInsurance + liquidation.otherEmployer2HealthInsurance)
        .Rounded(liquidation.unionDues - liquidation.otherEmployer1UnionFees - liquidation.otherEmployer2UnionFees)
        .Rounded(liquidation.otherEmployer1UnionFees + liquidation.otherEmployer2UnionFees)
        .Amount(liquidation.medicalInsuranceDeduction)
        .Amount(liquidation.lifeInsuranceDeduction)
        .Zeros(1)
        .Amount(liquidation.retirementInsuranceDeduction)
        .Zeros(1)
        .Amount(liquidation.funeralExpensesDeduction)
        .Amount(liquidation.travelExpensesDeduction)
        .Amount(liquidation.donationsDeduction)
        .Amount(liquidation.mandatoryDeductions)
        .Amount(liquidation.medicalFeesDeduction)
        .Amount(liquidation.mortgageInterestDeduction)
        .Amount(liquidation.mutualGuaranteeContributions)
        .Amount(liquidation.pensionFundContributions)
        .Amount(liquidation.rentDeduction)
        .Amount(liquidation.domesticServiceDeduction)
        .Zeros(1)
        .Amount(liquidation.workClothing)
        .Zeros(1)
        .Text(QStringLiteral("00"))
        .Amount(liquidation.totalDeductions)
        .Zeros(4)
        .Record();
}

QString PersonalDeductionsRecord(const EmployeeLiquidation& liquidation, const QString& cuil, bool annual)
{
    // A count that is not finite, or beyond a billion, stops the export instead of being written.
    const double dependantsCount = liquidation.childrenCount + liquidation.otherDependantsCount;
    if (!std::isfinite(dependantsCount) || std::fabs(dependantsCount) > 1e9)
        throw AppError(ErrorNumber::Overflow,
                       QStringLiteral("El empleado %1 (%2) tiene una cantidad de hijos y otras cargas de familia que "
                                      "no cabe en el archivo F.1357 (%3).")
                           .arg(liquidation.employeeCode.trimmed(), liquidation.employeeName,
                                QString::number(dependantsCount, 'g', 17)));
    // Only the last two characters are kept: 3 gives 03.
    const QString dependants = QString(QStringLiteral("00") + QString::number(dependantsCount)).right(2);
    // Net taxable income is computable remuneration less deductions and personal deductions.
    // Outside the annual set a negative result is written as zero, while the annual record keeps
    // its sign.
    double net = RoundToCents(liquidation.computableRemuneration - liquidation.totalDeductions
                              - liquidation.totalPersonalDeductions);
    if (!annual && net < 0)
        net = 0;
    return RecordBuilder("05", cuil, liquidation)
        .Amount(liquidation.nonTaxableIncome)
        .Amount(liquidation.specialDeduction)
        .Zeros(1)
        .Amount(liquidation.spouseDeduction)
        .Text(dependants)
        .Amount(liquidation.childrenDeduction + liquidation.otherDependantsDeduction)
        .Amount(liquidation.spouseDeduction + liquidation.childrenDeduction + liquidation.otherDependantsDeduction)
        .Amount(liquidation.totalPersonalDeductions)
        .Zeros(3)
        .Amount(net)
        .Record();
}

QString TaxRecord(const EmployeeLiquidation& liquidation, const QString& cuil)
{
    // Only the last digit of the bracket number is written, and it fills two consecutive fields.
    const QString bracket = QString::number(liquidation.bracketNumber).right(1);
    // The balance field is what is due to the authority less what is due to the employee. Payments
    // on account appear twice, before and after the balance.
    return RecordBuilder("06", cuil, liquidation)
        .Text(bracket)
        .Text(bracket)
        .Amount(liquidation.determinedTax)
        .Amount(liquidation.taxWithheld)
        .Amount(liquidation.paymentsOnAccount)
        .Amount(liquidation.balanceDueToAuthority - liquidation.balanceDueToEmployee)
        .Amount(liquidation.paymentsOnAccount)
        .Zeros(10)
        .Record();
}

QString EmployerCuitDigits(const GeneralParameters& parameters)
{
    const QString digits = ElevenDigits(parameters.employerCuit);
    // ElevenDigits returns empty for anything but exactly 11 digits, so an empty result is the
    // failure.
    if (digits.isEmpty())
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("El CUIT del empleador \"%1\" de los Parámetros Generales no tiene 11 dígitos: "
                                      "corríjalo antes de generar el archivo F.1357.")
                           .arg(parameters.employerCuit.trimmed()));
    return digits;
}

QString EmployeeCuilDigits(const EmployeeLiquidation& liquidation)
{
    const QString digits = ElevenDigits(liquidation.cuil);
    if (digits.isEmpty())
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("El CUIL \"%1\" del empleado %2 (%3) no tiene 11 dígitos: corríjalo en la base "
                                      "de datos de sueldos antes de generar el archivo F.1357.")
                           .arg(liquidation.cuil, liquidation.employeeCode.trimmed(), liquidation.employeeName));
    return digits;
}

} // namespace

ExportSet RunExportSet(const GeneralParameters& parameters, const RunOptions& options)
{
    // Without the option, or for a blank form, there is no export. Previous-year mode gives the
    // annual set before the final-liquidation option is looked at. A run that is neither produces
    // no file even with the option on.
    if (!options.exportF1357 || options.blankForm)
        return ExportSet::None;
    if (parameters.previousYearMode)
        return ExportSet::Annual;
    if (options.finalLiquidation)
        return ExportSet::Final;
    return ExportSet::None;
}

void ApplyExportAdjustment(EmployeeLiquidation& liquidation, ExportSet set)
{
    if (set == ExportSet::None)
        return;
    // Other deductions that the listed items do not account for are moved into union dues. The
    // annual set moves only a positive remainder, the final set any non-zero one. For example,
    // other deductions of 1000 with union dues of 300 and the rest zero leave 700, so union dues
    // become 1000.
    const double remainder =
        RoundToCents(liquidation.otherDeductions - liquidation.unionDues - liquidation.otherEmployer1UnionFees
                     - liquidation.otherEmployer2UnionFees - liquidation.mandatoryDeductions
                     - liquidation.mutualGuaranteeContributions - liquidation.travelExpenses
                     - liquidation.pensionFundContributions - liquidation.workClothing);
    if (set == ExportSet::Annual ? remainder > 0 : remainder != 0)
        liquidation.unionDues = RoundToCents(liquidation.unionDues + remainder);
}

QString ElevenDigits(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString digits;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // Hyphens are allowed only singly and between digits. 20-12345678-9 gives 20123456789,
        // while a leading, trailing or doubled hyphen, a blank or a letter gives empty.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c != QLatin1Char('-') || i == 0 || i == trimmed.size() - 1 || trimmed.at(i - 1) == QLatin1Char('-'))
            return {};
    }
    return digits.size() == 11 ? digits : QString();
}

QString ExportFileName(const GeneralParameters& parameters, const RunOptions& options)
{
    const QString cuit = ElevenDigits(parameters.employerCuit);
    // Installation DERV uses the CUIT alone. Any other installation writes CUIT, period and a
    // four-digit sequence: F1357.20123456789.20230000.0001.TXT for sequence "1".
    if (parameters.installationCode == QStringLiteral("DERV"))
        return QStringLiteral("F") + cuit + QStringLiteral(".TXT");
    return QStringLiteral("F1357.") + cuit + QStringLiteral(".") + FourDigits(parameters.fiscalPeriod)
           + QStringLiteral("0000.") + Sequence(options, 4) + QStringLiteral(".TXT");
}

QString ExportFilePath(const CompanySession& company, const CertificateRun& run)
{
    return DataFilePath(company.dataDirectory, ExportFileName(company.generalParameters, run.runOptions));
}

QString ExportHeaderRecord(const GeneralParameters& parameters, const RunOptions& options, bool annual)
{
    // An invalid period-to date gives month 00, even outside the annual set.
    const int periodToMonth = parameters.periodTo.isValid() ? parameters.periodTo.month() : 0;
    const QString month = annual ? QStringLiteral("00") : TwoDigits(periodToMonth);
    // This checks the employer CUIT and throws when it does not have 11 digits; the file name does
    // not check it. The sequence is written with two digits here.
    return QStringLiteral("01") + EmployerCuitDigits(parameters) + FourDigits(parameters.fiscalPeriod) + month
           + Sequence(options, 2) + QStringLiteral("01032151357") + (annual ? QStringLiteral("1") : QStringLiteral("2"))
           + QStringLiteral("00400");
}

QStringList ExportEmployeeRecords(const GeneralParameters& parameters, const EmployeeLiquidation& liquidation,
                                  bool annual)
{
    // The CUIL is checked first, so an employee without a valid one stops the export before any of
    // its records is built.
    const QString cuil = EmployeeCuilDigits(liquidation);
    return {PeriodRecord(parameters, liquidation, cuil), RemunerationRecord(liquidation, cuil),
            DeductionsRecord(liquidation, cuil), PersonalDeductionsRecord(liquidation, cuil, annual),
            TaxRecord(liquidation, cuil)};
}

QString ExportProgressText(int employee, int employeeCount)
{
    return QStringLiteral("Generando el archivo F.1357… empleado %1 de %2").arg(employee).arg(employeeCount);
}

ExportOutcome WriteExportFile(CompanySession& company, CertificateRun& run, OutputFile& file, ExportProgress* progress,
                              const ProducedPageSink* pageDone)
{
    const GeneralParameters& parameters = company.generalParameters;
    const ExportSet set = RunExportSet(parameters, run.runOptions);
    // No export set means nothing is written and Written is returned.
    if (set == ExportSet::None)
        return ExportOutcome::Written;
    const bool annual = set == ExportSet::Annual;

    // Declared before the progress so that the gathered warnings are shown
    // once its window has closed.
    const GatheredWarningsScope gatheredWarnings(company, run);
    // Finish closes the progress on every way out, including the cancel return and an exception.
    struct Finish {
        ExportProgress* progress;
        ~Finish()
        {
            if (progress)
                progress->Finish();
        }
    } finish{progress};

    const QByteArray lineEnd = QByteArrayLiteral("\r\n");
    file.Write(ExportHeaderRecord(parameters, run.runOptions, annual).toLatin1() + lineEnd);
    const int count = run.PageCount();
    // Pages are the employees in run order. A blank form never reaches here, because RunExportSet
    // gives None for it.
    for (int page = 1; page <= count; ++page) {
        if (progress) {
            progress->Advance(page, count);
            // Cancel is checked before each page. What is already written stays only in the
            // pending output, which the caller drops.
            if (progress->CancelRequested())
                return ExportOutcome::Cancelled;
        }
        // The figures every page of the run shows, checked as they are.
        PageContent content = ProducePage(company, run, page);
        // All five records of an employee are built before any is written, so an amount that does
        // not fit leaves no partial employee in the file.
        QByteArray lines;
        for (const QString& record : ExportEmployeeRecords(parameters, content.liquidation, annual))
            lines += record.toLatin1() + lineEnd;
        file.Write(lines);
        // The produced page is moved to the sink after its records are written, so the content
        // must not be used here afterwards.
        if (pageDone)
            (*pageDone)(page, std::move(content));
    }
    return ExportOutcome::Written;
}

// Owns the lock and the output together. Members are destroyed in reverse order, so the file is
// destroyed before the lock is released.
struct PendingExportFile {
    PendingExportFile(const QString& dataDirectory, const QString& path) : lock(dataDirectory), file(path) {}
    ExportLock lock;
    OutputFile file;
};

// Defined here, where PendingExportFile is a complete type, so the deleter can delete it.
void PendingExportFileDeleter::operator()(PendingExportFile* pending) const
{
    delete pending;
}

PreparedExport PrepareExportFile(CompanySession& company, CertificateRun& run, ExportProgress* progress,
                                 const ProducedPageSink* pageDone)
{
    if (RunExportSet(company.generalParameters, run.runOptions) == ExportSet::None)
        return {};
    // The employer's CUIT is checked before anything is locked or created.
    ExportHeaderRecord(company.generalParameters, run.runOptions, true);
    // The lock is built before the file, and Acquire runs before Open, so a second terminal is
    // refused before it creates anything.
    PendingExport pending(new PendingExportFile(NativeDirectory(company.dataDirectory), ExportFilePath(company, run)));
    pending->lock.Acquire();
    // A run killed outright (kill -9, a power cut) leaves its hidden
    // temporary file; the lock it held says no one else can still own it.
    if (pending->lock.TookOverAbandonedLock())
        RemoveAbandonedTemporaryFiles(pending->file.Path());
    pending->file.Open();
    if (WriteExportFile(company, run, pending->file, progress, pageDone) == ExportOutcome::Cancelled)
        return {ExportOutcome::Cancelled, nullptr}; // the temporary file and the lock go with `pending`
    return {ExportOutcome::Written, std::move(pending)};
}

// An empty pending export, left by the None set or a cancel, is skipped here and in the two
// functions below.
void FinishExportFile(PendingExport& pending)
{
    if (pending)
        pending->file.Finish();
}

void AddExportFileTo(OutputCommit& commit, PendingExport& pending)
{
    if (pending)
        commit.Add(pending->file);
}

void CommitExportFile(PendingExport& pending)
{
    if (pending)
        pending->file.Commit();
    // Resetting after the commit releases the lock only once the file is in place.
    pending.reset();
}

ExportOutcome ProduceExportFile(CompanySession& company, CertificateRun& run, ExportProgress* progress)
{
    PreparedExport prepared = PrepareExportFile(company, run, progress);
    // Written also covers a run with nothing to export, where the prepared file is empty and the
    // commit does nothing.
    if (prepared.outcome == ExportOutcome::Cancelled)
        return ExportOutcome::Cancelled;
    CommitExportFile(prepared.file);
    return ExportOutcome::Written;
}
