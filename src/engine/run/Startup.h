#pragma once

#include <QString>

class CompanySession;

// The company a start-up opens and the user who opens it.
struct StartupCompany {
    // The company's data directory (QorvBase.ini, TABLAS.MDB); taken trimmed
    // and with a trailing "\", as the payroll system writes it.
    QString dataDirectory;
    // The user's code, as Qorv.log records it; taken as its first 10
    // characters, filled with spaces.
    QString userCode;
};

// The window-independent steps of the start-up, in order: regional
// separators, display settings, the company and user, [SUELDOS] of
// QorvBase.ini, the payroll and tables connections, the general parameters
// and the company name. Throws AppError on a failure that ends the start-up;
// a failed read of a database ends the program through the seam
// (ProgramEnded).
void RunStartup(CompanySession& company, const StartupCompany& startupCompany);

// The same start-up from the text the payroll system passes the desktop
// program ("C:\DATOS\EMPRESA1 **X0001", see ParseCommandLine); throws
// AppError when the text has no "**".
void RunStartup(CompanySession& company, const QString& commandLine);

// The text of the start-up failure box.
QString StartupFailureText(qint32 number, const QString& description);
