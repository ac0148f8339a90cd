/*
 * Drives the print-range dialog through its widgets, found by object name, and checks what a clerk
 * would see: which controls show or are enabled, the messages collected in company.ui, the files
 * written and the preview windows opened. The fixture builds a company of three employees, a shown
 * and active main window and one recording printer, and Open then creates the dialog for a run
 * mode. The company's stored settings must be in place before the main window and dialog are
 * built, because both read them. Exported PDFs are checked through the pdfinfo and pdftotext
 * tools.
 */
#include "ui/PrintRangeDialog.h"

#include "printing/PrinterDocument.h"
#include "support/DriverFakes.h"
#include "support/PrintRunCompany.h"
#include "support/WindowTestSupport.h"
#include "ui/ComplementaryDataEditor.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/ProgressDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Waits at most 120000 ms (two minutes). A timeout or a non-zero exit code records a non-fatal
// test failure with the tool's stderr and returns an empty string, so the calling check still runs
// and fails on its own terms instead of the test aborting here.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    // stdout is decoded as UTF-8, so accented names in the extracted page text compare equal to
    // the QStringLiteral expectations.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line, for example "Pages:          4" gives mid(6)
// "          4", which trims to "4" and becomes 4.
int PdfPageCount(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    // Reached when no line starts with "Pages:", which includes an empty result from a failed
    // RunTool. The -1 then never equals an expected count.
    return -1;
}

