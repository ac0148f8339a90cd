#pragma once

#include "engine/parameters/RunOptions.h"
#include "engine/run/PageWarnings.h"
#include "engine/run/SelectedEmployees.h"

#include <QList>

// The state of the current certificate run, from "&Aceptar" of the
// print-range dialog (or the headless run's start) until the next run: the
// options chosen, the employees selected in page order and the number of
// pages (one for a blank form, which has no employee).
class CertificateRun {
public:
    CertificateRun() = default;
    CertificateRun(const CertificateRun&) = delete;
    CertificateRun& operator=(const CertificateRun&) = delete;

    RunOptions runOptions;
    // The data warnings of a pass over many pages, while one gathers them.
    PageWarnings pageWarnings;

    int PageCount() const { return pageCount_; }
    const QList<SelectedEmployee>& Employees() const { return employees_; }
    // The employee of a page (from 1); throws AppError for a page the run
    // does not have or a blank form's page.
    const SelectedEmployee& EmployeeOfPage(int page) const;

    // A run of these employees, one page each.
    void SelectEmployees(QList<SelectedEmployee> employees);
    // The one page of a blank form.
    void SelectBlankForm();
    // No run: no page.
    void Clear();

private:
    QList<SelectedEmployee> employees_;
    int pageCount_ = 0;
};
