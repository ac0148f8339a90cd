// The start-up command line on any text: ParseCommandLine, then the paths
// the start-up builds from the directory (NativeDirectory, DataFilePath).
// Without "**" the start-up error; with it, a user code of exactly ten
// characters taken after the skipped one, the trimmed text before the first
// "**" as the directory, and company files that lie in that directory.
#include "FuzzInput.h"

#include "app/AppError.h"
#include "app/Configuration.h"

#include <QDir>

#include <cstdlib>

namespace {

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
            std::abort();
        return 0;
    }
    if (stars < 0)
        std::abort();

    if (parsed.userCode.size() != 10)
        std::abort();
    if (parsed.userCode != (text.mid(stars + 3) + QString(10, QLatin1Char(' '))).left(10))
        std::abort();

    const QString written = text.left(stars).trimmed();
    if (!parsed.dataDirectory.endsWith(QLatin1Char('\\')))
        std::abort();
    if (parsed.dataDirectory != written && parsed.dataDirectory != written + QLatin1Char('\\'))
        std::abort();

    // The directory the program opens is the one written: the same place
    // once separators are unified, the current folder only for an empty one.
    const QString native = NativeDirectory(parsed.dataDirectory);
    if (native.isEmpty() || native.contains(QLatin1Char('\\')))
        std::abort();
    if (Place(native) != (written.isEmpty() ? QStringLiteral(".") : Place(written)))
        std::abort();

    // A company file is a file of that directory.
    const QString ini = DataFilePath(parsed.dataDirectory, QStringLiteral("QorvBase.ini"));
    if (Place(ini) != QDir::cleanPath(Place(native) + QStringLiteral("/QorvBase.ini")))
        std::abort();
    return 0;
}