// Extracts the text of one page: with page 3 the arguments are "-f 3 -l 3", so first and last page
// are the same. "-layout" keeps the columns of the form in place, and "-" sends the text to
// stdout, where RunTool reads it.
QString PdfPageText(const QString& path, int page)
{
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// A company of three employees with income tax withheld, the main window
// and the dialog in it, on recording printers.
class PrintRangeDialogTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any SetUp. Every caption and message that the tests
    // expect is in Spanish.
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        // The tests read this pair back as an unchecked ChkEjAnt and TxtMeses "7". The
        // complementary-data test stores true instead and expects ChkEjAnt to be checked.
        company.StoreRunParameters(false, 7);
        // Three employees exist (codes 0001 to 0003), but the third has only previous-year income,
        // which is why a current-year preview has two pages.
        company.AddThreeEmployees(PrintRunCompany::ThirdEmployee::PreviousYearOnly);
        context().company.measurementUnits = LoadDisplaySettings(QString());
        context().company.regional = ReadRegionalSettings();
        // One printer, "Laser", which is also the current one. The keyboard test expects the print
        // log to name it.
        printers.names = {QStringLiteral("Laser")};
        printers.current = QStringLiteral("Laser");

        // The main window is built only after the company's units and regional settings are
        // loaded, and it takes the company and the run mode as they stand at this point.
        main = std::make_unique<MainWindow>(context().company, context().run.runOptions.mode);
        main->resize(1280, 960);
        main->show();
        main->activateWindow();
        // Focus and keyboard tests depend on an active main window. If it never becomes active,
        // this assertion ends the test before any test body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
        // dialog is a QPointer, so it is null when the test already closed or deleted the dialog.
        // Closing its sub-window is then skipped.
        if (dialog && dialog->SubWindow())
            dialog->SubWindow()->close();
        // Posted events and deferred deletions run while main still exists, so objects scheduled
        // with deleteLater are destroyed before the window that holds their workspace.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }

    // Every part of the test shares this one context by reference: the fixture's settings, the
    // main window and each dialog.
    RunContext& context() { return company.context; }

    bool Open(RunMode mode)
    {
        // The mode must be set before the dialog is constructed. The same context object is handed
        // to the dialog.
        context().run.runOptions.mode = mode;
        // The dialog is held only through a QPointer. When Load returns false, the
        // ComplementaryData test sees it deleted after posted deletions are flushed.
        dialog = new PrintRangeDialog(context(), *main, printers);
        const bool loaded = dialog->Load();
        // Lets work posted during Load, such as showing the sub-window, run before the test
        // inspects widgets.
        QApplication::processEvents();
        return loaded;
    }

    template <typename T>
    T* Control(const QString& name)
    {
        // findChild searches all descendants, so controls inside group boxes are found too. A
        // missing name records a non-fatal failure that names the control, and null is returned.
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QCheckBox* Check(const QString& name) { return Control<QCheckBox>(name); }
    QComboBox* Combo(const QString& name) { return Control<QComboBox>(name); }
    // Radio buttons are named with their index appended, for example i = 2 gives "OptCondicion2".
    QRadioButton* Condition(int i) { return Control<QRadioButton>(QStringLiteral("OptCondicion%1").arg(i)); }
    // Looks up the main window's "MnuFX" menu and reports whether its menu-bar action is enabled.
    // The tests expect it disabled while a dialog or its preview or editor is open.
    bool MainMenuEnabled() { return main->findChild<QMenu*>(QStringLiteral("MnuFX"))->menuAction()->isEnabled(); }

    PreviewWindow* Accept()
    {
        // Clicks "CmdAceptar" the way the mouse does, then lets the events that follow run. These
        // include opening a preview or an editor.
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        QApplication::processEvents();
        // Returns null when the dialog is gone or when no preview was opened, for example on an
        // empty range or a cancelled export.
        return dialog ? dialog->Preview() : nullptr;
    }

    PrintRunCompany company;
    // Must be declared before printers, which is constructed with a reference to it: members are
    // initialized in declaration order.
    EventLog log;
    RecordingPrinters printers{log};
    std::unique_ptr<MainWindow> main;
    // Becomes null on its own when the dialog object is destroyed, which the Cancel and
    // no-employee tests check.
    QPointer<PrintRangeDialog> dialog;
};

TEST_F(PrintRangeDialogTest, OpensForCertificatesWithTheEmployeesAndTheStoredOptions)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Formulario de Ganancias"));
    EXPECT_FALSE(MainMenuEnabled());
    for (const char* shown : {"ChkBlank", "ComOrden", "LblOrden", "ComEmpleado0", "ComNombre1", "ChkEjAnt", "ChkFinal",
                              "TxtMeses", "LblMeses", "OptCondicion", "CHKLiquidacion", "TxtFecha0", "TxtFecha1",
                              "LblFecha0", "LblFecha1", "CHKF1357", "FRMF1357", "CmdAceptar", "CmdCancelar"})
        EXPECT_TRUE(Control<QWidget>(QString::fromLatin1(shown))->isVisible()) << shown;
    EXPECT_FALSE(Check(QStringLiteral("ChkLimpiaEA"))->isVisible());

    // The range starts at the first employee code and ends at the last, 0001 and 0003. The name
    // lists hold the alphabetically first and last names.
    EXPECT_EQ(Combo(QStringLiteral("ComEmpleado0"))->currentText(), QStringLiteral("0001"));
    EXPECT_EQ(Combo(QStringLiteral("ComEmpleado1"))->currentText(), QStringLiteral("0003"));
    EXPECT_EQ(Combo(QStringLiteral("ComNombre0"))->currentText(), QStringLiteral("GOMEZ, ANA"));
    EXPECT_EQ(Combo(QStringLiteral("ComNombre1"))->currentText(), QStringLiteral("PEREZ, JUAN"));
    auto* order = Combo(QStringLiteral("ComOrden"));
    ASSERT_EQ(order->count(), 2);
    EXPECT_EQ(order->itemText(0), QStringLiteral("Número"));
    EXPECT_EQ(order->itemText(1), QStringLiteral("Apellido y Nombre"));
    // Index 0 orders by number, so the number frame is enabled and the name frame disabled.
    EXPECT_EQ(order->currentIndex(), 0);
    EXPECT_TRUE(Control<QGroupBox>(QStringLiteral("FraEmpleado"))->isEnabled());
    EXPECT_FALSE(Control<QGroupBox>(QStringLiteral("FraNombre"))->isEnabled());

    EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtMeses"))->text(), QStringLiteral("7"));
    EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtFecha0"))->text(), QStringLiteral("01/01/15"));
    EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtFecha1"))->text(), QStringLiteral("30/06/15"));
    EXPECT_TRUE(Check(QStringLiteral("CHKF1357"))->isEnabled());
    // The export checkbox is enabled, but its frame stays disabled until the box is checked.
    EXPECT_FALSE(Control<QGroupBox>(QStringLiteral("FRMF1357"))->isEnabled());
    EXPECT_EQ(dialog->Condition(), ConditionFilter::All);
    // An empty string means the layout check found nothing to report.
    EXPECT_EQ(LayoutProblems(dialog), QString());
    EXPECT_TRUE(SaveScreenshot(dialog, QStringLiteral("FrmRango-formulario.png")));
}

// A window that is not the program's main window: a workspace, and a main
// menu that only notes what it is told.
class WorkspaceOnlyHost final : public ChildWindowHost {
public:
    // The window takes ownership of area through setCentralWidget. It is shown so that the
    // dialog's sub-window can become visible in it.
    WorkspaceOnlyHost()
    {
        window.setCentralWidget(area);
        window.resize(1024, 768);
        window.show();
    }
    QMdiArea* MdiArea() const override { return area; }
    // Records each request in order instead of changing a real menu. This lets the test see
    // exactly how often the dialog asked, and with what state.
    void EnableMainMenu(bool enabled) override { menuStates.push_back(enabled); }

    QMainWindow window;
    QMdiArea* area = new QMdiArea; // the window's
    std::vector<bool> menuStates;
};

