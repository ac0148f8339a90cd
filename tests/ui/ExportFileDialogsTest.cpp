
/*
 * Exercises the PDF export of a certificates run from the preview through the program's own Qt
 * file dialogs, checking their Spanish wording, the replace and folder questions raised through
 * the company's recorded UI messages, and which files end up written. Each test builds a
 * two-employee company, a main window and a PrintRangeDialog, accepts that dialog so a preview
 * opens, then triggers a preview action and plays the clerk inside the modal file dialog through
 * WithModalDialog. Answers to the program's own questions are queued in company.ui.answers
 * beforehand, while a QtBoxWatch catches any message box Qt raises by itself.
 */
#include "support/DriverFakes.h"
#include "support/PrintRunCompany.h"
#include "support/WindowTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintRangeDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, so a comparison with expected contents
    // fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // An ASSERT inside a void helper only returns from Write; the calling test carries on after
    // the failure is recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// Every text of the dialog a clerk reads: labels, buttons and their tips.
QStringList VisibleTexts(QWidget* dialog)
{
    // The window title comes first, then each label, then each button's text and tooltip; empty
    // strings are kept as well.
    QStringList texts{dialog->windowTitle()};
    for (auto* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    return texts;
}

// While the test plays the clerk in a file dialog, a message box of Qt's own
// (the dialog's question, in its words) is noted and answered "No", so that
// a test of the old dialog fails instead of waiting.
class QtBoxWatch {
public:
    QtBoxWatch()
    {
        timer_.setInterval(20);
        // Every 20 ms the active modal widget is checked, and qobject_cast skips anything that is
        // not a QMessageBox, such as the file dialog itself.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                // Rejecting the box closes it, so the dialog's nested event loop resumes and the
                // test goes on rather than blocking.
                box->reject();
            }
        });
        // The timer runs from construction until the watch is destroyed, so it covers the whole
        // scope in which it is declared.
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

