#pragma once

#include <QString>
#include <QStringList>

// Where F1 looks for the help, in order: the help file registered beside
// the program (QORV.HLP), the same document as QORV.html beside it (as on
// Windows and in the build folder), then QORV.html in ../share/ganancias
// from the program's folder (where the installed package puts it, e.g.
// /usr/share/ganancias for /usr/bin).
QStringList HelpFileCandidates(const QString& registeredHelpFile);

// The first of those that exists, or empty.
QString FindHelpFile(const QString& registeredHelpFile);