// The dialog is given only this host, not main. This checks that its sub-window, its print options
// window and its menu requests all go to the host.
TEST_F(PrintRangeDialogTest, NeedsOfItsHostOnlyTheWorkspaceAndTheMainMenu)
{
    WorkspaceOnlyHost host;
    context().run.runOptions.mode = RunMode::Certificates;
    const QPointer<PrintRangeDialog> hosted = new PrintRangeDialog(context(), host, printers);
    ASSERT_TRUE(hosted->Load());
    QApplication::processEvents();
    ASSERT_NE(hosted->SubWindow(), nullptr);
    EXPECT_EQ(hosted->SubWindow()->mdiArea(), host.area);
    EXPECT_TRUE(hosted->SubWindow()->isVisible());
    // The print options window is parented to the host's top-level window.
    EXPECT_EQ(hosted->PrintOptionsWindow().parentWidget(), &host.window);
    // One disable request after Load. Cancel adds the enable request, giving {false, true}.
    EXPECT_EQ(host.menuStates, std::vector<bool>{false});
    // Nothing appears in the fixture's main window, because the dialog never touched it.
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());

    hosted->Cancel();
    QApplication::processEvents();
    // Cancel's deletion is deferred, so it is flushed before the second request is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.menuStates, (std::vector<bool>{false, true}));
}

TEST_F(PrintRangeDialogTest, OpensForComplementaryDataWithOnlyTheRangeAndTheYear)
{
    // Both the general parameter and the stored run parameter are set for previous year. The
    // dialog opens with ChkEjAnt checked.
    context().company.generalParameters.previousYearMode = true;
    company.StoreRunParameters(true, 7);
    ASSERT_TRUE(Open(RunMode::ComplementaryData));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Datos Complementarios"));
    for (const char* shown : {"ChkEjAnt", "ComOrden", "LblOrden", "ComEmpleado0", "ComNombre0"})
        EXPECT_TRUE(Control<QWidget>(QString::fromLatin1(shown))->isVisible()) << shown;
    for (const char* hidden :
         {"TxtMeses", "LblMeses", "ChkBlank", "ChkFinal", "OptCondicion", "ChkLimpiaEA", "TxtFecha0", "TxtFecha1",
          "LblFecha0", "LblFecha1", "CHKLiquidacion", "CHKF1357", "FRMF1357"})
        EXPECT_FALSE(Control<QWidget>(QString::fromLatin1(hidden))->isVisible()) << hidden;
    EXPECT_TRUE(Check(QStringLiteral("ChkEjAnt"))->isChecked());
    EXPECT_EQ(dialog->Condition(), ConditionFilter::All);
    EXPECT_EQ(LayoutProblems(dialog), QString());
    EXPECT_TRUE(SaveScreenshot(dialog, QStringLiteral("FrmRango-complementarios.png")));
}

TEST_F(PrintRangeDialogTest, PreviousYearSetsTwelveMonthsAndExcludesTheLiquidationInProgress)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    auto* months = Control<QLineEdit>(QStringLiteral("TxtMeses"));
    auto* liquidation = Check(QStringLiteral("CHKLiquidacion"));
    liquidation->setChecked(true);
    QTest::mouseClick(Check(QStringLiteral("ChkEjAnt")), Qt::LeftButton);
    // Checking previous year forces 12 months and unchecks and disables the liquidation box.
    EXPECT_EQ(months->text(), QStringLiteral("12"));
    EXPECT_FALSE(liquidation->isChecked());
    EXPECT_FALSE(liquidation->isEnabled());
    QTest::mouseClick(Check(QStringLiteral("ChkEjAnt")), Qt::LeftButton);
    // Unchecking restores the stored 7 and re-enables the box. The box stays unchecked; only its
    // enabled state is restored.
    EXPECT_EQ(months->text(), QStringLiteral("7"));
    EXPECT_TRUE(liquidation->isEnabled());
}

TEST_F(PrintRangeDialogTest, FinalLiquidationDecidesWhichConditionsCanBeChosen)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    auto* final = Check(QStringLiteral("ChkFinal"));
    // Without a final liquidation, condition 1 is the only one that cannot be chosen. A final
    // liquidation swaps this: 1 becomes enabled and 2 disabled.
    EXPECT_TRUE(Condition(0)->isEnabled());
    EXPECT_FALSE(Condition(1)->isEnabled());
    EXPECT_TRUE(Condition(2)->isEnabled());

    Condition(2)->setChecked(true);
    final->setChecked(true);
    // Condition 2 was chosen and then became unavailable, so the filter reported is ConditionZero.
    EXPECT_EQ(dialog->Condition(), ConditionFilter::ConditionZero);
    EXPECT_TRUE(Condition(1)->isEnabled());
    EXPECT_FALSE(Condition(2)->isEnabled());

    final->setChecked(false);
    // Clearing final brings the reported filter to OtherConditions. With condition 0 chosen,
    // setting final leaves All.
    EXPECT_EQ(dialog->Condition(), ConditionFilter::OtherConditions);
    Condition(0)->setChecked(true);
    final->setChecked(true);
    EXPECT_EQ(dialog->Condition(), ConditionFilter::All);
}

