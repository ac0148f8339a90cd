#pragma once

#include "engine/run/RunContext.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include <QDate>
#include <QMap>
#include <QTemporaryDir>
#include <QVariant>

class Connection;

// The EMPLEADO columns of one employee.
struct EmployeeRecord {
    QString code;
    QString name;
    QString street;
    QString number;
    QString floor;
    QString apartment;
    QString locality;
    QString postalCode;
    QString province;
    QString cuil;
    QDate hireDate;
    QDate terminationDate;                    // null: still employed
    QString monthlyTax = QStringLiteral("N"); // GCIASMES
    QString category;                         // CATGCIAS
    QString subcategory;                      // SUBCATGCIAS
    QString additional;                       // ADICIONAL
    QString condition = QStringLiteral("0");  // CONDICION
};

// A company data directory of its own in a temporary folder, as the payroll
// system leaves it: NOMINA.DB (payroll tables) and TABLAS.MDB (TABLASS), both
// SQLite files, opened through OpenDatabase into a context with a recording
// user interface and a fake clock. DataDirectory ends in "\" as on Windows.
class TestCompany {
public:
    TestCompany();
    ~TestCompany();
    TestCompany(const TestCompany&) = delete;
    TestCompany& operator=(const TestCompany&) = delete;

    RecordingUserInterface ui;
    FakeClock clock;
    QTemporaryDir directory;
    CompanySession session;
    RunContext context;

    // Path of a file of the data directory as this platform opens it.
    QString FilePath(const QString& fileName) const;
    // The error log as written (Windows-1252 bytes) and decoded.
    QByteArray LogBytes() const;
    QString LogText() const;

    // Runs a statement directly on a connection; a failure is a test failure.
    static bool Exec(Connection& connection, const QString& sql);
    // A TABLASS row, replacing the one of the same key; a null QVariant for
    // the text (FUNCION) stores NULL.
    void SetParameter(const QString& key, const QVariant& text, double amount = 0);
    // The same with a text built by concatenation.
    template <typename A, typename B>
    void SetParameter(const QString& key, const QStringBuilder<A, B>& text, double amount = 0)
    {
        SetParameter(key, QVariant(QString(text)), amount);
    }
    // An EMPLEADO row and its VALORES row (unlisted accumulators are NULL).
    void AddEmployee(const EmployeeRecord& employee, const QMap<int, double>& values = {});
};
