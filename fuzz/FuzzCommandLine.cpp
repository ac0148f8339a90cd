// The start-up command line on any text: ParseCommandLine, then the paths
// the start-up builds from the directory (NativeDirectory, DataFilePath).
// Without "**" the start-up error; with it, a user code of exactly ten
// characters taken after the skipped one, the trimmed text before the first
// "**" as the directory, and company files that lie in that directory.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "core/Configuration.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Wrong(const char* what, const QString& text, const QString& detail = QString())
{
    std::fprintf(stderr, "%s: command line \"%s\" %s\n", what, text.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

// The place a directory written with "\" or "/" names, in one form.
QString Place(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.RestAsText();
    const qsizetype stars = text.indexOf(QStringLiteral("**"));

    CommandLine parsed;
    try {
        parsed = ParseCommandLine(text);
    } catch (const AppError& error) {
        // "Programa inicializado incorrectamente." only without "**".
        if (stars >= 0 || error.number != ErrorNumber::InvalidProcedureCall)
            Wrong("the start-up error only without **", text);
        return 0;
    }
    if (stars < 0)
        Wrong("no start-up error without **", text);

    if (parsed.userCode.size() != 10
        || parsed.userCode != QString(text.mid(stars + 3) + QString(10, QLatin1Char(' '))).left(10))
        Wrong("the user code is the ten characters after the skipped one", text, parsed.userCode);

    const QString written = text.left(stars).trimmed();
    if (!parsed.dataDirectory.endsWith(QLatin1Char('\\'))
        || (parsed.dataDirectory != written && parsed.dataDirectory != written + QLatin1Char('\\')))
        Wrong("the data directory is the text before **, ending in \\", text, parsed.dataDirectory);

    // The directory the program opens is the one written: the same place
    // once separators are unified. An empty one is "\" once the start-up
    // ends it with a separator: the root, as the payroll system means it.
    const QString native = NativeDirectory(parsed.dataDirectory);
    if (native.isEmpty() || native.contains(QLatin1Char('\\'))
        || Place(native) != (written.isEmpty() ? QStringLiteral("/") : Place(written)))
        Wrong("the directory opened is the one written", text, native);

    // A company file is a file of that directory.
    const QString ini = DataFilePath(parsed.dataDirectory, QStringLiteral("QorvBase.ini"));
    if (Place(ini) != QDir::cleanPath(Place(native) + QStringLiteral("/QorvBase.ini")))
        Wrong("a company file lies in the data directory", text, ini);
    return 0;
}
