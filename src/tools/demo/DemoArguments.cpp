/*
 * Turns the command line of ganancias-demo into a DemoArguments. The shared reader splits the line
 * into options, positionals and malformed items, and each item is applied to the options in the
 * order written. The first help request or error ends the reading. After the loop the directory
 * and the exclusive choice of server are checked, and the command becomes Run only when both pass.
 */
#include "tools/demo/DemoCompany.h"

#include "core/ToolArguments.h"

namespace {

using Kind = ToolArgument::Kind;

// The options of ganancias-demo, in the order of this list.
enum DemoOption : qsizetype { kHelp, kEmployees, kPostgreSql, kMariaDb, kReplace };

// The reader's argument.option is compared with DemoOption values, so this list must keep the
// enum's order; it is built once for the process.
const QList<QCommandLineOption>& DemoParserOptions()
{
    static const QList<QCommandLineOption> options = {
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ayuda")}),
        QCommandLineOption(QStringLiteral("empleados"), QString(), QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("postgresql"), QString(), QStringLiteral("CONEXION")),
        QCommandLineOption(QStringLiteral("mariadb"), QString(), QStringLiteral("CONEXION")),
        QCommandLineOption(QStringLiteral("reemplazar")),
    };
    return options;
}

// -h, --help, --ayuda, or "/?" as Windows programs take it.
bool IsHelp(const ToolArgument& argument)
{
    return (argument.kind == Kind::Option && argument.option == kHelp)
           || (argument.kind == Kind::Positional && argument.value == QLatin1String("/?"));
}

bool ReadEmployeeCount(const QString& value, DemoOptions& options, QString& error)
{
    bool ok = false;
    // Blanks around the number are accepted; "0", "-3", "abc" or a count above kDemoMaxEmployees
    // is refused, and the message quotes the value as written.
    const int count = value.trimmed().toInt(&ok);
    if (!ok || count < 1 || count > kDemoMaxEmployees) {
        error = QStringLiteral("La cantidad de empleados debe ser un número entre 1 y %1: %2")
                    .arg(kDemoMaxEmployees)
                    .arg(value);
        return false;
    }
    options.employeeCount = count;
    return true;
}

bool ReadOption(const ToolArgument& argument, DemoOptions& options, QString& error)
{
    // kHelp has no case here because ParseDemoArguments returns Help before ReadArgument sees that
    // option.
    switch (argument.option) {
    case kEmployees:
        return ReadEmployeeCount(argument.value, options, error);
    case kPostgreSql: {
        PostgreSqlTarget target;
        // target is local, so a connection text that fails any check leaves options untouched.
        if (!ParsePostgreSqlConnInfo(argument.value, target, error))
            return false;
        options.postgreSql = target;
        return true;
    }
    case kMariaDb: {
        MariaDbTarget target;
        if (!ParseMariaDbConnInfo(argument.value, target, error))
            return false;
        options.mariaDb = target;
        return true;
    }
    case kReplace:
        options.replace = true;
        return true;
    }
    return true;
}

bool ReadDirectory(const QString& argument, DemoOptions& options, QString& error)
{
    // Only one positional is taken; a second one fails, and the message names both the extra value
    // and the directory already kept.
    if (!options.directory.isEmpty()) {
        error = QStringLiteral("Sobra el argumento: %1 (el directorio ya es %2).").arg(argument, options.directory);
        return false;
    }
    options.directory = argument;
    return true;
}

// False with the reason when the argument is wrong.
bool ReadArgument(const ToolArgument& argument, DemoOptions& options, QString& error)
{
    switch (argument.kind) {
    case Kind::Option:
        return ReadOption(argument, options, error);
    case Kind::Positional:
        return ReadDirectory(argument.value, options, error);
    case Kind::MissingValue:
        error = QStringLiteral("Falta el valor de la opción %1.").arg(argument.written);
        return false;
    case Kind::UnknownOption:
    case Kind::UnexpectedValue:
        error = QStringLiteral("Opción desconocida: %1").arg(argument.argument);
        return false;
    }
    return false;
}

} // namespace

DemoArguments ParseDemoArguments(const QStringList& arguments)
{
    DemoArguments result; // Invalid until the whole line is read
    for (const ToolArgument& argument : ReadToolArguments(DemoParserOptions(), arguments)) {
        // Help wins over any error that comes after it on the line, but an error written before it
        // is reported instead.
        if (IsHelp(argument)) {
            result.command = DemoCommand::Help;
            return result;
        }
        QString error;
        if (!ReadArgument(argument, result.options, error)) {
            result.error = error;
            return result;
        }
    }
    // A directory of blanks counts as missing; the two server options are refused together only
    // here, so their order on the line makes no difference.
    if (result.options.directory.trimmed().isEmpty())
        result.error = QStringLiteral("Falta el directorio de la empresa.");
    else if (result.options.postgreSql && result.options.mariaDb)
        result.error = QStringLiteral("Las opciones --postgresql y --mariadb no se pueden usar juntas.");
    else
        result.command = DemoCommand::Run;
    return result;
}
