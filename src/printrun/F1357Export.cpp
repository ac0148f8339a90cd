/*
 * Builds the fixed-width text records of the F.1357 export file from the general parameters and
 * each employee's liquidation, and writes them to the file kept in AppContext::exportFile.
 * OpenExportFile truncates the file and resets its markers; WriteExportRecords then writes the
 * header once and each page's set of records, but only in previous-year mode or for a final
 * liquidation; CloseExportFile releases the file. Each record is written as Latin-1 ending in CR
 * LF and flushed at once, and a failed write cuts the file back to the last complete set.
 */
#include "printrun/F1357Export.h"

#include "app/AppContext.h"
#include "app/AppError.h"
#include "app/Configuration.h"
#include "liquidation/AmountInWords.h"
#include "liquidation/EmployeeLiquidation.h"
#include "liquidation/TaxTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <initializer_list>

namespace {

// The 11 digits of a CUIT or CUIL written as 99-99999999-9.
QString ElevenDigits(const QString& dashed)
{
    // Drops the dashes by position: from "30-12345678-9" it takes 30, 12345678 and 9, so the text
    // must have exactly that layout.
    return dashed.mid(0, 2) + dashed.mid(3, 8) + dashed.mid(12, 1);
}

QString FourDigits(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString TwoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString Sequence(const RunOptions& options, int width)
{
    // The trimmed sequence is padded on the left with zeros and cut to `width` from the right: "7"
    // at width 4 gives 0007, "12345" gives 2345.
    return (QString(width, QLatin1Char('0')) + options.exportSequence.trimmed()).right(width);
}

QString Amount(double value)
{
    return F1357AmountText(value);
}

QString RoundedAmount(double value)
{
    // Rounds to cents before formatting; Amount formats the value as given.
    return F1357AmountText(RoundToCents(value));
}

QString Zeros(int fields)
{
    // Blocks of 15 zeros, one per field left empty.
    return QString(15 * fields, QLatin1Char('0'));
}

// A date of the record as YYYYMMDD from its "DD/MM/YYYY" text.
QString CompactDate(const QString& dateText)
{
    // Takes the year, month and day by fixed positions from the DD/MM/YYYY text.
    return dateText.mid(6, 4) + dateText.mid(3, 2) + dateText.mid(0, 2);
}

bool DateInPeriod(const QString& dateText, const QString& periodText)
{
    // A date counts for the period only when its last four characters equal the period's year; an
    // empty date never does.
    return !dateText.isEmpty() && dateText.right(4) == periodText;
}

QString PeriodRecord(const GeneralParameters& parameters, const EmployeeLiquidation& liquidation,
                     const QString& cuil)
{
    const QString periodText = QString::number(parameters.fiscalPeriod);
    QString start = FourDigits(parameters.fiscalPeriod) + QStringLiteral("0101");
    int startMonth = 1;
    if (DateInPeriod(liquidation.hireDateText, periodText)) {
        start = CompactDate(liquidation.hireDateText);
        startMonth = liquidation.hireDateText.mid(3, 2).toInt();
    }
    QString end = FourDigits(parameters.fiscalPeriod) + QStringLiteral("1231");
    int endMonth = 12;
    if (DateInPeriod(liquidation.terminationDateText, periodText)) {
        end = CompactDate(liquidation.terminationDateText);
        endMonth = liquidation.terminationDateText.mid(3, 2).toInt();
    }
    // months is end month minus start month plus one, in two digits: hired in month 3 and not
    // terminated gives 10. Comparing with "12" as text works because both sides have two digits.
    QString months = (QStringLiteral("00") + QString::number(endMonth - startMonth + 1)).right(2);
    if (months > QStringLiteral("12"))
        months = QStringLiteral("12");
    // Tax category "6" is written as 2, any other as 1.
    const QString category = liquidation.taxCategory == QStringLiteral("6") ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("02") + cuil + start + end + months + category + QStringLiteral("000");
}

QString RemunerationRecord(const EmployeeLiquidation& l, const QString& cuil)
{
    // Sums of several amounts are rounded to cents here; single amounts go through Amount
    // unrounded.
    return QStringLiteral("03") + cuil + Amount(l.taxableGrossOwn) + Zeros(6)
           + RoundedAmount(l.IMPPS + l.exemptRemuneration) + Amount(l.valores114) + Zeros(2)
           + RoundedAmount(l.NETO1 + l.NETO2) + Zeros(10) + Amount(l.computableRemuneration)
           + RoundedAmount(l.IMPPS + l.exemptRemuneration + l.valores114) + QStringLiteral("00")
           + RoundedAmount(l.computableRemuneration + l.IMPPS + l.exemptRemuneration + l.valores114) + Zeros(12);
}

// What the payroll accumulated as other deductions beyond the amounts the
// complementary data explain is carried by IMPOD2, so that the deductions of
// the record add up to the payroll's total.
void ApplyOtherDeductionsRemainder(EmployeeLiquidation& l, bool annual)
{
    // Example: otherDeductions 1000 while the listed amounts, IMPOD2 included, add up to 900
    // leaves a remainder of 100, added to IMPOD2. In annual mode only a positive remainder is
    // applied; otherwise a negative one lowers IMPOD2 as well.
    const double remainder = RoundToCents(l.otherDeductions - l.IMPOD2 - l.IMPDGS1 - l.IMPDGS2 - l.IMPOD1 - l.IMPOD3
                                          - l.GVIAJANTES - l.IMPDD1 - l.IMPDD2);
    if (annual ? remainder > 0 : remainder != 0)
        l.IMPOD2 = RoundToCents(l.IMPOD2 + remainder);
}

QString DeductionsRecord(const EmployeeLiquidation& l, const QString& cuil)
{
    // Reads IMPOD2 after ApplyOtherDeductionsRemainder changed it, which ExportEmployeeRecords
    // makes sure of.
    return QStringLiteral("04") + cuil + RoundedAmount(l.retirementContributions - l.NETO3 - l.NETO4)
           + RoundedAmount(l.NETO3 + l.NETO4)
           + RoundedAmount(l.healthAndMedicalTotal - l.medicalInsuranceDeduction - l.medicalFeesDeduction - l.IMPCM1
                           - l.IMPCM2)
           + RoundedAmount(l.IMPCM1 + l.IMPCM2) + RoundedAmount(l.IMPOD2 - l.IMPDGS1 - l.IMPDGS2)
           + RoundedAmount(l.IMPDGS1 + l.IMPDGS2) + Amount(l.medicalInsuranceDeduction)
           + Amount(l.lifeInsuranceDeduction) + Zeros(1) + Amount(l.retirementInsuranceDeduction) + Zeros(1)
           + Amount(l.funeralExpensesDeduction) + Amount(l.travelExpensesDeduction) + Amount(l.donationsDeduction)
           + Amount(l.IMPOD1) + Amount(l.medicalFeesDeduction) + Amount(l.mortgageInterestDeduction)
           + Amount(l.IMPOD3) + Amount(l.IMPDD1) + Amount(l.rentDeduction) + Amount(l.domesticServiceDeduction)
           + Zeros(1) + Amount(l.IMPDD2) + Zeros(1) + QStringLiteral("00") + Amount(l.totalDeductions) + Zeros(4);
}

QString PersonalDeductionsRecord(const EmployeeLiquidation& l, const QString& cuil, bool annual)
{
    // Children plus other dependants in two digits; a count over 99 keeps only its last two
    // digits.
    const QString dependants =
        (QStringLiteral("00") + QString::number(l.childrenCount + l.otherDependantsCount)).right(2);
    // The net is rounded to cents, and outside annual mode a negative net is written as 0.
    double net = RoundToCents(l.computableRemuneration - l.totalDeductions - l.totalPersonalDeductions);
    if (!annual && net < 0)
        net = 0;
    return QStringLiteral("05") + cuil + Amount(l.nonTaxableIncome) + Amount(l.specialDeduction) + Zeros(1)
           + Amount(l.spouseDeduction) + dependants + Amount(l.childrenDeduction + l.otherDependantsDeduction)
           + Amount(l.spouseDeduction + l.childrenDeduction + l.otherDependantsDeduction)
           + Amount(l.totalPersonalDeductions) + Zeros(3) + Amount(net);
}

QString TaxRecord(const EmployeeLiquidation& l, const QString& cuil)
{
    // Only the last digit of the bracket number is kept, and it is written twice.
    const QString bracket = QString::number(l.bracketNumber).right(1);
    return QStringLiteral("06") + cuil + bracket + bracket + Amount(l.determinedTax) + Amount(l.taxWithheld)
           + Amount(l.paymentsOnAccount) + Amount(l.balanceDueToAuthority - l.balanceDueToEmployee)
           + Amount(l.paymentsOnAccount) + Zeros(10);
}

QString FileDescription(qint32 number, const QString& path)
{
    // The error's text for the number followed by the path, in native separators, in brackets.
    return QStringLiteral("%1 (%2)").arg(RuntimeErrorDescription(number), QDir::toNativeSeparators(path));
}

void WriteRecord(ExportFileState& state, const QString& record)
{
    // Writing with no open file throws BadFileName.
    if (!state.open || !state.file || !state.file->isOpen())
        throw AppError(ErrorNumber::BadFileName, FileDescription(ErrorNumber::BadFileName, state.path));
    const QByteArray line = record.toLatin1() + QByteArrayLiteral("\r\n");
    // Each record reaches the disk before the next page is produced, so that
    // the file holds every employee written so far whatever happens later.
    errno = 0;
    // A short write or a failed flush is a failure; errno was cleared just before, so a value left
    // by an earlier call cannot mark the disk as full.
    if (state.file->write(line) != line.size() || !state.file->flush()) {
        // Qt reports a full disk as a plain write error; errno still tells.
        const bool full = errno == ENOSPC || state.file->error() == QFileDevice::ResourceError;
        const qint32 number = full ? ErrorNumber::DiskFull : ErrorNumber::DeviceIoError;
        // The file's error is cleared before throwing, so a later check of error() starts from no
        // error.
        state.file->unsetError();
        throw AppError(number, FileDescription(number, state.path));
    }
}

} // namespace

QString ExportFileName(const GeneralParameters& parameters, const RunOptions& options)
{
    const QString cuit = ElevenDigits(parameters.employerCuit);
    // Installation code "DERV" gets a short name holding the CUIT only; any other gets F1357, the
    // CUIT, the four-digit period followed by 0000, and a four-digit sequence.
    if (parameters.installationCode == QStringLiteral("DERV"))
        return QStringLiteral("F") + cuit + QStringLiteral(".TXT");
    return QStringLiteral("F1357.") + cuit + QStringLiteral(".") + FourDigits(parameters.fiscalPeriod)
           + QStringLiteral("0000.") + Sequence(options, 4) + QStringLiteral(".TXT");
}

QString ExportHeaderRecord(const GeneralParameters& parameters, const RunOptions& options, bool annual)
{
    // An invalid periodTo gives month 00, the same as annual mode, which writes 00 whatever
    // periodTo holds; annual mode also writes 1 rather than 2 later in the record.
    const int periodToMonth = parameters.periodTo.isValid() ? parameters.periodTo.month() : 0;
    const QString month = annual ? QStringLiteral("00") : TwoDigits(periodToMonth);
    return QStringLiteral("01") + ElevenDigits(parameters.employerCuit) + FourDigits(parameters.fiscalPeriod) + month
           + Sequence(options, 2) + QStringLiteral("01032151357") + (annual ? QStringLiteral("1") : QStringLiteral("2"))
           + QStringLiteral("00400");
}

QStringList ExportEmployeeRecords(const GeneralParameters& parameters, const RunOptions&,
                                  EmployeeLiquidation& liquidation, bool annual)
{
    // Records 02 and 03 are built before ApplyOtherDeductionsRemainder changes IMPOD2 in the
    // caller's liquidation, and records 04 to 06 after it.
    const QString cuil = ElevenDigits(liquidation.cuil);
    QStringList records;
    records << PeriodRecord(parameters, liquidation, cuil) << RemunerationRecord(liquidation, cuil);
    ApplyOtherDeductionsRemainder(liquidation, annual);
    records << DeductionsRecord(liquidation, cuil) << PersonalDeductionsRecord(liquidation, cuil, annual)
            << TaxRecord(liquidation, cuil);
    return records;
}

void OpenExportFile(AppContext& context)
{
    // A file already open is closed first; reopening truncates it, and the header and page markers
    // start again.
    CloseExportFile(context);
    ExportFileState& state = context.exportFile;
    const QString path =
        DataFilePath(context.dataDirectory, ExportFileName(context.generalParameters, context.runOptions));
    auto file = std::make_shared<QFile>(path);
    // Unbuffered: a record that cannot be written is not kept in memory to
    // be written again, past the cut, when the file is closed.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        // An existing folder points to a refused open, reported as PermissionDenied; a missing
        // folder gives PathNotFound.
        const qint32 number =
            QFileInfo(path).absoluteDir().exists() ? ErrorNumber::PermissionDenied : ErrorNumber::PathNotFound;
        throw AppError(number, FileDescription(number, path));
    }
    // The state changes only after a successful open, so a failed open leaves the export closed.
    state.file = std::move(file);
    state.path = path;
    state.open = true;
    state.headerWritten = false;
    state.lastPageWritten = 0;
}

