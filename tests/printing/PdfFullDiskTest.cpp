// The run's PDF on a disk that fills up while it is drawn: a small file
// system of its own (tmpfs, mounted as root; CI runs as root).
#include "printing/FormPdfRun.h"
#include "printing/RunPdf.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "engine/run/RunContext.h"
#include "engine/run/RunStart.h"
#include "engine/run/Startup.h"
#include "printing/ArchivalPdf.h"
#include "render/RenderTestSupport.h"
#include "support/CiEnvironment.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"
#include "tools/demo/DemoCompany.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A file system of `bytes` of its own, removed with the object.
class TinyDisk {
public:
    TinyDisk() = default;
    ~TinyDisk()
    {
        if (mounted_)
            umount2(QFile::encodeName(directory_.path()).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mount(qint64 bytes)
    {
        const QByteArray options = QStringLiteral("size=%1,mode=0755").arg(bytes).toLatin1();
        mounted_ =
            directory_.isValid()
            && mount("tmpfs", QFile::encodeName(directory_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
        return mounted_;
    }
    QString Path() const { return directory_.path(); }
    QStringList Entries() const
    {
        return QDir(directory_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir directory_;
    bool mounted_ = false;
};

void RequireRoot()
{
    if (geteuid() == 0)
        return;
    if (UnderCi())
        FAIL() << "a full disk is a file system of the test's own: mounting it needs root, which CI has";
    GTEST_SKIP() << "mounting a small file system needs root";
}

QStringList CriticalMessages(const RecordingUserInterface& ui)
{
    QStringList texts;
    for (const auto& message : ui.messages) {
        if (message.icon == MessageIcon::Critical)
            texts << message.text;
    }
    return texts;
}

class FullDiskPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureGuiApplication();
        company = new QTemporaryDir();
        RecordingUserInterface ui;
        FakeClock clock;
        CompanySession generator(ui, clock);
        DemoOptions options;
        options.directory = company->path();
        options.employeeCount = 12;
        ASSERT_EQ(GenerateDemoCompany(generator, options), 0);
    }
    static void TearDownTestSuite()
    {
        delete company;
        company = nullptr;
    }

    void SetUp() override { RequireRoot(); }
    void TearDown() override { CloseAllDatabases(context.company); }

    void StartRun()
    {
        ASSERT_NE(company, nullptr);
        RunStartup(context.company, company->path() + QStringLiteral(" **X0001"));
        RunChoices choices;
        choices.saveGeneralParameters = false;
        choices.accumulatedMonths = context.company.generalParameters.accumulatedMonths;
        choices.periodFrom = context.company.generalParameters.periodFrom;
        choices.periodTo = context.company.generalParameters.periodTo;
        const EmployeeList list = LoadEmployeeList(context.company);
        ASSERT_FALSE(list.IsEmpty());
        choices.rangeCodeFrom = list.codes.first();
        choices.rangeCodeTo = list.codes.last();
        ASSERT_EQ(StartCertificateRun(context.company, context.run, choices), RunStartResult::Started);
    }

    static QTemporaryDir* company;
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession session{ui, clock};
    RunContext context{session};
};

QTemporaryDir* FullDiskPdf::company = nullptr;

// The disk fills up while the workers draw (many more sides than fit): each
// worker ends its own drawing, the run says the disk is full, and nothing
// of it stays on the disk. A worker that failed used to leave its drawing
// to be ended on another thread, which crashed the program.
TEST_F(FullDiskPdf, EveryWorkerEndsItsDrawingAndTheDiskIsSaidToBeFull)
{
    StartRun();
    QList<PrintedSide> sides;
    for (int round = 0; round < 40; ++round)
        sides += PrintedSides(1, context.run.PageCount(), PrintMode::BothSides);
    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(workers);
        TinyDisk disk;
        ASSERT_TRUE(disk.Mount(384 * 1024)) << "cannot mount a tmpfs";
        ui.messages.clear();
        {
            OutputFile file(QDir(disk.Path()).filePath(QStringLiteral("a.pdf")));
            file.Open();
            EXPECT_EQ(DrawPdfSidesOnForms(context, file, sides, RunDocumentInfo(context.company), workers),
                      ErrorNumber::DiskFull);
        }
        const QStringList errors = CriticalMessages(ui);
        ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("\n61 : Disco lleno"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("a.pdf"))) << errors[0].toStdString();
        EXPECT_EQ(disk.Entries(), QStringList()) << "nothing of the run is left on the disk";
    }
}

// The same with one document drawn whole by Qt (the per-employee files and
// "Exportar a PDF…" draw this way): 61, and nothing left.
TEST_F(FullDiskPdf, ADocumentDrawnWholeSaysTheDiskIsFull)
{
    StartRun();
    QList<PrintedSide> sides;
    for (int round = 0; round < 40; ++round)
        sides += PrintedSides(1, context.run.PageCount(), PrintMode::BothSides);
    TinyDisk disk;
    ASSERT_TRUE(disk.Mount(256 * 1024)) << "cannot mount a tmpfs";
    {
        OutputFile file(QDir(disk.Path()).filePath(QStringLiteral("b.pdf")));
        file.Open();
        EXPECT_EQ(DrawPdfSides(context, file, sides, RunDocumentInfo(context.company)), ErrorNumber::DiskFull);
    }
    const QStringList errors = CriticalMessages(ui);
    ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\n61 : Disco lleno"))) << errors[0].toStdString();
    EXPECT_EQ(disk.Entries(), QStringList());
}

// The whole ganancias-lote run with --pdf on a disk with room for the
// company but not for its certificates, with one worker and with several:
// a message with 61, status 1, and the disk as it was.
TEST_F(FullDiskPdf, PdfRunOfGananciasLoteOnAFullDiskEndsWithAMessageAndLeavesNothing)
{
    // A company of many pages: the disk fills up while the workers draw.
    QTemporaryDir larger;
    {
        RecordingUserInterface demoUi;
        FakeClock demoClock;
        CompanySession generator(demoUi, demoClock);
        DemoOptions options;
        options.directory = larger.path();
        options.employeeCount = 150;
        ASSERT_EQ(GenerateDemoCompany(generator, options), 0);
    }
    const QStringList files{QStringLiteral("QorvBase.ini"), QStringLiteral("NOMINA.DB"), QStringLiteral("TABLAS.MDB")};
    qint64 companyBytes = 0;
    for (const QString& name : files)
        companyBytes += (QFileInfo(QDir(larger.path()).filePath(name)).size() + 4095) / 4096 * 4096;
    for (const char* workers : {"1", "8"}) {
        SCOPED_TRACE(workers);
        TinyDisk disk;
        ASSERT_TRUE(disk.Mount(companyBytes + 96 * 1024)) << "cannot mount a tmpfs";
        for (const QString& name : files)
            ASSERT_TRUE(QFile::copy(QDir(larger.path()).filePath(name), QDir(disk.Path()).filePath(name)));
        const QStringList before = disk.Entries();

        QProcess run;
        run.start(QStringLiteral(GANANCIAS_LOTE_PATH),
                  {disk.Path(), QStringLiteral("--pdf"), QDir(disk.Path()).filePath(QStringLiteral("a.pdf")),
                   QStringLiteral("--hilos"), QLatin1String(workers)});
        ASSERT_TRUE(run.waitForFinished(300000));
        const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(run.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("61 : Disco lleno"))) << errors.toStdString();
        EXPECT_EQ(disk.Entries(), before) << errors.toStdString();
    }
}

} // namespace
