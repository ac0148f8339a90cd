#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

class CertificateRun;
class CompanySession;
struct EmployeeLiquidation;

// What the data of one employee's page warn about: the family-charges
// amounts that do not add up to the payroll's, the negative source amounts.
struct PageWarning {
    int page = 0;
    QString employeeCode;
    QString employeeName;
    QStringList texts; // each once, in the order met
};

// The data warnings of the pages a run produces while it goes through many
// employees at once (the F.1357 file, printing, the PDF exports): one box per
// page would stop the run at every affected employee, so they are gathered
// and shown together at its end. A page produced outside such a run (the
// preview of one page) shows its own box.
class PageWarnings {
public:
    bool Gathering() const { return depth_ > 0; }
    // Notes what the liquidation of `page` warns about, once per employee
    // however often the page is produced.
    void Note(int page, const EmployeeLiquidation& liquidation);
    // In page order.
    std::vector<PageWarning> Gathered() const;

private:
    friend class GatheredWarningsScope;
    int depth_ = 0;
    std::vector<PageWarning> warnings_;
};

// Gathers the run's page warnings for as long as it lives. Scopes nest (the
// F.1357 pass inside a whole headless run); when the outermost one ends the
// gathered lines are written to Qorv.log and shown through the seam
// (UserInterface::ShowGatheredWarnings). Left through an exception, only the
// log gets them: the failure is what the user is shown then.
class GatheredWarningsScope {
public:
    // Report: whichever way the scope is left but through an exception.
    // WhenFinished: only after Finished(); a run that writes its outputs
    // together (ganancias-lote) leaves the company's files, Qorv.log
    // included, as they were when it fails.
    enum class Ending { Report, WhenFinished };
    GatheredWarningsScope(CompanySession& company, CertificateRun& run, Ending ending = Ending::Report);
    ~GatheredWarningsScope();
    GatheredWarningsScope(const GatheredWarningsScope&) = delete;
    GatheredWarningsScope& operator=(const GatheredWarningsScope&) = delete;

    // The run ended well: the list is reported when the scope ends.
    void Finished() { finished_ = true; }

private:
    CompanySession& company_;
    CertificateRun& run_;
    Ending ending_;
    bool finished_ = false;
    int exceptionsAtStart_ = std::uncaught_exceptions();
};

// The words of the gathered warnings, the same in the windows, in
// ganancias-lote and in Qorv.log.
QString GatheredWarningsTitle();
QString FamilyChargesWarningText();
QString NegativeAmountsWarningText(const QStringList& namedAmounts);
// One line per employee: "code : name – what".
QStringList GatheredWarningLines(const std::vector<PageWarning>& warnings);
