/*
 * Tests ExportLock, which marks a folder as taken for an export by creating a lock file and a
 * holder file that names the computer and the user. Acquire either takes the lock or throws an
 * AppError whose message explains the refusal. The lock stays held while the ExportLock object
 * lives, and destroying it removes both files, so the tests put the object in its own scope before
 * checking what is left. The cases cover links planted at the holder's name, an identity taken
 * from the system, entries left by earlier runs, and a full disk.
 */
#include "engine/run/ExportLock.h"
#include "core/AppError.h"
#include "core/UserIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A missing file returns placeholder text, so a comparison with expected bytes fails visibly
// instead of matching empty content.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// An entry older than any holder that is still writing itself in.
void MakeOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// The message of a refused Acquire, or empty when the lock was taken.
QString Refusal(ExportLock& lock, qint32* number = nullptr)
{
    try {
        // Only AppError is caught, so any other exception escapes and fails the test.
        lock.Acquire();
    } catch (const AppError& error) {
        if (number)
            *number = error.number;
        return error.description;
    }
    return QString();
}

class ExportLockTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return directory.filePath(name); }
    QString LockPath() const { return Path(ExportLock::LockFileName()); }
    QString HolderPath() const { return Path(ExportLock::HolderFileName()); }
    QTemporaryDir directory;
};

#ifdef Q_OS_UNIX
// The companion that names the user is written into a new file renamed over
// its name: a link planted there is replaced, what it names is untouched.
TEST_F(ExportLockTest, TheHolderFileIsNeverWrittenThroughALink)
{
    QTemporaryDir outside;
    const QString targets[] = {Path(QStringLiteral("NOMINA.DB")), outside.filePath(QStringLiteral("ajeno.txt"))};
    for (const QString& target : targets) {
        // The target is filled with a known payload, so any write made through the link would show
        // as changed bytes.
        const QByteArray payroll(98304, 'N');
        Write(target, payroll);
        QFile::remove(HolderPath());
        ASSERT_TRUE(QFile::link(target, HolderPath()));
        {
            ExportLock lock(directory.path());
            EXPECT_TRUE(Refusal(lock).isEmpty());
            EXPECT_EQ(Read(target), payroll) << target.toStdString();
            EXPECT_FALSE(QFileInfo(HolderPath()).isSymLink());
            EXPECT_EQ(Read(HolderPath()),
                      (ComputerName() + QLatin1Char('\n') + NetworkUserName() + QLatin1Char('\n')).toUtf8());
        }
        EXPECT_EQ(Read(target), payroll) << target.toStdString();
        // Once the scope ends, the holder and lock files are gone, and no hidden .tmp file from
        // the rename is left behind.
        EXPECT_FALSE(QFileInfo::exists(HolderPath()));
        EXPECT_FALSE(QFileInfo::exists(LockPath()));
        EXPECT_TRUE(QDir(directory.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}
#endif

// The lock names its user as the error log does, from the system: not from
// what the environment says.
TEST_F(ExportLockTest, TheHolderIsTheUserTheErrorLogNames)
{
    const char* variables[] = {"USER", "USERNAME", "LOGNAME"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(variables[i]);
        qputenv(variables[i], "impostor");
    }
    ExportLock holder(directory.path());
    const QString first = Refusal(holder);
    // The environment is restored before the assertion, so a failed Acquire cannot leave the
    // variables set for later tests.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], saved[i]);
    }
    ASSERT_TRUE(first.isEmpty()) << first.toStdString();

    // A second lock on the same folder, taken while the first is still held, must be refused with
    // FileAlreadyOpen and must name the real user.
    ExportLock other(directory.path());
    qint32 number = 0;
    const QString text = Refusal(other, &number);
    EXPECT_EQ(number, ErrorNumber::FileAlreadyOpen);
    EXPECT_TRUE(text.contains(QStringLiteral("usuario %1)").arg(NetworkUserName()))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("impostor"))) << text.toStdString();
}

// What a power cut or a hand leaves at the lock's name. A file that names
// no holder is taken over once it is older than a holder needs to write
// itself in; what the program did not create is left, and the message says
// which entry to delete.
TEST_F(ExportLockTest, ALockFileThatNamesNoHolderIsTakenOverOrNamedForTheClerk)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool taken;
        const char* expected; // in the message when refused
    };
    // The payroll file beside the lock lets every case check that its content is never written,
    // including when the lock's name links to it.
    const QString payroll = Path(QStringLiteral("NOMINA.DB"));
    Write(payroll, "base de datos");
    const Case cases[] = {
        {"vacío",
         [](const QString& p) {
             Write(p, "");
             MakeOld(p);
         },
         true, ""},
        {"basura",
         [](const QString& p) {
             Write(p, QByteArray("\x01\x02xyz\nno es un pid\n"));
             MakeOld(p);
         },
         true, ""},
        {"sin permiso",
         [](const QString& p) {
             // Permissions are cleared only after MakeOld, because MakeOld has to open the file
             // for reading and writing.
             Write(p, "");
             MakeOld(p);
             QFile::setPermissions(p, QFileDevice::Permissions());
         },
         true, ""},
        {"recién creado", [](const QString& p) { Write(p, ""); }, false, "unos segundos"},
        {"carpeta", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, false, "es una carpeta"},
#ifdef Q_OS_UNIX
        {"enlace roto", [this](const QString& p) { ASSERT_TRUE(QFile::link(Path(QStringLiteral("no-existe")), p)); },
         false, "es un enlace"},
        {"enlace a la base", [&payroll](const QString& p) { ASSERT_TRUE(QFile::link(payroll, p)); }, false,
         "es un enlace"},
#endif
    };
    for (const Case& c : cases) {
        c.make(LockPath());
        {
            ExportLock lock(directory.path());
            const QString text = Refusal(lock);
            if (c.taken) {
                EXPECT_TRUE(text.isEmpty()) << c.what << ": " << text.toStdString();
                EXPECT_TRUE(lock.TookOverAbandonedLock()) << c.what;
            } else {
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.what << ": " << text.toStdString();
                // A refusal names the exact entry in the platform's separators and never falls
                // back to an unknown holder.
                EXPECT_TRUE(text.contains(QDir::toNativeSeparators(LockPath())))
                    << c.what << ": " << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("desconocido"))) << c.what << ": " << text.toStdString();
                EXPECT_TRUE(QFileInfo(LockPath()).isSymLink() || QFileInfo::exists(LockPath())) << c.what;
            }
        }
        EXPECT_EQ(Read(payroll), QByteArray("base de datos")) << c.what;
        // Removal is tried both as a file and as a folder so that either kind of leftover goes,
        // and the check after it keeps one case from running into the next.
        QFile::remove(LockPath());
        QDir().rmdir(LockPath());
        ASSERT_FALSE(QFileInfo(LockPath()).isSymLink() || QFileInfo::exists(LockPath())) << c.what;
    }
}

