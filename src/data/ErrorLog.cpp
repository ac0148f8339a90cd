#include "data/ErrorLog.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/UserIdentity.h"
#include "data/Connection.h"
#include "data/DataSession.h"
#include "data/DatabaseConnection.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// A value as one piece of a log line. A line break or other control
// character inside a value (an employee code with CR LF, a driver message of
// several lines) would start a line of its own that reads like an entry;
// each is written as \xHH instead (\u2028 and \u2029 for the Unicode line
// and paragraph separators). Everything else stays byte for byte.
QString LogValue(const QString& value)
{
    auto isControl = [](char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029; };
    if (std::none_of(value.cbegin(), value.cend(), [&](QChar c) { return isControl(c.unicode()); }))
        return value;
    QString escaped;
    escaped.reserve(value.size() + 16);
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (!isControl(u))
            escaped += c;
        else if (u > 0xFF)
            escaped += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return escaped;
}

// Why the log could not be written, in the program's words (Qt describes
// the system's error in English).
QString FailureCause(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return RuntimeErrorDescription(ErrorNumber::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS:
        return RuntimeErrorDescription(ErrorNumber::PermissionDenied);
    case ENOENT:
    case ENOTDIR:
        return RuntimeErrorDescription(ErrorNumber::PathNotFound);
    case EISDIR:
        return QStringLiteral("es una carpeta");
    default:
        return RuntimeErrorDescription(ErrorNumber::DeviceIoError);
    }
}

} // namespace

ErrorLog::ErrorLog(DataSession& session)
    : session_(session), path_(DataFilePath(session.dataDirectory, QStringLiteral("Qorv.log")))
{}

ErrorLog::~ErrorLog() = default;

QString ErrorLog::EntryHeader() const
{
    const QDateTime now = session_.clock.Now();
    return session_.version.Text() + QLatin1Char(' ') + now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
           + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Usuario: ")
           + LogValue(session_.userCode.left(8)) + QStringLiteral(" PC Name: ") + LogValue(ComputerName())
           + QStringLiteral(" Usuario de red: ") + LogValue(NetworkUserName()) + kLineEnd;
}

void ErrorLog::LogDatabaseError(qint32 number, const QString& description, const QString& operation, const QString& sql,
                                const QString& source, const QString& sqlState, const QString& nativeError, int retries)
{
    QString entry = EntryHeader();
    entry += QStringLiteral("       Operacion: ") + LogValue(operation) + QStringLiteral(" Error Nro.:")
             + NumericPrintItem(number) + QStringLiteral(" Descripcion: ") + LogValue(description) + kLineEnd;
    entry += QStringLiteral("       Origen: ") + LogValue(source) + QStringLiteral("  Estado de SQL: ")
             + LogValue(sqlState) + QStringLiteral("   Error nativo: ") + LogValue(nativeError)
             + QStringLiteral("   Reintentos: ") + NumericPrintItem(retries) + kLineEnd;
    if (!sql.trimmed().isEmpty())
        entry += QStringLiteral("       SQL: ") + LogValue(sql) + kLineEnd;
    Append(entry);
}

void ErrorLog::LogWarnings(const QString& title, const QStringList& lines)
{
    QString entry = EntryHeader() + QStringLiteral("       Aviso: ") + LogValue(title) + kLineEnd;
    for (const QString& line : lines)
        entry += QStringLiteral("       ") + LogValue(line) + kLineEnd;
    Append(entry + kLineEnd);
}

void ErrorLog::WriteEmptyLine()
{
    Append(kLineEnd);
}

void ErrorLog::Append(const QString& text)
{
    // Each piece is written through at once: the program may end right after
    // the report, and an entry must not wait in memory for that.
    pending_ = EncodeWindows1252(text);
    QFile file(path_);
    QString failure;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failure = FailureCause(errno);
    } else {
        if (file.write(pending_) != pending_.size() || !file.flush())
            failure = FailureCause(errno);
        file.close();
    }
    if (failure.isEmpty()) {
        pending_.clear();
        return;
    }
    // The log is a convenience for the support staff; the user still gets the
    // message box. Whatever could not be written goes to the standard error so
    // that nothing is lost.
    if (!failureReported_) {
        const QByteArray notice =
            QStringLiteral("No se pudo escribir el registro de errores %1: %2\n").arg(path_, failure).toLocal8Bit();
        std::fputs(notice.constData(), stderr);
        failureReported_ = true;
    }
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    pending_.clear();
}

QString NumericPrintItem(qint64 number)
{
    return NumberWithSignPosition(number) + QLatin1Char(' ');
}

QString ErrorReport(const DatabaseError& error, bool withSqlState)
{
    QString report = QStringLiteral("Error Nº: ") + QString::number(error.number) + kLineEnd;
    report += QStringLiteral("   ") + error.description + kLineEnd;
    report += QStringLiteral("   (Origen: ") + error.source + QLatin1Char(')') + kLineEnd;
    if (withSqlState) {
        report += QStringLiteral("   (Estado de SQL: ") + error.sqlState + QLatin1Char(')') + kLineEnd;
        report += QStringLiteral("   (Error nativo: ") + error.nativeError + QLatin1Char(')') + kLineEnd;
    }
    if (!error.helpFile.isEmpty()) {
        report += QStringLiteral("   (Archivo de Ayuda: ") + error.helpFile + QLatin1Char(')') + kLineEnd;
        report += QStringLiteral("   (Contexto de Ayuda: ") + QString::number(error.helpContext) + QLatin1Char(')')
                  + kLineEnd;
    }
    return report;
}
