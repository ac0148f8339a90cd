/*
 * Exercises loading and saving the general parameters through TABLASS rows F649101 to F649106,
 * with QV00100 also read on load. Saving writes fixed-width FUNCION text plus a VALOR. Loading
 * parses those rows back into session.generalParameters in a fixed order and stops at the first
 * bad row. Each test uses a TestCompany whose ui records every message box, and StoredText reads a
 * row straight from the table to check the stored layout. The cases cover defaults on an empty
 * table, a round trip, updating rather than duplicating rows, short rows, date carry-over, load
 * failures and a refused write.
 */
#include "engine/parameters/GeneralParameters.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "support/TestCompany.h"

#include <gtest/gtest.h>

namespace {

class GeneralParametersTest : public ::testing::Test {
protected:
    // Returns a reference into the session, so edits here are what SaveGeneralParameters writes
    // and what LoadGeneralParameters overwrites.
    GeneralParameters& Parameters() { return company.session.generalParameters; }

    // FUNCION and VALOR of a stored row, read back as the program reads it.
    QString StoredText(const QString& key, double* value = nullptr)
    {
        ResultSet row;
        // A missing row records a test failure and yields an empty string, and value is left
        // untouched.
        const bool found = OpenTablesQuery(
            company.session, row, QStringLiteral("SELECT FUNCION, VALOR FROM TABLASS WHERE CLAVE = '%1'").arg(key));
        EXPECT_TRUE(found) << key.toStdString();
        if (!found)
            return QString();
        // The cursor is placed on the first matching row before any field is read.
        row.MoveFirst();
        if (value)
            *value = row.Number(QStringLiteral("VALOR"));
        return row.Text(QStringLiteral("FUNCION"));
    }

