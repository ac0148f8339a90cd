// The program's windows as a clerk uses them, built exactly as main() builds
// them (DesktopProgram): the exit guard, the keyboard from the menu to the
// editor and back, what can be reached while a run prints, the preview's zoom
// and wheel, the printer shared by the windows, the names the accessibility
// bus reads, the icon, the help key and Qt's own texts.
#include "app/DesktopProgram.h"
#include "app/ProgramStart.h"
#include "core/HelpFile.h"
#include "core/RecentCompanies.h"
#include "engine/run/Startup.h"
#include "ui/CompanyChooserDialog.h"

#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/RunContext.h"
#include "printing/PrinterDocument.h"
#include "support/DriverFakes.h"
#include "support/PrintRunCompany.h"
#include "support/WindowTestSupport.h"
#include "ui/ComplementaryDataEditor.h"
#include "ui/GeneralParametersWindow.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/PrintRangeDialog.h"
#include "ui/ProgressDialog.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

int PdfPageCount(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo failed on " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return -1;
    }
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Controls that take typed input and that the accessibility bus reads
// without a name.
QStringList UnnamedInputs(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        if (!accessible)
            continue;
        const QAccessible::Role role = accessible->role();
        const bool input =
            role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::SpinBox;
        if (input && accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    }
    return unnamed;
}

// A company of three employees (two in the current year), the program as
// main() composes it on recording printers whose documents become PDF files.
class DesktopProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        company.StoreRunParameters(false, 7);
        company.AddThreeEmployees(PrintRunCompany::ThirdEmployee::PreviousYearOnly);
        context().company.measurementUnits = LoadDisplaySettings(QString());
        context().company.regional = ReadRegionalSettings();
        printers.names = {QStringLiteral("Alfa"), QStringLiteral("Laser")};
        printers.current = QStringLiteral("Laser");
        printers.documentFactory = [this] {
            printed << output.filePath(QStringLiteral("impreso%1.pdf").arg(printed.size() + 1));
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed.last());
            PrinterDocument::SetCertificatePage(*printer);
            return std::make_unique<PrinterDocument>(std::move(printer));
        };

        program = std::make_unique<DesktopProgram>(context(), &printers);
        Main().resize(1280, 960);
        Main().show();
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // On a real display a window manager must frame the window.
            ASSERT_TRUE(
                QTest::qWaitFor([this] { return Main().frameGeometry().top() < Main().geometry().top(); }, 10000))
                << "no window manager decorates the windows";
        }
    }

    void TearDown() override
    {
        company.ui.onProcessEvents = nullptr;
        for (QMdiSubWindow* child : Main().MdiArea()->subWindowList())
            child->close();
        DeletePendingWindows();
        program.reset();
        DeletePendingWindows();
    }

    RunContext& context() { return company.context; }
    MainWindow& Main() { return program->Window(); }
    QWindow* MainWindowHandle() { return Main().windowHandle(); }

    // The close the window system sends when the clerk clicks the close box
    // or presses Alt+F4; true when the window took it.
    bool CloseBox()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // As QTest delivers its input: notify keeps the event spontaneous.
        QCoreApplication::instance()->notify(&Main(), &close);
        return close.isAccepted();
    }

    // Where no window system gives the activation back to the main window
    // when a menu closes (the offscreen platform), the test does.
    void ReturnFromPopup()
    {
        QApplication::processEvents();
        if (QApplication::activePopupWidget())
            return;
        if (!QApplication::activeModalWidget() && QApplication::activeWindow() != &Main()) {
            Main().activateWindow();
            QApplication::setActiveWindow(&Main());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        }
    }

    // Alt+F, then the item's mnemonic, as keys of the window system.
    void MenuKeys(Qt::Key mnemonic)
    {
        QTest::keyClick(MainWindowHandle(), Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
        QTest::keyClick(menu, mnemonic);
        ReturnFromPopup();
    }

    PrintRangeDialog* OpenRange(int menuItem)
    {
        QAction* item = Main().findChild<QAction*>(QStringLiteral("MnuF%1").arg(menuItem));
        EXPECT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        return Main().MdiArea()->findChild<PrintRangeDialog*>();
    }

    PreviewWindow* Accept(PrintRangeDialog* dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        QApplication::processEvents();
        return dialog->Preview();
    }

    // "&Imprimir" of the preview, the print dialog accepted as it comes
    // (with "Mejorar Impresión No Postscript" when asked).
    void Print(PreviewWindow* preview, bool indirect)
    {
        bool dialogSeen = false;
        QTimer::singleShot(0, [&dialogSeen, indirect] {
            QWidget* print = QApplication::activeModalWidget();
            ASSERT_NE(print, nullptr);
            ASSERT_EQ(print->objectName(), QStringLiteral("FrmPrint"));
            dialogSeen = true;
            print->findChild<QCheckBox*>(QStringLiteral("ChkMejorar"))->setChecked(indirect);
            QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
        });
        preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
        EXPECT_TRUE(dialogSeen);
    }

    // While the run prints: the events run on every printed side, and
    // `action` once the progress dialog is on screen (after `sides` sides).
    void DuringPrinting(PrintRangeDialog* dialog, std::function<void()> action, int sides = 1)
    {
        auto seen = std::make_shared<int>(0);
        company.ui.onProcessEvents = [dialog, action, seen, sides] {
            QCoreApplication::processEvents();
            if (!dialog || !dialog->ProgressWindow().isVisible() || ++*seen != sides)
                return;
            action();
            QCoreApplication::processEvents();
        };
    }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& message : company.ui.messages)
            texts << message.text;
        return texts;
    }

    PrintRunCompany company;
    EventLog log;
    RecordingPrinters printers{log};
    QTemporaryDir output;
    QStringList printed;
    std::unique_ptr<DesktopProgram> program;
};

