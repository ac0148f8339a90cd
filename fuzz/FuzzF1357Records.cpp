// The F.1357 records on any liquidation: ExportHeaderRecord, ExportFileName
// and ExportEmployeeRecords with CUITs, CUILs, dates and category texts as
// the payroll database may hold them, and amounts as the liquidation gives
// them. A record always has its fixed length and holds only digits (and the
// sign of an amount); the CUIL and CUIT fields are the 11 digits of the
// numbers; the file name is a plain file name. For data the export cannot
// write it may refuse (an AppError), never write a shifted record.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/F1357Export.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Wrong(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

QString DigitsText(FuzzInput& input, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(static_cast<char>('0' + input.Byte() % 10));
    return text;
}

// A CUIT or CUIL as the payroll programs write it, or (hostile) any text.
QString Number(FuzzInput& input, bool hostile)
{
    if (hostile)
        return input.Latin1(input.Byte() % 16);
    return DigitsText(input, 2) + QLatin1Char('-') + DigitsText(input, 8) + QLatin1Char('-') + DigitsText(input, 1);
}

QString ElevenDigitsOf(const QString& dashed)
{
    return QString(dashed).remove(QLatin1Char('-'));
}

// A date column as the liquidation reads it: "dd/MM/yyyy", empty, or
// (hostile) whatever text the column holds.
QString DateText(FuzzInput& input, int year, bool hostile)
{
    switch (input.Byte() % 4) {
    case 0:
        return QString();
    case 1:
        if (hostile)
            return input.Latin1(input.Byte() % 12) + QString::number(year);
        [[fallthrough]];
    default: {
        const QDate date = QDate(year + (input.Byte() % 3) - 1, 1, 1).addDays(input.Byte() + 256 * (input.Byte() % 2));
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    }
}

double Amount(FuzzInput& input)
{
    // Whole cents within a billion pesos, either sign.
    return static_cast<double>(static_cast<int64_t>(input.Number(6)) % 100000000000LL) / 100
           * ((input.Byte() & 1) ? -1 : 1);
}

struct Lengths {
    int header = 0;
    std::array<int, 5> employee{};
};

// The lengths of the records of an ordinary employee: every record of any
// other has the same.
Lengths ReferenceLengths()
{
    GeneralParameters parameters;
    parameters.employerCuit = QStringLiteral("30-12345678-9");
    parameters.fiscalPeriod = 2023;
    parameters.periodTo = QDate(2023, 12, 31);
    RunOptions options;
    EmployeeLiquidation liquidation;
    liquidation.cuil = QStringLiteral("20-12345678-3");
    Lengths lengths;
    lengths.header = static_cast<int>(ExportHeaderRecord(parameters, options, true).size());
    const QStringList records = ExportEmployeeRecords(parameters, liquidation, true);
    for (int i = 0; i < 5; ++i)
        lengths.employee[static_cast<size_t>(i)] = static_cast<int>(records.at(i).size());
    return lengths;
}

bool OnlyDigitsAndSigns(const QString& record)
{
    static const QRegularExpression field(QStringLiteral("^[0-9-]*$"));
    return field.match(record).hasMatch();
}

// What the first byte of an input makes hostile, and the kind of
// liquidation.
struct Steering {
    bool hostileCuit = false;
    bool hostileCuil = false;
    bool hostileDates = false;
    bool hostilePeriod = false;
    bool annual = false;

    bool Hostile() const { return hostileCuit || hostileCuil || hostileDates || hostilePeriod; }
};

Steering ReadSteering(FuzzInput& input)
{
    const uint8_t steer = input.Byte();
    Steering steering;
    steering.hostileCuit = steer & 1;
    steering.hostileCuil = steer & 2;
    steering.hostileDates = steer & 4;
    steering.hostilePeriod = steer & 8;
    steering.annual = steer & 16;
    return steering;
}

GeneralParameters FuzzedParameters(FuzzInput& input, const Steering& steering)
{
    GeneralParameters parameters;
    parameters.employerCuit = Number(input, steering.hostileCuit);
    // What the reader of F649105 gives: four characters read as a number.
    parameters.fiscalPeriod = static_cast<qint16>(
        steering.hostilePeriod ? static_cast<int>(input.Number(2) % 10999) - 999 : 2000 + input.Byte() % 100);
    parameters.periodTo = (input.Byte() & 1) ? QDate() : QDate(2023, 1 + input.Byte() % 12, 1);
    const char* const installations[] = {"    ", "DERV", "KOLP"};
    parameters.installationCode = QLatin1String(installations[input.Byte() % 3]);
    return parameters;
}

RunOptions FuzzedOptions(FuzzInput& input, bool annual)
{
    RunOptions options;
    options.finalLiquidation = !annual;
    options.exportSequence = QStringLiteral("%1").arg(1 + input.Byte() % 99, 2, 10, QLatin1Char('0'));
    return options;
}

// The employee's texts and counts; the amounts follow.
EmployeeLiquidation LiquidationTexts(FuzzInput& input, int fiscalPeriod, const Steering& steering)
{
    EmployeeLiquidation l;
    l.cuil = Number(input, steering.hostileCuil);
    l.hireDateText = DateText(input, fiscalPeriod, steering.hostileDates);
    l.terminationDateText = DateText(input, fiscalPeriod, steering.hostileDates);
    l.taxCategory = input.Latin1(input.Byte() % 3);
    // One character of the payroll each: 0-9, or A (10) and B (11) children.
    l.childrenCount = input.Byte() % 12;
    l.otherDependantsCount = input.Byte() % 10;
    l.bracketNumber = static_cast<int8_t>(input.Byte());
    return l;
}

void CheckFileName(const QString& fileName, bool hostile)
{
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.startsWith(QLatin1Char('.')) || fileName.contains(QChar(u'\0')))
        Wrong("the file name is not a plain name", fileName);
    static const QRegularExpression nameForm(
        QStringLiteral("^(F1357\\.\\d{11}\\.\\d{4}0000\\.\\d{4}|F\\d{11})\\.TXT$"));
    if (!hostile && !nameForm.match(fileName).hasMatch())
        Wrong("the file name is not F1357.<CUIT>.<period>0000.<sequence>.TXT", fileName);
}

