#include "support/PrintRunCompany.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Payroll data no certificate can print, each run by ganancias-lote on a
// company of three employees: the run stops at the damaged employee with a
// message naming the employee and the column, and exits with status 1. The
// pages before it are produced; nothing is made up for the damaged one.
struct Damage {
    const char* sql; // applied to employee 0002 after the company is made
    const char* column;
};

const Damage kDamages[] = {
    {"UPDATE VALORES SET VALORES49 = 9e999 WHERE EMPLEADO = '0002'", "la columna VALORES49 un importe que no es un "
                                                                     "número finito"},
    {"UPDATE VALORES SET VALORES54 = -9e999 WHERE EMPLEADO = '0002'", "la columna VALORES54 un importe que no es un "
                                                                      "número finito"},
    {"UPDATE VALORES SET VALORES49 = 1e308 WHERE EMPLEADO = '0002'", "la columna VALORES49 el importe 1e+308"},
    {"UPDATE VALORES SET VALORES64 = 1e15 WHERE EMPLEADO = '0002'", "la columna VALORES64 el importe 1e+15"},
    // Stored as text, as some payroll versions keep amounts.
    {"UPDATE VALORES SET VALORES53 = '1e400' WHERE EMPLEADO = '0002'", "la columna VALORES53 un importe que no es "
                                                                       "un número finito"},
    {"UPDATE VALORES SET VALORES114 = 123456789012345 WHERE EMPLEADO = '0002'", "la columna VALORES114 el importe "
                                                                                "123456789012345"},
    {"INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1) VALUES ('0002', 0, 1e300)",
     "la columna NETO1 de los datos complementarios el importe 1e+300"},
    {"INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD2) VALUES ('0002', 0, -9e999)",
     "la columna IMPOD2 de los datos complementarios un importe que no es un número finito"},
    // Every column within range, their sum beyond it.
    {"UPDATE VALORES SET VALORES49 = 900000000000, VALORES60 = 900000000000 WHERE EMPLEADO = '0002'",
     "el importe calculado \"Remuneración computable\" el importe 1800000000000"},
};

// Three employees with tax withheld (a run lists only those); the middle one
// is the one the cases damage.
void AddEmployees(PrintRunCompany& company)
{
    company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("ALVAREZ, RITA"), {{49, 200000}, {51, 5000}});
    company.AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("BARRIOS, LUIS"), {{49, 150000}, {51, 2000}});
    company.AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("CASTRO, EVA"), {{49, 50000}, {51, 100}});
}

struct Outcome {
    int status = -1;
    QString standardError;
};

