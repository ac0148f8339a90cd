/*
 * Turns OLE DB and ODBC connection strings into maps of upper-case keys to trimmed values, lays
 * separately held properties over them, and picks the first non-blank value among several
 * synonymous keys. It also tells whether a string names a DSN or a driver, and braces ODBC values
 * that need quoting.
 */
#include "data/ConnectionString.h"

#include <QStringList>

namespace {

// A keyword is found with or without a blank before its "=", anywhere in the
// string, as the driver manager's own look-up does.
bool ContainsKeyword(const QString& connectionString, QLatin1String keyword)
{
    // Upper-casing makes the match case-blind, so the keyword must come in upper case: "dsn =x"
    // matches "DSN" through the " =" form.
    const QString upper = connectionString.toUpper();
    const QString key(keyword);
    return upper.contains(key + QLatin1Char('=')) || upper.contains(key + QLatin1String(" ="));
}

} // namespace

QMap<QString, QString> ParseConnectionString(const QString& connectionString)
{
    QMap<QString, QString> pairs;
    const QStringList parts = connectionString.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        // Splitting at the first "=" keeps later ones in the value: "PWD=a=b" gives PWD "a=b". A
        // part without "=" is skipped.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = part.left(equals).trimmed().toUpper();
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, part.mid(equals + 1).trimmed());
    }
    return pairs;
}

QMap<QString, QString> ConnectionSettingsOf(const QString& connectionString, const QMap<QString, QString>& properties)
{
    QMap<QString, QString> settings = ParseConnectionString(connectionString);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        settings.insert(it.key().toUpper(), it.value());
    return settings;
}

QString FirstOf(const QMap<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // A missing key reads as empty, so the search falls through to the next key.
        const QString value = pairs.value(QLatin1String(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool NamesDataSource(const QString& connectionString)
{
    return ContainsKeyword(connectionString, QLatin1String("DSN"));
}

bool NamesOdbcDriver(const QString& connectionString)
{
    return ContainsKeyword(connectionString, QLatin1String("DRIVER"));
}

QString OdbcValue(const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}'))
        || value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))) {
        QString escaped = value;
        // A closing brace is doubled inside the braces: "a}b" becomes "{a}}b}".
        escaped.replace(QLatin1String("}"), QLatin1String("}}"));
        return QLatin1Char('{') + escaped + QLatin1Char('}');
    }
    return value;
}