#ifdef Q_OS_UNIX
// A full disk while the lock is taken says so (it said "Permiso denegado").
TEST_F(ExportLockTest, AFullDiskWhileTakingTheLockIsReportedAsSuch)
{
    // Mounting needs root, so other users skip the test instead of failing it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir mountPoint;
    const QByteArray point = QFile::encodeName(mountPoint.path());
    ASSERT_EQ(::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k"), 0) << "cannot mount a tmpfs";
    // The guard unmounts even when a later assertion returns early.
    const auto unmount = qScopeGuard([&point] { ::umount(point.constData()); });
    {
        QFile filler(mountPoint.filePath(QStringLiteral("relleno")));
        // Unbuffered writes reach the file system one block at a time, so the loop stops at the
        // first short write once the 64k tmpfs is full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    // The filler is closed by now. The lock must fail with DiskFull rather than a permission
    // error, name the lock path, and leave neither the lock file nor a temporary file behind.
    ExportLock lock(mountPoint.path());
    qint32 number = 0;
    const QString text = Refusal(lock, &number);
    EXPECT_EQ(number, ErrorNumber::DiskFull) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Disco lleno"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(mountPoint.filePath(ExportLock::LockFileName()))))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mountPoint.filePath(ExportLock::LockFileName())));
    EXPECT_TRUE(QDir(mountPoint.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}
#endif

} // namespace
