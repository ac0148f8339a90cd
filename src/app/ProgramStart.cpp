/*
 * Decides how the program starts: from the arguments the payroll system passes, or from a company
 * the clerk chooses. It also names the settings location where chosen companies are kept.
 */
#include "app/ProgramStart.h"

#include "core/Configuration.h"
#include "ui/MainWindow.h"

#include <QSettings>

StartOutcome StartProgram(MainWindow& window, const QStringList& arguments, const CompanyChooser& chooseCompany,
                          QSettings& recent)
{
    // All arguments are joined with spaces into one command line and used as given; no chooser is
    // shown and nothing is remembered.
    if (!arguments.isEmpty())
        return window.Start(arguments.join(QLatin1Char(' '))) ? StartOutcome::Started : StartOutcome::Failed;

    // Having no chooser at all counts as a cancel.
    const std::optional<RecentCompany> company = chooseCompany ? chooseCompany() : std::nullopt;
    if (!company)
        return StartOutcome::Cancelled;
    if (!window.Start(BuildCommandLine(company->dataDirectory, company->userCode)))
        return StartOutcome::Failed;
    // Only a company whose start succeeded is remembered.
    RememberCompany(recent, *company);
    return StartOutcome::Started;
}

QString SettingsOrganization()
{
    return QStringLiteral("Tarkenby Software");
}

QString SettingsApplication()
{
    return QStringLiteral("Formulario de Ganancias");
}