TEST_F(PrintRangeDialogTest, BlankFormOrderAndExportBoxesEnableTheirControls)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    const char* blanked[] = {"ComEmpleado0", "ComEmpleado1", "ComNombre0",   "ComNombre1", "ChkEjAnt", "TxtMeses",
                             "ComOrden",     "ChkFinal",     "OptCondicion", "TxtFecha0",  "TxtFecha1"};
    // Each control's own state (the name lists also follow their frame).
    auto disabled = [this](const char* name) {
        // Qt sets WA_ForceDisabled only on a widget that was itself disabled, not on one disabled
        // through its parent. This separates each control's own state from its frame's, as the
        // comment above says.
        return Control<QWidget>(QString::fromLatin1(name))->testAttribute(Qt::WA_ForceDisabled);
    };
    // A blank form disables every range, order, condition and date control in the list. Clearing
    // it enables them all again.
    Check(QStringLiteral("ChkBlank"))->setChecked(true);
    for (const char* name : blanked)
        EXPECT_TRUE(disabled(name)) << name;
    Check(QStringLiteral("ChkBlank"))->setChecked(false);
    for (const char* name : blanked)
        EXPECT_FALSE(disabled(name)) << name;

    // Index 1 orders by surname and name, so the name frame takes over from the number frame.
    Combo(QStringLiteral("ComOrden"))->setCurrentIndex(1);
    EXPECT_FALSE(Control<QGroupBox>(QStringLiteral("FraEmpleado"))->isEnabled());
    EXPECT_TRUE(Control<QGroupBox>(QStringLiteral("FraNombre"))->isEnabled());

    // The export frame follows its checkbox in both directions.
    Check(QStringLiteral("CHKF1357"))->setChecked(true);
    EXPECT_TRUE(Control<QGroupBox>(QStringLiteral("FRMF1357"))->isEnabled());
    Check(QStringLiteral("CHKF1357"))->setChecked(false);
    EXPECT_FALSE(Control<QGroupBox>(QStringLiteral("FRMF1357"))->isEnabled());
}

TEST_F(PrintRangeDialogTest, TheSequenceIsPaddedToTwoDigitsWhenLeft)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    Check(QStringLiteral("CHKF1357"))->setChecked(true);
    auto* sequence = Control<QLineEdit>(QStringLiteral("TXTSecuencia"));
    // At most two characters can be typed.
    EXPECT_EQ(sequence->maxLength(), 2);
    // Each pair is typed text and the text kept after focus leaves. For example "7" becomes "07"
    // and an emptied field becomes "00". "a5" and "1." keep only their digit, padded to "05" and
    // "01".
    for (const auto& [typed, kept] : {std::pair{"7", "07"}, std::pair{"", "00"}, std::pair{"12", "12"},
                                      std::pair{"a5", "05"}, std::pair{"1.", "01"}}) {
        sequence->setFocus(Qt::TabFocusReason);
        // Selecting all first makes the typed keys replace the previous value instead of adding to
        // it.
        sequence->selectAll();
        QTest::keyClicks(sequence, QString::fromLatin1(typed));
        if (QString::fromLatin1(typed).isEmpty())
            QTest::keyClick(sequence, Qt::Key_Delete);
        // Moving focus to another control is what makes the field finish editing and pad its
        // value.
        Check(QStringLiteral("CHKF1357"))->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(sequence->text(), QString::fromLatin1(kept)) << typed;
    }
}

TEST_F(PrintRangeDialogTest, RangeListsCopyTheStartAndMoveOnWithEnter)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    auto* from = Combo(QStringLiteral("ComEmpleado0"));
    auto* to = Combo(QStringLiteral("ComEmpleado1"));
    // Index 1 is employee 0002. F5 in the "to" list copies it from the "from" list.
    from->setCurrentIndex(1);
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClick(to, Qt::Key_F5);
    EXPECT_EQ(to->currentText(), QStringLiteral("0002"));

    to->setCurrentIndex(2);
    // After the "to" list is moved to 0003, a double-click in its edit field also copies the
    // start, 0002, back.
    QTest::mouseDClick(to->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(to->currentText(), QStringLiteral("0002"));

    // F5 in a "Desde" list copies nothing.
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_F5);
    EXPECT_EQ(from->currentText(), QStringLiteral("0002"));

    // Enter moves focus to the next control in tab order, first from the start list to the end
    // list.
    QTest::keyClick(from->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(FocusedName(), QStringLiteral("ComEmpleado1"));
    QTest::keyClick(to->lineEdit(), Qt::Key_Return);
    // The name lists are disabled in code order: the focus goes past them.
    EXPECT_EQ(FocusedName(), QStringLiteral("ChkEjAnt"));
}

TEST_F(PrintRangeDialogTest, WithoutEmployeesOnlyBlankFormsOrNothing)
{
    // The update leaves the company with no employees that the dialog lists. The SQL names the
    // table and columns as the database has them.
    company.Exec(context().company.payrollDatabase, QStringLiteral("UPDATE VALORES SET VALORES51 = 0, VALORES68 = 0"));
    ASSERT_TRUE(Open(RunMode::Certificates));
    // Certificates mode still opens, with one warning. It forces a blank form and keeps ChkBlank
    // checked and disabled, so it cannot be unchecked.
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Advertencia"));
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(company.ui.messages[0].text,
              QStringLiteral("No se encuentran empleados con retenciones de ganancias en la base de datos."));
    EXPECT_TRUE(Check(QStringLiteral("ChkBlank"))->isChecked());
    EXPECT_FALSE(Check(QStringLiteral("ChkBlank"))->isEnabled());
    // The first dialog is closed and its deletion flushed before Open reuses the same QPointer.
    dialog->SubWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Complementary data has nothing to do without employees: Load returns false after a second
    // message, the dialog deletes itself and the menu is enabled again.
    EXPECT_FALSE(Open(RunMode::ComplementaryData));
    EXPECT_EQ(company.ui.messages.size(), 2u);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(MainMenuEnabled());
}

