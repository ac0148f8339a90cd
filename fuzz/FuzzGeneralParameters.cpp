// The fixed-position reader of the general parameters (QV00100 and
// F649101-F649106 of TABLASS) on any rows: LoadGeneralParameters either
// loads, saying nothing, or shows "Error al leer Parámetros Generales." with
// the error number. What it loads, written back as the store writes it
// (GeneralParametersRowText, every row of its fixed width), reads back the
// same: saving the general parameters never changes what they say.
#include "FuzzCompany.h"
#include "FuzzInput.h"

#include "engine/parameters/GeneralParameters.h"

#include <cmath>
#include <cstdlib>

namespace {

const char* const kKeys[] = {"QV00100", "F649101", "F649102", "F649103", "F649104", "F649105", "F649106"};

QVariant Value(FuzzInput& input)
{
    switch (input.Byte() % 5) {
    case 0:
        return QVariant(); // NULL
    case 1:
        return input.Latin1Text();
    case 2:
        return static_cast<double>(static_cast<int32_t>(input.Number(4))) / 100;
    default:
        return 0.0;
    }
}

QString RightTrimmed(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool SameText(const QString& a, const QString& b)
{
    return RightTrimmed(a) == RightTrimmed(b);
}

bool Same(const GeneralParameters& a, const GeneralParameters& b)
{
    return a.previousYearMode == b.previousYearMode && a.accumulatedMonths == b.accumulatedMonths
           && a.presentedYear == b.presentedYear && SameText(a.employerName, b.employerName)
           && SameText(a.employerCuit, b.employerCuit) && SameText(a.taxOffice, b.taxOffice)
           && a.periodFrom == b.periodFrom && a.periodTo == b.periodTo && SameText(a.signatoryName, b.signatoryName)
           && SameText(a.signatoryRole, b.signatoryRole) && a.fiscalPeriod == b.fiscalPeriod
           && SameText(a.placeAndDate, b.placeAndDate) && a.listAllEmployees == b.listAllEmployees
           && a.payrollTableVariant == b.payrollTableVariant && a.installationCode == b.installationCode
           && SameText(a.remarks, b.remarks) && a.baseAmountF1357 == b.baseAmountF1357;
}

void CheckStatus(const NotingUserInterface& ui, int status)
{
    if (status == 0) {
        if (!ui.messages.empty())
            std::abort();
        return;
    }
    if (ui.messages.size() != 1 || ui.messages.front().icon != MessageIcon::Critical
        || !ui.messages.front().text.startsWith(
            QStringLiteral("Error al leer Parámetros Generales.\n%1 : ").arg(status)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzCompany company;
    CompanySession& session = company.session;
    FuzzInput input(data, size);

    QList<TablassRow> rows;
    QString companyKeyText;
    bool companyKeyPresent = false;
    while (!input.Empty() && rows.size() < 14) {
        const QString key = QString::fromLatin1(kKeys[input.Byte() % 7]);
        const QString text = input.Latin1Text();
        rows.append({key, text, Value(input)});
        if (key == QLatin1String("QV00100")) {
            companyKeyText = text;
            companyKeyPresent = true;
        }
    }
    company.ReplaceTablass(rows);

    session.generalParameters = GeneralParameters{};
    const int status = LoadGeneralParameters(session);
    CheckStatus(company.ui, status);
    if (status != 0)
        return 0;
    const GeneralParameters first = session.generalParameters;
    if (!std::isfinite(first.baseAmountF1357))
        std::abort();

    // Saved as the store saves them (QV00100 is the payroll system's and
    // stays as it was), then read again.
    QList<TablassRow> saved;
    if (companyKeyPresent)
        saved.append({QStringLiteral("QV00100"), companyKeyText, 0.0});
    for (int row = 1; row <= 6; ++row) {
        const QString text = GeneralParametersRowText(first, row);
        if (text.size() != (row == 6 ? 99 : 100))
            std::abort(); // every row keeps its fixed width
        saved.append({QStringLiteral("F64910%1").arg(row), text, row == 6 ? first.baseAmountF1357 : 0.0});
    }
    company.ReplaceTablass(saved);
    session.generalParameters = GeneralParameters{};
    const int again = LoadGeneralParameters(session);
    if (again != 0 || !Same(first, session.generalParameters))
        std::abort();
    return 0;
}
