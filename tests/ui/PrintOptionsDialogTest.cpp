/*
 * Tests the print options dialog against RecordingPrinters, which offers three printers with
 * preset facts and records which one is current. Each test adjusts dialog.Properties() and then
 * calls Display through DisplayWith. DisplayWith queues a zero-delay timer that acts on the dialog
 * while Display is running and rejects the dialog if it is still open. Checks afterwards read back
 * the properties, printers.current, and the messages captured by RecordingUserInterface.
 * TypeAndLeave moves the focus to the printer list, which is what makes a page field apply its
 * range limits.
 */
#include "ui/PrintOptionsDialog.h"

#include "engine/parameters/CompanySession.h"
#include "support/DriverFakes.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"
#include "support/WindowTestSupport.h"
#include "ui/EditControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrintOptionsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        // The decimal comma is why the paper labels below read like "21,60 x 27,90".
        context.measurementUnits = LoadDisplaySettings(QString()); // centimetres
        context.regional.decimalSeparator = QStringLiteral(",");
        // Names are given unsorted and in mixed case. The dialog is expected to list them as alfa,
        // Beta, Zeta.
        printers.names = {QStringLiteral("Zeta"), QStringLiteral("alfa"), QStringLiteral("Beta")};
        printers.facts[QStringLiteral("alfa")] = {12, 9, 2, QSizeF(11906, 16838), QString()};
        printers.facts[QStringLiteral("Beta")] = {
            1, 256, 1, QSizeF(100 / kMillimetresPerTwip, 150 / kMillimetresPerTwip), QString()};
        printers.facts[QStringLiteral("Zeta")] = {7, 1, 1, QSizeF(12240, 15840), QString()};
        printers.current = QStringLiteral("Zeta");
        // The starting request is for printer Zeta with pages 1 to 12, which several tests rely
        // on.
        PrintOptions& p = dialog.Properties();
        p.deviceName = QStringLiteral("Zeta");
        p.minPage = 1;
        p.maxPage = 12;
        p.pageFrom = 1;
        p.pageTo = 12;
    }

    // Runs Display while `user` plays the user on the open dialog; the user
    // ends with "&Aceptar" or "&Cancelar".
    qint16 DisplayWith(PrintDialogLayout layout, const std::function<void()>& user)
    {
        // Set inside the timer and checked afterwards, to prove the user actions actually ran
        // during Display.
        bool ran = false;
        QTimer::singleShot(0, &dialog, [&] {
            ran = true;
            EXPECT_TRUE(dialog.isVisible());
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            user();
            // Rejecting a dialog the user left open lets Display return, so the test cannot hang.
            if (dialog.isVisible())
                dialog.reject();
        });
        // Display runs the dialog's event loop, and the queued timer fires inside it.
        const qint16 result = dialog.Display(layout);
        EXPECT_TRUE(ran);
        return result;
    }

    template <typename T>
    T* Control(const QString& name)
    {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Reads the text of a label found by object name.
    QString Text(const QString& label) { return Control<QLabel>(label)->text(); }
    void Click(const QString& button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }
    // Types into a field and leaves it, as the user does.
    void TypeAndLeave(const QString& field, const QString& text)
    {
        auto* edit = Control<QLineEdit>(field);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Moving the focus away from the field is what triggers its range check.
        Control<QComboBox>(QStringLiteral("ComDevice"))->setFocus(Qt::TabFocusReason);
    }

    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession context{ui, clock};
    EventLog log;
    RecordingPrinters printers{log};
    PrintOptionsDialog dialog{context, printers};
};