TEST_F(PrintRangeDialogTest, CancelClosesTheDialogAndEnablesTheMenu)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    // Cancel deletes the dialog through a deferred deletion, so the deletion is flushed before the
    // pointer, the menu and the workspace are checked.
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(MainMenuEnabled());
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
}

TEST_F(PrintRangeDialogTest, AcceptOpensThePreviewOnTheFirstEmployeeAndSalirComesBack)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tarkenby Software - Formulario 649"));
    EXPECT_EQ(preview->Page(), 1);
    // The previous-year employee is not in a run of the current year.
    EXPECT_EQ(preview->LastPage(), 2);
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("LblCaption"))->text(), QStringLiteral("0001 : PEREZ, JUAN"));
    EXPECT_FALSE(preview->PagePicture(0).isNull());
    EXPECT_FALSE(preview->PagePicture(1).isNull());
    // The preview opens as the active sub-window of the main workspace. No message is shown and no
    // busy state is left behind.
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), preview->SubWindow());
    EXPECT_TRUE(company.ui.messages.empty());
    EXPECT_FALSE(company.ui.busy);
    EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("FrmPreview-certificado.png")));

    QPointer<PreviewWindow> watched(preview);
    // The "Salir" action closes the preview. After deferred deletion the QPointer is null, the
    // dialog's window is active again, and the menu stays disabled while the dialog is open.
    preview->findChild<QAction*>(QStringLiteral("MnuListado91"))->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), dialog->SubWindow());
    EXPECT_EQ(dialog->Preview(), nullptr);
    EXPECT_FALSE(MainMenuEnabled());

    // A second run uses a window whose caption starts afresh.
    preview = Accept();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tarkenby Software - Formulario 649"));
}

TEST_F(PrintRangeDialogTest, AnEmptyRangeIsReportedAndNoPreviewOpens)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    // Codes typed into the editable lists match no employee. Accept then shows the message and
    // keeps the dialog active without opening a preview.
    Combo(QStringLiteral("ComEmpleado0"))->setEditText(QStringLiteral("0100"));
    Combo(QStringLiteral("ComEmpleado1"))->setEditText(QStringLiteral("0200"));
    EXPECT_EQ(Accept(), nullptr);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Listado Finalizado"));
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("El rango actual no incluye ningún empleado"));
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), dialog->SubWindow());
}

TEST_F(PrintRangeDialogTest, TheExportFileIsCompleteBeforeThePreviewAndNothingInThePreviewChangesIt)
{
    // This file name is the one the export is expected to write in the company folder. The test
    // only compares bytes and does not parse the name.
    const QString path = company.FilePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    auto fileBytes = [&path] {
        QFile file(path);
        // A missing file reads as "(no existe)", so an absent file never compares equal to the
        // produced bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
    };
    ASSERT_TRUE(Open(RunMode::Certificates));
    Check(QStringLiteral("ChkFinal"))->setChecked(true);
    Check(QStringLiteral("CHKF1357"))->setChecked(true);
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    // The header and the five records of both employees of a final run (the
    // third has only previous-year income), before anything was paged.
    const QByteArray produced = fileBytes();
    // One header line plus five lines for each of the two employees of a final run: 1 + 5 × 2 = 11
    // newlines.
    EXPECT_EQ(produced.count('\n'), 1 + 5 * 2);
    // The progress window is hidden again once the file is complete and the preview is open.
    EXPECT_FALSE(dialog->ProgressWindow().isVisible());

    // Going back to the dialog while the preview is open, then paging on:
    // no page fails, the file stays as produced.
    main->MdiArea()->setActiveSubWindow(dialog->SubWindow());
    QApplication::processEvents();
    // Paging after switching back to the dialog produces no message. Closing the preview through
    // its close box must leave the bytes unchanged.
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("CmdPage2")), Qt::LeftButton);
    EXPECT_TRUE(company.ui.messages.empty());
    preview->SubWindow()->close(); // the close box
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fileBytes(), produced);
}

