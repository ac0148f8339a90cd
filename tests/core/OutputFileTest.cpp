/*
 * Tests OutputFile and OutputBatch, which write to a hidden temporary beside the destination and
 * rename it over the destination on Commit. The earlier file stays until the new one is complete,
 * and an output dropped uncommitted leaves nothing. Unix-only tests cover links, umask, devices
 * and pipes written in place, the disk-full error, names near the length limit, removal of
 * abandoned temporaries, descriptor limits, rollback of a failed batch, and signals during a
 * commit, run in a death-test child. CheckOutputPaths is checked to refuse outputs that land on
 * protected files or on each other.
 */
#include "core/OutputFile.h"
#include "core/AppError.h"
#include "core/OutputBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class OutputFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return directory.filePath(name); }
    // Hidden files matching ".*.tmp" in the folder: the temporaries an open or abandoned output
    // would leave.
    QStringList Temporaries() const
    {
        return QDir(directory.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    }
    QTemporaryDir directory;
};

TEST_F(OutputFileTest, TheEarlierFileStaysUntilTheNewOneIsComplete)
{
    const QString path = Path(QStringLiteral("salida.txt"));
    Write(path, "anterior");
    {
        OutputFile file(path);
        file.Open();
        file.Write("nuevo contenido");
        // While the output is open, the destination keeps its earlier content and exactly one
        // temporary exists.
        EXPECT_EQ(Read(path), QByteArray("anterior"));
        EXPECT_EQ(Temporaries().size(), 1);
        // Never committed: dropped, the earlier file as it was.
    }
    // Destruction without Commit removes the temporary and leaves the earlier file as it was.
    EXPECT_EQ(Read(path), QByteArray("anterior"));
    EXPECT_TRUE(Temporaries().isEmpty());

    OutputFile file(path);
    file.Open();
    file.Write("nuevo contenido");
    file.Commit();
    EXPECT_EQ(Read(path), QByteArray("nuevo contenido"));
    EXPECT_TRUE(Temporaries().isEmpty());
}

