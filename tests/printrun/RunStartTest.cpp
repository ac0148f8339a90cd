/*
 * Tests StartCertificateRun. It takes the dialog's RunChoices, selects employees into the
 * context's employeeSelection, and sets pageCount to one page per selected employee. It also opens
 * the F1357 export file when the run calls for it, and reports problems through the recording UI.
 * The fixture company holds five payroll employees with amounts per concept, one of them given an
 * extra "1" argument. Later tests produce pages and close the export file to inspect what was
 * written.
 */
#include "data/ParameterTable.h"
#include "liquidation/EmployeeLiquidation.h"
#include "parameters/GeneralParameters.h"
#include "printrun/F1357Export.h"
#include "printrun/PageProduction.h"
#include "printrun/PrintRunCompany.h"
#include "printrun/RunStart.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class RunStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"),
                                   {{49, 300000}, {51, 5000}, {68, 4000}, {66, 280000}, {65, 1000}});
        company.AddPayrollEmployee(QStringLiteral("0005"), QStringLiteral("LOPEZ, ANA"), {{49, 200000}, {51, 3000}});
        company.AddPayrollEmployee(QStringLiteral("0005A"), QStringLiteral("LOPEZZI, MARTA"),
                                   {{49, 90000}, {51, 100}}, QStringLiteral("1"));
        company.AddPayrollEmployee(QStringLiteral("0006"), QStringLiteral("ACOSTA, LUIS"), {{49, 150000}, {51, 2000}});
        company.AddPayrollEmployee(QStringLiteral("0007"), QStringLiteral("BENITEZ, EVA"), {{49, 50000}});
        // Loading the general parameters must return 0, and its messages are cleared so each test
        // sees only its own.
        ASSERT_EQ(LoadGeneralParameters(company.context), 0);
        company.ui.messages.clear();
    }

    RunChoices CodeRange(const QString& from, const QString& to)
    {
        RunChoices choices;
        // Twelve accumulated months and the first half of 2015 as the period; selection is by code
        // unless a test sets sortOrder.
        choices.monthsText = QStringLiteral("12");
        choices.rangeCodeFrom = from;
        choices.rangeCodeTo = to;
        choices.periodFrom = QDate(2015, 1, 1);
        choices.periodTo = QDate(2015, 6, 30);
        return choices;
    }

    QStringList SelectedCodes()
    {
        QStringList codes;
        ResultSet& selection = company.context.employeeSelection;
        // Walking the selection leaves its cursor at the end.
        for (selection.MoveFirst(); !selection.Eof(); selection.MoveNext())
            codes << selection.Text(QStringLiteral("EMPLEADO")).trimmed();
        return codes;
    }

    QString ExportPath() const
    {
        return company.FilePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    }

    PrintRunCompany company;
};

TEST_F(RunStart, CodeRangeUpperBoundTakesLongerCodes)
{
    // The upper bound 0005 also takes 0005A, which starts with it, but not 0006.
    ASSERT_EQ(StartCertificateRun(company.context, CodeRange(QStringLiteral("0001"), QStringLiteral("0005"))),
              RunStartResult::Started);
    EXPECT_EQ(company.context.pageCount, 3);
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0005A")}));
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_FALSE(company.context.exportFile.open);
}

TEST_F(RunStart, NameRangeInNameOrder)
{
    RunChoices choices = CodeRange(QString(), QString());
    // sortOrder 1 selects and orders by name. The padded lower bound is stored trimmed, and the
    // upper bound LOPEZ still includes LOPEZZI, MARTA.
    choices.sortOrder = 1;
    choices.rangeNameFrom = QStringLiteral("  ACOSTA, LUIS ");
    choices.rangeNameTo = QStringLiteral("LOPEZ");
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(company.context.generalParameters.rangeNameFrom, QStringLiteral("ACOSTA, LUIS"));
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0006"), QStringLiteral("0005"), QStringLiteral("0005A")}));
}

TEST_F(RunStart, ConditionFilterOnFinalAndAnnualRuns)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.finalLiquidation = true;
    // On a final run condition C selects 0001, 0005 and 0006; on an annual run N selects only
    // 0005A.
    choices.conditionFilter = QStringLiteral("C");
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0006")}));

    choices.finalLiquidation = false;
    choices.conditionFilter = QStringLiteral("N");
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0005A")}));
}

TEST_F(RunStart, EmptySelectionIsReportedAndStartsNothing)
{
    // A range with no employee gives an information message and leaves pageCount at 0.
    ASSERT_EQ(StartCertificateRun(company.context, CodeRange(QStringLiteral("0100"), QStringLiteral("0200"))),
              RunStartResult::EmptySelection);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Listado Finalizado"));
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("El rango actual no incluye ningún empleado"));
    EXPECT_EQ(company.context.pageCount, 0);
}

