#pragma once

#include <QString>

// The program's version as the error log and the "Acerca de" box show it.
struct ProgramVersion {
    int major = 6;
    int minor = 0;
    int revision = 4;
    QString Text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }
};
