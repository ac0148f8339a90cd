#pragma once

#include <QDate>
#include <QString>

class CompanySession;

// The data of the certificate that are the same for every employee, the
// options of the last run and two values of the payroll company key.
struct GeneralParameters {
    bool previousYearMode = false; // kept as -1/0 in F649101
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
    bool listAllEmployees = false; // kept as "T"/"N" in F649101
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
