#pragma once

#include <QList>
#include <QString>

class CertificateRun;

// An employee of the run as its pages and their files name him: the payroll's
// code, CUIL and name, trimmed.
struct SelectedEmployee {
    QString code;
    QString cuil;
    QString name;
};

// The employee of one page of the started run (pages from 1), read off the
// run's selection, so that the layers above the engine never see the
// payroll's column names (the CUIL empty when the selection does not carry
// it). Throws AppError for a page the run does not have.
SelectedEmployee EmployeeOfPage(CertificateRun& run, int page);

// The employees of the run's pages, in page order.
QList<SelectedEmployee> EmployeesOfRun(CertificateRun& run);