// A company of two employees with a run open in the preview, exported
// through the program's own dialogs (no chooser given).
class ExportFileDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        company.StoreRunParameters(false, 7);
        company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"), {{49, 300000}, {51, 4000}});
        company.AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("GOMEZ, ANA"), {{49, 200000}, {51, 3000}});
        company.session.measurementUnits = LoadDisplaySettings(QString());
        company.session.regional = ReadRegionalSettings();
        printers.names = {QStringLiteral("Laser")};
        printers.current = QStringLiteral("Laser");
        main = std::make_unique<MainWindow>(company.session, company.context.run.runOptions.mode);
        main->resize(1280, 960);
        main->show();
        main->activateWindow();
        // Waiting for activation means later key clicks and modal-widget checks act on a shown,
        // focused window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // The mode is set to Certificates only after MainWindow is built, but before the
        // PrintRangeDialog reads the context.
        company.context.run.runOptions.mode = RunMode::Certificates;
        dialog = new PrintRangeDialog(company.context, *main, printers);
        ASSERT_TRUE(dialog->Load());
        // Clicking the accept button opens the preview, and processEvents lets it appear before
        // Preview() is checked.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NE(dialog->Preview(), nullptr);
    }

    void TearDown() override
    {
        // dialog is a QPointer, so it is null here if the dialog was already deleted; the
        // subwindow is closed only when both still exist.
        if (dialog && dialog->SubWindow())
            dialog->SubWindow()->close();
        QApplication::processEvents();
        // Deferred deletions are flushed before main is reset, so objects scheduled with
        // deleteLater go while the main window still exists.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }

    // "Exportar a PDF…" (or the per-employee export) with `user` playing the
    // clerk in the dialog it opens.
    void Export(const char* item, const std::function<void(QFileDialog*)>& user)
    {
        // The action is found by its object name among the preview's children.
        QAction* action = dialog->Preview()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        // The first lambda opens the modal dialog and the second receives the modal widget that
        // appeared.
        WithModalDialog([&] { action->trigger(); },
                        [&](QWidget* modal) {
                            auto* files = qobject_cast<QFileDialog*>(modal);
                            ASSERT_NE(files, nullptr) << modal->metaObject()->className();
                            user(files);
                            // If the clerk's steps left the dialog open, for example after a
                            // Cancelar answer, it is rejected so that trigger() can return.
                            if (files->isVisible())
                                files->reject();
                        });
    }

    // A name typed, or (`paste`) a whole path pasted, and Enter.
    static void TypeName(QFileDialog* files, const QString& name, bool paste = false)
    {
        // This named line edit exists only in Qt's widget-based QFileDialog, so the assertion also
        // fails when a native dialog is shown.
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        // Selecting everything first makes the typed text replace the proposed name.
        edit->selectAll();
        // Pasting inserts the whole path in one step instead of key by key.
        if (paste)
            edit->insert(name);
        else
            QTest::keyClicks(edit, name);
        // Enter accepts through the dialog's own handling, which is where the program's checks and
        // questions run.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString InData(const QString& name) { return company.FilePath(name); }

    PrintRunCompany company;
    EventLog log;
    // log is declared before printers, so it is already constructed when the recorder takes it.
    RecordingPrinters printers{log};
    std::unique_ptr<MainWindow> main;
    QPointer<PrintRangeDialog> dialog;
};

TEST_F(ExportFileDialogsTest, TheReplaceQuestionIsTheProgramsAndAboutTheFileWritten)
{
    struct Case {
        const char* typed;
        const char* existing; // a file there before, "" for none
        const char* question; // the question asked, "" for none
        bool replace;         // the clerk's answer to it
        const char* written;  // the file the export writes, "" for none
    };
    // Trace: typing 'run' while run.pdf exists asks about run.pdf; answering Cancel keeps
    // 'anterior' there and leaves the dialog open, while answering Ok writes run.pdf.
    const Case cases[] = {
        // Qt added ".pdf" after its own check: "run.pdf" was replaced unasked.
        {"run", "run.pdf", "El archivo run.pdf ya existe.\n¿Desea reemplazarlo?", false, ""},
        {"run", "run.pdf", "El archivo run.pdf ya existe.\n¿Desea reemplazarlo?", true, "run.pdf"},
        // Qt asked about the company's QorvBase.ini and then wrote another file.
        {"QorvBase.ini", "", "", true, "QorvBase.ini.pdf"},
        {"QorvBase.ini", "QorvBase.ini.pdf", "El archivo QorvBase.ini.pdf ya existe.\n¿Desea reemplazarlo?", true,
         "QorvBase.ini.pdf"},
        {"nuevo", "", "", true, "nuevo.pdf"},
    };
    // The company's ini is read once so that each case can confirm it was left untouched.
    const QByteArray ini = Contents(InData(QStringLiteral("QorvBase.ini")));
    ASSERT_FALSE(ini.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.existing);
        // The outputs of earlier cases are removed, so each case starts with only its own existing
        // file.
        for (const char* name : {"run.pdf", "QorvBase.ini.pdf", "nuevo.pdf"})
            QFile::remove(InData(QString::fromLatin1(name)));
        const QString existing = QString::fromLatin1(c.existing);
        if (!existing.isEmpty())
            Write(InData(existing), "anterior");
        company.ui.messages.clear();
        // A single queued answer: Ok replaces the file and Cancel keeps it.
        company.ui.answers = {c.replace ? MessageAnswer::Ok : MessageAnswer::Cancel};
        QtBoxWatch qtBoxes;
        bool stayedOpen = false;
        Export("MnuListadoPdf", [&](QFileDialog* files) {
            TypeName(files, QString::fromUtf8(c.typed));
            // Read right after Enter, this tells whether the dialog stayed open after the
            // program's question.
            stayedOpen = files->isVisible();
        });
        EXPECT_EQ(qtBoxes.texts, QStringList()) << "Qt asked in its own words";
        const QString question = QString::fromUtf8(c.question);
        if (question.isEmpty()) {
            // With no question expected, either nothing was shown or the first message is not a
            // question, since the export's confirmation may still appear.
            EXPECT_TRUE(company.ui.messages.empty() || company.ui.messages[0].icon != MessageIcon::Question);
        } else {
            ASSERT_FALSE(company.ui.messages.empty());
            EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Question);
            EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Exportar a PDF"));
            EXPECT_EQ(company.ui.messages[0].text, question);
            EXPECT_EQ(company.ui.messages[0].buttons, MessageButtons::OkCancel);
            // "Cancelar" leaves the clerk in the dialog, to choose another name.
            EXPECT_EQ(stayedOpen, !c.replace);
        }
        const QString written = QString::fromLatin1(c.written);
        if (written.isEmpty()) {
            // The only cases that write nothing have run.pdf in place, and it must still hold
            // 'anterior'.
            EXPECT_EQ(Contents(InData(existing)), QByteArray("anterior"));
        } else {
            // A PDF starts with '%PDF', and the last message names the written file with native
            // separators.
            EXPECT_TRUE(Contents(InData(written)).startsWith("%PDF")) << written.toStdString();
            ASSERT_FALSE(company.ui.messages.empty());
            EXPECT_EQ(company.ui.messages.back().text, QStringLiteral("Los formularios se exportaron al archivo:\n")
                                                           + QDir::toNativeSeparators(InData(written)));
        }
        EXPECT_EQ(Contents(InData(QStringLiteral("QorvBase.ini"))), ini);
    }
}