TEST_F(RunStart, BlankFormHasOnePageAndComputesNothing)
{
    RunChoices choices = CodeRange(QStringLiteral("0100"), QStringLiteral("0200"));
    // A blank form starts with one page even for an empty range. It opens no export file although
    // export and final are ticked, and its page carries no employee.
    choices.blankForm = true;
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(company.context.pageCount, 1);
    EXPECT_FALSE(company.context.exportFile.open);
    const EmployeeLiquidation page = ProducePage(company.context, 1);
    EXPECT_TRUE(page.employeeCode.isEmpty());
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(RunStart, LoaderFailureStopsTheStart)
{
    // Removing a row from the local parameter tables makes loading fail, so the run is not started
    // and a critical message is shown.
    ASSERT_TRUE(TestCompany::Exec(company.context.localTablesDatabase,
                                  QStringLiteral("DELETE FROM TABLASS WHERE CLAVE = 'QV12199'")));
    EXPECT_EQ(StartCertificateRun(company.context, CodeRange(QStringLiteral("0001"), QStringLiteral("0005"))),
              RunStartResult::NotStarted);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.context.pageCount, 0);
}

TEST_F(RunStart, DialogSavesTheChoicesTheHeadlessRunDoesNot)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0005"));
    choices.previousYearMode = true;
    choices.monthsText = QStringLiteral("6");
    // Without saving, the choices change only the in-memory parameters, and the stored F649101
    // value keeps its earlier beginning.
    choices.saveGeneralParameters = false;
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(company.context.generalParameters.previousYearMode, kTrue);
    EXPECT_EQ(company.context.generalParameters.accumulatedMonths, 6);
    EXPECT_EQ(ReadParameter(company.context, QStringLiteral("F649101")).left(8), QStringLiteral("201512 0"));

    choices.saveGeneralParameters = true;
    // Saving rewrites F649101 from the choices.
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_EQ(ReadParameter(company.context, QStringLiteral("F649101")).left(8), QStringLiteral("201506-1"));
    EXPECT_EQ(company.context.generalParameters.periodTo, QDate(2015, 6, 30));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(RunStart, ExportFileOnlyForPreviousYearOrFinalRuns)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    // Export ticked on a current-year annual run creates no file.
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_FALSE(company.context.exportFile.open);
    EXPECT_FALSE(QFile::exists(ExportPath()));
    // Only incomes above the base amount of 100000 are selected.
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0006")}));

    choices.finalLiquidation = true;
    choices.exportSequence = QStringLiteral("1");
    // A final run opens the export file at start, and sequence "1" is kept padded as "01".
    ASSERT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Started);
    EXPECT_TRUE(company.context.exportFile.open);
    EXPECT_TRUE(QFile::exists(ExportPath()));
    EXPECT_EQ(company.context.runOptions.exportSequence, QStringLiteral("01"));

    // Producing every page writes each selected employee's set, and the file is closed before it
    // is read back.
    for (int page = 1; page <= company.context.pageCount; ++page)
        ProducePage(company.context, page);
    CloseExportFile(company.context);
    QFile file(ExportPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Header, three sets of five records, and the empty piece after the last newline.
    ASSERT_EQ(lines.size(), 1 + 3 * 5 + 1);
    EXPECT_EQ(lines[0], QByteArray("01" "30712345679" "2015" "06" "01" "01032151357" "2" "00400" "\r"));
}

TEST_F(RunStart, ExportFileThatCannotBeCreatedFailsTheStart)
{
    // A directory at the export file's path makes creating the file fail.
    ASSERT_TRUE(QDir().mkpath(ExportPath()));
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    EXPECT_EQ(StartCertificateRun(company.context, choices), RunStartResult::Failed);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Error"));
    // The message is a fixed text, the error number and then the description.
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error al iniciar el listado.\n70 : ")))
        << company.ui.messages[0].text.toStdString();
    EXPECT_FALSE(company.context.exportFile.open);
}

TEST_F(RunStart, EmployeeListSortedAsTheDialogShowsIt)
{
    // codes is in code order and names in name order, each sorted on its own, so names[i] need not
    // belong to codes[i]. 0007 appears only once listAllEmployees is set.
    const EmployeeList list = LoadEmployeeList(company.context);
    EXPECT_EQ(list.codes, (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0005A"),
                                       QStringLiteral("0006")}));
    EXPECT_EQ(list.names, (QStringList{QStringLiteral("ACOSTA, LUIS"), QStringLiteral("LOPEZ, ANA"),
                                       QStringLiteral("LOPEZZI, MARTA"), QStringLiteral("PEREZ, JUAN")}));

    company.context.generalParameters.listAllEmployees = kTrue;
    EXPECT_EQ(LoadEmployeeList(company.context).codes.size(), 5);
}

} // namespace
