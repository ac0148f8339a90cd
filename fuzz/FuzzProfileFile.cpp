// The profile-file reader on any file: ReadIniValue for the keys the program
// reads, and the whole [SUELDOS] reading of the start-up, which decodes the
// stored passwords and the cursor number.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "core/Configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir directory;
    if (!directory.isValid())
        std::abort();
    const QString path = directory.filePath(QStringLiteral("QorvBase.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    for (const char* key : {"PWD", "ARCHIVO", "SERVER", "CURSOR", "BASE"}) {
        const QString value = ReadIniValue(QStringLiteral("SUELDOS"), QLatin1String(key), path);
        if (value.size() > 254 || value != value.trimmed())
            std::abort();
    }
    ReadIniValue(QStringLiteral("VARIOS"), QStringLiteral("UnidadMedida"), path);
    LoadDisplaySettings(path);
    try {
        const PayrollSettings settings = ReadPayrollSettings(directory.path() + QLatin1Char('\\'));
        if (settings.dialect.cursorLocation != 2 && settings.dialect.cursorLocation != 3)
            std::abort();
    } catch (const AppError&) {
        // A stored password that does not decode: a start-up failure.
    }
    return 0;
}