TEST_F(PrintRangeDialogTest, CancellingTheExportLeavesTheEarlierFileAndOpensNoPreview)
{
    const QString path = company.FilePath(QStringLiteral("F1357.30712345679.20150000.0001.TXT"));
    {
        // An earlier export is put in place first, so the test can show that a cancelled run does
        // not overwrite or remove it.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("archivo anterior\r\n");
    }
    ASSERT_TRUE(Open(RunMode::Certificates));
    Check(QStringLiteral("ChkFinal"))->setChecked(true);
    Check(QStringLiteral("CHKF1357"))->setChecked(true);
    // The clerk presses the progress dialog's "&Cancelar" as soon as it shows.
    QString shownText;
    // A zero-delay timer fires the next time events are processed, which happens inside the export
    // while the progress dialog is shown. Using dialog as the context object drops the call if the
    // dialog is gone by then.
    QTimer::singleShot(0, dialog, [this, &shownText] {
        auto* text = dialog->ProgressWindow().findChild<QLabel*>(QStringLiteral("LblWait"));
        // The dialog keeps its words together with non-breaking blanks.
        shownText = text ? text->text().replace(QChar(0x00A0), QLatin1Char(' ')) : QString();
        auto* cancel = dialog->ProgressWindow().findChild<QPushButton*>(QStringLiteral("CmdWait2"));
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisible());
        cancel->click();
    });
    EXPECT_EQ(Accept(), nullptr);
    // Cancel is pressed while the first of the two employees is being written.
    EXPECT_EQ(shownText, QStringLiteral("Generando el archivo F.1357… empleado 1 de 2"));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(QStringLiteral("Se canceló la generación del archivo F.1357")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("archivo anterior\r\n"));
    // No hidden ".tmp" file is left in the company folder after cancelling.
    EXPECT_TRUE(
        QDir(company.FilePath(QString())).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintRangeDialogTest, ComplementaryModeHandsTheRangeToTheEditorAndComesBackWhenItCloses)
{
    ASSERT_TRUE(Open(RunMode::ComplementaryData));
    // Index 1 of the end list is 0002, so the range handed over is 0001 to 0002, and the editor
    // gets two pages.
    Combo(QStringLiteral("ComEmpleado1"))->setCurrentIndex(1);
    Accept();
    EXPECT_EQ(context().company.generalParameters.rangeCodeTo, QStringLiteral("0002"));
    auto* editor = main->MdiArea()->findChild<ComplementaryDataEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->PageCount(), 2);
    // The dialog is hidden, not closed, while the editor is open. The menu stays disabled
    // throughout.
    EXPECT_FALSE(dialog->SubWindow()->isVisible());
    EXPECT_FALSE(MainMenuEnabled());

    // The editor sits in an MDI sub-window. Closing that sub-window brings the dialog back into
    // view.
    qobject_cast<QMdiSubWindow*>(editor->parentWidget())->close();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->SubWindow()->isVisible());
    EXPECT_FALSE(MainMenuEnabled());
}

TEST_F(PrintRangeDialogTest, ExportToPdfWritesEachEmployeesFrontAndBackTogether)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("certificados.pdf"));
    QString suggested;
    // Replaces the file dialog: it records the proposed name and answers with the temporary path
    // without asking anyone.
    dialog->SetPdfFileChooser([&](const QString& proposal) {
        suggested = proposal;
        return path;
    });
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    // The preview is moved to page 2 first, so the test can check that it returns there after the
    // export.
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("CmdPage2")), Qt::LeftButton);
    preview->findChild<QAction*>(QStringLiteral("MnuListadoPdf"))->trigger();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("Formulario 649.pdf")));
    ASSERT_TRUE(QFile::exists(path));
    // Four pages for two employees, a front and a back each. Unlike printing, the export
    // interleaves them: front, back, front, back.
    ASSERT_EQ(PdfPageCount(path), 4);
    // Front and back of the first employee, then of the second: a back page
    // (which names nobody) stands beside its front.
    EXPECT_TRUE(PdfPageText(path, 1).contains(QStringLiteral("PEREZ, JUAN")));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("COMPLEMENTARIA")));
    EXPECT_TRUE(PdfPageText(path, 3).contains(QStringLiteral("GOMEZ, ANA")));
    EXPECT_TRUE(PdfPageText(path, 4).contains(QStringLiteral("COMPLEMENTARIA")));
    // The clerk is told where the complete file is.
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Exportar a PDF"));
    // The message shows the path with the platform's native separators.
    EXPECT_EQ(company.ui.messages[0].text,
              QStringLiteral("Los formularios se exportaron al archivo:\n") + QDir::toNativeSeparators(path));
    // The preview is back on the page it showed, with its employee.
    EXPECT_EQ(preview->Page(), 2);
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("LblCaption"))->text(), QStringLiteral("0002 : GOMEZ, ANA"));
}