Outcome Execute(const PrintRunCompany& company, const QStringList& options)
{
    QProcess process;
    process.start(QStringLiteral(GANANCIAS_LOTE_PATH), QStringList{company.DirectoryArgument()} + options);
    Outcome outcome;
    if (!process.waitForFinished(120000))
        return outcome;
    outcome.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(UnprintableAmounts, TheRunStopsNamingTheEmployeeAndTheColumn)
{
    {
        PrintRunCompany sound;
        AddEmployees(sound);
        const QString json = sound.FilePath(QStringLiteral("lote.jsonl"));
        const Outcome outcome = Execute(sound, {QStringLiteral("--json"), json});
        ASSERT_EQ(outcome.status, 0) << outcome.standardError.toStdString();
        ASSERT_EQ(FileBytes(json).count('\n'), 3);
    }
    for (const Damage& damage : kDamages) {
        PrintRunCompany damaged;
        AddEmployees(damaged);
        ASSERT_TRUE(TestCompany::Exec(damaged.session.payrollDatabase, QLatin1String(damage.sql))) << damage.sql;

        const QString json = damaged.FilePath(QStringLiteral("lote.jsonl"));
        const Outcome outcome = Execute(damaged, {QStringLiteral("--json"), json});
        EXPECT_EQ(outcome.status, 1) << damage.sql << "\n" << outcome.standardError.toStdString();
        EXPECT_TRUE(outcome.standardError.contains(QStringLiteral("Error al imprimir la página  2.\n6 : El empleado "
                                                                  "'0002' (BARRIOS, LUIS) tiene en ")
                                                   + QString::fromUtf8(damage.column)))
            << damage.sql << "\n"
            << outcome.standardError.toStdString();

        // A run that stops hands over no dump: none is left under the name.
        EXPECT_FALSE(QFile::exists(json)) << damage.sql;
    }
}

TEST(UnprintableAmounts, NoCertificatesAreWrittenForARunWithADamagedEmployee)
{
    PrintRunCompany company;
    AddEmployees(company);
    ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                  QStringLiteral("UPDATE VALORES SET VALORES49 = 9e999 WHERE EMPLEADO = '0003'")));
    const QString pdf = company.FilePath(QStringLiteral("certificados.pdf"));
    const Outcome outcome = Execute(company, {QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.standardError.contains(QStringLiteral("'0003' (CASTRO, EVA) tiene en la columna VALORES49")))
        << outcome.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// Data the form cannot carry stops the run naming the employee and the
// column whichever options are given: an F.1357 run (whose selection compares
// the remuneration with the base amount and whose IMPOD2 takes the union-fee
// remainder) refuses the same data as a run without the file, and leaves no
// file of its own behind.
TEST(UnprintableAmounts, EveryRunStopsAtTheSameDataWhicheverOptionsAreGiven)
{
    struct Case {
        const char* sql; // applied after the company is made
        const char* refusal;
    };
    const Case cases[] = {
        {"INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD2) VALUES ('0002', 0, 1e20)",
         "El empleado '0002' (BARRIOS, LUIS) tiene en la columna IMPOD2 de los datos complementarios el importe 1e+20"},
        {"INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD2) VALUES ('0002', 0, 1e17)",
         "El empleado '0002' (BARRIOS, LUIS) tiene en la columna IMPOD2 de los datos complementarios el importe 1e+17"},
        {"INSERT INTO DATOSCOM (EMPLEADO, EA, IMPOD2) VALUES ('0002', 0, -1e15)",
         "El empleado '0002' (BARRIOS, LUIS) tiene en la columna IMPOD2 de los datos complementarios el importe "
         "-1e+15"},
        {"UPDATE VALORES SET VALORES49 = 'NaN' WHERE EMPLEADO = '0002'",
         "13 : El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES49 el texto \"NaN\", que no es un "
         "importe."},
        {"UPDATE VALORES SET VALORES49 = '12abc' WHERE EMPLEADO = '0002'",
         "13 : El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES49 el texto \"12abc\""},
        {"UPDATE VALORES SET VALORES60 = 'abc' WHERE EMPLEADO = '0002'",
         "13 : El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES60 el texto \"abc\""},
        {"UPDATE VALORES SET VALORES53 = '12abc' WHERE EMPLEADO = '0002'",
         "13 : El empleado '0002' (BARRIOS, LUIS) tiene en la columna VALORES53 el texto \"12abc\""},
        {"INSERT INTO DATOSCOM (EMPLEADO, EA, NETO1) VALUES ('0002', 0, 'NaN')",
         "13 : El empleado '0002' tiene en la columna NETO1 de los datos complementarios el texto \"NaN\""},
        {"ALTER TABLE DATOSCOM DROP COLUMN IMPOD2",
         "3265 : La tabla DATOSCOM de la base de datos de sueldos no tiene la columna IMPOD2"},
    };
    const QStringList optionSets[] = {
        {},
        {QStringLiteral("--final"), QStringLiteral("--f1357")},
    };
    for (const Case& c : cases) {
        for (const QStringList& options : optionSets) {
            SCOPED_TRACE(std::string(c.sql) + " with " + options.join(QLatin1Char(' ')).toStdString());
            PrintRunCompany damaged;
            AddEmployees(damaged);
            ASSERT_TRUE(TestCompany::Exec(damaged.session.payrollDatabase, QLatin1String(c.sql)));

            const QString json = damaged.FilePath(QStringLiteral("lote.jsonl"));
            const QString exportFile = damaged.FilePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
            const Outcome outcome = Execute(damaged, options + QStringList{QStringLiteral("--json"), json});
            EXPECT_EQ(outcome.status, 1) << outcome.standardError.toStdString();
            EXPECT_TRUE(outcome.standardError.contains(QString::fromUtf8(c.refusal)))
                << outcome.standardError.toStdString();
            EXPECT_FALSE(QFile::exists(json));
            EXPECT_FALSE(QFile::exists(exportFile));
        }
    }
}

} // namespace
