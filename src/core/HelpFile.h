#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where F1 looks for the help, in order: the help file registered beside
// the program (QORV.HLP), the same document as QORV.html beside it (as on
// Windows and in the build folder), then QORV.html in ../share/ganancias
// from the program's folder (where the installed package puts it, e.g.
// /usr/share/ganancias for /usr/bin).
QStringList HelpFileCandidates(const QString& registeredHelpFile);

// The first of those that exists, or empty.
QString FindHelpFile(const QString& registeredHelpFile);

// The section of the help about a window, by the window's objectName (its
// legacy name where it has one); empty for a window without a section of
// its own.
QString HelpSectionFor(const QString& windowName);
// The windows with a section of their own.
QStringList WindowsWithHelpSections();

// What F1 opens: the help file, at the section when it is the HTML
// document (a help file of the old kind has no sections).
QUrl HelpAddress(const QString& helpFile, const QString& section);