// --- The exit guard -------------------------------------------------------

TEST_F(DesktopProgramTest, TheCloseBoxClosesTheProgramWhenNoWindowIsOpen)
{
    // The print and progress dialogs exist from the start, hidden: they are
    // not windows the clerk has open.
    EXPECT_EQ(Main().LoadedWindowCount(), 1);
    EXPECT_TRUE(Main().UserMayClose());
    EXPECT_TRUE(company.ui.messages.empty());

    // A print-range dialog opened and cancelled leaves nothing open either.
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Main().LoadedWindowCount(), 2);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    DeletePendingWindows();
    EXPECT_EQ(Main().LoadedWindowCount(), 1);

    // What the close box asks (the close itself would end the test program).
    EXPECT_TRUE(Main().UserMayClose());
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST_F(DesktopProgramTest, TheCloseBoxIsRefusedWhileAWindowIsOpen)
{
    ASSERT_NE(OpenRange(21), nullptr);
    EXPECT_FALSE(CloseBox());
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].text,
              QStringLiteral("Hay Formularios o Procesos ejecutándose. Cierre los Formularios o termine los Procesos "
                             "antes de salir del sistema."));
    EXPECT_EQ(company.ui.messages[0].icon, MessageIcon::Information);
}

// --- The keyboard to the end ----------------------------------------------

