// What fuzz_command_line found.
#include "core/Configuration.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A data directory written as backslashes only ("\", the root of the current
// drive) lost all of them and became "." — the folder the program happened
// to be started from, whose QorvBase.ini and TABLAS.MDB were then read as
// this company's. The directory names the root; so does an empty one, which
// the start-up ends with "\" like any other.
TEST(FoundByFuzzCommandLine, DirectoryOfBackslashesOnlyIsTheRootNotTheCurrentFolder)
{
    for (const char* commandLine : {"\\ **X0001", "\\\\ **X0001", " \\\\\\ **X0001", "**X0001", "   **X0001"}) {
        const CommandLine parsed = ParseCommandLine(QLatin1String(commandLine));
        const QString native = NativeDirectory(parsed.dataDirectory);
        EXPECT_NE(native, QStringLiteral(".")) << commandLine;
#ifndef Q_OS_WIN
        EXPECT_EQ(QDir::cleanPath(native), QStringLiteral("/")) << commandLine;
        EXPECT_EQ(QDir::cleanPath(DataFilePath(parsed.dataDirectory, QStringLiteral("QorvBase.ini"))),
                  QStringLiteral("/QorvBase.ini"))
            << commandLine;
#endif
    }
}

} // namespace
