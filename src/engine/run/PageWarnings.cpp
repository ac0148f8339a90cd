/*
 * Gathers the data warnings of a run that produces many pages and reports them once, at its end.
 * Note turns a liquidation's family-charges disagreement and negative source amounts into texts,
 * kept in one entry per page. GatheredWarningsScope counts its nesting in the run's PageWarnings:
 * the outermost scope empties the list on entry and, on exit, writes the lines to the log and
 * shows them through the UI. It shows nothing when an exception is unwinding, and reports nothing
 * when a WhenFinished scope never had Finished called. The text functions give the wording that
 * both the log and the window use.
 */
#include "engine/run/PageWarnings.h"

#include "data/ErrorLog.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"

#include <algorithm>

void PageWarnings::Note(int page, const EmployeeLiquidation& liquidation)
{
    QStringList texts;
    if (liquidation.familyChargesDisagree)
        texts << FamilyChargesWarningText();
    if (!liquidation.negativeSources.isEmpty())
        texts << NegativeAmountsWarningText(liquidation.negativeSources);
    // A page with nothing to warn about gets no entry, so the report lists only the affected
    // employees.
    if (texts.isEmpty())
        return;
    // Looked up by page, so a page produced again (a second copy, a reprint) adds to its existing
    // entry instead of making a second line.
    auto known = std::find_if(warnings_.begin(), warnings_.end(),
                              [&](const PageWarning& warning) { return warning.page == page; });
    if (known == warnings_.end()) {
        warnings_.push_back({page, liquidation.employeeCode.trimmed(), liquidation.employeeName, {}});
        // push_back may reallocate the vector, so the iterator is taken again from the new end.
        known = warnings_.end() - 1;
    }
    for (const QString& text : std::as_const(texts)) {
        // Texts already present are skipped, so each warning appears once per employee.
        if (!known->texts.contains(text))
            known->texts << text;
    }
}

std::vector<PageWarning> PageWarnings::Gathered() const
{
    // Sorted on a copy, so the stored list keeps the order of arrival: pages noted as 5 and then 2
    // come back as 2, 5.
    std::vector<PageWarning> sorted = warnings_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PageWarning& a, const PageWarning& b) { return a.page < b.page; });
    return sorted;
}

GatheredWarningsScope::GatheredWarningsScope(CompanySession& company, CertificateRun& run, Ending ending)
    : company_(company), run_(run), ending_(ending)
{
    // Only the outermost scope starts from an empty list; an inner scope adds to what the outer
    // one has gathered.
    if (run_.pageWarnings.depth_++ == 0)
        run_.pageWarnings.warnings_.clear();
}

GatheredWarningsScope::~GatheredWarningsScope()
{
    PageWarnings& warnings = run_.pageWarnings;
    // Inner scopes leave the reporting to the outermost one.
    if (--warnings.depth_ > 0)
        return;
    const std::vector<PageWarning> gathered = warnings.Gathered();
    // Emptied before anything is written, so a failed log still leaves no stale warnings for the
    // next run.
    warnings.warnings_.clear();
    if (gathered.empty() || (ending_ == Ending::WhenFinished && !finished_))
        return;
    const QStringList lines = GatheredWarningLines(gathered);
    try {
        ErrorLog(company_).LogWarnings(GatheredWarningsTitle(), lines);
        // A count of uncaught exceptions above the one taken at construction means the scope is
        // being left by an exception; only the log gets the lines then.
        if (std::uncaught_exceptions() == exceptionsAtStart_)
            company_.ui.ShowGatheredWarnings(GatheredWarningsTitle(), lines);
    } catch (...) {
        // A destructor lets nothing out; the log writes what it cannot
        // store to the standard error.
    }
}

QString GatheredWarningsTitle()
{
    return QStringLiteral("Avisos sobre los datos de los empleados");
}

QString FamilyChargesWarningText()
{
    return QStringLiteral("La suma de 'No Corresponde Carga Cónyuge', 'No Corresponde Carga Hijos' y 'No Corresponde "
                          "Carga Otros' de los datos complementarios no es igual al valor informado por el Sistema de "
                          "Nomivel; se usaron los valores ingresados.");
}

QString NegativeAmountsWarningText(const QStringList& namedAmounts)
{
    return QStringLiteral("Importes negativos en la base de datos: %1.").arg(namedAmounts.join(QStringLiteral(", ")));
}

QStringList GatheredWarningLines(const std::vector<PageWarning>& warnings)
{
    QStringList lines;
    for (const PageWarning& warning : warnings)
        lines << warning.employeeCode + QStringLiteral(" : ") + warning.employeeName + QStringLiteral(" – ")
                     + warning.texts.join(QLatin1Char(' '));
    return lines;
}
