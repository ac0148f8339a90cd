#pragma once

#include <QString>
#include <QStringList>

// Name of an installed ODBC driver among the candidates, from the driver
// manager's registry of drivers; empty when none is installed.
QString InstalledOdbcDriver(const QStringList& candidates);

// The ODBC driver a SQL Server provider is reached through: the newest one
// installed, else the name the platform's own driver goes by.
QString SqlServerOdbcDriver();

// The ODBC driver that reads Access files; empty when none is installed.
QString AccessOdbcDriver();
