/*
 * Maps the run-time error numbers declared in the header to the Spanish texts a report shows, and
 * builds file errors from them. FileError takes its leading text from RuntimeErrorDescription. Any
 * number without a case here, including the three negative database codes, therefore reads as the
 * generic application error.
 */
#include "core/AppError.h"

#include <QDir>

QString RuntimeErrorDescription(qint32 number)
{
    // Unknown numbers fall to the default text instead of failing, so a constant added to
    // ErrorNumber shows the generic description until it gets its own case.
    switch (number) {
    case ErrorNumber::InvalidProcedureCall:
        return QStringLiteral("Llamada a procedimiento o argumento no válidos");
    case ErrorNumber::Overflow:
        return QStringLiteral("Desbordamiento");
    case ErrorNumber::FileAlreadyOpen:
        return QStringLiteral("El archivo ya está abierto");
    case ErrorNumber::DuplicateKey:
        return QStringLiteral("Valores duplicados en la clave");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("No coinciden los tipos");
    case ErrorNumber::BadFileName:
        return QStringLiteral("Nombre o número de archivo incorrecto");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("No se ha encontrado el archivo");
    case ErrorNumber::DeviceIoError:
        return QStringLiteral("Error de E/S de dispositivo");
    case ErrorNumber::DiskFull:
        return QStringLiteral("Disco lleno");
    case ErrorNumber::PermissionDenied:
        return QStringLiteral("Permiso denegado");
    case ErrorNumber::PathNotFound:
        return QStringLiteral("No se ha encontrado la ruta de acceso");
    case ErrorNumber::InvalidUseOfNull:
        return QStringLiteral("Uso no válido de Null");
    case ErrorNumber::NoCurrentRecord:
        return QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación solicitada "
                              "requiere un registro actual.");
    case ErrorNumber::ItemNotFound:
        return QStringLiteral("No se encontró el elemento en la colección que corresponde con el nombre o el "
                              "ordinal solicitado.");
    default:
        return QStringLiteral("Error de la aplicación");
    }
}

AppError FileError(qint32 number, const QString& path, const QString& cause)
{
    // For example, FileNotFound with "C:/DATOS/X.INI" on Windows gives "No se ha encontrado el
    // archivo: C:\DATOS\X.INI". The separators change only on Windows.
    QString text = QStringLiteral("%1: %2").arg(RuntimeErrorDescription(number), QDir::toNativeSeparators(path));
    // An empty cause adds nothing, not a pair of empty parentheses.
    if (!cause.isEmpty())
        text += QStringLiteral(" (") + cause + QStringLiteral(")");
    return AppError(number, text);
}
