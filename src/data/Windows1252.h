#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page the payroll programs of this family write their files
// in. Characters it cannot hold become "?".
QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