TEST_F(DesktopProgramTest, KeyboardFromTheMenuToTheEditorAndBack)
{
    // Alt+F, D: "&Datos Complementarios".
    MenuKeys(Qt::Key_D);
    auto* dialog = Main().MdiArea()->findChild<PrintRangeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Datos Complementarios"));
    // Opened with its first control focused, not the menu bar.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(focused)) << FocusedName().toStdString();
    EXPECT_TRUE(focused->isVisible());

    // Alt+A accepts: the editor opens on the range.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    auto* editor = Main().MdiArea()->findChild<ComplementaryDataEditor*>();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = Main().MdiArea()->findChild<ComplementaryDataEditor*>()) != nullptr; }, 5000));
    ASSERT_EQ(FocusedName(), QStringLiteral("TxtDC4"));
    TypeText(QApplication::focusWidget(), QStringLiteral("AGENCIA 7"));

    // Esc closes the editor, saving the employee as the close box does.
    QPointer<ComplementaryDataEditor> watched(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    DeletePendingWindows();
    EXPECT_TRUE(watched.isNull());
    QSqlQuery row(context().company.payrollDatabase.Database());
    ASSERT_TRUE(row.exec(QStringLiteral("SELECT DEPINSEMP FROM DATOSCOM WHERE EMPLEADO = '0001'")));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("AGENCIA 7"));

    // The dialog is back, focused on a control of its own.
    ASSERT_TRUE(dialog->SubWindow()->isVisible());
    focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(focused)) << FocusedName().toStdString();

    // Ctrl+F4 closes it; the menu is back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    DeletePendingWindows();
    EXPECT_TRUE(Main().MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(Main().findChild<QMenu*>(QStringLiteral("MnuFX"))->isEnabled());

    // Alt+F, P reaches "&Parámetros Generales" at once.
    MenuKeys(Qt::Key_P);
    auto* parameters = Main().MdiArea()->findChild<GeneralParametersWindow*>();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(FocusedName(), QStringLiteral("TxtPar1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    DeletePendingWindows();
    EXPECT_TRUE(Main().MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(company.ui.messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DesktopProgramTest, CtrlF4ClosesThePreviewAndTheDialog)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    QPointer<PreviewWindow> preview(Accept(dialog));
    ASSERT_FALSE(preview.isNull());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    DeletePendingWindows();
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), dialog->SubWindow());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    DeletePendingWindows();
    EXPECT_TRUE(Main().MdiArea()->subWindowList().isEmpty());
}

// --- While a run prints ---------------------------------------------------

// A click on the main window, Ctrl+Tab to the dialog behind the preview and
// its "&Cancelar", as the window system delivers them: none reaches the
// windows the run uses, and the whole run prints.
TEST_F(DesktopProgramTest, WhilePrintingOnlyTheProgressDialogTakesInput)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    QPointer<PrintRangeDialog> watchedDialog(dialog);
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    bool acted = false;
    DuringPrinting(dialog, [&] {
        acted = true;
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog->ProgressWindow());
        QWindow* window = MainWindowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::keyPress(window, Qt::Key_Control);
        QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(window, Qt::Key_Control);
        QCoreApplication::processEvents();
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CmdCancelar"));
        QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapTo(&Main(), cancel->rect().center()));
        QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
    });
    Print(preview, true);
    DeletePendingWindows();

    EXPECT_TRUE(acted);
    ASSERT_FALSE(watchedDialog.isNull());
    EXPECT_EQ(dialog->Preview(), preview);
    EXPECT_TRUE(company.ui.messages.empty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(PdfPageCount(printed[0]), 4); // both employees, fronts then backs
    EXPECT_FALSE(dialog->ProgressWindow().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A close of the dialog that still arrives while the run prints (from the
// window system or the program) interrupts the run first, with its message,
// and the dialog closes once the run has ended.
TEST_F(DesktopProgramTest, ClosingTheDialogWhilePrintingInterruptsTheRunFirst)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    QPointer<PrintRangeDialog> watchedDialog(dialog);
    QPointer<PreviewWindow> preview(Accept(dialog));
    ASSERT_FALSE(preview.isNull());
    DuringPrinting(
        dialog, [&] { dialog->SubWindow()->close(); }, 2);
    Print(preview, true);
    DeletePendingWindows();

    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Impresión interrumpida")});
    EXPECT_TRUE(watchedDialog.isNull());
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(Main().MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(Main().findChild<QMenu*>(QStringLiteral("MnuFX"))->isEnabled());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(PdfPageCount(printed[0]), 1);
}

// Closing the preview while it prints interrupts the run the way the
// progress dialog's "&Cancelar" does: the clerk is told, nothing more prints.
TEST_F(DesktopProgramTest, ClosingThePreviewWhilePrintingInterruptsTheRun)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    QPointer<PreviewWindow> preview(Accept(dialog));
    ASSERT_FALSE(preview.isNull());
    DuringPrinting(
        dialog, [&] { preview->SubWindow()->close(); }, 2);
    Print(preview, false);
    DeletePendingWindows();

    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_EQ(company.ui.messages[0].text, QStringLiteral("Impresión interrumpida"));
    EXPECT_EQ(company.ui.messages[0].title, Main().windowTitle());
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), dialog->SubWindow());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(PdfPageCount(printed[0]), 1);
}

