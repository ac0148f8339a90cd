#pragma once

#include <QMap>
#include <QString>

#include <initializer_list>

// The key=value pairs of an OLE DB or ODBC connection string, keys in upper
// case; the first of a repeated key holds.
QMap<QString, QString> ParseConnectionString(const QString& connectionString);

// The pairs of the connection string with the properties set apart laid
// over them, as the provider sees them.
QMap<QString, QString> ConnectionSettingsOf(const QString& connectionString, const QMap<QString, QString>& properties);

// The first of the keys (upper case) with a value that is not blank, trimmed;
// empty when none has one.
QString FirstOf(const QMap<QString, QString>& pairs, std::initializer_list<const char*> keys);

// True when the connection string names an ODBC data source ("DSN=").
bool NamesDataSource(const QString& connectionString);

// True when the connection string names an ODBC driver ("DRIVER=").
bool NamesOdbcDriver(const QString& connectionString);

// An ODBC attribute value; braces keep ";" and "=" inside it.
QString OdbcValue(const QString& value);