#ifdef Q_OS_UNIX
// The rename replaces the link itself: afterwards the destination is a plain file with the new
// bytes, and the link's former target is untouched.
TEST_F(OutputFileTest, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    const QString target = Path(QStringLiteral("ajeno.txt"));
    const QString link = Path(QStringLiteral("salida.json"));
    Write(target, "no tocar");
    ASSERT_TRUE(QFile::link(target, link));
    OutputFile file(link);
    file.Open();
    file.Write("{}\n");
    file.Commit();
    EXPECT_EQ(Read(target), QByteArray("no tocar"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(link), QByteArray("{}\n"));
}

// The committed file's mode is 0666 masked by the umask, so mask 027 gives 0640. Each mask writes
// its own file, named after the mask in octal.
TEST_F(OutputFileTest, TheModeIsWhatTheUmaskGives)
{
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        // umask returns the mask in force, which is restored before stat so later tests run under
        // the usual mask.
        const mode_t previous = ::umask(mask);
        const QString path = Path(QStringLiteral("modo-%1.pdf").arg(int(mask), 0, 8));
        OutputFile file(path);
        file.Open();
        file.Write("%PDF");
        file.Commit();
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

// A character device is written directly rather than through a temporary. After Commit, /dev/null
// is still a character device, not a regular file renamed over it.
TEST_F(OutputFileTest, ADeviceIsWrittenInPlaceNeverReplaced)
{
    // FAIL rather than a skip, so a machine without the device shows as a failure.
    if (::access("/dev/null", W_OK) != 0)
        FAIL() << "/dev/null is not writable on this machine";
    OutputFile file(QStringLiteral("/dev/null"));
    file.Open();
    EXPECT_TRUE(file.WritesDirectly());
    EXPECT_EQ(file.WritePath(), QStringLiteral("/dev/null"));
    file.Write("descartado");
    file.Commit();
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Writing to /dev/full fails with ENOSPC. Write itself is expected to raise AppError with the
// DiskFull number and a description starting with the disk-full text.
TEST_F(OutputFileTest, AFullDiskIsReportedAsSuch)
{
    if (::access("/dev/full", W_OK) != 0)
        FAIL() << "/dev/full is not writable on this machine";
    OutputFile file(QStringLiteral("/dev/full"));
    file.Open();
    try {
        file.Write(QByteArray(4096, 'x'));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::DiskFull);
        EXPECT_TRUE(error.description.startsWith(QStringLiteral("Disco lleno"))) << error.description.toStdString();
    }
}
#endif

#ifdef Q_OS_UNIX
// A link to a device or a pipe names where the bytes go (/dev/stdout is a
// link): written in place and the link stays. A link to a file is still
// replaced (ALinkAtTheDestinationIsReplacedNotFollowed).
TEST_F(OutputFileTest, ALinkToADeviceOrAPipeIsWrittenThroughAndStays)
{
    const QString fifo = Path(QStringLiteral("tubo"));
    // The pipe is created once, and both link cases run inside this test's temporary folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* link;
        QString target;
    };
    const Case cases[] = {{"nulo.pdf", QStringLiteral("/dev/null")}, {"tubo.json", fifo}};
    for (const Case& c : cases) {
        const QString link = Path(QString::fromLatin1(c.link));
        ASSERT_TRUE(QFile::link(c.target, link)) << c.link;
        // The reader of the pipe, as a shell's "| wc -c" would be.
        QByteArray received;
        // The reader opens first and non-blocking: its open returns at once, and a writer opening
        // the pipe then finds a reader instead of waiting. Only the pipe case gets a reader.
        const int reader = c.target == fifo ? ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK) : -1;
        {
            OutputFile file(link);
            file.Open();
            EXPECT_TRUE(file.WritesDirectly()) << c.link;
            file.Write("%PDF-1.4 contenido");
            file.Commit();
        }
        if (reader >= 0) {
            char buffer[64];
            // One read of up to 64 bytes is enough for the 18 bytes written. A failed or empty
            // read yields an empty array, and the comparison then fails.
            const ssize_t size = ::read(reader, buffer, sizeof buffer);
            received = QByteArray(buffer, size > 0 ? int(size) : 0);
            ::close(reader);
            EXPECT_EQ(received, QByteArray("%PDF-1.4 contenido"));
        }
        // The link survives with the same target, and no temporary was made beside it.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.link;
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), c.target) << c.link;
        EXPECT_TRUE(Temporaries().isEmpty()) << c.link;
    }
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A name the file system takes (up to 255 bytes) is written under that very
// name: the hidden temporary name beside it is the one cut.
TEST_F(OutputFileTest, ANameNearTheFileSystemsLimitIsWrittenWhole)
{
    // The limit counts bytes, not characters, so each name uses letters of a different UTF-8
    // length to come near 255 bytes.
    const QString names[] = {
        QString(251, QLatin1Char('a')) + QStringLiteral(".pdf"), // 255 bytes
        QString(125, QChar(0x00E1)) + QStringLiteral(".pdf"),    // 254 bytes, 2 per letter
        QString(83, QChar(0x20AC)) + QStringLiteral(".txt"),     // 253 bytes, 3 per letter
        QString::fromUcs4(std::u32string(62, U'\U0001F600').c_str()) + QStringLiteral(".pdf"), // 252 bytes, 4 each
    };
    for (const QString& name : names) {
        // Guards the premise: a name over 255 bytes would test something else.
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        const QString path = Path(name);
        Write(path, "anterior");
        OutputFile file(path);
        // Catching the AppError reports its number and text rather than an uncaught exception.
        try {
            file.Open();
            file.Write("nuevo");
            file.Commit();
        } catch (const AppError& error) {
            ADD_FAILURE() << error.number << " : " << error.description.toStdString();
        }
        EXPECT_EQ(Read(path), QByteArray("nuevo")) << QFile::encodeName(name).size();
        EXPECT_TRUE(Temporaries().isEmpty());
    }
}

