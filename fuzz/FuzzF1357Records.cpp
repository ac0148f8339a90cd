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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Lengths reference = ReferenceLengths();
    FuzzInput input(data, size);
    const uint8_t steer = input.Byte();
    const bool hostileCuit = steer & 1;
    const bool hostileCuil = steer & 2;
    const bool hostileDates = steer & 4;
    const bool hostilePeriod = steer & 8;
    const bool annual = steer & 16;
    const bool hostile = hostileCuit || hostileCuil || hostileDates || hostilePeriod;

    GeneralParameters parameters;
    parameters.employerCuit = Number(input, hostileCuit);
    // What the reader of F649105 gives: four characters read as a number.
    parameters.fiscalPeriod = static_cast<qint16>(hostilePeriod ? static_cast<int>(input.Number(2) % 10999) - 999
                                                                : 2000 + input.Byte() % 100);
    parameters.periodTo = (input.Byte() & 1) ? QDate() : QDate(2023, 1 + input.Byte() % 12, 1);
    const char* const installations[] = {"    ", "DERV", "KOLP"};
    parameters.installationCode = QLatin1String(installations[input.Byte() % 3]);
    RunOptions options;
    options.finalLiquidation = !annual;
    options.exportSequence = QStringLiteral("%1").arg(1 + input.Byte() % 99, 2, 10, QLatin1Char('0'));

    EmployeeLiquidation l;
    l.cuil = Number(input, hostileCuil);
    l.hireDateText = DateText(input, parameters.fiscalPeriod, hostileDates);
    l.terminationDateText = DateText(input, parameters.fiscalPeriod, hostileDates);
    l.taxCategory = input.Latin1(input.Byte() % 3);
    // One character of the payroll each: 0-9, or A (10) and B (11) children.
    l.childrenCount = input.Byte() % 12;
    l.otherDependantsCount = input.Byte() % 10;
    l.bracketNumber = static_cast<int8_t>(input.Byte());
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

    QString header;
    QString fileName;
    QStringList records;
    try {
        fileName = ExportFileName(parameters, options);
        header = ExportHeaderRecord(parameters, options, annual);
        records = ExportEmployeeRecords(parameters, l, annual);
    } catch (const AppError& error) {
        if (!hostile || error.description.trimmed().isEmpty())
            Wrong("ordinary data refused", error.description);
        return 0;
    }

    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.startsWith(QLatin1Char('.')) || fileName.contains(QChar(u'\0')))
        Wrong("the file name is not a plain name", fileName);
    static const QRegularExpression nameForm(
        QStringLiteral("^(F1357\\.\\d{11}\\.\\d{4}0000\\.\\d{4}|F\\d{11})\\.TXT$"));
    if (!hostile && !nameForm.match(fileName).hasMatch())
        Wrong("the file name is not F1357.<CUIT>.<period>0000.<sequence>.TXT", fileName);

    if (header.size() != reference.header || !header.startsWith(QLatin1String("01")) || !OnlyDigitsAndSigns(header))
        Wrong("header record", header);
    if (!hostileCuit && header.mid(2, 11) != ElevenDigitsOf(parameters.employerCuit))
        Wrong("the CUIT of the header", header);

    if (records.size() != 5)
        Wrong("five records an employee");
    for (int i = 0; i < 5; ++i) {
        const QString& record = records.at(i);
        if (record.size() != reference.employee[static_cast<size_t>(i)])
            Wrong("record of another length", record);
        if (!record.startsWith(QStringLiteral("0%1").arg(i + 2)) || !OnlyDigitsAndSigns(record))
            Wrong("record type or characters", record);
        if (!hostileCuil && record.mid(2, 11) != ElevenDigitsOf(l.cuil))
            Wrong("the CUIL of the record", record);
        static const QRegularExpression elevenDigits(QStringLiteral("^\\d{11}$"));
        if (!elevenDigits.match(record.mid(2, 11)).hasMatch())
            Wrong("the CUIL field is 11 digits", record);
    }
    return 0;
}