// The preview opens maximised; when it closes the dialog comes back at its
// own size and place, not maximised over the grey workspace.
TEST_F(DesktopProgramTest, TheDialogComesBackAtItsOwnSizeAfterThePreview)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    const QRect before = dialog->SubWindow()->geometry();
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->SubWindow()->isMaximized());
    preview->findChild<QAction*>(QStringLiteral("MnuListado91"))->trigger();
    DeletePendingWindows();
    EXPECT_FALSE(dialog->SubWindow()->isMaximized());
    EXPECT_EQ(dialog->SubWindow()->geometry(), before);
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << FocusedName().toStdString();
}

// --- The preview ----------------------------------------------------------

TEST_F(DesktopProgramTest, TypedZoomIsAppliedWithinItsRangeAndRefusedOutside)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("ComZoom"));
    auto* page = preview->findChild<QLineEdit*>(QStringLiteral("TxtPage"));
    struct Case {
        const char* typed;
        bool enter; // else the box is left
        int zoom;
        const char* shown;
    };
    const Case cases[] = {
        {"250", true, 250, "250"}, {"110", false, 110, "110"}, {"2x50", true, 250, "250"},
        {"500", true, 250, "250"}, {"10", false, 250, "250"},  {"85", true, 85, "85"},
    };
    for (const Case& c : cases) {
        zoom->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), zoom);
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom, QString::fromLatin1(c.typed));
        if (c.enter)
            QTest::keyClick(zoom, Qt::Key_Return);
        else
            page->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(preview->Zoom(), c.zoom) << c.typed;
        EXPECT_EQ(zoom->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(DesktopProgramTest, TheWheelScrollsThePages)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    auto* bar = preview->findChild<QScrollBar*>(QStringLiteral("ScrollV"));
    ASSERT_TRUE(bar->isEnabled());
    ASSERT_EQ(bar->value(), 0);
    QWidget* page = preview->findChild<QWidget*>(QStringLiteral("Pagina0"));
    const int top = page->y();
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    QWheelEvent down(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // As the window system delivers it: over the page, passed on upwards.
    QSpontaneKeyEvent::setSpontaneous(&down);
    QCoreApplication::instance()->notify(page, &down);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(page->y(), top);
}

// --- One current printer for every window ---------------------------------

TEST_F(DesktopProgramTest, TheParametersPrintoutOffersTheCurrentPrinterAndCancelKeepsIt)
{
    QAction* item = Main().findChild<QAction*>(QStringLiteral("MnuF11"));
    item->trigger();
    QApplication::processEvents();
    auto* parameters = Main().MdiArea()->findChild<GeneralParametersWindow*>();
    ASSERT_NE(parameters, nullptr);
    QString offered;
    QTimer::singleShot(0, [&offered] {
        QWidget* print = QApplication::activeModalWidget();
        ASSERT_NE(print, nullptr);
        offered = print->findChild<QComboBox*>(QStringLiteral("ComDevice"))->currentText();
        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    });
    parameters->findChild<QAction*>(QStringLiteral("MnuImprimir"))->trigger();
    EXPECT_EQ(offered, QStringLiteral("Laser"));
    EXPECT_EQ(printers.CurrentPrinterName(), QStringLiteral("Laser"));
}

// --- A save that fails ------------------------------------------------------

TEST_F(DesktopProgramTest, ARefusedSaveOfTheParametersStartsNoRun)
{
    ASSERT_EQ(LoadGeneralParameters(context().company), 0);
    ASSERT_EQ(SaveGeneralParameters(context().company), 0);
    for (const char* when : {"INSERT", "UPDATE"})
        TestCompany::Exec(context().company.localTablesDatabase,
                          QStringLiteral("CREATE TRIGGER RECHAZO_%1 BEFORE %1 ON TABLASS BEGIN "
                                         "SELECT RAISE(ABORT, 'solo lectura'); END")
                              .arg(QLatin1String(when)));
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>(QStringLiteral("ChkEjAnt"))->setChecked(true);
    EXPECT_EQ(Accept(dialog), nullptr);
    const QStringList texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("solo lectura")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Error al escribir Parámetros Generales.\n")));
    EXPECT_TRUE(Main().MdiArea()->findChildren<PreviewWindow*>().isEmpty());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), dialog->SubWindow());
    dialog->SubWindow()->close();
    DeletePendingWindows();

    // "&Guardar" of the parameters window says so and keeps what was typed.
    company.ui.messages.clear();
    Main().findChild<QAction*>(QStringLiteral("MnuF11"))->trigger();
    QApplication::processEvents();
    auto* parameters = Main().MdiArea()->findChild<GeneralParametersWindow*>();
    ASSERT_NE(parameters, nullptr);
    const qint16 storedMonths = context().company.generalParameters.accumulatedMonths;
    parameters->Field(ParameterField::AccumulatedMonths)->setText(QStringLiteral("3"));
    EXPECT_FALSE(parameters->Save());
    ASSERT_FALSE(company.ui.messages.empty());
    EXPECT_TRUE(company.ui.messages.back().text.startsWith(QStringLiteral("Error al escribir Parámetros Generales.")));
    EXPECT_EQ(parameters->Field(ParameterField::AccumulatedMonths)->text(), QStringLiteral("3"));
    EXPECT_EQ(context().company.generalParameters.accumulatedMonths, storedMonths);
}