void CheckHeader(const QString& header, const Lengths& reference, const GeneralParameters& parameters,
                 const Steering& steering)
{
    if (header.size() != reference.header || !header.startsWith(QLatin1String("01")) || !OnlyDigitsAndSigns(header))
        Wrong("header record", header);
    if (!steering.hostileCuit && header.mid(2, 11) != ElevenDigitsOf(parameters.employerCuit))
        Wrong("the CUIT of the header", header);
}

void CheckEmployeeRecords(const QStringList& records, const Lengths& reference, const QString& cuil,
                          const Steering& steering)
{
    if (records.size() != 5)
        Wrong("five records an employee");
    for (int i = 0; i < 5; ++i) {
        const QString& record = records.at(i);
        if (record.size() != reference.employee[static_cast<size_t>(i)])
            Wrong("record of another length", record);
        if (!record.startsWith(QStringLiteral("0%1").arg(i + 2)) || !OnlyDigitsAndSigns(record))
            Wrong("record type or characters", record);
        if (!steering.hostileCuil && record.mid(2, 11) != ElevenDigitsOf(cuil))
            Wrong("the CUIL of the record", record);
        static const QRegularExpression elevenDigits(QStringLiteral("^\\d{11}$"));
        if (!elevenDigits.match(record.mid(2, 11)).hasMatch())
            Wrong("the CUIL field is 11 digits", record);
    }
}

// The export of the employee, and what its records must be; ordinary data
// is never refused, hostile data may be, with a message.
void CheckExport(const GeneralParameters& parameters, const RunOptions& options, const EmployeeLiquidation& l,
                 const Steering& steering)
{
    static const Lengths reference = ReferenceLengths();
    QString header;
    QString fileName;
    QStringList records;
    try {
        fileName = ExportFileName(parameters, options);
        header = ExportHeaderRecord(parameters, options, steering.annual);
        records = ExportEmployeeRecords(parameters, l, steering.annual);
    } catch (const AppError& error) {
        if (!steering.Hostile() || error.description.trimmed().isEmpty())
            Wrong("ordinary data refused", error.description);
        return;
    }
    CheckFileName(fileName, steering.Hostile());
    CheckHeader(header, reference, parameters, steering);
    CheckEmployeeRecords(records, reference, l.cuil, steering);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const Steering steering = ReadSteering(input);
    const GeneralParameters parameters = FuzzedParameters(input, steering);
    const RunOptions options = FuzzedOptions(input, steering.annual);
    EmployeeLiquidation l = LiquidationTexts(input, parameters.fiscalPeriod, steering);
    for (double* amount : {&l.taxableGrossOwn,
                           &l.nonTaxableRemuneration,
                           &l.exemptRemuneration,
                           &l.valores114,
                           &l.otherEmployer1Gross,
                           &l.otherEmployer2Gross,
                           &l.otherEmployer1PensionContributions,
                           &l.otherEmployer2PensionContributions,
                           &l.computableRemuneration,
                           &l.retirementContributions,
                           &l.healthAndMedicalTotal,
                           &l.medicalInsuranceDeduction,
                           &l.medicalFeesDeduction,
                           &l.otherEmployer1HealthInsurance,
                           &l.otherEmployer2HealthInsurance,
                           &l.mandatoryDeductions,
                           &l.unionDues,
                           &l.mutualGuaranteeContributions,
                           &l.otherEmployer1UnionFees,
                           &l.otherEmployer2UnionFees,
                           &l.pensionFundContributions,
                           &l.workClothing,
                           &l.travelExpenses,
                           &l.otherDeductions,
                           &l.lifeInsuranceDeduction,
                           &l.retirementInsuranceDeduction,
                           &l.funeralExpensesDeduction,
                           &l.travelExpensesDeduction,
                           &l.donationsDeduction,
                           &l.mortgageInterestDeduction,
                           &l.rentDeduction,
                           &l.domesticServiceDeduction,
                           &l.totalDeductions,
                           &l.nonTaxableIncome,
                           &l.specialDeduction,
                           &l.spouseDeduction,
                           &l.childrenDeduction,
                           &l.otherDependantsDeduction,
                           &l.totalPersonalDeductions,
                           &l.determinedTax,
                           &l.taxWithheld,
                           &l.paymentsOnAccount,
                           &l.balanceDueToAuthority,
                           &l.balanceDueToEmployee})
        *amount = Amount(input);

    CheckExport(parameters, options, l, steering);
    return 0;
}