TEST_F(PrintRangeDialogTest, ExportingOnePdfPerEmployeeFillsTheChosenFolder)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    QTemporaryDir folder;
    QString suggested;
    // Replaces the folder dialog: it records the proposed folder and answers with the temporary
    // one.
    dialog->SetFolderChooser([&](const QString& proposal) {
        suggested = proposal;
        return folder.path();
    });
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("CmdPage2")), Qt::LeftButton);
    QAction* item = preview->findChild<QAction*>(QStringLiteral("MnuListadoPdfEmpleado"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Exportar un PDF por &empleado…"));
    // What the progress dialog shows each time the export lets the clerk
    // press "&Cancelar".
    QStringList shown;
    auto* text = dialog->ProgressWindow().findChild<QLabel*>(QStringLiteral("LblWait"));
    ASSERT_NE(text, nullptr);
    // Called whenever the export processes events. It records the progress label only while the
    // label is visible, giving one entry per employee.
    company.ui.onProcessEvents = [&] {
        if (text->isVisible())
            shown << text->text().replace(QChar(0x00A0), QLatin1Char(' '));
    };
    item->trigger();
    // Cleared right after the export, so that later event processing does not run a hook that
    // refers to this test's local variables.
    company.ui.onProcessEvents = nullptr;
    EXPECT_TRUE(QDir(suggested) == QDir(company.FilePath(QString()))) << suggested.toStdString();

    // Hidden entries are listed too, so any leftover file would show up. The list is sorted to
    // give a fixed order for comparison.
    QStringList files = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    files.sort();
    // One PDF per employee plus the delivery list entrega.csv.
    EXPECT_EQ(files,
              (QStringList{QStringLiteral("F649-2015-20000000013-PEREZ_JUAN.pdf"),
                           QStringLiteral("F649-2015-20000000023-GOMEZ_ANA.pdf"), QStringLiteral("entrega.csv")}));
    // Each per-employee file holds that employee's two pages.
    EXPECT_EQ(PdfPageCount(folder.filePath(QStringLiteral("F649-2015-20000000023-GOMEZ_ANA.pdf"))), 2);
    EXPECT_TRUE(PdfPageText(folder.filePath(QStringLiteral("F649-2015-20000000023-GOMEZ_ANA.pdf")), 1)
                    .contains(QStringLiteral("GOMEZ, ANA")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Empleado 1 de 2"), QStringLiteral("Empleado 2 de 2")}));
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(company.ui.messages[0].title, QStringLiteral("Exportar un PDF por empleado"));
    EXPECT_EQ(
        company.ui.messages[0].text,
        QStringLiteral("Se exportaron 2 certificados, uno por empleado, a la carpeta:\n%1\nLa lista de los archivos "
                       "está en entrega.csv.")
            .arg(QDir::toNativeSeparators(folder.path())));
    // The preview is back on the page it showed, with its employee.
    EXPECT_EQ(preview->Page(), 2);
    EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("LblCaption"))->text(), QStringLiteral("0002 : GOMEZ, ANA"));
}

TEST_F(PrintRangeDialogTest, CancellingThePerEmployeeExportLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    QTemporaryDir folder;
    // A file with the same name as one the export would write is already in the folder.
    const QString earlier = folder.filePath(QStringLiteral("F649-2015-20000000013-PEREZ_JUAN.pdf"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("anterior");
    }
    dialog->SetFolderChooser([&](const QString&) { return folder.path(); });
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    // The clerk presses "&Cancelar" as soon as the progress dialog shows.
    QTimer::singleShot(0, dialog, [this] {
        auto* cancel = dialog->ProgressWindow().findChild<QPushButton*>(QStringLiteral("CmdWait2"));
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisible());
        cancel->click();
    });
    preview->findChild<QAction*>(QStringLiteral("MnuListadoPdfEmpleado"))->trigger();
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("Exportación interrumpida"));
    // After cancelling, only the earlier file remains, still holding its old bytes.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("F649-2015-20000000013-PEREZ_JUAN.pdf")});
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("anterior"));
}

TEST_F(PrintRangeDialogTest, ABlankFormHasNoEmployeeToExportOnePdfFor)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    Check(QStringLiteral("ChkBlank"))->setChecked(true);
    bool asked = false;
    // Records whether the folder chooser is ever called. With a blank form it must not be, because
    // no employee exists to name a file after.
    dialog->SetFolderChooser([&](const QString&) {
        asked = true;
        return QString();
    });
    PreviewWindow* preview = Accept();
    ASSERT_NE(preview, nullptr);
    preview->findChild<QAction*>(QStringLiteral("MnuListadoPdfEmpleado"))->trigger();
    EXPECT_FALSE(asked);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(
        company.ui.messages[0].text.startsWith(QStringLiteral("Un formulario en blanco no es de ningún empleado")));
}

TEST_F(PrintRangeDialogTest, TheFirstControlShowsItsFocusMarkAtOnce)
{
    ASSERT_TRUE(Open(RunMode::Certificates));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The dialog starts with the blank-form checkbox focused.
    EXPECT_EQ(focused->objectName(), QStringLiteral("ChkBlank"));
    // What the style is told when it paints the control: the focus, and
    // that it came from the keyboard (without which no mark is drawn).
    QStyleOption option;
    // initFrom copies the widget's focus into State_HasFocus and the window's
    // keyboard-focus-change flag into State_KeyboardFocusChange.
    option.initFrom(focused);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
    EXPECT_TRUE(SaveScreenshot(dialog, QStringLiteral("FrmRango-foco.png")));
}

