#pragma once

#include <QString>
#include <QStringList>

class DataSession;
struct DatabaseError;

// The error log DataDirectory + "Qorv.log": appended at each failure, one
// entry per error and one empty line, CRLF line ends, Windows-1252 text.
class ErrorLog {
public:
    explicit ErrorLog(DataSession& session);
    ~ErrorLog(); // closes the file

    // One entry of three or four lines.
    void LogDatabaseError(qint32 number, const QString& description, const QString& operation, const QString& sql,
                          const QString& source, const QString& sqlState, const QString& nativeError, int retries);
    void WriteEmptyLine();
    // The data warnings a run gathered: the first line of an entry, the
    // title, one line per warning, then an empty line, all at once.
    void LogWarnings(const QString& title, const QStringList& lines);

private:
    // Line 1 of every entry: version, date, time, user and computer.
    QString EntryHeader() const;
    void Append(const QString& text);

    DataSession& session_;
    QString path_;
    QByteArray pending_;
    bool failureReported_ = false;
};

// A number as a print item: a blank or "-", the digits, then one blank.
QString NumericPrintItem(qint64 number);

// The text of the message box of a database failure. withSqlState adds the
// SQL-state and native-error lines (errors of the error collection).
QString ErrorReport(const DatabaseError& error, bool withSqlState);