// What a writer killed outright leaves: only the hidden files of our own
// naming for that one destination go, whatever their length.
TEST_F(OutputFileTest, AbandonedTemporaryFilesOfADestinationAreRemovedAndNothingElse)
{
    // 254 ASCII bytes, too long for the temporary to keep the whole name beside it.
    const QString longName = QString(250, QLatin1Char('F')) + QStringLiteral(".TXT");
    const QString destination = Path(QStringLiteral("F1357.TXT"));
    // On these rows, a middle part of lower-case letters or digits, from one to eight characters,
    // marks a temporary of this destination. Upper case, nine characters, an empty part, a hyphen,
    // another destination, a missing dot, an extra suffix and the destination itself are all kept.
    const QStringList abandoned = {QStringLiteral(".F1357.TXT.k3j9x.tmp"), QStringLiteral(".F1357.TXT.0.tmp"),
                                   QStringLiteral(".F1357.TXT.zzzzzzzz.tmp")};
    const QStringList kept = {QStringLiteral(".F1357.TXT.K3J9X.tmp"),     QStringLiteral(".F1357.TXT.123456789.tmp"),
                              QStringLiteral(".F1357.TXT..tmp"),          QStringLiteral(".F1357.TXT.ab-c.tmp"),
                              QStringLiteral(".OTRO.TXT.k3j9x.tmp"),      QStringLiteral("F1357.TXT.k3j9x.tmp"),
                              QStringLiteral(".F1357.TXT.k3j9x.tmp.bak"), QStringLiteral("F1357.TXT")};
    for (const QString& name : abandoned + kept)
        Write(Path(name), "x");
    // A link of that naming is not a file we wrote.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("F1357.TXT")), Path(QStringLiteral(".F1357.TXT.link1.tmp"))));
    // The count covers regular files only: the link matching the pattern is neither removed nor
    // counted.
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(destination), int(abandoned.size()));
    for (const QString& name : abandoned)
        EXPECT_FALSE(QFileInfo::exists(Path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(Path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral(".F1357.TXT.link1.tmp"))).isSymLink());

    // The temporary file of a name near the limit is found under its cut name.
    OutputFile file(Path(longName));
    // Close without Commit leaves the temporary behind, as a writer killed outright would.
    file.Open();
    file.Write("x");
    file.Close();
    // The pattern finds the temporary by its cut form. It must still fit in 255 bytes and be found
    // from the full destination name.
    const QStringList pending =
        QDir(directory.path()).entryList({QStringLiteral(".FFFF*.tmp")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_LE(QFile::encodeName(pending.first()).size(), 255);
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(Path(longName)), 1);
}
#endif

// The errors come from Open, not the constructor. A folder is refused by description, and a
// missing parent folder gives PathNotFound naming that folder.
TEST_F(OutputFileTest, AFolderOrAMissingFolderIsRefused)
{
    try {
        OutputFile file(directory.path());
        file.Open();
        FAIL() << "a folder was accepted";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description.contains(QStringLiteral("es una carpeta")));
    }
    try {
        OutputFile file(Path(QStringLiteral("no-existe/salida.pdf")));
        file.Open();
        FAIL() << "a missing folder was accepted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number, ErrorNumber::PathNotFound);
        EXPECT_TRUE(error.description.contains(QStringLiteral("no-existe")));
    }
}

// CheckOutputPaths returns an empty string to accept, and otherwise a refusal naming the protected
// file by its description. ".." is resolved before comparing, so "sub/../NOMINA.DB" is still the
// database, and two outputs naming one file are refused.
TEST_F(OutputFileTest, OutputsMayNotLandOnTheCompanyFilesNorOnEachOther)
{
    const QString database = Path(QStringLiteral("NOMINA.DB"));
    Write(database, "SQLite format 3");
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("sub")));
    const QList<NamedPath> company{
        {QStringLiteral("la base de datos de sueldos"), database},
        {QStringLiteral("la configuración QorvBase.ini"), Path(QStringLiteral("QorvBase.ini"))}};
    struct Case {
        QList<NamedPath> outputs;
        const char* expected; // empty: accepted
    };
    const Case cases[] = {
        {{{QStringLiteral("--json"), database}}, "la base de datos de sueldos"},
        {{{QStringLiteral("--json"), Path(QStringLiteral("sub/../NOMINA.DB"))}}, "la base de datos de sueldos"},
        {{{QStringLiteral("--pdf"), Path(QStringLiteral("QorvBase.ini"))}}, "QorvBase.ini"},
        {{{QStringLiteral("--json"), Path(QStringLiteral("x"))},
          {QStringLiteral("--pdf"), Path(QStringLiteral("sub/../x"))}},
         "mismo archivo"},
        {{{QStringLiteral("--pdf"), directory.path()}}, "es una carpeta"},
        {{{QStringLiteral("--pdf"), Path(QStringLiteral("falta/x.pdf"))}}, "no existe la carpeta"},
        {{{QStringLiteral("--json"), Path(QStringLiteral("a.json"))},
          {QStringLiteral("--pdf"), Path(QStringLiteral("a.pdf"))}},
         ""},
    };
    for (const Case& c : cases) {
        const QString refusal = CheckOutputPaths(c.outputs, company);
        // An empty expected text marks a row that must be accepted.
        if (*c.expected == '\0')
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.expected))) << refusal.toStdString();
    }
