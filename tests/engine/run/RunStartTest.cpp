/*
 * Tests StartCertificateRun, which turns RunChoices into a started run. It selects employees by
 * code or name range and by condition, saves the general parameters and, when asked, writes the
 * whole F.1357 export file under a company lock before any page. Each test starts from five
 * payroll employees, starts a run and checks the RunStartResult, the selected codes or page count,
 * the fixture's recorded messages and the files left in the data directory. Failure or
 * cancellation must leave an earlier export file as it was and no temporary or lock file behind,
 * and a later start replaces the earlier run's selection.
 */
#include "engine/run/RunStart.h"
#include "data/ParameterTable.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/F1357Export.h"
#include "engine/run/PageProduction.h"
#include "support/PrintRunCompany.h"

#include "engine/run/ExportLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>

#include <gtest/gtest.h>

namespace {

class RunStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 0005A gets an extra "1" argument; the condition test shows it as the only employee
        // selected by OtherConditions. 0007, with only slot 49, is selected by no test below and
        // is listed only when listAllEmployees is set.
        company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"),
                                   {{49, 300000}, {51, 5000}, {68, 4000}, {66, 280000}, {65, 1000}});
        company.AddPayrollEmployee(QStringLiteral("0005"), QStringLiteral("LOPEZ, ANA"), {{49, 200000}, {51, 3000}});
        company.AddPayrollEmployee(QStringLiteral("0005A"), QStringLiteral("LOPEZZI, MARTA"), {{49, 90000}, {51, 100}},
                                   QStringLiteral("1"));
        company.AddPayrollEmployee(QStringLiteral("0006"), QStringLiteral("ACOSTA, LUIS"), {{49, 150000}, {51, 2000}});
        company.AddPayrollEmployee(QStringLiteral("0007"), QStringLiteral("BENITEZ, EVA"), {{49, 50000}});
        ASSERT_EQ(LoadGeneralParameters(company.session), 0);
        // Messages from setup are dropped so tests can expect none or exactly one.
        company.ui.messages.clear();
    }

    // A blank code end leaves the range open by code. The half-year period feeds the saved
    // parameters and the export header checked below.
    RunChoices CodeRange(const QString& from, const QString& to)
    {
        RunChoices choices;
        choices.accumulatedMonths = 12;
        choices.rangeCodeFrom = from;
        choices.rangeCodeTo = to;
        choices.periodFrom = QDate(2015, 1, 1);
        choices.periodTo = QDate(2015, 6, 30);
        return choices;
    }

    QStringList SelectedCodes()
    {
        QStringList codes;
        // Codes in the run's order, which is the page order.
        for (const SelectedEmployee& employee : company.context.run.Employees())
            codes << employee.code;
        return codes;
    }

    // The export's name for this company and period, compared literally.
    QString ExportPath() const { return company.FilePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT")); }

    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "(no existe)";
        return file.readAll();
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // ASSERT in a void helper only leaves the helper; the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Temporary files or locks an export left in the data directory.
    QStringList LeftoverFiles() const
    {
        // The temporary files start with a dot, so QDir::Hidden is needed to see them on Unix.
        return QDir(company.FilePath(QString()))
            .entryList(QStringList{QStringLiteral(".*.tmp"), QStringLiteral("*.lck*")}, QDir::Files | QDir::Hidden);
    }

    PrintRunCompany company;
};

TEST_F(RunStart, CodeRangeUpperBoundTakesLongerCodes)
{
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run,
                                  CodeRange(QStringLiteral("0001"), QStringLiteral("0005"))),
              RunStartResult::Started);
    // "0005" as upper bound takes "0005A", which starts with it, and leaves "0006" out.
    EXPECT_EQ(company.context.run.PageCount(), 3);
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0005A")}));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(RunStart, NameRangeInNameOrder)
{
    RunChoices choices = CodeRange(QString(), QString());
    choices.sortOrder = SortOrder::ByName;
    // The ends are trimmed before being saved, as the next check shows.
    choices.rangeNameFrom = QStringLiteral("  ACOSTA, LUIS ");
    choices.rangeNameTo = QStringLiteral("LOPEZ");
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    EXPECT_EQ(company.session.generalParameters.rangeNameFrom, QStringLiteral("ACOSTA, LUIS"));
    // By name: ACOSTA (0006), LOPEZ, ANA (0005), then LOPEZZI (0005A), which starts with the upper
    // end; PEREZ falls outside.
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0006"), QStringLiteral("0005"), QStringLiteral("0005A")}));
}