    TestCompany company;
};

TEST_F(GeneralParametersTest, EmptyTableLoadsTheDefaults)
{
    // The name is preset to prove that a load over an empty table still overwrites it, here with
    // an empty string.
    Parameters().employerName = QStringLiteral("algo que la carga reemplaza");
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    const GeneralParameters& p = Parameters();
    EXPECT_EQ(p.presentedYear, 2000);
    EXPECT_EQ(p.accumulatedMonths, 12);
    EXPECT_EQ(p.fiscalPeriod, 2000);
    EXPECT_EQ(p.periodFrom, QDate(2000, 1, 1));
    EXPECT_EQ(p.periodTo, QDate(2000, 12, 31));
    EXPECT_EQ(p.baseAmountF1357, 1000000);
    EXPECT_EQ(p.payrollTableVariant, QStringLiteral(" "));
    EXPECT_EQ(p.installationCode, QStringLiteral("    "));
    EXPECT_FALSE(p.previousYearMode);
    EXPECT_FALSE(p.listAllEmployees);
    EXPECT_TRUE(p.employerName.isEmpty());
    EXPECT_TRUE(p.remarks.isEmpty());
    EXPECT_TRUE(company.ui.messages.empty());
}

// The stored rows show the fixed widths. The employer name is cut to 50 characters before the
// CUIT. The tax office is padded to 50 characters and followed by both dates as dd/MM/yyyy. In the
// fifth row the four-digit fiscal period plus 46 spaces fills the same 50 columns.
TEST_F(GeneralParametersTest, SavesFixedWidthRowsAndLoadsThemBack)
{
    GeneralParameters& p = Parameters();
    p.previousYearMode = true;
    p.listAllEmployees = true;
    p.presentedYear = 2011;
    p.accumulatedMonths = 12;
    p.employerName = QString(60, QLatin1Char('E'));
    p.employerCuit = QStringLiteral("30-12345678-9");
    p.taxOffice = QStringLiteral("Agencia 10");
    p.periodFrom = QDate(2011, 3, 1);
    p.periodTo = QDate(2011, 12, 31);
    // The straight apostrophe comes back as a typographic one, both in the stored row and after
    // loading.
    p.signatoryName = QStringLiteral("O'Brien, Juan");
    p.signatoryRole = QStringLiteral("Gerente");
    p.fiscalPeriod = 2011;
    p.placeAndDate = QStringLiteral("Rosario, 31/01/2012");
    p.remarks = QStringLiteral("Sin observaciones");
    p.baseAmountF1357 = 250000.5;
    p.rangeCodeFrom = QStringLiteral("0001");
    ASSERT_EQ(SaveGeneralParameters(company.session), 0);

    EXPECT_EQ(StoredText(QStringLiteral("F649101")), QStringLiteral("201112-1    T"));
    EXPECT_EQ(StoredText(QStringLiteral("F649102")), QString(50, QLatin1Char('E')) + QStringLiteral("30-12345678-9"));
    EXPECT_EQ(StoredText(QStringLiteral("F649103")),
              QStringLiteral("Agencia 10").leftJustified(50) + QStringLiteral("01/03/201131/12/2011"));
    EXPECT_EQ(StoredText(QStringLiteral("F649104")),
              QStringLiteral("O’Brien, Juan").leftJustified(50) + QStringLiteral("Gerente"));
    EXPECT_EQ(StoredText(QStringLiteral("F649105")),
              QStringLiteral("2011") + QString(46, QLatin1Char(' ')) + QStringLiteral("Rosario, 31/01/2012"));
    double value = 0;
    EXPECT_EQ(StoredText(QStringLiteral("F649106"), &value), QStringLiteral("Sin observaciones"));
    EXPECT_DOUBLE_EQ(value, 250000.5);
    // Rows F649101 to F649105 carry no amount. Only F649106 stores one, baseAmountF1357.
    for (int row = 1; row <= 5; ++row) {
        StoredText(QStringLiteral("F64910%1").arg(row), &value);
        EXPECT_EQ(value, 0) << row;
    }

    // Resetting to defaults before loading shows that each value really comes from the table. The
    // padded fields keep their padding on load, hence the trimmed comparisons.
    p = GeneralParameters();
    p.rangeCodeFrom = QStringLiteral("0001");
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    EXPECT_TRUE(p.previousYearMode);
    EXPECT_TRUE(p.listAllEmployees);
    EXPECT_EQ(p.presentedYear, 2011);
    EXPECT_EQ(p.accumulatedMonths, 12);
    EXPECT_EQ(p.employerName, QString(50, QLatin1Char('E')));
    EXPECT_EQ(p.employerCuit, QStringLiteral("30-12345678-9"));
    EXPECT_EQ(p.taxOffice.trimmed(), QStringLiteral("Agencia 10"));
    EXPECT_EQ(p.periodFrom, QDate(2011, 3, 1));
    EXPECT_EQ(p.periodTo, QDate(2011, 12, 31));
    EXPECT_EQ(p.signatoryName.trimmed(), QStringLiteral("O’Brien, Juan"));
    EXPECT_EQ(p.signatoryRole.trimmed(), QStringLiteral("Gerente"));
    EXPECT_EQ(p.fiscalPeriod, 2011);
    EXPECT_EQ(p.placeAndDate.trimmed(), QStringLiteral("Rosario, 31/01/2012"));
    EXPECT_EQ(p.remarks.trimmed(), QStringLiteral("Sin observaciones"));
    EXPECT_DOUBLE_EQ(p.baseAmountF1357, 250000.5);
    // The range of the print dialog is not stored and survives a load.
    EXPECT_EQ(p.rangeCodeFrom, QStringLiteral("0001"));
}

// A second save must update the existing row, leaving one F649101 whose text now starts with 2015.
TEST_F(GeneralParametersTest, SavingTwiceUpdatesTheRows)
{
    Parameters().presentedYear = 2014;
    ASSERT_EQ(SaveGeneralParameters(company.session), 0);
    Parameters().presentedYear = 2015;
    ASSERT_EQ(SaveGeneralParameters(company.session), 0);
    EXPECT_TRUE(StoredText(QStringLiteral("F649101")).startsWith(QStringLiteral("2015")));
    ResultSet rows;
    OpenTablesQuery(company.session, rows, QStringLiteral("SELECT CLAVE FROM TABLASS WHERE CLAVE = 'F649101'"));
    EXPECT_EQ(rows.RecordCount(), 1);
}

// A row shorter than its layout reads as blanks for the missing fields. A four-character F649101
// gives zero months and both flags false. The CUIT field stops after 13 characters, so XYZ is
// dropped. An empty F649106 still yields its VALOR. QV00100 carries the installation code and the
// table variant after a 60-wide name.
TEST_F(GeneralParametersTest, ShortRowsReadAsBlanks)
{
    company.SetParameter(QStringLiteral("F649101"), QStringLiteral("2010"));
    company.SetParameter(QStringLiteral("F649102"),
                         QStringLiteral("Empresa").leftJustified(50) + QStringLiteral("30-12345678-9XYZ"));
    company.SetParameter(QStringLiteral("F649106"), QString(), 250000);
    company.SetParameter(QStringLiteral("QV00100"),
                         QStringLiteral("LA EMPRESA").leftJustified(60) + QStringLiteral("ABCD P"));
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    const GeneralParameters& p = Parameters();
    EXPECT_EQ(p.presentedYear, 2010);
    EXPECT_EQ(p.accumulatedMonths, 0);
    EXPECT_FALSE(p.previousYearMode);
    EXPECT_FALSE(p.listAllEmployees);
    EXPECT_EQ(p.employerCuit, QStringLiteral("30-12345678-9"));
    EXPECT_TRUE(p.remarks.isEmpty());
    EXPECT_EQ(p.baseAmountF1357, 250000);
    EXPECT_EQ(p.installationCode, QStringLiteral("ABCD"));
    EXPECT_EQ(p.payrollTableVariant, QStringLiteral("P"));
}

TEST_F(GeneralParametersTest, DatesCarryOverLikeACalendar)
{
    // Each date is normalised as a calendar would. Day 32 of January becomes 1 February. Month 13
    // of 2015 is January 2016, and day 0 of it is 31 December 2015.
    company.SetParameter(QStringLiteral("F649103"),
                         QString(50, QLatin1Char(' ')) + QStringLiteral("32/01/201500/13/2015"));
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    EXPECT_EQ(Parameters().periodFrom, QDate(2015, 2, 1));
    EXPECT_EQ(Parameters().periodTo, QDate(2015, 12, 31));
}

TEST_F(GeneralParametersTest, BadRowsStopTheLoadWithAMessage)
{
    struct Case {
        const char* key;
        QString text;
        const char* amount; // an SQL literal put into VALOR, or none
        int error;
        // The fiscal period comes from F649105, which loads after F649103 but before F649106. A
        // failure in F649103 therefore leaves the preset 1999. A failure in F649106 leaves the
        // default 2000 read from the absent F649105.
        int fiscalPeriodAfter; // loaded before the failing row, or untouched after it
    };
    const Case cases[] = {
        {"F649103", QString(50, QLatin1Char(' ')) + QStringLiteral("xx/01/201531/12/2015"), nullptr, 13, 1999},
        {"F649103", QStringLiteral("Oficina sin fechas"), nullptr, 13, 1999},
        // Dates that carry beyond the four digits of the stored year (found by
        // fuzz_general_parameters: saving them shifted the row).
        {"F649103", QString(50, QLatin1Char(' ')) + QStringLiteral("01/99/999931/12/2015"), nullptr, 5, 1999},
        {"F649103", QString(50, QLatin1Char(' ')) + QStringLiteral("01/01/201532/12/9999"), nullptr, 5, 1999},
        {"F649103", QString(50, QLatin1Char(' ')) + QStringLiteral("01/01/-99931/12/2015"), nullptr, 5, 1999},
        {"F649106", QStringLiteral("Observaciones"), "NULL", 94, 2000},
        // A VALOR that SQLite keeps as an infinity (found by fuzzing).
        {"F649106", QStringLiteral("Observaciones"), "'1e999'", 13, 2000},
    };
    for (const Case& c : cases) {
        // A fresh company per case keeps each case's bad row from reaching the next.
        TestCompany fresh;
        // F649101 loads first, so presentedYear 2015 shows the steps before the failure kept their
        // values.
        fresh.SetParameter(QStringLiteral("F649101"), QStringLiteral("201506"));
        fresh.SetParameter(QString::fromLatin1(c.key), c.text);
        if (c.amount)
            TestCompany::Exec(fresh.session.localTablesDatabase,
                              QStringLiteral("UPDATE TABLASS SET VALOR = %1 WHERE CLAVE = '%2'")
                                  .arg(QLatin1String(c.amount), QLatin1String(c.key)));
        // A sentinel the load only replaces if it gets as far as F649105.
        fresh.session.generalParameters.fiscalPeriod = 1999;
        EXPECT_EQ(LoadGeneralParameters(fresh.session), c.error) << c.key;
        ASSERT_EQ(fresh.ui.messages.size(), 1u);
        EXPECT_EQ(fresh.ui.messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(fresh.ui.messages[0].icon, MessageIcon::Critical);
        EXPECT_TRUE(fresh.ui.messages[0].text.startsWith(
            QStringLiteral("Error al leer Parámetros Generales.\n%1 : ").arg(c.error)));
        // The steps before the failure keep their values, the later ones are untouched.
        EXPECT_EQ(fresh.session.generalParameters.presentedYear, 2015);
        EXPECT_EQ(fresh.session.generalParameters.fiscalPeriod, c.fiscalPeriodAfter);
    }
}

// TABLAS.MDB refusing writes: the save stops at the first row with one
// statement error and the save's own message, and says it failed.
TEST_F(GeneralParametersTest, ARefusedRowIsAFailedSave)
{
    // Saving once first creates every row, so the second save meets both the INSERT and the UPDATE
    // trigger, whichever path it takes.
    ASSERT_EQ(LoadGeneralParameters(company.session), 0);
    Parameters().accumulatedMonths = 7;
    ASSERT_EQ(SaveGeneralParameters(company.session), 0); // rows exist now
    for (const char* when : {"INSERT", "UPDATE"})
        TestCompany::Exec(company.session.localTablesDatabase,
                          QStringLiteral("CREATE TRIGGER RECHAZO_%1 BEFORE %1 ON TABLASS BEGIN "
                                         "SELECT RAISE(ABORT, 'solo lectura'); END")
                              .arg(QLatin1String(when)));
    Parameters().accumulatedMonths = 3;
    EXPECT_NE(SaveGeneralParameters(company.session), 0);

    const auto& messages = company.ui.messages;
    // Two messages are expected. The first, titled "Actualiza Tablas", comes from the refused
    // statement. The second is the save's own critical message, carrying the trigger's text.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Actualiza Tablas"));
    EXPECT_EQ(messages[1].icon, MessageIcon::Critical);
    EXPECT_EQ(messages[1].title, QStringLiteral("Error"));
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Error al escribir Parámetros Generales.\n")))
        << messages[1].text.toStdString();
    EXPECT_TRUE(messages[1].text.contains(QStringLiteral("solo lectura")));
    // F649101 still holds 2000 and 07 from the first save, so the refused save changed nothing,
    // not even its first row.
    EXPECT_TRUE(StoredText(QStringLiteral("F649101")).startsWith(QStringLiteral("200007")));
}

} // namespace