// --- Names, icon, help and Qt's texts --------------------------------------

TEST_F(DesktopProgramTest, EveryInputIsNamedOnTheAccessibilityBus)
{
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(UnnamedInputs(dialog), QStringList());
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(UnnamedInputs(preview), QStringList());
    QStringList unnamedInPrintDialog{QStringLiteral("not shown")};
    QTimer::singleShot(0, [&unnamedInPrintDialog] {
        QWidget* print = QApplication::activeModalWidget();
        ASSERT_NE(print, nullptr);
        unnamedInPrintDialog = UnnamedInputs(print);
        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    });
    preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
    EXPECT_EQ(unnamedInPrintDialog, QStringList());
}

TEST_F(DesktopProgramTest, WindowsCarryTheProgramIcon)
{
    const QIcon icon = Main().windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.pixmap(32).toImage(),
              Main().style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(32).toImage());
    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->SubWindow()->windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
    EXPECT_EQ(dialog->PrintOptionsWindow().windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
}

TEST_F(DesktopProgramTest, F1WithoutAnythingToShowTheHelpSaysSo)
{
    QTemporaryDir folder;
    QFile html(folder.filePath(QStringLiteral("QORV.html")));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><body>Ayuda</body></html>");
    html.close();
    context().company.programFolder = folder.path();
    ASSERT_TRUE(Main().Start(company.DirectoryArgument() + QStringLiteral(" **X0001")));
    company.ui.messages.clear();

    for (const char* launcher : {"false", "programa-que-no-existe"}) {
        Main().SetHelpLauncher(QString::fromLatin1(launcher));
        Main().ShowHelp();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !company.ui.messages.empty(); }, 10000)) << launcher;
        const auto message = company.ui.messages.back();
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("No hay un navegador ni un visor de ayuda")))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QStringLiteral("QORV.html")));
        company.ui.messages.clear();
    }
}

// --- Started from the desktop menu, without the payroll system's text ---