// The run's range by name is the dialog's and the editor's: ends typed
// without accents hold the accented names, and names equal but for letter
// case follow their codes whatever order the engine gave them in.
TEST_F(RunStart, NameRangeEndsWithoutAccentsAndEqualNamesByCode)
{
    company.AddPayrollEmployee(QStringLiteral("0010"), QStringLiteral("LÓPEZ, PEDRO"), {{49, 100000}, {51, 100}});
    company.AddPayrollEmployee(QStringLiteral("0011"), QStringLiteral("ÁLVAREZ, EDUARDO"), {{49, 100000}, {51, 100}});
    company.AddPayrollEmployee(QStringLiteral("0013"), QStringLiteral("benítez, eva"), {{49, 100000}, {51, 100}});
    // 0013 is added before 0012, so the expected 0012-before-0013 order comes from the codes, not
    // from insertion.
    company.AddPayrollEmployee(QStringLiteral("0012"), QStringLiteral("BENÍTEZ, EVA"), {{49, 100000}, {51, 100}});
    struct Case {
        const char* from;
        const char* to;
        QStringList codes;
    };
    // Accents and case are ignored when comparing. In the first case ÁLVAREZ follows ACOSTA, and
    // both BENÍTEZ follow by code. LÓPEZ, PEDRO sorts before LOPEZZI because the comma sorts
    // before Z. In the last case LOPEZZI is past "LÓPEZ, PEDRO" and stays out.
    const Case cases[] = {
        {"ACOSTA", "LOPEZ", {"0006", "0011", "0012", "0013", "0005", "0010", "0005A"}},
        {"ALVAREZ", "ALVAREZ", {"0011"}},
        {"ALVAREZ", "BENITEZ", {"0011", "0012", "0013"}},
        {"LÓPEZ", "LÓPEZ, PEDRO", {"0005", "0010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        RunChoices choices = CodeRange(QString(), QString());
        choices.sortOrder = SortOrder::ByName;
        choices.rangeNameFrom = QString::fromUtf8(c.from);
        choices.rangeNameTo = QString::fromUtf8(c.to);
        // Each start replaces the previous selection.
        ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
        EXPECT_EQ(SelectedCodes(), c.codes);
    }
}

TEST_F(RunStart, ConditionFilterOnFinalAndAnnualRuns)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.finalLiquidation = true;
    choices.conditionFilter = ConditionFilter::ConditionZero;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // On a final run, condition zero takes everyone in range except 0005A.
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0006")}));

    choices.finalLiquidation = false;
    choices.conditionFilter = ConditionFilter::OtherConditions;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // On the annual run, the other conditions take only 0005A.
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0005A")}));
}

TEST_F(RunStart, EmptySelectionIsReportedAndStartsNothing)
{
    // No code in the range: an information message and no pages.
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run,
                                  CodeRange(QStringLiteral("0100"), QStringLiteral("0200"))),
              RunStartResult::EmptySelection);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Listado Finalizado"));
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("El rango actual no incluye ningún empleado"));
    EXPECT_EQ(company.context.run.PageCount(), 0);
}

TEST_F(RunStart, BlankFormHasOnePageAndComputesNothing)
{
    RunChoices choices = CodeRange(QStringLiteral("0100"), QStringLiteral("0200"));
    // A blank form asks for the export on an empty range, yet gets one page, no file and empty
    // employee codes.
    choices.blankForm = true;
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    EXPECT_EQ(company.context.run.PageCount(), 1);
    EXPECT_FALSE(QFile::exists(ExportPath()));
    const PageContent page = ProducePage(company.session, company.context.run, 1);
    EXPECT_TRUE(page.liquidation.employeeCode.isEmpty());
    EXPECT_TRUE(page.complementary.employeeCode.isEmpty());
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(RunStart, LoaderFailureStopsTheStart)
{
    ASSERT_TRUE(TestCompany::Exec(company.session.localTablesDatabase,
                                  QStringLiteral("DELETE FROM TABLASS WHERE CLAVE = 'QV12199'")));
    // Without the QV12199 row the loader fails, which gives NotStarted with a critical message
    // rather than Failed.
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run,
                                  CodeRange(QStringLiteral("0001"), QStringLiteral("0005"))),
              RunStartResult::NotStarted);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.context.run.PageCount(), 0);
}