TEST_F(ExportFileDialogsTest, AChooserThatLeavesTheExtensionOutIsAskedAboutTheRealFile)
{
    // A system dialog returns the name as typed, having asked (if at all)
    // about that name.
    Write(InData(QStringLiteral("run.pdf")), "anterior");
    QStringList offered;
    QStringList answers{QStringLiteral("run"), QString()};
    // The chooser replaces the file dialog: it first returns the 'run' path with no extension,
    // then an empty string, meaning cancel.
    dialog->SetPdfFileChooser([&](const QString& proposal) {
        offered << QFileInfo(proposal).fileName();
        return answers.takeFirst().isEmpty() ? QString() : InData(QStringLiteral("run"));
    });
    company.ui.answers = {MessageAnswer::Cancel};
    dialog->Preview()->findChild<QAction*>(QStringLiteral("MnuListadoPdf"))->trigger();
    // Only the replace question is recorded; cancelling the second choice adds no message.
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("El archivo run.pdf ya existe.\n¿Desea reemplazarlo?"));
    // "Cancelar" chooses again, from the file asked about; then the clerk
    // cancels the choice and nothing is written.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Formulario 649.pdf"), QStringLiteral("run.pdf")}));
    EXPECT_EQ(Contents(InData(QStringLiteral("run.pdf"))), QByteArray("anterior"));
}

