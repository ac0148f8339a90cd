/*
 * Checks how the warnings about employee data that a page finds (family-charge amounts that
 * disagree with the payroll, negative amounts) are handled. While a GatheredWarningsScope is
 * alive, they are gathered instead of shown as one message box per page. The outermost scope's end
 * shows them as one list and writes them to the run's log. Each test starts a certificate run,
 * produces pages through ProducePage, and checks the fixture's recorded messages, its gathered
 * warnings and the log file.
 */
#include "engine/run/PageWarnings.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "engine/run/F1357Export.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunStart.h"
#include "support/PrintRunCompany.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The title of the per-page box; FamilyBoxes counts the recorded messages that carry it.
const QString kFamilyTitle = QStringLiteral("Valor de No Corresponde Cargas de Familia");
// The text each gathered line carries after the employee's code and name.
const QString kFamilyWarning =
    QStringLiteral("La suma de 'No Corresponde Carga Cónyuge', 'No Corresponde Carga Hijos' y 'No Corresponde Carga "
                   "Otros' de los datos complementarios no es igual al valor informado por el Sistema de Nomivel; se "
                   "usaron los valores ingresados.");

// Three employees, two of whose family-charges amounts do not add up to the
// payroll's (100 entered against 100.10); the third of them also has a
// negative payment on account.
class PageWarningsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PÉREZ, JUAN"),
                                   {{49, 300000}, {51, 5000}, {52, 100.10}});
        company.AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("GÓMEZ, ANA"), {{49, 200000}, {51, 3000}});
        company.AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("RUIZ, EVA"),
                                   {{49, 250000}, {51, 4000}, {52, 100.10}, {53, -20}});
        // Only 0001 and 0003 get a complementary row, and only their lines are expected; 0002 gets
        // neither that row nor a slot 52.
        for (const char* code : {"0001", "0003"})
            ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase,
                                          QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA, NOCORCONYUGE) VALUES "
                                                         "('%1', 0, '100')")
                                              .arg(QLatin1String(code))));
        ASSERT_EQ(LoadGeneralParameters(company.session), 0);
        // Messages from loading are dropped so the counts below see only the test's own.
        company.ui.messages.clear();
    }

    // The code range takes in all three employees; exportFile decides whether the start itself
    // writes the F.1357 file.
    RunChoices Choices(bool exportFile)
    {
        RunChoices choices;
        choices.accumulatedMonths = 12;
        choices.rangeCodeFrom = QStringLiteral("0001");
        choices.rangeCodeTo = QStringLiteral("0009");
        choices.periodFrom = QDate(2015, 1, 1);
        choices.periodTo = QDate(2015, 12, 31);
        choices.finalLiquidation = true;
        choices.exportF1357 = exportFile;
        return choices;
    }

    int FamilyBoxes() const
    {
        int boxes = 0;
        // Adding the bool counts one for each message with the family title.
        for (const auto& message : company.ui.messages)
            boxes += message.title == kFamilyTitle;
        return boxes;
    }

    QString Log() const
    {
        QFile file(company.FilePath(QStringLiteral("Qorv.log")));
        // A missing or unreadable log gives an empty string, so contains and count checks fail
        // rather than throw.
        return file.open(QIODevice::ReadOnly) ? DecodeWindows1252(file.readAll()) : QString();
    }

    static QStringList ExpectedLines()
    {
        // In page order, one line per employee; 0003's single line carries both of its warnings.
        return {QStringLiteral("0001 : PÉREZ, JUAN – ") + kFamilyWarning,
                QStringLiteral("0003 : RUIZ, EVA – ") + kFamilyWarning
                    + QStringLiteral(" Importes negativos en la base de datos: VALORES53 = -20.00.")};
    }

    PrintRunCompany company;
};