TEST_F(RunStart, DialogSavesTheChoicesTheHeadlessRunDoesNot)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0005"));
    choices.previousYearMode = true;
    choices.accumulatedMonths = 6;
    choices.saveGeneralParameters = false;
    // Without saving, the parameters in memory take the choices but the stored F649101 keeps its
    // earlier start.
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    EXPECT_TRUE(company.session.generalParameters.previousYearMode);
    EXPECT_EQ(company.session.generalParameters.accumulatedMonths, 6);
    EXPECT_EQ(ReadParameter(company.session, QStringLiteral("F649101")).left(8), QStringLiteral("201512 0"));

    choices.saveGeneralParameters = true;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // With saving, the stored record changes and periodTo takes the choices' end date.
    EXPECT_EQ(ReadParameter(company.session, QStringLiteral("F649101")).left(8), QStringLiteral("201506-1"));
    EXPECT_EQ(company.session.generalParameters.periodTo, QDate(2015, 6, 30));
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(RunStart, ExportFileIsProducedWholeBeforeAnyPage)
{
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // The first start is not a final liquidation, so no file is written.
    EXPECT_FALSE(QFile::exists(ExportPath()));
    // Only incomes above the base amount of 100000 are selected.
    EXPECT_EQ(SelectedCodes(), (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0006")}));

    choices.finalLiquidation = true;
    choices.exportSequence = QStringLiteral("1");
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // The sequence "1" is padded to two digits.
    EXPECT_EQ(company.context.run.runOptions.exportSequence, QStringLiteral("01"));

    // Complete before a single page was produced; producing pages later,
    // in any order, changes nothing.
    const QByteArray produced = FileBytes(ExportPath());
    const QList<QByteArray> lines = produced.split('\n');
    // 1 header, 5 lines for each of 3 employees, and an empty last piece after the final newline:
    // 17.
    ASSERT_EQ(lines.size(), 1 + 3 * 5 + 1);
    EXPECT_EQ(lines[0], QByteArray("01"
                                   "30712345679"
                                   "2015"
                                   "06"
                                   "01"
                                   "01032151357"
                                   "2"
                                   "00400"
                                   "\r"));
    // Pages in any order, repeated, leave the file byte for byte as it was and leave no temporary
    // or lock file.
    for (int page : {3, 1, 2, 1})
        ProducePage(company.session, company.context.run, page);
    EXPECT_EQ(FileBytes(ExportPath()), produced);
    EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(RunStart, PagesShowTheCuotaSindicalOfTheFileOnEveryDrawing)
{
    // Other deductions of 1000 with nothing in the complementary data: the
    // final file carries 1000 as IMPOD2, and so does every page drawn.
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0001"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    for (int drawing = 0; drawing < 3; ++drawing)
        EXPECT_DOUBLE_EQ(ProducePage(company.session, company.context.run, 1).liquidation.unionDues, 1000)
            << "drawing " << drawing;
    const QList<QByteArray> lines = FileBytes(ExportPath()).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3].left(2), QByteArray("04"));
    EXPECT_EQ(lines[3].mid(73, 15), QByteArray("000000000100000"));

    // Without the file nothing is adjusted.
    choices.exportF1357 = false;
    ASSERT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // Without the export, the same page shows no union dues.
    EXPECT_DOUBLE_EQ(ProducePage(company.session, company.context.run, 1).liquidation.unionDues, 0);
}

// Records each Advance call and asks to cancel right after the given employee number has been
// advanced. Numbers start at 1, so 0 never cancels.
class CancelAtEmployee final : public ExportProgress {
public:
    explicit CancelAtEmployee(int employee) : employee_(employee) {}
    void Advance(int employee, int employeeCount) override
    {
        seen.append(employee);
        total = employeeCount;
    }
    bool CancelRequested() override { return !seen.isEmpty() && seen.last() == employee_; }
    void Finish() override { ++finished; }

    QList<int> seen;
    int total = 0;
    int finished = 0;

private:
    int employee_;
};

TEST_F(RunStart, CancellingTheExportLeavesTheEarlierFileAndStartsNothing)
{
    WriteFile(ExportPath(), "archivo anterior\r\n");
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    CancelAtEmployee progress(2);
    // Cancelling at employee 2 of 3 stops after 1 and 2, calls Finish once, keeps the earlier file
    // and starts no page.
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices, &progress), RunStartResult::Cancelled);
    EXPECT_EQ(progress.seen, (QList<int>{1, 2}));
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.finished, 1);
    EXPECT_EQ(FileBytes(ExportPath()), QByteArray("archivo anterior\r\n"));
    EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(company.context.run.PageCount(), 0);
    EXPECT_EQ(ExportProgressText(2, 3), QStringLiteral("Generando el archivo F.1357… empleado 2 de 3"));

    CancelAtEmployee never(0);
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices, &never), RunStartResult::Started);
    EXPECT_EQ(never.seen, (QList<int>{1, 2, 3}));
    // The run that does not cancel writes all 3 employees: 16 newlines.
    EXPECT_EQ(FileBytes(ExportPath()).count('\n'), 1 + 3 * 5);
}

