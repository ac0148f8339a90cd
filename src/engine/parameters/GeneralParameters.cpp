#include "engine/parameters/GeneralParameters.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/CompanySession.h"

#include <cmath>
#include <optional>

namespace {

// The empty date of the stored texts: day zero of the payroll programs.
const QDate kEmptyDate(1899, 12, 30);

QString Padded(const QString& text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString DateText(const QDate& date)
{
    const QDate d = date.isValid() ? date : kEmptyDate;
    return QStringLiteral("%1/%2/%3").arg(Digits(d.day(), 2), Digits(d.month(), 2), Digits(d.year(), 4));
}

int NumberAt(const QString& text, int first, int last)
{
    return RoundHalfEven(LeadingNumber(FieldAt(text, first, last)));
}

// A date group of the stored text: a plain number, or the load fails.
int DateGroup(const QString& text, int first, int last)
{
    const QString group = FieldAt(text, first, last).trimmed();
    bool ok = false;
    const int value = group.toInt(&ok);
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
    return value;
}

// A calendar date whose day or month beyond range carries over. Like the
// payroll programs' date constructor it refuses a date outside the years
// 100 to 9999, which the stored text could not hold in its four digits:
// saving such a date would shift the rest of the row.
QDate CarriedDate(int year, int month, int day)
{
    if (year >= 0 && year < 100)
        year = FourDigitYear(year);
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        throw AppError(ErrorNumber::InvalidProcedureCall, RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
    return date == kEmptyDate ? QDate() : date;
}

// FUNCION of a key's row, and its VALOR when asked for.
struct ParameterRow {
    QString text;
    QVariant value;
};

// The row of a key; nothing when the key has no row.
std::optional<ParameterRow> ReadRow(CompanySession& company, const QString& key, bool withValue = false)
{
    ResultSet row;
    const QString columns = withValue ? QStringLiteral("CLAVE, FUNCION, VALOR") : QStringLiteral("CLAVE, FUNCION");
    std::optional<ParameterRow> found;
    if (OpenTablesQuery(company, row, QStringLiteral("SELECT %1 FROM TABLASS WHERE CLAVE = '%2'").arg(columns, key))) {
        row.MoveFirst();
        found = ParameterRow{row.Text(QStringLiteral("FUNCION")),
                             withValue ? row.Value(QStringLiteral("VALOR")) : QVariant()};
    }
    CloseRecordset(row);
    return found;
}

void ReportFailure(CompanySession& company, const QString& firstLine, const AppError& error)
{
    company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                           QStringLiteral("%1\n%2 : %3").arg(firstLine).arg(error.number).arg(error.description));
}

// QV00100, the payroll company key: the table variant and the installation.
void LoadCompanyKeyRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("QV00100"))) {
        parameters.payrollTableVariant = FieldAt(row->text, 66, 66);
        parameters.installationCode = FieldAt(row->text, 61, 64);
    } else {
        parameters.payrollTableVariant = QStringLiteral(" ");
        parameters.installationCode = QStringLiteral("    ");
    }
}

// F649101: the year presented, the months accumulated, the fiscal-year mode
// and whether every employee is listed.
void LoadRunOptionsRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649101"))) {
        parameters.presentedYear = static_cast<qint16>(NumberAt(row->text, 1, 4));
        parameters.accumulatedMonths = static_cast<qint16>(NumberAt(row->text, 5, 6));
        parameters.previousYearMode = NumberAt(row->text, 7, 8) != 0;
        parameters.listAllEmployees = FieldAt(row->text, 13, 13) == QLatin1String("T");
    } else {
        parameters.presentedYear = 2000;
        parameters.accumulatedMonths = 12;
        parameters.previousYearMode = false;
        parameters.listAllEmployees = false;
    }
}

// F649102: the employer's name and CUIT.
void LoadEmployerRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649102"))) {
        parameters.employerName = FieldAt(row->text, 1, 50);
        parameters.employerCuit = FieldAt(row->text, 51, 63);
    } else {
        parameters.employerName.clear();
        parameters.employerCuit.clear();
    }
}