#ifdef Q_OS_UNIX
    // A link to the database protects the database.
    const QString link = Path(QStringLiteral("sub/base.db"));
    ASSERT_TRUE(QFile::link(database, link));
    // The protected path is a link to the database, and writing to the database itself is still
    // refused, so links on the protected side are resolved.
    EXPECT_FALSE(CheckOutputPaths({{QStringLiteral("--json"), database}},
                                  {{QStringLiteral("la base de datos de sueldos"), link}})
                     .isEmpty());
#endif
}

// A folder of certificates and the list beside them.
class OutputBatchTest : public OutputFileTest {
protected:
    // Sorted by name and including hidden entries, so a staging folder left behind would show.
    QStringList Everything() const
    {
        return QDir(directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(OutputBatchTest, TheFilesAppearTogetherOnlyWhenEveryOneIsComplete)
{
    Write(Path(QStringLiteral("a.pdf")), "anterior");
    Write(Path(QStringLiteral("ajeno.txt")), "de otro");
    {
        OutputBatch batch(directory.path());
        batch.Open();
        // The staging folder is a hidden entry inside the destination folder, so the renames stay
        // within one folder.
        EXPECT_TRUE(batch.StagingFolder().startsWith(directory.path() + QStringLiteral("/.")));
        OutputFile& a = batch.Add(QStringLiteral("a.pdf"));
        a.Write("nuevo a");
        // Finish ends one file early. b is left unfinished, and neither appears in the folder
        // before Commit.
        a.Finish();
        batch.Add(QStringLiteral("b.pdf")).Write("nuevo b");
        EXPECT_EQ(Read(Path(QStringLiteral("a.pdf"))), QByteArray("anterior"));
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("b.pdf"))));
        // Never committed: the folder as it was, nothing hidden left.
    }
    // Dropping the uncommitted batch leaves exactly the entries that were there before.
    EXPECT_EQ(Everything(), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("ajeno.txt")}));
    EXPECT_EQ(Read(Path(QStringLiteral("a.pdf"))), QByteArray("anterior"));

    OutputBatch batch(directory.path());
    batch.Open();
    batch.Add(QStringLiteral("a.pdf")).Write("nuevo a");
    batch.Add(QStringLiteral("lista.csv")).Write("a.pdf");
    batch.Commit();
    EXPECT_TRUE(batch.IsCommitted());
    EXPECT_EQ(Everything(),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("ajeno.txt"), QStringLiteral("lista.csv")}));
    EXPECT_EQ(Read(Path(QStringLiteral("a.pdf"))), QByteArray("nuevo a"));
    EXPECT_EQ(Read(Path(QStringLiteral("ajeno.txt"))), QByteArray("de otro"));

    // Add refuses a name with either kind of separator, an empty name and "..", so no file can
    // leave the folder.
    for (const char* name : {"../fuera.pdf", "sub/x.pdf", "sub\\x.pdf", "", ".."}) {
        OutputBatch other(directory.path());
        other.Open();
        EXPECT_THROW(other.Add(QString::fromLatin1(name)), AppError) << name;
    }
    EXPECT_FALSE(QFile::exists(QDir(directory.path()).filePath(QStringLiteral("../fuera.pdf"))));
}

#ifdef Q_OS_UNIX
// Only 64 descriptors for 300 files: this works only if each finished file gives up its
// descriptor.
TEST_F(OutputBatchTest, ThousandsOfPendingFilesHoldNoDescriptorAndAreRemovedAtOnce)
{
    // Fewer descriptors than files: each file is closed once finished.
    struct rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    struct rlimit lowered = original;
    // Only the soft limit is lowered, so it can be raised back to the original.
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    {
        OutputBatch batch(directory.path());
        batch.Open();
        for (int i = 0; i < 300; ++i) {
            OutputFile& file = batch.Add(QStringLiteral("f%1.pdf").arg(i));
            file.Write(QByteArray::number(i));
            file.Finish();
        }
        ::setrlimit(RLIMIT_NOFILE, &original);
        // All 300 files wait in the staging folder before the bulk removal.
        EXPECT_EQ(QDir(batch.StagingFolder()).entryList(QDir::Files | QDir::Hidden).size(), 300);
        // What a tool that ends at once does: every pending file goes, far
        // more than the single files it could register one by one.
        RemovePendingOutputs();
        // RemovePendingOutputs takes the staging folder as well, leaving the folder empty.
        EXPECT_TRUE(Everything().isEmpty()) << Everything().join(' ').toStdString();
    }
    ::setrlimit(RLIMIT_NOFILE, &original);
    // The batch's destructor, running after that removal, leaves nothing behind either.
    EXPECT_TRUE(Everything().isEmpty());
}