TEST_F(PrintOptionsDialogTest, CorrectsTheBoundsAndCaptionsTheWindow)
{
    PrintOptions& p = dialog.Properties();
    // Both bounds start at 0, an empty title is given, and ok starts true. Display is expected to
    // return 0, raise both bounds to 1, and clear ok once the dialog is rejected.
    p.minPage = 0;
    p.maxPage = 0;
    p.dialogTitle.clear();
    p.ok = true;
    EXPECT_EQ(DisplayWith(PrintDialogLayout::Run, [&] { EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imrimir")); }),
              0);
    EXPECT_EQ(p.minPage, 1);
    EXPECT_EQ(p.maxPage, 1);
    EXPECT_FALSE(p.ok);

    p.dialogTitle = QStringLiteral("Imprimir");
    DisplayWith(PrintDialogLayout::Run, [&] { EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imprimir")); });
}

TEST_F(PrintOptionsDialogTest, ListsThePrintersSortedAndShowsTheSelectedOnesTrayPaperAndOrientation)
{
    DisplayWith(PrintDialogLayout::Run, [&] {
        auto* devices = Control<QComboBox>(QStringLiteral("ComDevice"));
        // The list must be sorted without regard to case, with the requested printer Zeta
        // selected.
        ASSERT_EQ(devices->count(), 3);
        EXPECT_EQ(devices->itemText(0), QStringLiteral("alfa"));
        EXPECT_EQ(devices->itemText(1), QStringLiteral("Beta"));
        EXPECT_EQ(devices->itemText(2), QStringLiteral("Zeta"));
        EXPECT_EQ(devices->currentText(), QStringLiteral("Zeta"));
        EXPECT_EQ(Text(QStringLiteral("LblBandeja")), QStringLiteral("Bandeja Predeterminada"));
        EXPECT_EQ(Text(QStringLiteral("LblPapel")), QStringLiteral("Carta  (21,60 x 27,90)"));
        EXPECT_FALSE(Control<QCheckBox>(QStringLiteral("ChkOrient"))->isChecked());
        EXPECT_TRUE(SaveScreenshot(&dialog, QStringLiteral("FrmPrint.png")));
        EXPECT_EQ(LayoutProblems(&dialog), QString());

        // Picking a printer in the list makes it the program's current printer at once, not only
        // on accept.
        devices->setCurrentIndex(0); // alfa: A4, tray 12, landscape
        EXPECT_EQ(Text(QStringLiteral("LblBandeja")), QStringLiteral("Alimentación Desconocida"));
        EXPECT_EQ(Text(QStringLiteral("LblPapel")), QStringLiteral("A4  (21,00 x 29,70)"));
        EXPECT_TRUE(Control<QCheckBox>(QStringLiteral("ChkOrient"))->isChecked());
        EXPECT_EQ(Control<QCheckBox>(QStringLiteral("ChkOrient"))->text(), QStringLiteral("Apaisada"));
        EXPECT_EQ(printers.current, QStringLiteral("alfa"));

        // A paper size that matches no named size is captioned as the user's own, with its
        // dimensions.
        devices->setCurrentIndex(1); // Beta: a size of the user's own
        EXPECT_EQ(Text(QStringLiteral("LblPapel")), QStringLiteral("Tamaño Definido por el Usuario   (10,00 x 15,00)"));
        EXPECT_EQ(Control<QCheckBox>(QStringLiteral("ChkOrient"))->text(), QStringLiteral("Vertical"));
    });
}

TEST_F(PrintOptionsDialogTest, AnUnknownPrinterNameSelectsTheFirstPrinterAndMakesItCurrent)
{
    dialog.Properties().deviceName = QStringLiteral("Impresora Borrada");
    DisplayWith(PrintDialogLayout::Run, [&] {
        // A name not in the list falls back to the first sorted printer, which also becomes
        // current.
        EXPECT_EQ(Control<QComboBox>(QStringLiteral("ComDevice"))->currentText(), QStringLiteral("alfa"));
        EXPECT_EQ(printers.current, QStringLiteral("alfa"));
    });
}

TEST_F(PrintOptionsDialogTest, CancelLeavesOkFalseButTheChosenPrinterCurrent)
{
    PrintOptions& p = dialog.Properties();
    DisplayWith(PrintDialogLayout::Run, [&] {
        Control<QComboBox>(QStringLiteral("ComDevice"))->setCurrentIndex(1);
        Click(QStringLiteral("CmdCancelar"));
    });
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.deviceName, QStringLiteral("Zeta"));
    EXPECT_EQ(printers.current, QStringLiteral("Beta"));
}

TEST_F(PrintOptionsDialogTest, APrinterThatCannotTellItsPaperIsReportedAndTheOtherStepsGoOn)
{
    // Makes Beta's paper query fail while its other queries still answer.
    printers.facts[QStringLiteral("Beta")].failing = QStringLiteral("paper");
    DisplayWith(PrintDialogLayout::Run, [&] {
        Control<QComboBox>(QStringLiteral("ComDevice"))->setCurrentIndex(1);
        EXPECT_EQ(Text(QStringLiteral("LblBandeja")), QStringLiteral("Bandeja Superior"));
        // The paper label keeps what it showed.
        EXPECT_EQ(Text(QStringLiteral("LblPapel")), QStringLiteral("Carta  (21,60 x 27,90)"));
    });
    // The failure shows exactly one error message, and selecting the printer still goes through.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(
        ui.messages[0].text,
        QStringLiteral("Error al leer datos de la impresora para el cuadro desplegable.\n482 : Error de impresora"));
}

TEST_F(PrintOptionsDialogTest, PageFieldsAreKeptWithinTheRangeWhenLeft)
{
    DisplayWith(PrintDialogLayout::Run, [&] {
        // 0 is below the minimum and rises to 1, and 99 is above the maximum and falls to 12.
        TypeAndLeave(QStringLiteral("TxtPageFrom"), QStringLiteral("0"));
        EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageFrom"))->text(), QStringLiteral("1"));
        TypeAndLeave(QStringLiteral("TxtPageTo"), QStringLiteral("99"));
        EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageTo"))->text(), QStringLiteral("12"));
        TypeAndLeave(QStringLiteral("TxtPageFrom"), QStringLiteral("9"));
        TypeAndLeave(QStringLiteral("TxtPageTo"), QStringLiteral("10"));
        EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageTo"))->text(), QStringLiteral("10"));
        TypeAndLeave(QStringLiteral("TxtPageFrom"), QStringLiteral("10"));
        // With From at 10, a To of 9 is raised to 10, so the range never runs backwards.
        TypeAndLeave(QStringLiteral("TxtPageTo"), QStringLiteral("9"));
        EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageTo"))->text(), QStringLiteral("10"));
        TypeAndLeave(QStringLiteral("TxtPageFrom"), QStringLiteral("13"));
        // 13 is above the maximum of 12 and is pulled back to it.
        EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageFrom"))->text(), QStringLiteral("12"));
    });
}

TEST_F(PrintOptionsDialogTest, NoPageRangeDisablesAndEmptiesThePageFields)
{
    // A pageTo of 0 means there is no page range, so both page fields are disabled and left empty.
    dialog.Properties().pageTo = 0;
    DisplayWith(PrintDialogLayout::Run, [&] {
        for (const char* name : {"TxtPageFrom", "TxtPageTo"}) {
            auto* field = Control<QLineEdit>(QString::fromLatin1(name));
            EXPECT_FALSE(field->isEnabled());
            EXPECT_TRUE(field->text().isEmpty());
        }
    });
}

TEST_F(PrintOptionsDialogTest, CopiesMinusOneDisablesTheSpinnerAndCollationAndTheSpinnerStartsAtOne)
{
    PrintOptions& p = dialog.Properties();
    // Copies of -1 disable both the copy spinner and collation.
    p.copies = -1;
    DisplayWith(PrintDialogLayout::Run, [&] {
        EXPECT_FALSE(Control<QSpinBox>(QStringLiteral("SpinCopias"))->isEnabled());
        EXPECT_FALSE(Control<QCheckBox>(QStringLiteral("ChkIntercalar"))->isEnabled());
    });
    // Even with 3 copies requested the spinner starts at 1. Collation follows the property.
    p.copies = 3;
    p.collate = true;
    DisplayWith(PrintDialogLayout::Run, [&] {
        EXPECT_TRUE(Control<QSpinBox>(QStringLiteral("SpinCopias"))->isEnabled());
        EXPECT_EQ(Control<QSpinBox>(QStringLiteral("SpinCopias"))->value(), 1);
        EXPECT_TRUE(Control<QCheckBox>(QStringLiteral("ChkIntercalar"))->isChecked());
    });
}

TEST_F(PrintOptionsDialogTest, ControlsShownByLayout)
{
    // Each case gives a layout and whether the page fields, the reverse box, and the zoom and
    // orientation controls should be visible.
    struct Case {
        PrintDialogLayout layout;
        bool pages, reverse, zoomAndOrientation;
    };
    // Any layout but the first two shows every control.
    for (const Case c :
         {Case{PrintDialogLayout::Run, true, true, false}, Case{PrintDialogLayout::PrinterOnly, false, false, false},
          Case{PrintDialogLayout::Full, true, true, true}, Case{static_cast<PrintDialogLayout>(5), true, true, true}}) {
        // The layout's numeric value is attached to every failure so the failing case can be told
        // apart.
        const int mode = static_cast<int>(c.layout);
        DisplayWith(c.layout, [&] {
            EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageFrom"))->isVisible(), c.pages) << mode;
            EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtPageTo"))->isVisible(), c.pages) << mode;
            EXPECT_EQ(Control<QCheckBox>(QStringLiteral("ChkInvertir"))->isVisible(), c.reverse) << mode;
            EXPECT_EQ(Control<QLineEdit>(QStringLiteral("TxtZoom"))->isVisible(), c.zoomAndOrientation) << mode;
            EXPECT_EQ(Control<QCheckBox>(QStringLiteral("ChkOrient"))->isVisible(), c.zoomAndOrientation) << mode;
            // These controls must be visible in every layout.
            for (const char* always : {"SpinCopias", "ChkIntercalar", "ChkMejorar", "OptMode", "ComDevice",
                                       "LblBandeja", "LblPapel", "CmdAceptar", "CmdCancelar"}) {
                QWidget* control = dialog.findChild<QWidget*>(QString::fromLatin1(always));
                ASSERT_NE(control, nullptr) << always;
                EXPECT_TRUE(control->isVisible()) << always << " mode " << mode;
            }
            EXPECT_EQ(LayoutProblems(&dialog), QString()) << mode;
        });
    }
}

TEST_F(PrintOptionsDialogTest, AcceptReturnsWhatTheControlsHold)
{
    PrintOptions& p = dialog.Properties();
    p.indirect = true;
    p.reverse = false;
    p.printMode = PrintMode::BacksOnly;
    p.zoom = 80;
    p.orientation = false;
    // The dialog must first reflect the preset properties: indirect checked and the backs-only
    // option selected.
    DisplayWith(PrintDialogLayout::Run, [&] {
        EXPECT_TRUE(Control<QCheckBox>(QStringLiteral("ChkMejorar"))->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(QStringLiteral("OptMode2"))->isChecked());
        EXPECT_EQ(Control<QRadioButton>(QStringLiteral("OptMode3"))->text(), QStringLiteral("Ambos (Para Doble Faz)"));
        // Choosing alfa also checks the orientation box. That is how orientation ends up true
        // below, although the box is hidden in this layout.
        Control<QComboBox>(QStringLiteral("ComDevice"))->setCurrentIndex(0); // alfa turns the box to landscape
        TypeAndLeave(QStringLiteral("TxtPageFrom"), QStringLiteral("3"));
        TypeAndLeave(QStringLiteral("TxtPageTo"), QStringLiteral("7"));
        Control<QSpinBox>(QStringLiteral("SpinCopias"))->setValue(4);
        Control<QCheckBox>(QStringLiteral("ChkIntercalar"))->setChecked(true);
        Control<QCheckBox>(QStringLiteral("ChkInvertir"))->setChecked(true);
        Control<QRadioButton>(QStringLiteral("OptMode3"))->setChecked(true);
        Click(QStringLiteral("CmdAceptar"));
    });
    // Accepting copies every control back into the properties, including the printer chosen in the
    // list.
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.deviceName, QStringLiteral("alfa"));
    EXPECT_TRUE(p.orientation);
    EXPECT_EQ(p.pageFrom, 3);
    EXPECT_EQ(p.pageTo, 7);
    EXPECT_EQ(p.copies, 4);
    EXPECT_TRUE(p.collate);
    EXPECT_TRUE(p.reverse);
    EXPECT_TRUE(p.indirect);
    EXPECT_EQ(p.printMode, PrintMode::BothSides);
    EXPECT_EQ(p.zoom, 80); // the hidden scale carries its value through
}

TEST_F(PrintOptionsDialogTest, TheGeneralParametersWindowAsksWithThePrinterOnlyLayout)
{
    // The chooser wraps this dialog and the printers for the general parameters window.
    PrintOptionsPrinterChooser chooser(dialog, printers);
    // It offers the program's current printer as it lies.
    EXPECT_EQ(chooser.CurrentPrinterName(), QStringLiteral("Zeta"));
    EXPECT_FALSE(chooser.CurrentPrinterIsLandscape());
    PrintDialogRequest request;
    request.dialogTitle = QStringLiteral("Imprimir Parámetros");
    request.deviceName = QStringLiteral("Beta");
    // The queued check runs inside ChoosePrinter's display. It confirms the page fields are hidden
    // and the requested title is used, then accepts.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(Control<QLineEdit>(QStringLiteral("TxtPageFrom"))->isVisible());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imprimir Parámetros"));
        Click(QStringLiteral("CmdAceptar"));
    });
    // The requested printer Beta comes back with ok set, portrait orientation and no error, and it
    // becomes current.
    const PrintDialogResult result = chooser.ChoosePrinter(request);
    EXPECT_EQ(result.error, 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.deviceName, QStringLiteral("Beta"));
    EXPECT_FALSE(result.orientation);
    EXPECT_EQ(chooser.CurrentPrinterName(), QStringLiteral("Beta"));
}

TEST_F(PrintOptionsDialogTest, ThePrinterListShowsItsFocusMarkAtOnce)
{
    DisplayWith(PrintDialogLayout::Run, [&] {
        // On opening, the focus must already be in the printer list. It must also carry the
        // keyboard-focus-change state, so its focus mark is drawn without waiting for a key press.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("ComDevice"));
        QStyleOption option;
        option.initFrom(focused);
        EXPECT_TRUE(option.state & QStyle::State_HasFocus);
        EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
    });
}

} // namespace