// F649103: the tax office and the period of the certificate.
void LoadTaxOfficeAndPeriodRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649103"))) {
        parameters.taxOffice = FieldAt(row->text, 1, 50);
        parameters.periodFrom =
            CarriedDate(DateGroup(row->text, 57, 60), DateGroup(row->text, 54, 55), DateGroup(row->text, 51, 52));
        parameters.periodTo =
            CarriedDate(DateGroup(row->text, 67, 70), DateGroup(row->text, 64, 65), DateGroup(row->text, 61, 62));
    } else {
        parameters.taxOffice.clear();
        parameters.periodFrom = QDate(2000, 1, 1);
        parameters.periodTo = QDate(2000, 12, 31);
    }
}

// F649104: who signs the certificate.
void LoadSignatoryRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649104"))) {
        parameters.signatoryName = FieldAt(row->text, 1, 50);
        parameters.signatoryRole = FieldAt(row->text, 51, 100);
    } else {
        parameters.signatoryName.clear();
        parameters.signatoryRole.clear();
    }
}

// F649105: the fiscal period and the place and date of signature.
void LoadFiscalPeriodRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649105"))) {
        parameters.fiscalPeriod = static_cast<qint16>(NumberAt(row->text, 1, 4));
        parameters.placeAndDate = FieldAt(row->text, 51, 100);
    } else {
        parameters.fiscalPeriod = 2000;
        parameters.placeAndDate.clear();
    }
}

// F649106: the remarks and the base amount of the F.1357 file (VALOR).
void LoadRemarksRow(CompanySession& company, GeneralParameters& parameters)
{
    if (const auto row = ReadRow(company, QStringLiteral("F649106"), true)) {
        const QVariant& value = row->value;
        if (value.isNull())
            throw AppError(ErrorNumber::InvalidUseOfNull, RuntimeErrorDescription(ErrorNumber::InvalidUseOfNull));
        bool ok = false;
        const double amount = value.toDouble(&ok);
        // SQLite keeps an infinity for "1e999": no base amount.
        if (!ok || !std::isfinite(amount))
            throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
        parameters.remarks = FieldAt(row->text, 1, 99);
        parameters.baseAmountF1357 = amount;
    } else {
        parameters.remarks.clear();
        parameters.baseAmountF1357 = 1000000;
    }
}

void LoadRows(CompanySession& company)
{
    GeneralParameters& parameters = company.generalParameters;
    LoadCompanyKeyRow(company, parameters);
    LoadRunOptionsRow(company, parameters);
    LoadEmployerRow(company, parameters);
    LoadTaxOfficeAndPeriodRow(company, parameters);
    LoadSignatoryRow(company, parameters);
    LoadFiscalPeriodRow(company, parameters);
    LoadRemarksRow(company, parameters);
}

} // namespace

QString GeneralParametersRowText(const GeneralParameters& p, int row)
{
    switch (row) {
    case 1:
        return QString(Digits(p.presentedYear, 4) + Digits(p.accumulatedMonths, 2)
                       + QStringLiteral("%1").arg(p.previousYearMode ? -1 : 0, 2) + QString(4, QLatin1Char(' '))
                       + (p.listAllEmployees ? QStringLiteral("T") : QStringLiteral("N")))
            .leftJustified(100, QLatin1Char(' '));
    case 2:
        return Padded(p.employerName, 50) + Padded(p.employerCuit, 50);
    case 3:
        return Padded(p.taxOffice, 50) + DateText(p.periodFrom) + DateText(p.periodTo) + QString(30, QLatin1Char(' '));
    case 4:
        return Padded(p.signatoryName, 50) + Padded(p.signatoryRole, 50);
    case 5:
        return Digits(p.fiscalPeriod, 4) + QString(46, QLatin1Char(' ')) + Padded(p.placeAndDate, 50);
    case 6:
        return Padded(p.remarks, 99);
    default:
        return QString();
    }
}

int LoadGeneralParameters(CompanySession& company)
{
    try {
        LoadRows(company);
    } catch (const AppError& error) {
        ReportFailure(company, QStringLiteral("Error al leer Parámetros Generales."), error);
        return error.number;
    }
    return 0;
}

int SaveGeneralParameters(CompanySession& company)
{
    try {
        for (int row = 1; row <= 6; ++row) {
            const double value = row == 6 ? company.generalParameters.baseAmountF1357 : 0.0;
            WriteParameter(company, QStringLiteral("F64910%1").arg(row),
                           GeneralParametersRowText(company.generalParameters, row), value);
        }
    } catch (const AppError& error) {
        ReportFailure(company, QStringLiteral("Error al escribir Parámetros Generales."), error);
        return error.number;
    }
    return 0;
}
