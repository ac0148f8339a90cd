#pragma once

#include <QString>
#include <stdexcept>

// A run-time error with the number and description a report shows, as the
// payroll programs of this family have always shown them.
class AppError : public std::runtime_error {
public:
    AppError(qint32 errorNumber, const QString& errorDescription,
             const QString& errorSource = QStringLiteral("Ganancias"))
        : std::runtime_error(errorDescription.toStdString()), number(errorNumber), description(errorDescription),
          source(errorSource)
    {}

    qint32 number;
    QString description;
    QString source;
};

// Thrown after the user-interface seam was told to end the program: it
// unwinds to main() (or to the event loop's guard, which lets the loop end),
// so that nothing goes on working and everything on the way is closed.
class ProgramEnded : public std::runtime_error {
public:
    explicit ProgramEnded(int exitStatus) : std::runtime_error("program ended"), status(exitStatus) {}
    int status;
};

// Error numbers of the run-time library that the reports show.
namespace ErrorNumber {
constexpr qint32 InvalidProcedureCall = 5;
constexpr qint32 Overflow = 6;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 FileNotFound = 53;
constexpr qint32 FileAlreadyOpen = 55;
constexpr qint32 BadFileName = 52;
constexpr qint32 PathNotFound = 76;
constexpr qint32 PermissionDenied = 70;
constexpr qint32 DiskFull = 61;
constexpr qint32 DeviceIoError = 57;
constexpr qint32 NoCurrentRecord = 3021;
constexpr qint32 ItemNotFound = 3265;
constexpr qint32 DuplicateKey = 3022;
constexpr qint32 InvalidUseOfNull = 94;
constexpr qint32 UnspecifiedFailure = -2147467259;   // E_FAIL
constexpr qint32 AuthenticationFailed = -2147217843; // DB_SEC_E_AUTH_FAILED
constexpr qint32 Canceled = -2147217842;             // DB_E_CANCELED
} // namespace ErrorNumber

// The Spanish descriptions of the run-time errors above.
QString RuntimeErrorDescription(qint32 number);

// The error of a file or folder: "<description of number>: <path>", the path
// with this platform's separators, then " (<cause>)" when there is one.
AppError FileError(qint32 number, const QString& path, const QString& cause = QString());