TEST_F(RunStart, ExportFailuresLeaveTheEarlierFileAndNameTheCause)
{
    auto payroll = [this](const char* sql) {
        // ASSERT inside the lambda only returns from the lambda.
        ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase, QString::fromLatin1(sql))) << sql;
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::function<void()> repair;
        const char* expected;
    };
    const Case cases[] = {
        {"CUIL without digits", [&] { payroll("UPDATE EMPLEADO SET NROCUIL = NULL WHERE EMPLEADO = '0005'"); },
         [&] { payroll("UPDATE EMPLEADO SET NROCUIL = '20-12345678-3' WHERE EMPLEADO = '0005'"); }, "CUIL"},
        {"amount beyond the field", [&] { payroll("UPDATE VALORES SET VALORES51 = 1e15 WHERE EMPLEADO = '0006'"); },
         [&] { payroll("UPDATE VALORES SET VALORES51 = 2000 WHERE EMPLEADO = '0006'"); }, "0006"},
        {"employer CUIT",
         [&] {
             company.StoreEmployerCuit(QStringLiteral("30-7123-9"));
             // The parameters are reloaded so the start sees the changed CUIT.
             ASSERT_EQ(LoadGeneralParameters(company.session), 0);
         },
         [&] {
             company.StoreEmployerCuit(QStringLiteral("30-71234567-9"));
             ASSERT_EQ(LoadGeneralParameters(company.session), 0);
         },
         "CUIT del empleador"},
    };
    WriteFile(ExportPath(), "archivo anterior\r\n");
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    for (const Case& c : cases) {
        c.damage();
        company.ui.messages.clear();
        // Each damage fails the start with one message that names its cause; the earlier file
        // stays and nothing is left behind.
        EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Failed) << c.what;
        ASSERT_EQ(company.ui.messages.size(), 1u) << c.what;
        EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error al iniciar el listado.\n")));
        EXPECT_TRUE(company.ui.messages[0].text.contains(QString::fromUtf8(c.expected)))
            << c.what << ": " << company.ui.messages[0].text.toStdString();
        EXPECT_EQ(FileBytes(ExportPath()), QByteArray("archivo anterior\r\n")) << c.what;
        EXPECT_TRUE(LeftoverFiles().isEmpty()) << c.what;
        // Each case is repaired before the next, so only one cause is present at a time.
        c.repair();
    }
    company.ui.messages.clear();
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    EXPECT_EQ(FileBytes(ExportPath()).count('\n'), 1 + 3 * 5);
}

TEST_F(RunStart, ExportFileThatCannotBeCreatedFailsTheStart)
{
    // A directory at the export path: error 52 with "es una carpeta" in the text.
    ASSERT_TRUE(QDir().mkpath(ExportPath()));
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Failed);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Error al iniciar el listado.\n52 : ")))
        << company.ui.messages[0].text.toStdString();
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("es una carpeta")));
}

TEST_F(RunStart, ASecondExportOfTheCompanyWaitsForTheFirst)
{
    // Another terminal producing the file holds the company's lock.
    QLockFile other(company.FilePath(ExportLock::LockFileName()));
    // A stale time of 0 and tryLock(0) take the lock at once without waiting.
    other.setStaleLockTime(0);
    ASSERT_TRUE(other.tryLock(0));
    // The companion file next to the lock names the other machine and user for the message.
    WriteFile(company.FilePath(ExportLock::LockFileName() + QStringLiteral(".usuario")), "PC-SUELDOS-2\nmgarcia\n");
    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Failed);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    const QString text = company.ui.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("55 : "))) << text.toStdString();
    // The text holds this machine's host name, which the held lock records, and the user from the
    // companion file.
    EXPECT_TRUE(text.contains(QSysInfo::machineHostName())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mgarcia"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(ExportPath()));

    other.unlock();
    company.ui.messages.clear();
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    EXPECT_TRUE(QFile::exists(ExportPath()));
    // After the lock is released the start succeeds and removes its own lock file.
    EXPECT_FALSE(QFile::exists(company.FilePath(ExportLock::LockFileName())));
}