void WriteExportRecords(AppContext& context, int page, EmployeeLiquidation& liquidation)
{
    const GeneralParameters& parameters = context.generalParameters;
    const RunOptions& options = context.runOptions;
    ExportFileState& state = context.exportFile;
    // Any value of previousYearMode other than kFalse counts as on.
    const bool previousYear = parameters.previousYearMode != kFalse;

    // A write that fails (a full disk) must not leave part of a record, nor
    // part of an employee's set, where the tax authority's importer would
    // read it: the file goes back to the end of the last complete set.
    const ExportFileState before = state;
    // A file that is not open gives 0, and WriteRecord then throws before any byte is written.
    const qint64 completeSize = state.file && state.file->isOpen() ? state.file->size() : 0;
    try {
        // The header goes before the first set, once for each opened file.
        if (!state.headerWritten && (previousYear || options.finalLiquidation)) {
            WriteRecord(state, ExportHeaderRecord(parameters, options, previousYear));
            state.headerWritten = true;
        }
        // A page given again, or an earlier one, writes nothing; the marker moves before the
        // records are written and goes back if one fails.
        if ((previousYear || options.finalLiquidation) && page > state.lastPageWritten) {
            state.lastPageWritten = page;
            for (const QString& record : ExportEmployeeRecords(parameters, options, liquidation, previousYear))
                WriteRecord(state, record);
        }
    } catch (const AppError&) {
        if (state.file && state.file->isOpen()) {
            // The file is cut at the end of the last complete set and its position put there, and
            // both markers return to their earlier values, so the same page can be written again;
            // the exception then goes on to the caller.
            state.file->resize(completeSize);
            state.file->seek(completeSize);
        }
        state.headerWritten = before.headerWritten;
        state.lastPageWritten = before.lastPageWritten;
        throw;
    }
}

void CloseExportFile(AppContext& context)
{
    ExportFileState& state = context.exportFile;
    // Closing a file never opened only clears the open flag; the path and markers stay until the
    // next open.
    if (state.file) {
        state.file->close();
        state.file.reset();
    }
    state.open = false;
}
