#include "engine/run/SelectedEmployees.h"

#include "data/ResultSet.h"

QList<SelectedEmployee> SelectedEmployeesOf(const ResultSet& selection)
{
    // A page's caption needs only the code and the name: a selection that
    // does not carry the CUIL still names its employees.
    const bool hasCuil = selection.Columns().contains(QStringLiteral("NROCUIL"), Qt::CaseInsensitive);
    QList<SelectedEmployee> employees;
    employees.reserve(selection.RecordCount());
    for (const ResultRow& row : selection.Rows()) {
        employees.append({row.Text(QStringLiteral("EMPLEADO")).trimmed(),
                          hasCuil ? row.Text(QStringLiteral("NROCUIL")).trimmed() : QString(),
                          row.Text(QStringLiteral("NOMBRE")).trimmed(), row});
    }
    return employees;
}