TEST_F(DesktopProgramTest, WithoutArgumentsTheClerkChoosesTheCompanyAndItStarts)
{
    QTemporaryDir settingsFolder;
    QSettings recent(settingsFolder.filePath(QStringLiteral("ganancias.conf")), QSettings::IniFormat);
    int asked = 0;
    const CompanyChooser choose = [&]() -> std::optional<RecentCompany> {
        ++asked;
        return RecentCompany{company.DirectoryArgument(), QStringLiteral("0001")};
    };

    EXPECT_EQ(StartProgram(Main(), {}, choose, recent), StartOutcome::Started);
    EXPECT_EQ(asked, 1);
    // As the payroll system would have started it: no error 5.
    for (const auto& message : company.ui.messages)
        ADD_FAILURE() << message.text.toStdString();
    EXPECT_EQ(context().company.dataDirectory, company.DirectoryArgument() + QStringLiteral("\\"));
    EXPECT_EQ(context().company.userCode, QStringLiteral("0001      "));
    EXPECT_TRUE(Main().findChild<QAction*>(QStringLiteral("MnuF31"))->isEnabled());
    EXPECT_EQ(ReadRecentCompanies(recent),
              (QList<RecentCompany>{{company.DirectoryArgument(), QStringLiteral("0001")}}));
}

