// The window that asks for the company when the program is started without
// the payroll system's text: the text it builds, the companies it
// remembers, cancel, and the folders it refuses.
#include "ui/CompanyChooserDialog.h"

#include "core/Configuration.h"
#include "core/RecentCompanies.h"
#include "support/RecordingUserInterface.h"
#include "support/WindowTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class CompanyChooserDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    // A folder as the payroll system leaves a company's data: with its
    // configuration file.
    QString CompanyFolder(const QString& name)
    {
        // Folders are made inside the temporary directory, which is removed with the fixture, so
        // every test starts with no companies on disk.
        const QString path = root.filePath(name);
        // EXPECT rather than ASSERT because this helper returns a value, and gtest's ASSERT macros
        // only compile in functions returning void.
        EXPECT_TRUE(QDir().mkpath(path));
        QFile ini(QDir(path).filePath(QStringLiteral("QorvBase.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file holds a single section line; the refusal test shows that a folder without this
        // file is turned down.
        ini.write("[SUELDOS]\r\n");
        // Native separators, so the returned text is compared exactly with what the combo shows
        // and with the start of StartupText.
        return QDir::toNativeSeparators(path);
    }

    // Controls are found by object name, so renaming one in the dialog breaks these tests.
    QComboBox* Folder(CompanyChooserDialog& dialog)
    {
        return dialog.findChild<QComboBox*>(QStringLiteral("ComCarpeta"));
    }
    QLineEdit* User(CompanyChooserDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("TxtUsuario")); }
    void Click(CompanyChooserDialog& dialog, const char* button)
    {
        // A fatal ASSERT here returns only from this helper, not from the test; the streamed name
        // tells which button was missing.
        QPushButton* pushButton = dialog.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(pushButton, nullptr) << button;
        // A real mouse click, so the button's clicked handling runs as it would for the user.
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }

    // Declared before settings so its path exists when settings is built, because members are
    // initialised in declaration order.
    QTemporaryDir root;
    RecordingUserInterface ui;
    // An INI file inside the temporary directory instead of the platform's default settings store,
    // so nothing remembered leaks between tests.
    QSettings settings{root.filePath(QStringLiteral("ganancias.conf")), QSettings::IniFormat};
};

TEST_F(CompanyChooserDialogTest, FolderAndUserGiveThePayrollSystemsText)
{
    const QString folder = CompanyFolder(QStringLiteral("EMPRESA 1"));
    // An empty list of remembered companies, so the folder combo starts with no text.
    CompanyChooserDialog dialog(ui, {});
    dialog.show();
    ASSERT_TRUE(SaveScreenshot(&dialog, QStringLiteral("company_chooser_empty.png")));
    EXPECT_EQ(Folder(dialog)->currentText(), QString());
    EXPECT_EQ(LayoutProblems(&dialog), QString());

    // "Examinar…" writes the folder the folder dialog gives.
    QString askedFrom = QStringLiteral("not asked");
    // The folder dialog is replaced so no native window opens; askedFrom starts as "not asked", so
    // the check below proves the chooser ran and received the empty current text.
    dialog.SetFolderChooser([&](const QString& current) {
        askedFrom = current;
        return folder;
    });
    Click(dialog, "CmdExaminar");
    EXPECT_EQ(askedFrom, QString());
    EXPECT_EQ(Folder(dialog)->currentText(), folder);
    TypeText(User(dialog), QStringLiteral("0001"));
    Click(dialog, "CmdAceptar");

    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Worked example: folder ".../EMPRESA 1" and user "0001" give the folder, a space, then
    // "**X0001"; the space inside the folder name is kept.
    EXPECT_EQ(dialog.StartupText(), folder + QStringLiteral(" **X0001"));
    // The start-up reads that text back as this company and user.
    const CommandLine parsed = ParseCommandLine(dialog.StartupText());
    EXPECT_EQ(QDir::cleanPath(NativeDirectory(parsed.dataDirectory)),
              QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    // The parsed user code is padded with spaces to ten characters: "0001" plus six spaces.
    EXPECT_EQ(parsed.userCode, QStringLiteral("0001      "));
}

TEST_F(CompanyChooserDialogTest, RemembersTheLastFiveCompaniesLatestFirst)
{
    QStringList folders;
    // Six folders, one more than the list keeps, so the oldest must drop out.
    for (int i = 1; i <= 6; ++i)
        folders << CompanyFolder(QStringLiteral("EMPRESA%1").arg(i));
    // Remembered in order EMPRESA1..EMPRESA6 with users U1..U6; only five are kept, newest first:
    // 6, 5, 4, 3, 2.
    for (int i = 0; i < 6; ++i)
        RememberCompany(settings, {folders[i], QStringLiteral("U%1").arg(i + 1)});
    // The second company again, with another user: it moves first, once.
    RememberCompany(settings, {folders[1], QStringLiteral("OTRO")});

    // Remembering EMPRESA2 again moves it to the front with its new user and removes its older
    // entry, so the list stays at five: EMPRESA2, 6, 5, 4, 3.
    const QList<RecentCompany> expected{{folders[1], QStringLiteral("OTRO")},
                                        {folders[5], QStringLiteral("U6")},
                                        {folders[4], QStringLiteral("U5")},
                                        {folders[3], QStringLiteral("U4")},
                                        {folders[2], QStringLiteral("U3")}};
    EXPECT_EQ(ReadRecentCompanies(settings), expected);

    // Read again from the file, as the next start of the program does.
    QSettings again(settings.fileName(), QSettings::IniFormat);
    // A second QSettings on the same file reads the list back, as the next start of the program
    // does.
    EXPECT_EQ(ReadRecentCompanies(again), expected);

    // The first remembered company becomes the combo's current entry, and its user fills the user
    // field.
    CompanyChooserDialog dialog(ui, ReadRecentCompanies(again));
    dialog.show();
    ASSERT_EQ(Folder(dialog)->count(), 5);
    EXPECT_EQ(Folder(dialog)->currentText(), folders[1]);
    EXPECT_EQ(User(dialog)->text(), QStringLiteral("OTRO"));
    ASSERT_TRUE(SaveScreenshot(&dialog, QStringLiteral("company_chooser_remembered.png")));

    // Choosing a remembered company brings its user code with it.
    Folder(dialog)->setFocus();
    // Down moves the combo from index 0 to index 1, folders[5]; the user field follows the chosen
    // entry.
    QTest::keyClick(Folder(dialog), Qt::Key_Down);
    EXPECT_EQ(Folder(dialog)->currentText(), folders[5]);
    EXPECT_EQ(User(dialog)->text(), QStringLiteral("U6"));
    Click(dialog, "CmdAceptar");
    EXPECT_EQ(dialog.StartupText(), folders[5] + QStringLiteral(" **XU6"));
}

TEST_F(CompanyChooserDialogTest, CancelGivesNoCompany)
{
    const QString folder = CompanyFolder(QStringLiteral("EMPRESA"));
    // One remembered company, so the dialog opens filled; cancelling still gives no company and no
    // message.
    CompanyChooserDialog dialog(ui, {{folder, QStringLiteral("0001")}});
    dialog.show();
    Click(dialog, "CmdCancelar");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ui.messages.empty());

    CompanyChooserDialog escaped(ui, {});
    escaped.show();
    // Escape reaches QDialog's own key handling, which rejects and hides the dialog.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    EXPECT_FALSE(escaped.isVisible());
}

// A folder the start-up would not open as a company is refused with a
// message that says why, and the window stays open for another.
TEST_F(CompanyChooserDialogTest, RefusesWhatIsNoCompanyFolder)
{
    // Exists as a folder but has no configuration file.
    const QString withoutConfiguration = QDir::toNativeSeparators(root.filePath(QStringLiteral("VACIA")));
    ASSERT_TRUE(QDir().mkpath(withoutConfiguration));
    // An empty plain file, for the case of a path that is not a folder.
    QFile plainFile(root.filePath(QStringLiteral("archivo.txt")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case {
        QString folder;
        QString message;
    };
    std::vector<Case> cases{
        {QString(), QStringLiteral("Elija la carpeta de datos de la empresa")},
        {QStringLiteral("   "), QStringLiteral("Elija la carpeta de datos de la empresa")},
        {QDir::toNativeSeparators(root.filePath(QStringLiteral("NO EXISTE"))), QStringLiteral("No existe la carpeta")},
        {QDir::toNativeSeparators(plainFile.fileName()), QStringLiteral("no es una carpeta")},
        {withoutConfiguration, QStringLiteral("no tiene el archivo de configuración QorvBase.ini")},
        // "**" ends the directory in the start-up's text: another folder
        // would be opened.
        {CompanyFolder(QStringLiteral("A**B")), QStringLiteral("su nombre tiene «**»")},
    };
#ifndef Q_OS_WIN
    // Only outside Windows, where a backslash can be part of a folder name instead of being a
    // separator.
    cases.push_back({CompanyFolder(QStringLiteral("A\\B")), QStringLiteral("su nombre tiene «**» o «\\»")});
#endif
    for (const Case& c : cases) {
        // Cleared so that each case's count of one message belongs to that case alone.
        ui.messages.clear();
        CompanyChooserDialog dialog(ui, {});
        dialog.show();
        // The path is typed into the combo directly, without the folder chooser.
        Folder(dialog)->setEditText(c.folder);
        User(dialog)->setText(QStringLiteral("0001"));
        Click(dialog, "CmdAceptar");
        EXPECT_TRUE(dialog.isVisible()) << c.folder.toStdString();
        // result() keeps its initial value while the dialog stays open, so the check is only that
        // it was not accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.folder.toStdString();
        // ASSERT stops this test before messages[0] is read when no message came.
        ASSERT_EQ(ui.messages.size(), 1u) << c.folder.toStdString();
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(ui.messages[0].text.contains(c.message))
            << c.folder.toStdString() << ": " << ui.messages[0].text.toStdString();
    }
}

} // namespace