// The keyboard path of a clerk: the menu, "&Aceptar", pages and zoom,
// "&Imprimir" and "&Salir", all from the keyboard.
class KeyboardPath : public PrintRangeDialogTest {
protected:
    // Where no window system hands the activation back to the main window
    // when a menu closes (the offscreen platform), the test does.
    void ReturnFromPopup()
    {
        if (QApplication::activeWindow() != main.get()) {
            main->activateWindow();
            // Also sets Qt's own active window, because on that platform no activation event
            // arrives to do it.
            QApplication::setActiveWindow(main.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        }
    }
};

TEST_F(KeyboardPath, MenuAcceptPagesZoomPrintAndBack)
{
    // The printer writes what it receives into a PDF file.
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresora.pdf"));
    // Each print gets a new high-resolution PDF printer aimed at the same file, with the
    // certificate page set up, so the printed output can be read back with pdftotext.
    printers.documentFactory = [printed] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        PrinterDocument::SetCertificatePage(*printer);
        return std::make_unique<PrinterDocument>(std::move(printer));
    };
    // Adds the dialog's entry to the main window's menu. The Alt+F and F keys below reach it.
    RegisterPrintRangeWindow(*main, context(), &printers);
    QTest::keyClick(main.get(), Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_F); // "&Formulario de Ganancias"
    QApplication::processEvents();
    ReturnFromPopup();
    dialog = main->MdiArea()->findChild<PrintRangeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Formulario de Ganancias"));
    EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("teclado-1-dialogo.png")));

    // A button's mnemonic clicks it the way a mouse does, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // The mnemonic's click arrives a moment later, so the test waits up to 5000 ms for the
    // preview.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->Preview() != nullptr; }, 5000));
    QApplication::processEvents();

    PreviewWindow* preview = dialog->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tarkenby Software - Formulario 649"));
    EXPECT_EQ(preview->Page(), 1);
    auto* caption = preview->findChild<QLabel*>(QStringLiteral("LblCaption"));
    EXPECT_EQ(caption->text(), QStringLiteral("0001 : PEREZ, JUAN"));
    EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("teclado-2-vista-previa.png")));

    // A page typed and Enter: the second employee is drawn.
    const QImage first = preview->PagePicture(0).copy();
    // The focused control at this point receives the page number. Typing 2 and Enter moves the
    // preview to the second employee.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(preview->Page(), 2);
    EXPECT_EQ(caption->text(), QStringLiteral("0002 : GOMEZ, ANA"));
    EXPECT_NE(preview->PagePicture(0), first);

    // The zoom box, reached with Tab, takes 50 and Enter: half-size pictures.
    const QSize full = preview->PagePicture(0).size();
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("ComZoom"));
    zoom->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(preview->Zoom(), 50);
    // At 50 percent, a page picture is half its full width, allowing one pixel for rounding.
    EXPECT_NEAR(preview->PagePicture(0).width(), full.width() / 2.0, 1.0);
    EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("teclado-3-zoom-50.png")));

    // "&Imprimir" from the menu; the print dialog accepts with Enter.
    QMenuBar* bar = preview->findChild<QMenuBar*>();
    QTest::keyClick(bar, Qt::Key_L, Qt::AltModifier);
    QWidget* listado = QApplication::activePopupWidget();
    ASSERT_NE(listado, nullptr);
    // Opening "&Imprimir" shows the modal print dialog. The second function checks that dialog and
    // accepts it with Enter while it is shown.
    WithModalDialog([&] { QTest::keyClick(listado, Qt::Key_I); },
                    [](QWidget* modal) {
                        EXPECT_EQ(modal->objectName(), QStringLiteral("FrmPrint"));
                        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Imprimir"));
                        EXPECT_TRUE(SaveScreenshot(modal, QStringLiteral("teclado-4-imprimir.png")));
                        QTest::keyClick(modal, Qt::Key_Return);
                    });
    QApplication::processEvents();
    ReturnFromPopup();
    // The printer log records exactly one document opened on "Laser".
    EXPECT_EQ(log.count(QStringLiteral("open document \"Formulario 649\" on Laser")), 1);
    // Fronts, then backs, of both employees.
    ASSERT_EQ(PdfPageCount(printed), 4);
    EXPECT_TRUE(PdfPageText(printed, 1).contains(QStringLiteral("PEREZ, JUAN")));
    EXPECT_TRUE(PdfPageText(printed, 2).contains(QStringLiteral("GOMEZ, ANA")));
    EXPECT_TRUE(PdfPageText(printed, 4).contains(QStringLiteral("COMPLEMENTARIA")));
    // Printing leaves the preview on the page it showed.
    EXPECT_EQ(preview->Page(), 2);

    // "&Salir" goes back to the dialog.
    QPointer<PreviewWindow> watched(preview);
    QTest::keyClick(bar, Qt::Key_L, Qt::AltModifier);
    listado = QApplication::activePopupWidget();
    ASSERT_NE(listado, nullptr);
    // S chooses "&Salir". After deferred deletion the preview is gone and the dialog's sub-window
    // is active again.
    QTest::keyClick(listado, Qt::Key_S);
    QApplication::processEvents();
    ReturnFromPopup();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), dialog->SubWindow());
    EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("teclado-5-vuelta.png")));
    EXPECT_TRUE(company.ui.messages.empty());
}

} // namespace