TEST_F(DesktopProgramTest, TheChooserCancelledOrAMalformedTextStartsNothing)
{
    QTemporaryDir settingsFolder;
    QSettings recent(settingsFolder.filePath(QStringLiteral("ganancias.conf")), QSettings::IniFormat);
    int asked = 0;
    std::optional<RecentCompany> answer;
    const CompanyChooser choose = [&] {
        ++asked;
        return answer;
    };

    // Cancelled: the program ends quietly.
    EXPECT_EQ(StartProgram(Main(), {}, choose, recent), StartOutcome::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(company.ui.messages.empty());

    // The payroll system's text, even malformed, is never replaced by the
    // chooser: it ends as it always did.
    EXPECT_EQ(StartProgram(Main(), {company.DirectoryArgument(), QStringLiteral("X0001")}, choose, recent),
              StartOutcome::Failed);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(company.ui.messages[0].text.startsWith(StartupFailureText(5, QString())))
        << company.ui.messages[0].text.toStdString();

    // A chosen company that does not start is not remembered.
    QTemporaryDir broken;
    QFile ini(broken.filePath(QStringLiteral("QorvBase.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SUELDOS]\r\nPWD=100300\r\n");
    ini.close();
    answer = RecentCompany{broken.path(), QStringLiteral("0001")};
    company.ui.messages.clear();
    EXPECT_EQ(StartProgram(Main(), {}, choose, recent), StartOutcome::Failed);
    EXPECT_EQ(company.ui.messages.size(), 1u);
    EXPECT_TRUE(ReadRecentCompanies(recent).isEmpty());
}

// F1 in each window opens the help the package installs at the section of
// that window: the address the desktop's launcher is given names an anchor
// of the document.
TEST_F(DesktopProgramTest, F1OpensTheSectionOfTheWindowInFront)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(GANANCIAS_HELP_HTML), folder.filePath(QStringLiteral("QORV.html"))));
    QFile document(QStringLiteral(GANANCIAS_HELP_HTML));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    QStringList anchors;
    for (const auto& match :
         QRegularExpression(QStringLiteral("\\sid=\"([^\"]+)\"")).globalMatch(QString::fromUtf8(document.readAll())))
        anchors << match.captured(1);

    // The launcher notes the address it was given. The note appears whole
    // (written beside, then renamed): the test, which waits for the file to
    // exist, never reads it half-written on a loaded machine.
    const QString opened = folder.filePath(QStringLiteral("abiertos.txt"));
    const QString launcher = folder.filePath(QStringLiteral("lanzador.sh"));
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ndir=$(dirname \"$0\")\nprintf '%s\\n' \"$1\" > \"$dir/abiertos.tmp\" && "
                 "mv \"$dir/abiertos.tmp\" \"$dir/abiertos.txt\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    context().company.programFolder = folder.path();
    ASSERT_TRUE(Main().Start(company.DirectoryArgument() + QStringLiteral(" **X0001")));
    Main().SetHelpLauncher(launcher);
    company.ui.messages.clear();

    // The section F1 in the widget asks for.
    auto pressF1 = [&](QWidget* where) -> QString {
        QFile::remove(opened);
        QTest::keyClick(where, Qt::Key_F1);
        if (!QTest::qWaitFor([&] { return QFile::exists(opened); }, 10000))
            return QStringLiteral("(nothing opened)");
        QFile file(opened);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(unreadable)");
        const QUrl address(QString::fromUtf8(file.readAll()).trimmed());
        EXPECT_EQ(address.toLocalFile(), folder.filePath(QStringLiteral("QORV.html")));
        return address.fragment();
    };
    auto expectSection = [&](QWidget* where, const QString& section) {
        const QString asked = pressF1(where);
        EXPECT_EQ(asked, section) << where->objectName().toStdString();
        EXPECT_TRUE(anchors.contains(asked)) << asked.toStdString() << " is no section of the help";
    };

    expectSection(&Main(), QStringLiteral("menu"));

    Main().findChild<QAction*>(QStringLiteral("MnuF11"))->trigger();
    QApplication::processEvents();
    auto* parameters = Main().MdiArea()->findChild<GeneralParametersWindow*>();
    ASSERT_NE(parameters, nullptr);
    expectSection(QApplication::focusWidget() ? QApplication::focusWidget() : parameters,
                  QStringLiteral("parametros-generales"));
    for (QMdiSubWindow* child : Main().MdiArea()->subWindowList())
        child->close();
    DeletePendingWindows();

    PrintRangeDialog* dialog = OpenRange(31);
    ASSERT_NE(dialog, nullptr);
    expectSection(dialog, QStringLiteral("impresion"));
    PreviewWindow* preview = Accept(dialog);
    ASSERT_NE(preview, nullptr);
    expectSection(preview, QStringLiteral("vista-previa"));

    // A modal dialog: the shortcuts of the windows behind it are blocked.
    QString inPrintDialog;
    WithModalDialog([&] { preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger(); },
                    [&](QWidget* print) {
                        inPrintDialog = pressF1(print->focusWidget() ? print->focusWidget() : print);
                        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdCancelar")),
                                          Qt::LeftButton);
                    });
    EXPECT_EQ(inPrintDialog, QStringLiteral("imprimir"));
    for (QMdiSubWindow* child : Main().MdiArea()->subWindowList())
        child->close();
    DeletePendingWindows();

    dialog = OpenRange(21);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    ComplementaryDataEditor* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = Main().MdiArea()->findChild<ComplementaryDataEditor*>()) != nullptr; }, 5000));
    expectSection(QApplication::focusWidget() ? QApplication::focusWidget() : editor,
                  QStringLiteral("datos-complementarios"));

    // The company chooser, before any company is open.
    QString inChooser;
    CompanyChooserDialog chooser(company.ui, {});
    WithModalDialog([&] { chooser.exec(); },
                    [&](QWidget* shown) {
                        inChooser = pressF1(shown->focusWidget() ? shown->focusWidget() : shown);
                        shown->close();
                    });
    EXPECT_EQ(inChooser, QStringLiteral("inicio"));

    // Every window with a section of its own finds it in the document (the
    // progress window among them).
    for (const QString& window : WindowsWithHelpSections())
        EXPECT_TRUE(anchors.contains(HelpSectionFor(window))) << window.toStdString();
    EXPECT_TRUE(company.ui.messages.empty());
}

TEST(QtTexts, QtsOwnDialogsAndMenusSpeakSpanish)
{
    EnsureSpanishApplication();
    ASSERT_TRUE(InstallSpanishQtTranslations(*QCoreApplication::instance()))
        << "Qt's Spanish translation (qtbase_es) is not installed";
    for (const auto& [context, text] : {std::pair{"QFileDialog", "Look in:"}, std::pair{"QFileDialog", "File &name:"},
                                        std::pair{"QLineEdit", "&Undo"}, std::pair{"QLineEdit", "Select All"},
                                        std::pair{"QFileDialog", "%1 already exists.\nDo you want to replace it?"}}) {
        const QString translated = QCoreApplication::translate(context, text);
        EXPECT_NE(translated, QString::fromLatin1(text)) << context << " " << text;
    }
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Pegar"));
}

} // namespace