TEST_F(ExportFileDialogsTest, TheDialogsSayArchivoAndCarpetaAndNameWhatIsWritten)
{
    QStringList pdfTexts;
    Export("MnuListadoPdf", [&](QFileDialog* files) {
        EXPECT_EQ(files->labelText(QFileDialog::FileName), QStringLiteral("Nombre del archivo:"));
        EXPECT_EQ(files->labelText(QFileDialog::FileType), QStringLiteral("Tipo de archivo:"));
        EXPECT_EQ(files->labelText(QFileDialog::LookIn), QStringLiteral("Buscar en:"));
        // The default suffix 'pdf' is what turns a typed 'run' into run.pdf.
        EXPECT_EQ(files->defaultSuffix(), QStringLiteral("pdf"));
        pdfTexts = VisibleTexts(files);
        EXPECT_TRUE(SaveScreenshot(files, QStringLiteral("exportar-pdf.png")));
    });
    EXPECT_TRUE(pdfTexts.contains(QStringLiteral("Nombre del archivo:")));
    QStringList folderTexts;
    QString title;
    Export("MnuListadoPdfEmpleado", [&](QFileDialog* files) {
        EXPECT_EQ(files->labelText(QFileDialog::FileName), QStringLiteral("Carpeta:"));
        // The per-employee export asks for a folder, so the file-type combo is hidden.
        EXPECT_FALSE(files->findChild<QWidget*>(QStringLiteral("fileTypeCombo"))->isVisible());
        title = files->windowTitle();
        folderTexts = VisibleTexts(files);
        EXPECT_TRUE(SaveScreenshot(files, QStringLiteral("exportar-pdf-por-empleado.png")));
    });
    EXPECT_TRUE(title.contains(QStringLiteral("carpeta")) && title.contains(QStringLiteral("entrega.csv")))
        << title.toStdString();
    // No visible text may say 'fichero' or 'directorio', in any letter case.
    for (const QString& text : pdfTexts + folderTexts) {
        EXPECT_FALSE(text.contains(QStringLiteral("fichero"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("directorio"), Qt::CaseInsensitive)) << text.toStdString();
    }
}

TEST_F(ExportFileDialogsTest, TheFolderDialogsMessagesSayCarpetaAndAskBeforeAnEarlierDelivery)
{
    // The temporary folder is removed when the test ends.
    QTemporaryDir base;
    const QString earlier = QDir(base.path()).filePath(QStringLiteral("entrega"));
    ASSERT_TRUE(QDir().mkpath(earlier));
    Write(QDir(earlier).filePath(QStringLiteral("entrega.csv")), "anterior");
    const QString missing = QDir(base.path()).filePath(QStringLiteral("no-existe"));

    // The first answer acknowledges the missing-folder message, and the second cancels the
    // earlier-delivery question.
    company.ui.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
    QtBoxWatch qtBoxes;
    bool openAfterMissing = false;
    bool openAfterCancel = false;
    Export("MnuListadoPdfEmpleado", [&](QFileDialog* files) {
        // A folder that does not exist brings a message and keeps the dialog open for another
        // choice.
        TypeName(files, missing, true);
        openAfterMissing = files->isVisible();
        TypeName(files, earlier, true);
        openAfterCancel = files->isVisible();
    });
    EXPECT_EQ(qtBoxes.texts, QStringList()) << "Qt spoke in its own words";
    EXPECT_TRUE(openAfterMissing);
    EXPECT_TRUE(openAfterCancel);
    ASSERT_EQ(company.ui.messages.size(), 2u);
    EXPECT_EQ(company.ui.messages[0].text,
              QStringLiteral("La carpeta %1 no existe.\nElija una carpeta que exista o créela con \"Crear una carpeta "
                             "nueva\".")
                  .arg(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(company.ui.messages[1].icon, MessageIcon::Question);
    EXPECT_EQ(company.ui.messages[1].text,
              QStringLiteral("La carpeta %1 ya tiene una entrega (entrega.csv).\nSe reemplazarán entrega.csv y los PDF "
                             "de los mismos empleados. ¿Desea continuar?")
                  .arg(QDir::toNativeSeparators(earlier)));
    // Cancelling the question leaves the earlier delivery's csv as it was.
    EXPECT_EQ(Contents(QDir(earlier).filePath(QStringLiteral("entrega.csv"))), QByteArray("anterior"));

    // Accepted, the delivery is written there.
    company.ui.messages.clear();
    company.ui.answers = {MessageAnswer::Ok};
    Export("MnuListadoPdfEmpleado", [&](QFileDialog* files) { TypeName(files, earlier, true); });
    EXPECT_NE(Contents(QDir(earlier).filePath(QStringLiteral("entrega.csv"))), QByteArray("anterior"));
    // Two PDFs are expected, one for each of the company's two employees.
    EXPECT_EQ(QDir(earlier).entryList({QStringLiteral("*.pdf")}).size(), 2);
}

} // namespace