TEST_F(PageWarningsTest, TheF1357PassShowsNoBoxPerPageButOneListAtItsEndAndLogsIt)
{
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, Choices(true)), RunStartResult::Started);
    ASSERT_TRUE(QFile::exists(ExportFilePath(company.session, company.context.run)));

    // The export pass produced every page during the start, yet no box appeared and exactly one
    // list was shown.
    EXPECT_EQ(FamilyBoxes(), 0);
    ASSERT_EQ(company.ui.gatheredWarnings.size(), 1u);
    EXPECT_EQ(company.ui.gatheredWarnings[0].title, QStringLiteral("Avisos sobre los datos de los empleados"));
    EXPECT_EQ(company.ui.gatheredWarnings[0].lines, ExpectedLines());

    const QString log = Log();
    // The log entry is an indented "Aviso:" heading, each line indented seven spaces, CRLF endings
    // and a blank line after.
    QString entry = QStringLiteral("       Aviso: Avisos sobre los datos de los empleados\r\n");
    for (const QString& line : ExpectedLines())
        entry += QStringLiteral("       ") + line + QStringLiteral("\r\n");
    EXPECT_TRUE(log.contains(entry + QStringLiteral("\r\n"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Aviso:")), 1);

    // The preview of one page still shows its own box, and gathers nothing.
    ProducePage(company.session, company.context.run, 1);
    // Outside any scope, page 1 (employee 0001) shows its box and the shown list is not added to.
    EXPECT_EQ(FamilyBoxes(), 1);
    EXPECT_EQ(company.ui.gatheredWarnings.size(), 1u);
}

// The headless run produces pages in passes within a pass: only the
// outermost scope shows the list, each employee once, in page order.
TEST_F(PageWarningsTest, NestedScopesShowOneListOnceWithEachEmployeeOnce)
{
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, Choices(false)), RunStartResult::Started);
    {
        const GatheredWarningsScope outer(company.session, company.context.run);
        {
            const GatheredWarningsScope inner(company.session, company.context.run);
            // Page 3 twice still lists 0003 once; page 2 adds nothing.
            for (int page : {3, 2, 3})
                ProducePage(company.session, company.context.run, page);
        }
        // The inner scope's end shows nothing while the outer one is still open.
        EXPECT_TRUE(company.ui.gatheredWarnings.empty());
        // Produced last, page 1's employee still comes first in the expected list.
        ProducePage(company.session, company.context.run, 1);
    }
    EXPECT_EQ(FamilyBoxes(), 0);
    ASSERT_EQ(company.ui.gatheredWarnings.size(), 1u);
    EXPECT_EQ(company.ui.gatheredWarnings[0].lines, ExpectedLines());

    // A later pass starts afresh.
    {
        const GatheredWarningsScope again(company.session, company.context.run);
        ProducePage(company.session, company.context.run, 2);
    }
    EXPECT_EQ(company.ui.gatheredWarnings.size(), 1u) << "a pass without warnings shows no list";
    // The empty pass wrote no second log entry either.
    EXPECT_EQ(Log().count(QStringLiteral("Aviso:")), 1);
}

// A pass that ends in a failure shows the failure, not the list; the log
// still keeps what was gathered.
TEST_F(PageWarningsTest, APassLeftThroughAFailureOnlyLogsTheList)
{
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, Choices(false)), RunStartResult::Started);
    try {
        // The scope ends during unwinding of the thrown error.
        const GatheredWarningsScope gathering(company.session, company.context.run);
        ProducePage(company.session, company.context.run, 1);
        throw AppError(ErrorNumber::DiskFull, QStringLiteral("Disco lleno"));
    } catch (const AppError&) {
    }
    EXPECT_TRUE(company.ui.gatheredWarnings.empty());
    EXPECT_EQ(FamilyBoxes(), 0);
    // The log kept 0001's line although nothing was shown.
    EXPECT_TRUE(Log().contains(QStringLiteral("       0001 : PÉREZ, JUAN – ") + kFamilyWarning)) << Log().toStdString();
}

// A log that cannot be written does not keep the list from the user.
TEST_F(PageWarningsTest, AnUnwritableLogStillShowsTheList)
{
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, Choices(false)), RunStartResult::Started);
    // A directory at the log's path makes writing the log fail.
    ASSERT_TRUE(QDir().mkpath(company.FilePath(QStringLiteral("Qorv.log")))); // a folder where the file goes
    {
        const GatheredWarningsScope gathering(company.session, company.context.run);
        // Only page 3 is produced, so the list holds only 0003's line.
        ProducePage(company.session, company.context.run, 3);
    }
    ASSERT_EQ(company.ui.gatheredWarnings.size(), 1u);
    EXPECT_EQ(company.ui.gatheredWarnings[0].lines, QStringList{ExpectedLines()[1]});
}

} // namespace
