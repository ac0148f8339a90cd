#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// One argument of ganancias-lote's or ganancias-demo's command line, as
// QCommandLineParser reads it.
struct ToolArgument {
    enum class Kind {
        Option,          // a known option, with its value when it takes one
        Positional,      // not an option: value holds it
        UnknownOption,   // no option of the tool, or not written as one
        MissingValue,    // an option that takes a value, with nothing after it
        UnexpectedValue, // "--option=value" for an option that takes none
    };
    Kind kind = Kind::Positional;
    qsizetype option = -1; // index in the tool's options (Option, MissingValue, UnexpectedValue)
    QString argument;      // the argument as given
    QString written;       // the option as written: "--json" of "--json=x"; other arguments whole
    QString value;         // the option's value; the positional argument itself
};

// Reads the arguments (without the program name) one by one in the order
// given, so that a tool stops at the first fault and names it. A one-letter
// option is written "-h", a longer one "--name" or "--name=value"; an
// option that takes a value and has no "=value" takes the next argument,
// whatever it looks like, as QCommandLineParser does. Anything else that
// starts with "-", "--" among them, is an unknown option; "-" alone is a
// positional argument. Nothing is printed and nothing ends the program: the
// tool says what is wrong in its own words.
QList<ToolArgument> ReadToolArguments(const QList<QCommandLineOption>& options, const QStringList& arguments);
