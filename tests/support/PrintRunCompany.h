#pragma once

#include "support/TestCompany.h"

#include <QMap>

// A small company for the runs: the parameter rows a run loads, an employer
// with CUIT 30-71234567-9 presenting 2015 and a handful of employees; the
// configuration file points the program at the same files, so that the
// headless run can start on the directory like the real program.
class PrintRunCompany : public TestCompany {
public:
    PrintRunCompany();

    // The directory as given on the command line (without the trailing "\").
    QString DirectoryArgument() const { return directory.path(); }

    // An employee with every accumulator at 0 except the given ones.
    void AddPayrollEmployee(const QString& code, const QString& name, const QMap<int, double>& values,
                            const QString& condition = QStringLiteral("0"));

    // The three employees of the window tests' runs: PEREZ, JUAN (0001) and
    // GOMEZ, ANA (0002) with tax withheld in the current year, and 0003:
    // LOPEZ, MARTA with amounts of the previous year only, or ACOSTA, LUIS
    // with the current year's.
    enum class ThirdEmployee { PreviousYearOnly, CurrentYear };
    void AddThreeEmployees(ThirdEmployee third);

    // A text of fixed positions (1-based) from the pieces placed at them.
    static QString Positions(const QMap<int, QString>& pieces);

    // F649102 with the given employer CUIT.
    void StoreEmployerCuit(const QString& cuit);

    // F649101 with the given fiscal-year mode and months.
    void StoreRunParameters(bool previousYear, int months);

private:
    int employeeCount_ = 0;
};
