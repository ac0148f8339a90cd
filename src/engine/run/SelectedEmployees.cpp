#include "engine/run/SelectedEmployees.h"

#include "engine/run/CertificateRun.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kCode = QStringLiteral("EMPLEADO");
const QString kCuil = QStringLiteral("NROCUIL");
const QString kName = QStringLiteral("NOMBRE");

} // namespace

SelectedEmployee EmployeeOfPage(CertificateRun& run, int page)
{
    ResultSet& selection = run.employeeSelection;
    selection.MoveTo(page);
    // A page's caption needs only the code and the name: a selection that
    // does not carry the CUIL still names its employees.
    const bool hasCuil = selection.Columns().contains(kCuil, Qt::CaseInsensitive);
    return {selection.Text(kCode).trimmed(), hasCuil ? selection.Text(kCuil).trimmed() : QString(),
            selection.Text(kName).trimmed()};
}

QList<SelectedEmployee> EmployeesOfRun(CertificateRun& run)
{
    const ResultSet& selection = run.employeeSelection;
    const QStringList codes = selection.ColumnTexts(kCode);
    const QStringList cuils = selection.ColumnTexts(kCuil);
    const QStringList names = selection.ColumnTexts(kName);
    const int count = std::min<int>(run.pageCount, int(codes.size()));
    QList<SelectedEmployee> employees;
    employees.reserve(count);
    for (int i = 0; i < count; ++i)
        employees.append({codes[i].trimmed(), cuils[i].trimmed(), names[i].trimmed()});
    return employees;
}
