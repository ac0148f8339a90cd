#include "core/ToolArguments.h"

#include <QCommandLineParser>
#include <QHash>

namespace {

using Kind = ToolArgument::Kind;

// The option part of an argument as the tools name it in their messages:
// "--json" of "--json=x"; any other argument whole.
QString WrittenOption(const QString& argument)
{
    return argument.startsWith(QLatin1String("--")) ? argument.section(QLatin1Char('='), 0, 0) : argument;
}

// A one-letter option is written "-h", a longer one "--name".
// QCommandLineParser also reads "--h", "-hh" and "-h=x".
bool WrittenAsItsName(const QString& written, const QString& name)
{
    return written == (name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name;
}

class ArgumentReader {
public:
    explicit ArgumentReader(const QList<QCommandLineOption>& options) : options_(options)
    {
        parser_.addOptions(options);
        for (qsizetype index = 0; index < options.size(); ++index) {
            for (const QString& name : options.at(index).names())
                optionByName_.insert(name, index);
        }
    }

    // The argument at index; an option's value taken from the next
    // argument moves index past it.
    ToolArgument Read(const QStringList& arguments, qsizetype& index)
    {
        ToolArgument read;
        read.argument = arguments.at(index);
        read.written = WrittenOption(read.argument);
        // QCommandLineParser takes "--" as the end of the options; these
        // tools never did, and a directory after it could pass for one.
        if (read.argument == QLatin1String("--")) {
            read.kind = Kind::UnknownOption;
            return read;
        }
        const bool parsed = parser_.parse({QString(), read.argument});
        if (!parser_.positionalArguments().isEmpty()) {
            read.value = read.argument;
            return read;
        }
        const QStringList found = parser_.optionNames();
        if (!parser_.unknownOptionNames().isEmpty() || found.isEmpty()
            || !WrittenAsItsName(read.written, found.constFirst())) {
            read.kind = Kind::UnknownOption;
            return read;
        }
        read.option = optionByName_.value(found.constFirst());
        const bool takesValue = !options_.at(read.option).valueName().isEmpty();
        if (parsed) {
            read.kind = Kind::Option;
            if (takesValue)
                read.value = parser_.value(found.constFirst());
        } else if (!takesValue) {
            read.kind = Kind::UnexpectedValue;
        } else if (index + 1 < arguments.size()) {
            read.kind = Kind::Option;
            read.value = arguments.at(++index);
        } else {
            read.kind = Kind::MissingValue;
        }
        return read;
    }

private:
    const QList<QCommandLineOption>& options_;
    QCommandLineParser parser_;
    QHash<QString, qsizetype> optionByName_;
};

} // namespace

QList<ToolArgument> ReadToolArguments(const QList<QCommandLineOption>& options, const QStringList& arguments)
{
    ArgumentReader reader(options);
    QList<ToolArgument> read;
    for (qsizetype index = 0; index < arguments.size(); ++index)
        read.append(reader.Read(arguments, index));
    return read;
}