#ifdef Q_OS_UNIX
// A run killed outright (kill -9) leaves its lock and its hidden temporary
// export file. The next run takes the lock over and removes that file too:
// only the temporary files of that export's name.
TEST_F(RunStart, TakingOverTheLockOfADeadRunRemovesItsTemporaryExportFile)
{
    // A process id that no longer runs.
    const pid_t dead = ::fork();
    // The child exits at once and is reaped, so its process id no longer runs.
    if (dead == 0)
        ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    // A lock file in QLockFile's layout (pid, application, host) whose owner is dead, so it is
    // taken over.
    WriteFile(company.FilePath(ExportLock::LockFileName()),
              QByteArray::number(dead) + "\nganancias-lote\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    const QString exportName = QFileInfo(ExportPath()).fileName();
    const QString abandoned = company.FilePath(QStringLiteral(".%1.k3j9x0.tmp").arg(exportName));
    const QString otherExport = company.FilePath(QStringLiteral(".F1357.30712345679.20150000.0002.TXT.k3j9x0.tmp"));
    const QString notOurs = company.FilePath(QStringLiteral(".%1.copia.bak").arg(exportName));
    // Only the first file is a temporary file of this export; the other export's and the non-.tmp
    // file must stay.
    for (const QString& path : {abandoned, otherExport, notOurs})
        WriteFile(path, "01307123456792015");

    RunChoices choices = CodeRange(QStringLiteral("0001"), QStringLiteral("0009"));
    choices.exportF1357 = true;
    choices.finalLiquidation = true;
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started)
        << (company.ui.messages.empty() ? std::string() : company.ui.messages[0].text.toStdString());
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(otherExport));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_EQ(FileBytes(ExportPath()).count('\n'), 1 + 3 * 5);

    // A lock released normally leaves nothing to take over: a file of that
    // naming (another program's, say) stays.
    const QString later = company.FilePath(QStringLiteral(".%1.zz9.tmp").arg(exportName));
    WriteFile(later, "x");
    company.ui.messages.clear();
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run, choices), RunStartResult::Started);
    // A normal start takes over no lock, so this file is not removed.
    EXPECT_TRUE(QFileInfo::exists(later));
}
#endif

TEST_F(RunStart, DuplicatedEmployeeCodeRefusesTheRun)
{
    // A payroll table that lost its key.
    for (const char* sql : {"CREATE TABLE VALORES_SIN_CLAVE AS SELECT * FROM VALORES", "DROP TABLE VALORES",
                            "ALTER TABLE VALORES_SIN_CLAVE RENAME TO VALORES",
                            "INSERT INTO VALORES SELECT * FROM VALORES WHERE EMPLEADO = '0005'"})
        ASSERT_TRUE(TestCompany::Exec(company.session.payrollDatabase, QString::fromLatin1(sql))) << sql;
    EXPECT_EQ(StartCertificateRun(company.session, company.context.run,
                                  CodeRange(QStringLiteral("0001"), QStringLiteral("0009"))),
              RunStartResult::Failed);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    // The duplicated code is named in the refusal.
    EXPECT_TRUE(company.ui.messages[0].text.contains(QStringLiteral("\"0005\" figura más de una vez")))
        << company.ui.messages[0].text.toStdString();
}

TEST_F(RunStart, EmployeeListSortedAsTheDialogShowsIt)
{
    const EmployeeList list = LoadEmployeeList(company.session);
    // Codes and names are each sorted on their own; 0007 is left out.
    EXPECT_EQ(list.codes, (QStringList{QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0005A"),
                                       QStringLiteral("0006")}));
    EXPECT_EQ(list.names, (QStringList{QStringLiteral("ACOSTA, LUIS"), QStringLiteral("LOPEZ, ANA"),
                                       QStringLiteral("LOPEZZI, MARTA"), QStringLiteral("PEREZ, JUAN")}));

    company.session.generalParameters.listAllEmployees = true;
    // With listAllEmployees set, all five employees are listed.
    EXPECT_EQ(LoadEmployeeList(company.session).codes.size(), 5);
}

} // namespace
