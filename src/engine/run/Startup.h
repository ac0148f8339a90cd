#pragma once

#include <QString>

class CompanySession;

// The window-independent steps of the start-up, in order: regional
// separators, display settings, command line, [SUELDOS] of QorvBase.ini, the
// payroll and tables connections, the general parameters and the company
// name. Throws AppError on a failure that ends the start-up; a failed read
// of a database ends the program through the seam (ProgramEnded).
void RunStartup(CompanySession& company, const QString& commandLine);

// The text of the start-up failure box.
QString StartupFailureText(qint32 number, const QString& description);
