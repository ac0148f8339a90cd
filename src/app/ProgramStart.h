#pragma once

#include "core/RecentCompanies.h"

#include <QStringList>

#include <functional>
#include <optional>

class MainWindow;
class QSettings;

// Asks the clerk for a company (CompanyChooserDialog in the program); empty
// when the clerk cancelled.
using CompanyChooser = std::function<std::optional<RecentCompany>()>;

enum class StartOutcome {
    Started,   // the main window is ready
    Cancelled, // the clerk closed the company chooser: the program ends quietly
    Failed,    // the start-up failed and said why
};

// Starts the main window on the text the payroll system passes. Started with
// no argument at all (the desktop menu, a double click) the clerk chooses the
// company instead, and the program starts exactly as if the payroll system
// had passed it; a company that starts is remembered in `recent`. Any
// argument, even a malformed one, is the payroll system's text.
StartOutcome StartProgram(MainWindow& window, const QStringList& arguments, const CompanyChooser& chooseCompany,
                          QSettings& recent);

// Where the companies last chosen are kept: the program's own user
// settings (the registry on Windows, ~/.config on Linux).
QString SettingsOrganization();
QString SettingsApplication();
