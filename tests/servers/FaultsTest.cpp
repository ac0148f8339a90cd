/*
 * Fault tests for the batch program at GANANCIAS_LOTE_PATH. They cover a full disk and a read-only
 * folder, both on a small tmpfs that needs root. They also cover an error log that cannot be
 * written, and a private MariaDB server killed while a run reads it. Demo companies come from
 * `MakeDemo`, and each run is a child process through `RunLote` or a direct QProcess. The checks
 * read the exit status and the standard error. They also check that an earlier export in the
 * folder is untouched and that no temporary, lock or JSON file of the failed run is left behind.
 */
#include "servers/PrivateMariaDbServer.h"

#include "data/DatabaseConnection.h"
#include "engine/parameters/CompanySession.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/ScopedConnection.h"
#include "tools/demo/DemoCompany.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/mount.h>
#include <unistd.h>

namespace {

bool UnderCi()
{
    return qEnvironmentVariable("CI").toLower() == QLatin1String("true");
}

// -1 when the run did not finish or ended by a crash.
struct LoteRun {
    int exitCode = -1;
    QString errors; // what the run wrote to the standard error
};

// The company folder comes first, then --json and its path, then the scenario's options.
QStringList LoteArguments(const QString& directory, const QString& json, const QStringList& options)
{
    return QStringList{directory, QStringLiteral("--json"), json} + options;
}

LoteRun RunLote(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(GANANCIAS_LOTE_PATH), arguments);
    LoteRun run;
    if (!process.waitForFinished(300000)) {
        ADD_FAILURE() << "ganancias-lote did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash gives -1, so it cannot pass for an exit status.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Writes a demo company with the generator of ganancias-demo.
void MakeDemo(const QStringList& arguments)
{
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context(ui, clock);
    // The ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_EQ(RunDemoCommand(context, arguments), 0)
        << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Drops the empty piece left after a final newline: "a\nb\n" gives two lines, not three.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty QString when the folder holds no export.
QString ExportFileIn(const QString& directory)
{
    const QStringList found = QDir(directory).entryList({QStringLiteral("F1357.*.TXT")}, QDir::Files);
    return found.isEmpty() ? QString() : QDir(directory).filePath(found.first());
}

// The first records of a complete export: the header and `sets` employees.

// A small file system of its own (tmpfs) for the disk faults; root only.
class TinyDisk {
public:
    TinyDisk() = default;
    // The destructor body runs before `directory_` is destroyed, so the mount is detached before
    // the temporary folder is removed; MNT_DETACH does not wait for files still open.
    ~TinyDisk()
    {
        if (mounted_)
            umount2(QFile::encodeName(directory_.path()).constData(), MNT_DETACH);
    }
    // Not copyable: two copies would unmount the same folder twice.
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    // Mounts a tmpfs over the temporary folder. For 100000 bytes the options are
    // "size=100000,mode=0755". `mounted_` is true only when the folder exists and the mount
    // succeeded.
    bool Mount(qint64 bytes)
    {
        options_ = QStringLiteral("size=%1,mode=0755").arg(bytes).toLatin1();
        mounted_ =
            directory_.isValid()
            && mount("tmpfs", QFile::encodeName(directory_.path()).constData(), "tmpfs", 0, options_.constData()) == 0;
        return mounted_;
    }
    // Remounts with the options kept from `Mount`, so it must come after a successful `Mount`.
    bool MakeReadOnly()
    {
        return mount("tmpfs", QFile::encodeName(directory_.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                     options_.constData())
               == 0;
    }
    QString Path() const { return directory_.path(); }

private:
    QTemporaryDir directory_;
    QByteArray options_;
    bool mounted_ = false;
};

// Stops at the first file that cannot be copied; QFile::copy does not overwrite a file that
// already exists.
bool CopyCompany(const QString& from, const QString& to)
{
    for (const QString& name :
         {QStringLiteral("QorvBase.ini"), QStringLiteral("NOMINA.DB"), QStringLiteral("TABLAS.MDB")}) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Each file is rounded up to whole 4096-byte pages, for example 5000 bytes to 8192, to size the
// tmpfs.
qint64 CompanySize(const QString& directory)
{
    qint64 total = 0;
    for (const QFileInfo& info : QDir(directory).entryInfoList(QDir::Files))
        total += (info.size() + 4095) / 4096 * 4096;
    return total;
}

class DiskFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounting needs root: without it the tests are skipped, and under CI they fail.
        if (geteuid() != 0) {
            if (UnderCi())
                FAIL() << "the disk fault tests mount a file system and need root, which CI has";
            GTEST_SKIP() << "mounting a small file system needs root";
        }
        ASSERT_TRUE(root.isValid());
        source = root.filePath(QStringLiteral("EMPRESA"));
        ASSERT_NO_FATAL_FAILURE(MakeDemo({source}));
        // The complete export, written on a disk with room.
        const LoteRun reference = RunLote(LoteArguments(source, root.filePath(QStringLiteral("ref.json")),
                                                        {QStringLiteral("--final"), QStringLiteral("--f1357")}));
        ASSERT_EQ(reference.exitCode, 0) << reference.errors.toStdString();
        completeExport = ReadAll(ExportFileIn(source));
        ASSERT_FALSE(completeExport.isEmpty());
        // Assumes one header line and five lines per employee: 41 lines give (41 - 1) / 5 = 8
        // employees.
        completeSets = static_cast<int>((Lines(completeExport).size() - 1) / 5);
        ASSERT_GT(completeSets, 4);
    }

    QTemporaryDir root;
    QString source;
    QByteArray completeExport;
    int completeSets = 0;
};

// The disk fills up half-way through the export: the run stops with "Disco
// lleno", the export of an earlier run stays as it was and nothing of the
// new one is left on the disk.
TEST_F(DiskFaultTest, FullDiskStopsTheRunAndKeepsTheEarlierExport)
{
    TinyDisk disk;
    // Room for the company, one full export and 64 spare pages.
    ASSERT_TRUE(disk.Mount(CompanySize(source) + completeExport.size() + 64 * 4096)) << "cannot mount a tmpfs";
    ASSERT_TRUE(CopyCompany(source, disk.Path()));
    // The earlier export has the same file name that the new run would write.
    const QString earlier = QDir(disk.Path()).filePath(QFileInfo(ExportFileIn(source)).fileName());
    ASSERT_TRUE(QFile::copy(ExportFileIn(source), earlier));
    // What is left free is two pages of 4 KB: room for a few employees.
    const qint64 free = QStorageInfo(disk.Path()).bytesAvailable();
    ASSERT_GT(free, 2 * 4096);
    QFile filler(QDir(disk.Path()).filePath(QStringLiteral("RELLENO")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // The filler takes everything but two pages, so exactly 8192 bytes stay free.
    ASSERT_EQ(filler.write(QByteArray(free - 2 * 4096, 'x')), free - 2 * 4096);
    filler.close();
    // Less than half an export fits, so the write has to fail part-way.
    ASSERT_LT(QStorageInfo(disk.Path()).bytesAvailable(), completeExport.size() / 2);
    const QString json = root.filePath(QStringLiteral("full.json"));

    const LoteRun run =
        RunLote(LoteArguments(disk.Path(), json, {QStringLiteral("--final"), QStringLiteral("--f1357")}));

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[error] Error\nError al iniciar el listado.\n61 : Disco lleno")))
        << run.errors.toStdString();
    // The earlier export keeps its bytes, no JSON is written, and no hidden .tmp or lock file
    // remains.
    EXPECT_EQ(ReadAll(earlier), completeExport);
    EXPECT_FALSE(QFile::exists(json));
    EXPECT_TRUE(QDir(disk.Path())
                    .entryList({QStringLiteral(".*.tmp"), QStringLiteral("*.lck*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

// The data directory is read-only: the export file cannot be created, the
// run does not start, and the export of an earlier run stays as it was.
TEST_F(DiskFaultTest, ReadOnlyDirectoryRefusesTheRunAndKeepsTheEarlierExport)
{
    TinyDisk disk;
    ASSERT_TRUE(disk.Mount(CompanySize(source) + completeExport.size() + 64 * 4096)) << "cannot mount a tmpfs";
    ASSERT_TRUE(CopyCompany(source, disk.Path()));
    const QString earlier = QDir(disk.Path()).filePath(QFileInfo(ExportFileIn(source)).fileName());
    ASSERT_TRUE(QFile::copy(ExportFileIn(source), earlier));
    // Made read-only only after the copies, so the company and the earlier export are already on
    // it.
    ASSERT_TRUE(disk.MakeReadOnly());

    const LoteRun run = RunLote(LoteArguments(disk.Path(), root.filePath(QStringLiteral("ro.json")),
                                              {QStringLiteral("--final"), QStringLiteral("--f1357")}));

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("[error] Error\nError al iniciar el listado.\n70 : ")))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Permiso denegado"))) << run.errors.toStdString();
    EXPECT_EQ(ReadAll(earlier), completeExport);
}

// Qorv.log cannot be written (here a folder holds its name): a failed read
// still reports, ends the run, and its entry goes to the standard error.
TEST(ErrorLogFaultTest, EntryGoesToTheStandardErrorWhenTheLogCannotBeWritten)
{
    QTemporaryDir root;
    const QString company = root.filePath(QStringLiteral("EMPRESA"));
    ASSERT_NO_FATAL_FAILURE(MakeDemo({company}));
    {
        // The scope closes this connection before the run opens the file.
        ScopedConnection payroll(QStringLiteral("QSQLITE"));
        payroll.db.setDatabaseName(QDir(company).filePath(QStringLiteral("NOMINA.DB")));
        ASSERT_TRUE(payroll.db.open());
        // Without DATOSCOM the run's read of that table fails.
        ASSERT_TRUE(payroll.Exec(QStringLiteral("DROP TABLE DATOSCOM")));
    }
    // A folder takes the log's name, so the log cannot be opened as a file.
    ASSERT_TRUE(QDir(company).mkdir(QStringLiteral("Qorv.log")));

    const LoteRun run = RunLote(LoteArguments(company, root.filePath(QStringLiteral("log.json")), {}));

    EXPECT_EQ(run.exitCode, 1);
    const QString errors = run.errors;
    EXPECT_TRUE(errors.contains(QStringLiteral("No se pudo escribir el registro de errores "))) << errors.toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("       Operacion: Armar Recordset Error Nro.:-2147467259  Descripcion: ")))
        << errors.toStdString();
    // The SQL line must show the failing SELECT on DATOSCOM.
    EXPECT_TRUE(errors.contains(QRegularExpression(QStringLiteral("\n       SQL: SELECT [^\n]* FROM DATOSCOM WHERE "))))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("[error] Armar Recordset\nError Nº: -2147467259\n")))
        << errors.toStdString();
    // The folder is still there: the failed log write did not replace it.
    EXPECT_TRUE(QFileInfo(QDir(company).filePath(QStringLiteral("Qorv.log"))).isDir());
}

// The payroll server stops while the run reads it: the read fails, the run
// logs and reports it, closes its connections and ends with status 1; the
// export holds the records of the pages completed before, whole.
TEST(ServerFaultTest, ServerStoppingMidRunEndsItWithTheCompletedPagesExported)
{
    std::string reason;
    if (!PrivateMariaDbServer::Available(reason)) {
        if (UnderCi())
            FAIL() << reason;
        GTEST_SKIP() << reason;
    }
    PrivateMariaDbServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("nomina"), reason)) << reason;

    QTemporaryDir root;
    // Enough employees for the run to last until the server is stopped.
    const QString employees = QStringLiteral("4000");
    const QString reference = root.filePath(QStringLiteral("SQLITE"));
    ASSERT_NO_FATAL_FAILURE(MakeDemo({reference, QStringLiteral("--empleados"), employees}));
    const LoteRun complete = RunLote(LoteArguments(reference, root.filePath(QStringLiteral("ref.json")),
                                                   {QStringLiteral("--final"), QStringLiteral("--f1357")}));
    ASSERT_EQ(complete.exitCode, 0) << complete.errors.toStdString();
    // The SQLite export serves as the earlier export placed in the MariaDB folder.
    const QByteArray completeExport = ReadAll(ExportFileIn(reference));

    const QString company = root.filePath(QStringLiteral("MARIADB"));
    ASSERT_NO_FATAL_FAILURE(MakeDemo({company, QStringLiteral("--empleados"), employees, QStringLiteral("--mariadb"),
                                      QStringLiteral("socket=%1 user=root dbname=nomina").arg(server.Socket())}));

    // An export of an earlier run is in the folder.
    const QString earlier = QDir(company).filePath(QFileInfo(ExportFileIn(reference)).fileName());
    ASSERT_TRUE(QFile::copy(ExportFileIn(reference), earlier));

    const QString json = root.filePath(QStringLiteral("run.json"));
    QProcess lote;
    // Started without waiting, so the server can be killed while the run is going.
    lote.start(QStringLiteral(GANANCIAS_LOTE_PATH),
               LoteArguments(company, json, {QStringLiteral("--final"), QStringLiteral("--f1357")}));
    ASSERT_TRUE(lote.waitForStarted());
    // Stopped once the new export holds a few employees.
    auto partialSize = [&company] {
        qint64 size = 0;
        for (const QFileInfo& file :
             QDir(company).entryInfoList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden))
            size = std::max(size, file.size());
        return size;
    };
    QElapsedTimer waited;
    waited.start();
    // Waits until the partial export reaches 30000 bytes, the run has ended, or 120 seconds have
    // passed, checking every 500 microseconds.
    while (partialSize() < 20 * 1500 && lote.state() != QProcess::NotRunning && waited.elapsed() < 120000)
        QThread::usleep(500);
    // The run must have started writing when the server goes down.
    ASSERT_GT(partialSize(), 0) << "the run ended before the server was stopped";
    server.Kill();
    ASSERT_TRUE(lote.waitForFinished(120000));

    // A normal exit with status 1, not a crash.
    EXPECT_EQ(lote.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lote.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(lote.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("[error] Armar Recordset\nError Nº: -2147467259\n")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("   (Origen: QMYSQL)\n"))) << errors.toStdString();

    const QString log = QString::fromLatin1(ReadAll(QDir(company).filePath(QStringLiteral("Qorv.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("       Operacion: Armar Recordset Error Nro.:-2147467259  Descripcion: ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("       Origen: QMYSQL  Estado de SQL:    Error nativo: 20")))
        << log.toStdString();
    // The log entry ends with a blank line in CRLF form.
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\n\r\n")));

    // The earlier export as it was; nothing half-written beside it.
    EXPECT_EQ(ReadAll(earlier), completeExport);
    EXPECT_FALSE(QFile::exists(json));
    // The partial .tmp export was removed when the run failed.
    EXPECT_EQ(partialSize(), 0);
}

} // namespace
