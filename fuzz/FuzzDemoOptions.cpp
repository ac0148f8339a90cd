// The command line of ganancias-demo and its connection texts on any input:
// ParseDemoArguments (arguments separated by NUL), ParsePostgreSqlConnInfo
// and ParseMariaDbConnInfo. A refusal says why; what is accepted keeps the
// rules of the options, goes into QorvBase.ini lines that read back the same
// (no line break, no blank the reader would trim, at most 254 characters, a
// password the stored encoding holds), and, written back as a connection
// text, reads the same again.
#include "FuzzInput.h"

#include "core/Configuration.h"
#include "tools/demo/DemoCompany.h"

#include <cstdlib>

namespace {

// A value as a QorvBase.ini line keeps it: ReadIniValue trims and cuts at
// 254 characters, and a line break would start another key.
bool SurvivesIniLine(const QString& value)
{
    if (value.size() > 254 || value != value.trimmed())
        return false;
    for (QChar c : value) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

bool StorablePassword(const QString& password)
{
    for (QChar c : password) {
        if (UnicodeToWindows1252(c) < 0)
            return false;
    }
    // Six digits a character, within the 254 characters of the line.
    return password.size() * 6 <= 254 && DecodeStoredPassword(EncodeStoredPassword(password)) == password;
}

QString Quoted(const QString& value)
{
    QString text = QStringLiteral("'");
    for (QChar c : value) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        text += c;
    }
    return text + QLatin1Char('\'');
}

QString Pair(const char* key, const QString& value)
{
    return QLatin1String(key) + QLatin1Char('=') + Quoted(value) + QLatin1Char(' ');
}

QString ConnInfoOf(const PostgreSqlTarget& t)
{
    QString text = Pair("host", t.host) + Pair("dbname", t.database);
    if (!t.port.isEmpty())
        text += Pair("port", t.port);
    if (!t.user.isEmpty())
        text += Pair("user", t.user);
    if (t.passwordGiven)
        text += Pair("password", t.password);
    return text;
}

QString ConnInfoOf(const MariaDbTarget& t)
{
    QString text = Pair("dbname", t.database);
    text += t.socket.isEmpty() ? Pair("host", t.host) : Pair("socket", t.socket);
    if (!t.port.isEmpty())
        text += Pair("port", t.port);
    if (!t.user.isEmpty())
        text += Pair("user", t.user);
    if (t.passwordGiven)
        text += Pair("password", t.password);
    return text;
}

bool Same(const PostgreSqlTarget& a, const PostgreSqlTarget& b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password
           && a.database == b.database && a.passwordGiven == b.passwordGiven;
}

bool Same(const MariaDbTarget& a, const MariaDbTarget& b)
{
    return a.host == b.host && a.port == b.port && a.socket == b.socket && a.user == b.user && a.password == b.password
           && a.database == b.database && a.passwordGiven == b.passwordGiven;
}

bool ValidPort(const QString& port)
{
    if (port.isEmpty())
        return true;
    bool ok = false;
    const int number = port.toInt(&ok);
    return ok && number >= 1 && number <= 65535;
}

void CheckPostgreSql(const PostgreSqlTarget& target)
{
    if (target.host.isEmpty() || target.database.isEmpty() || !ValidPort(target.port))
        std::abort();
    // The line holds "host:port", or the host alone when no port is given.
    const QString server = target.port.isEmpty() ? target.host : target.host + QLatin1Char(':') + target.port;
    for (const QString& value : {server, target.database, target.user})
        if (!SurvivesIniLine(value))
            std::abort();
    if (target.passwordGiven && !StorablePassword(target.password))
        std::abort();
    PostgreSqlTarget again;
    QString error;
    if (!ParsePostgreSqlConnInfo(ConnInfoOf(target), again, error) || !Same(target, again))
        std::abort();
}

void CheckMariaDb(const MariaDbTarget& target)
{
    if (target.database.isEmpty() || target.host.isEmpty() == target.socket.isEmpty() || !ValidPort(target.port))
        std::abort();
    if (!target.socket.isEmpty() && (!target.socket.startsWith(QLatin1Char('/')) || !target.port.isEmpty()))
        std::abort();
    for (const QString& value : {target.ServerText(), target.database, target.user})
        if (!SurvivesIniLine(value))
            std::abort();
    if (target.passwordGiven && !StorablePassword(target.password))
        std::abort();
    MariaDbTarget again;
    QString error;
    if (!ParseMariaDbConnInfo(ConnInfoOf(target), again, error) || !Same(target, again))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t which = input.Byte() % 3;
    const QString text = input.RestAsText();
    QString error;

    if (which == 0) {
        const DemoArguments parsed = ParseDemoArguments(text.isEmpty() ? QStringList() : text.split(QChar(u'\0')));
        if (parsed.command == DemoCommand::Invalid) {
            if (parsed.error.trimmed().isEmpty())
                std::abort();
            return 0;
        }
        if (parsed.command == DemoCommand::Help)
            return 0;
        const DemoOptions& options = parsed.options;
        if (options.directory.trimmed().isEmpty() || options.employeeCount < 1
            || options.employeeCount > kDemoMaxEmployees || (options.postgreSql && options.mariaDb))
            std::abort();
        if (options.postgreSql)
            CheckPostgreSql(*options.postgreSql);
        if (options.mariaDb)
            CheckMariaDb(*options.mariaDb);
    } else if (which == 1) {
        PostgreSqlTarget target;
        if (!ParsePostgreSqlConnInfo(text, target, error)) {
            if (error.trimmed().isEmpty())
                std::abort();
            return 0;
        }
        CheckPostgreSql(target);
    } else {
        MariaDbTarget target;
        if (!ParseMariaDbConnInfo(text, target, error)) {
            if (error.trimmed().isEmpty())
                std::abort();
            return 0;
        }
        CheckMariaDb(target);
    }
    return 0;
}
