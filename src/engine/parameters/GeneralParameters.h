#pragma once

#include <QDate>
#include <QString>

class CompanySession;

// Booleans kept in records are 16-bit integers: true is -1, false is 0.
constexpr qint16 kTrue = -1;
constexpr qint16 kFalse = 0;

// Such a boolean as the windows' check boxes hold it, and back.
constexpr bool FromRecordBoolean(qint16 value)
{
    return value != kFalse;
}
constexpr qint16 ToRecordBoolean(bool value)
{
    return value ? kTrue : kFalse;
}

// The data of the certificate that are the same for every employee, the
// options of the last run and two values of the payroll company key.
struct GeneralParameters {
    qint16 previousYearMode = kFalse;
    qint16 accumulatedMonths = 0;
    qint16 presentedYear = 0;
    QString employerName;
    QString employerCuit;
    QString taxOffice;
    QDate periodFrom; // null is the empty date
    QDate periodTo;
    QString signatoryName;
    QString signatoryRole;
    qint16 fiscalPeriod = 0;
    QString placeAndDate;
    QString rangeCodeFrom;
    QString rangeCodeTo;
    QString rangeNameFrom;
    QString rangeNameTo;
    qint16 listAllEmployees = kFalse;
    QString payrollTableVariant;
    QString installationCode;
    QString remarks;
    double baseAmountF1357 = 0;
};

// Fills company.generalParameters from TABLASS; 0 or the error number after
// the message "Error al leer Parámetros Generales.".
int LoadGeneralParameters(CompanySession& company);
// Writes F649101-F649106; 0 or the error number after its message.
int SaveGeneralParameters(CompanySession& company);

// The six FUNCION texts as the store writes them (full width, unquoted).
QString GeneralParametersRowText(const GeneralParameters& parameters, int row);
