/*
 * Tests the dialog that lists gathered warnings one per line, with buttons to copy the list and to
 * save it to a file. Each test builds the dialog on the two sample lines with a recording user
 * interface, so every message it shows can be counted, and gets a fresh temporary folder for
 * saves. The file chooser and the output refusal check are replaced by lambdas, so saving runs
 * without a real file dialog. The last test goes through the desktop interface instead and reads
 * the dialog while it is shown modally.
 */
#include "ui/GatheredWarningsDialog.h"
#include "ui/QtUserInterface.h"

#include "support/RecordingUserInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList kLines = {
    QStringLiteral("0001 : PÉREZ, JUAN – La suma de 'No Corresponde Carga Cónyuge' … no es igual."),
    QStringLiteral("0003 : RUIZ, EVA – Importes negativos en la base de datos: VALORES53 = -20.00."),
};

class GatheredWarningsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv, so they are static. The application is
        // created only once and stays for the rest of the process.
        if (!qApp) {
            static int argc = 1;
            static char name[] = "gathered_warnings_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        // A placeholder instead of an empty array keeps a missing file from comparing equal to an
        // empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
    }

    RecordingUserInterface ui;
    QTemporaryDir directory;
    // Declared after ui and directory, so both already exist when the dialog is built with ui.
    GatheredWarningsDialog dialog{ui, QStringLiteral("Avisos sobre los datos de los empleados"), kLines};
};

TEST_F(GatheredWarningsDialogTest, ShowsOneReadOnlyLinePerEmployee)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Avisos sobre los datos de los empleados"));
    EXPECT_TRUE(dialog.TextView()->isReadOnly());
    EXPECT_EQ(dialog.TextView()->document()->blockCount(), 2);
    EXPECT_EQ(dialog.TextView()->toPlainText(), kLines.join(QLatin1Char('\n')));
    for (QWidget* input : {static_cast<QWidget*>(dialog.TextView()), static_cast<QWidget*>(dialog.CopyButton()),
                           static_cast<QWidget*>(dialog.SaveButton())})
        EXPECT_FALSE(input->accessibleName().isEmpty()) << input->objectName().toStdString();
}

TEST_F(GatheredWarningsDialogTest, CopyPutsTheWholeListOnTheClipboard)
{
    // Other text is put on the clipboard first, so a copy that did nothing fails the check.
    QApplication::clipboard()->setText(QStringLiteral("otra cosa"));
    dialog.CopyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), kLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GatheredWarningsDialogTest, SaveWritesTheListWhereTheClerkChose)
{
    const QString path = directory.filePath(QStringLiteral("avisos.txt"));
    QString suggested;
    dialog.SetSaveFolder(directory.path());
    dialog.SetFileChooser([&](const QString& offered) {
        suggested = offered;
        return path;
    });
    dialog.SaveButton()->click();
    EXPECT_EQ(suggested, QDir(directory.path()).filePath(QStringLiteral("Avisos.txt")));
    // Saved lines end in CR LF, the last one included, and are written as UTF-8, while the copied
    // text uses LF.
    EXPECT_EQ(FileBytes(path), (kLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_TRUE(ui.messages.empty());
    // No hidden temporary file may be left beside the saved one.
    EXPECT_TRUE(
        QDir(directory.path()).entryList(QStringList{QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GatheredWarningsDialogTest, ACancelledChoiceWritesNothing)
{
    // A chooser that answers with an empty path is a cancelled choice: no file, hidden or not, may
    // appear and no message is shown.
    dialog.SetFileChooser([](const QString&) { return QString(); });
    dialog.SaveButton()->click();
    EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(ui.messages.empty());
}

// A save that cannot be made says why and leaves what was there.
TEST_F(GatheredWarningsDialogTest, ARefusedOrFailedSaveIsReportedAndLeavesTheFileAsItWas)
{
    const QString company = directory.filePath(QStringLiteral("Qorv.log"));
    {
        QFile file(company);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("registro\r\n");
    }
    // Only the existing file is refused with a reason. The other two paths pass this check and
    // fail when written: one has a missing parent folder and the other is a folder.
    dialog.SetOutputRefusal([&](const QString& path) {
        return path == company ? QStringLiteral("No se puede escribir sobre Qorv.log.") : QString();
    });
    struct Case {
        QString path;
        QString because;
    };
    const Case cases[] = {
        {company, QStringLiteral("No se puede escribir sobre Qorv.log.")},
        {directory.filePath(QStringLiteral("no-existe/avisos.txt")), QString()},
        {directory.path(), QString()}, // a folder
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_FALSE(dialog.SaveTo(c.path)) << c.path.toStdString();
        ASSERT_EQ(ui.messages.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("Guardar los avisos"));
        EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("No se pudieron guardar los avisos.\n")))
            << ui.messages[0].text.toStdString();
        // A refusal's reason must end the message; for failed writes only the first line is
        // checked.
        if (!c.because.isEmpty()) {
            EXPECT_TRUE(ui.messages[0].text.endsWith(c.because)) << ui.messages[0].text.toStdString();
        }
    }
    EXPECT_EQ(FileBytes(company), QByteArray("registro\r\n"));
    // A failed save must not create the missing parent folder.
    EXPECT_FALSE(QFileInfo::exists(directory.filePath(QStringLiteral("no-existe"))));
}

// The desktop's seam opens the window, modal, with its save settings.
TEST_F(GatheredWarningsDialogTest, TheDesktopSeamShowsTheListInThisWindow)
{
    QtUserInterface desktop;
    desktop.SetWarningsSaving([&] { return directory.path(); }, [](const QString&) { return QString(); });
    QString shown;
    // A zero-delay single shot runs once the modal dialog's event loop is running. It reads the
    // text and accepts, so ShowGatheredWarnings returns. If no dialog of this type is the active
    // modal widget, shown stays empty and the check below fails.
    QTimer::singleShot(0, [&shown] {
        auto* window = dynamic_cast<GatheredWarningsDialog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        shown = window->TextView()->toPlainText();
        window->accept();
    });
    desktop.ShowGatheredWarnings(QStringLiteral("Avisos sobre los datos de los empleados"), kLines);
    EXPECT_EQ(shown, kLines.join(QLatin1Char('\n')));
}

} // namespace
