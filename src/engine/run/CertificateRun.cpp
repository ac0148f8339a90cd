/*
 * Keeps the page count in step with the employee list: a selection gives one page per employee, a
 * blank form one page with no employee, and Clear gives none.
 */
#include "engine/run/CertificateRun.h"

#include "core/AppError.h"

#include <utility>

const SelectedEmployee& CertificateRun::EmployeeOfPage(int page) const
{
    // A blank form's only page fails here too, because its employee list is empty.
    if (page < 1 || page > employees_.size())
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord),
                       QStringLiteral("ADODB.Field"));
    return employees_.at(page - 1);
}

void CertificateRun::SelectEmployees(QList<SelectedEmployee> employees)
{
    employees_ = std::move(employees);
    pageCount_ = int(employees_.size());
}

void CertificateRun::SelectBlankForm()
{
    employees_.clear();
    pageCount_ = 1;
}

void CertificateRun::Clear()
{
    employees_.clear();
    pageCount_ = 0;
}
