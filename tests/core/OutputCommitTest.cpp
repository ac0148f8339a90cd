/*
 * Tests OutputCommit, which takes open OutputFiles and the files of an OutputBatch and puts them
 * all in place on Commit. The helpers read, write and snapshot a folder, hidden entries included,
 * so each test compares the whole folder before and after. A failure is provoked by making a
 * folder at a destination after its file was added. The tests then expect an AppError naming that
 * destination, every earlier replacement undone, files new to the folder gone again, and no
 * staging leftovers.
 */
#include "core/OutputCommit.h"
#include "core/AppError.h"
#include "core/OutputBatch.h"
#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A missing file reads as a marker text, so "absent" and "empty" differ when snapshots are
// compared.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
}

// The ASSERT inside a void helper ends only this helper on failure, not the calling test.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Everything in the folder, hidden files included, with its content: what a
// failed commit must leave exactly as it found it.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    // Not recursive: a subfolder is recorded with a marker instead of its content.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        contents.insert(name,
                        QFileInfo(dir.filePath(name)).isDir() ? QByteArray("(carpeta)") : Read(dir.filePath(name)));
    return contents;
}

// Each OutputFile lives behind a unique_ptr, so the reference NewFile hands to Add stays valid
// while the vector grows.
class OutputCommitTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return directory.filePath(name); }
    OutputFile& NewFile(const QString& name, const QByteArray& bytes)
    {
        files.push_back(std::make_unique<OutputFile>(Path(name)));
        // Open must come before Write.
        files.back()->Open();
        files.back()->Write(bytes);
        return *files.back();
    }
    // Declared before files, so it is destroyed after them: the files are dropped while their
    // folder still exists.
    QTemporaryDir directory;
    std::vector<std::unique_ptr<OutputFile>> files;
};

TEST_F(OutputCommitTest, EveryFileIsPutInPlaceAndNothingElseStays)
{
    Write(Path(QStringLiteral("a.txt")), "a anterior");
    OutputCommit commit;
    commit.Add(NewFile(QStringLiteral("a.txt"), "a nuevo"));
    commit.Add(NewFile(QStringLiteral("b.txt"), "b nuevo"));
    commit.Commit();
    const QMap<QString, QByteArray> expected{{QStringLiteral("a.txt"), "a nuevo"},
                                             {QStringLiteral("b.txt"), "b nuevo"}};
    EXPECT_EQ(Contents(directory.path()), expected);
}

// A rename that fails (here: the last destination is a folder) after others
// succeeded: the files already replaced get their earlier content back, a
// file that did not exist before is gone again, and nothing hidden stays.
TEST_F(OutputCommitTest, ARenameThatFailsPutsBackEveryFileReplacedBeforeIt)
{
    struct Case {
        const char* name;
        bool firstExisted;
        bool secondExisted;
    };
    // The four cases cover every combination of whether the first two destinations existed before.
    for (const Case& c : {Case{"ambos existían", true, true}, Case{"ninguno existía", false, false},
                          Case{"sólo el primero existía", true, false}, Case{"sólo el segundo existía", false, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Each case gets a fresh folder. The previous one is removed when folder leaves scope at
        // the end of the iteration, and files is cleared so earlier outputs do not join this case.
        directory.swap(folder);
        files.clear();
        if (c.firstExisted)
            Write(Path(QStringLiteral("primero.txt")), "primero anterior");
        if (c.secondExisted)
            Write(Path(QStringLiteral("segundo.txt")), "segundo anterior");
        OutputCommit commit;
        commit.Add(NewFile(QStringLiteral("primero.txt"), "primero nuevo"));
        commit.Add(NewFile(QStringLiteral("segundo.txt"), "segundo nuevo"));
        commit.Add(NewFile(QStringLiteral("tercero.txt"), "tercero nuevo"));
        // A folder made at the last destination once its file is open.
        ASSERT_TRUE(QDir(directory.path()).mkpath(QStringLiteral("tercero.txt/dentro")));
        // The snapshot is taken after the files are open and the blocking folder made, so it holds
        // the folder but drops the .tmp entries of the open outputs. A failed commit must remove
        // those as well.
        QMap<QString, QByteArray> before = Contents(directory.path());
        for (auto it = before.begin(); it != before.end();)
            it = it.key().endsWith(QLatin1String(".tmp")) ? before.erase(it) : std::next(it);
        // try/catch rather than EXPECT_THROW so the message can be checked for the destination
        // that failed.
        try {
            commit.Commit();
            ADD_FAILURE() << "a folder at a destination must stop the commit";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.description.contains(QStringLiteral("tercero.txt"))) << error.description.toStdString();
        }
        // Exact equality: earlier contents back, destinations that were absent absent again, and
        // the blocking folder untouched.
        EXPECT_EQ(Contents(directory.path()), before);
    }
}

// The per-employee folder committed together with a file elsewhere: a
// failure of the later file puts the folder's certificates back too.
TEST_F(OutputCommitTest, ABatchCommittedWithOtherFilesIsPutBackWithThem)
{
    // The batch writes into a subfolder while the commit's last file is in the main folder, so the
    // failure happens outside the batch's folder.
    ASSERT_TRUE(QDir(directory.path()).mkpath(QStringLiteral("entrega")));
    const QString folder = Path(QStringLiteral("entrega"));
    Write(folder + QStringLiteral("/uno.pdf"), "uno anterior");
    Write(folder + QStringLiteral("/entrega.csv"), "lista anterior");
    const QMap<QString, QByteArray> folderBefore = Contents(folder);

    {
        OutputBatch batch(folder);
        batch.Open();
        batch.Add(QStringLiteral("uno.pdf")).Write("uno nuevo");
        batch.Add(QStringLiteral("dos.pdf")).Write("dos nuevo");
        batch.Add(QStringLiteral("entrega.csv")).Write("lista nueva");
        OutputCommit commit;
        // The batch's files join the commit ahead of the one added next, so the failing
        // destination comes last.
        batch.AddTo(commit);
        commit.Add(NewFile(QStringLiteral("lote.pdf"), "documento"));
        ASSERT_TRUE(QDir(directory.path()).mkpath(QStringLiteral("lote.pdf/dentro")));
        EXPECT_THROW(commit.Commit(), AppError);
        // A failed shared commit leaves the batch uncommitted.
        EXPECT_FALSE(batch.IsCommitted());
    }
    // Checked after the scope, once the batch's destructor has run: the old certificate and list
    // are back, the new file dos.pdf is absent, and no staging entry stays.
    EXPECT_EQ(Contents(folder), folderBefore);
}

} // namespace