// A rename that fails puts back what the folder held: the file put in
// place before it is gone again (there was none), the later one keeps its
// earlier content.
TEST_F(OutputBatchTest, ARenameThatFailsPutsBackTheFilesBeforeItAndRemovesTheRest)
{
    Write(Path(QStringLiteral("c.pdf")), "anterior c");
    OutputBatch batch(directory.path());
    batch.Open();
    batch.Add(QStringLiteral("a.pdf")).Write("nuevo a");
    batch.Add(QStringLiteral("b.pdf")).Write("nuevo b");
    batch.Add(QStringLiteral("c.pdf")).Write("nuevo c");
    // A folder took the name of the second file meanwhile.
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("b.pdf")));
    // A folder named b.pdf makes the second rename fail, after a.pdf was already placed.
    EXPECT_THROW(batch.Commit(), AppError);
    EXPECT_FALSE(batch.IsCommitted());
    // After Discard, a.pdf (new) is gone, the blocking folder stays, c.pdf keeps its earlier
    // content, and no staging entry remains.
    batch.Discard();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("a.pdf"))));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("b.pdf"))).isDir());
    EXPECT_EQ(Read(Path(QStringLiteral("c.pdf"))), QByteArray("anterior c"));
    EXPECT_EQ(Everything(), (QStringList{QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
}
#endif

#ifdef Q_OS_UNIX
namespace {
// Used as the after-rename hook, so the process receives SIGTERM in the middle of a commit.
void RaiseTerminate()
{
    ::raise(SIGTERM);
}
} // namespace

// A signal between two renames of a batch is honoured once every file is in
// place: never new files beside old ones.
TEST_F(OutputBatchTest, ASignalBetweenTheRenamesIsHonouredOnceEveryFileIsInPlace)
{
    const QStringList names = {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("entrega.csv")};
    for (const QString& name : names)
        Write(Path(name), "anterior");
    // Runs in a child process. The child must end with status 128 + SIGTERM and print the given
    // text, which proves the signal was handled rather than lost.
    EXPECT_EXIT(
        {
            InstallOutputCleanupOnSignals(QByteArrayLiteral("interrumpido\n"));
            OutputBatch batch(directory.path());
            batch.Open();
            for (const QString& name : names)
                batch.Add(name).Write("nuevo");
            SetAfterRenameHookForTests(RaiseTerminate); // after the first rename
            batch.Commit();
            SetAfterRenameHookForTests(nullptr);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "interrumpido");
    // Checked in the parent: every file carries the new content and no hidden staging entry stays,
    // so the interrupted commit finished first.
    for (const QString& name : names)
        EXPECT_EQ(Read(Path(name)), QByteArray("nuevo")) << name.toStdString();
    EXPECT_TRUE(
        QDir(directory.path()).entryList({QStringLiteral(".ganancias-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}
#endif

#ifdef Q_OS_UNIX
// A signal that comes between creating a file and registering it for
// removal, while the signals are held back, is handled once the file is
// registered: the file goes with the process. (A process without the hold
// would leave it: the lock file of the F.1357 export was left so.)
TEST(CleanupSignals, ASignalHeldBackIsHandledOnceTheFileIsRegistered)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("F1357.lck"));
    // Everything inside runs in a child. The held-back signal raised before
    // RegisterFileToRemoveOnSignal must be handled after the registration, so the lock file goes
    // with the process.
    EXPECT_EXIT(
        {
            InstallOutputCleanupOnSignals(QByteArrayLiteral("interrumpido\n"));
            const CleanupSignalsHeldBack heldBack;
            QFile lock(path);
            if (!lock.open(QIODevice::WriteOnly))
                ::_exit(2);
            lock.close();
            ::raise(SIGTERM); // between creating and registering
            RegisterFileToRemoveOnSignal(path);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "interrumpido");
    // The parent sees the lock file gone, so the child's cleanup ran on the signal.
    EXPECT_FALSE(QFile::exists(path));
}
#endif

} // namespace
