#include "core/HelpFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

// The help is found beside the program (Windows, the build folder) and
// where the package installs it (/usr/share/ganancias for /usr/bin).
TEST(HelpFile, BesideTheProgramFirstThenWhereThePackagePutsIt)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString registered = bin + QStringLiteral("/QORV.HLP");
    EXPECT_EQ(FindHelpFile(registered), QString());

    const QString installed = root.filePath(QStringLiteral("usr/share/ganancias/QORV.html"));
    Touch(installed);
    EXPECT_EQ(FindHelpFile(registered), installed);

    Touch(bin + QStringLiteral("/QORV.html"));
    EXPECT_EQ(FindHelpFile(registered), bin + QStringLiteral("/QORV.html"));

    Touch(registered);
    EXPECT_EQ(FindHelpFile(registered), registered);

    // A folder of that name is no help page.
    QTemporaryDir other;
    ASSERT_TRUE(QDir().mkpath(other.filePath(QStringLiteral("share/ganancias/QORV.html"))));
    EXPECT_EQ(FindHelpFile(other.filePath(QStringLiteral("bin/QORV.HLP"))), QString());
}

} // namespace
