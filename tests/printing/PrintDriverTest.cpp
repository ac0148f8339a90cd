/*
 * Runs PrintDriver against fakes that all append to one shared event log, then checks that log,
 * the fake dialog and the recorded messages. SetUp opens a five-page preview and clears the log,
 * so each test sees only what its own ShowPage, Print or ClosePreview call did. Print tests first
 * set the dialog's answer through Choose; without it the dialog comes back unaccepted.
 * PrintedSides and ProgressUpdates reduce the log and the progress calls to short strings for the
 * expectations.
 */
#include "support/DriverFakes.h"

#include "data/ResultSet.h"
#include "engine/run/RunContext.h"
#include "support/FakeClock.h"
#include "support/RecordingUserInterface.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The main window's caption once the program knows its version.
const QString kProgramTitle = QStringLiteral("TARKENBY SOFTWARE - Formulario de Ganancias Versión 6.0.4");

// The driver with recorders in place of the windows, the printer and the
// page operations, on a run of five employees.
class PrintDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QList<QVector<QVariant>> rows;
        // Each row holds a code and a name; ShowPage's status line shows the pair for the page's
        // employee, as "0003 : EMPLEADO 3" for page 3.
        for (int i = 1; i <= 5; ++i)
            rows.append({QStringLiteral("000%1 ").arg(i), QStringLiteral("EMPLEADO %1").arg(i)});
        ResultSet selection;
        selection.Assign({QStringLiteral("EMPLEADO"), QStringLiteral("NOMBRE")}, rows);
        context.run.SelectEmployees(SelectedEmployeesOf(selection));
        ui.SetProgramTitle(kProgramTitle);
        printers.names = {QStringLiteral("Laser"), QStringLiteral("PDF")};
        printers.current = QStringLiteral("Laser");
        // The fourth argument is the page height and the fifth the width, as the preview's fields
        // show in the first test. A failed opening here stops the test before its body runs.
        ASSERT_EQ(driver.OpenPreview(nullptr, &preview, 5, 279.0, 215.0, QStringLiteral("Formulario 649")),
                  PreviewOpening::Shown);
        // Cleared so that the events of opening are not counted by any test.
        log.clear();
    }

    // The user accepts the dialog with these choices.
    void Choose(int from, int to, int copies, bool collate, PrintMode mode, bool reverse = false, bool indirect = false,
                const QString& device = QStringLiteral("Laser"))
    {
        // Stored, not run: the fake dialog applies it when Print shows the dialog, and ok set to
        // true makes the choices count as accepted.
        dialog.answer = [=](PrintOptions& p) {
            p.pageFrom = from;
            p.pageTo = to;
            // Narrowed because the options field is 16-bit.
            p.copies = static_cast<qint16>(copies);
            p.collate = collate;
            p.printMode = mode;
            p.reverse = reverse;
            p.indirect = indirect;
            p.deviceName = device;
            p.ok = true;
        };
    }

    // The sides drawn on the printer, as "F2" / "B2".
    QStringList PrintedSides() const
    {
        // Keeps the page number, the second word of each side event, so "front 3 on 0 at 75"
        // becomes "F3"; every other event is skipped.
        QStringList sides;
        for (const QString& event : log) {
            if (event.startsWith(QLatin1String("front ")) || event.startsWith(QLatin1String("back ")))
                sides << (event.startsWith(QLatin1Char('f')) ? QStringLiteral("F") : QStringLiteral("B"))
                             + event.section(QLatin1Char(' '), 1, 1);
        }
        return sides;
    }

    QStringList ProgressUpdates() const
    {
        QStringList texts;
        for (const auto& call : progress.calls) {
            // Only updates are kept, so the opening ShowWithCancel and the final Close are left
            // out.
            if (call.action == ProgressAction::UpdateOrShowWithCancel)
                texts << call.message;
        }
        return texts;
    }

    // Members are built top to bottom, so the session, context and fakes exist before the driver
    // takes references to them, and every fake shares the one log.
    RecordingUserInterface ui;
    FakeClock clock;
    CompanySession session{ui, clock};
    RunContext context{session};
    EventLog log;
    FakePreview preview{log};
    FakePrintDialog dialog;
    FakeProgress progress{log};
    RecordingPrinters printers{log};
    RecordingPages pages{log};
    PrintDriver driver{context, dialog, progress, printers, pages};
};

TEST_F(PrintDriverTest, OpenPreviewPreparesTheWindowForTheRun)
{
    // The window shows page 1 of 5 at 100 percent, 215 wide and 279 high, with a caption built
    // from the title passed in.
    EXPECT_EQ(preview.page, 1);
    EXPECT_EQ(preview.lastPage, 5);
    EXPECT_EQ(preview.pagesLabel, QStringLiteral("5"));
    EXPECT_EQ(preview.zoom, 100);
    EXPECT_EQ(preview.width, 215.0);
    EXPECT_EQ(preview.height, 279.0);
    EXPECT_EQ(preview.backColor, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(preview.caption, QStringLiteral("Tarkenby Software - Formulario 649"));
    EXPECT_TRUE(preview.visible);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PrintDriverTest, OpenPreviewThatFailsReportsClosesTheWindowAndSaysSo)
{
    FakePreview broken{log};
    broken.failOnHide = true;
    // The failure gives one error message, the broken window is unloaded, and the driver holds no
    // preview afterwards.
    EXPECT_EQ(driver.OpenPreview(nullptr, &broken, 3, 279.0, 215.0, QStringLiteral("Formulario 649")),
              PreviewOpening::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Error al iniciar vista previa.\n7 : Memoria insuficiente"));
    EXPECT_TRUE(broken.unloaded);
    EXPECT_EQ(driver.Preview(), nullptr);
}

TEST_F(PrintDriverTest, ShowPageNamesTheEmployeeAndDrawsBothSidesOnThePreview)
{
    preview.page = 3;
    preview.zoom = 75;
    // A pending Cancel from the progress window is reset to None by ShowPage, and the busy state
    // is set and then cleared around the drawing.
    progress.answer = ProgressAnswer::Cancel;
    driver.ShowPage();
    EXPECT_EQ(log, (EventLog{QStringLiteral("status 3 \"0003 : EMPLEADO 3\""), QStringLiteral("front 3 on 0 at 75"),
                             QStringLiteral("back 3 on 0 at 75"), QStringLiteral("progress closed")}));
    EXPECT_EQ(progress.answer, ProgressAnswer::None);
    EXPECT_EQ(ui.busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(PrintDriverTest, ShowPageOfABlankFormHasNoCaption)
{
    // A blank form leaves the status caption empty and draws both sides of page 1 with the blank
    // flag.
    context.run.runOptions.blankForm = true;
    context.run.SelectBlankForm();
    driver.ShowPage();
    EXPECT_EQ(log.value(0), QStringLiteral("status 1 \"\""));
    EXPECT_EQ(log.value(1), QStringLiteral("front 1 on 0 at 100 blank"));
    EXPECT_EQ(log.value(2), QStringLiteral("back 1 on 0 at 100 blank"));
}

// A run of more employees than a 16-bit page number holds: the dialog
// offers every page, and the range chosen reaches the print run whole (it
// was cut to 32,767 pages, and the last ones were left out unsaid).
TEST_F(PrintDriverTest, PrintOffersAndPrintsEveryPageOfALongRun)
{
    FakePreview longRun{log};
    ASSERT_EQ(driver.OpenPreview(nullptr, &longRun, 40000, 279.0, 215.0, QStringLiteral("Formulario 649")),
              PreviewOpening::Shown);
    // Choosing the last two pages checks that the range reaches the preview and the printed sides
    // unchanged.
    Choose(39999, 40000, 1, false, PrintMode::FrontsOnly);
    driver.Print();
    EXPECT_EQ(dialog.given.maxPage, 40000);
    EXPECT_EQ(dialog.given.pageTo, 40000);
    EXPECT_EQ(longRun.pageFrom, 39999);
    EXPECT_EQ(longRun.pageTo, 40000);
    EXPECT_EQ(PrintedSides(), (QStringList{QStringLiteral("F39999"), QStringLiteral("F40000")}));
}

TEST_F(PrintDriverTest, PrintPreparesTheDialog)
{
    // PDF is current, so the dialog should offer it as the device; with no Choose call the dialog
    // is cancelled.
    printers.current = QStringLiteral("PDF");
    dialog.properties.indirect = true; // kept from the last time
    driver.Print();
    EXPECT_EQ(dialog.displayedLayout, PrintDialogLayout::Run);
    EXPECT_EQ(dialog.given.zoom, 100);
    EXPECT_EQ(dialog.given.minPage, 1);
    EXPECT_EQ(dialog.given.maxPage, 5);
    EXPECT_EQ(dialog.given.pageFrom, 1);
    EXPECT_EQ(dialog.given.pageTo, 5);
    EXPECT_EQ(dialog.given.copies, 1);
    EXPECT_FALSE(dialog.given.collate);
    EXPECT_EQ(dialog.given.dialogTitle, QStringLiteral("Imprimir"));
    EXPECT_EQ(dialog.given.deviceName, QStringLiteral("PDF"));
    EXPECT_EQ(dialog.given.printMode, PrintMode::FrontsThenBacks);
    EXPECT_TRUE(dialog.given.indirect);
    // Cancelled: nothing printed, the preview as it was.
    EXPECT_TRUE(PrintedSides().isEmpty());
    // Any open, start, end or abort event of a document would contain this word.
    EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QLatin1String("document")));
}

struct SequenceCase {
    const char* name;
    int from;
    int to;
    int copies;
    bool collate;
    PrintMode mode;
    bool reverse;
    const char* sides;
    const char* copyTexts; // the copy line of each update, "1/2" ...
};

// Lets gtest print the case's name instead of its raw bytes when a case fails.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintSequence : public PrintDriverTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PrintSequence, SidesCopiesAndOrderInOneDocument)
{
    const SequenceCase& c = GetParam();
    Choose(c.from, c.to, c.copies, c.collate, c.mode, c.reverse);
    // Page 4 is shown before printing, to check that Print returns to it.
    preview.page = 4;
    driver.Print();

    // Without collate each side is printed once per copy in a row, as F2 F2 F3 F3; with collate
    // the whole fronts-then-backs pass repeats once per copy.
    EXPECT_EQ(PrintedSides().join(QLatin1Char(' ')), QString::fromLatin1(c.sides));
    // One document: started once, a new page before every side but the
    // first, ended once.
    const int sides = static_cast<int>(PrintedSides().size());
    EXPECT_EQ(log.count(QStringLiteral("open document \"Formulario 649\" on Laser")), 1);
    EXPECT_EQ(log.count(QStringLiteral("start document")), 1);
    EXPECT_EQ(log.count(QStringLiteral("new page")), sides - 1);
    EXPECT_EQ(log.count(QStringLiteral("end document")), 1);
    // The document must end right after the last side drawn.
    EXPECT_EQ(log.indexOf(QStringLiteral("end document")),
              log.lastIndexOf(QRegularExpression(QStringLiteral("(front|back) .*"))) + 1);

    QStringList copies;
    // The second line of each update, such as "Copia 1 de 2", becomes "1/2".
    for (const QString& text : ProgressUpdates())
        copies << text.section(QLatin1Char('\n'), 1)
                      .remove(QStringLiteral("Copia "))
                      .replace(QStringLiteral(" de "), QStringLiteral("/"));
    EXPECT_EQ(copies.join(QLatin1Char(' ')), QString::fromLatin1(c.copyTexts));

    // Back on the page shown before, with an empty caption; nothing redrawn.
    EXPECT_EQ(preview.page, 4);
    EXPECT_EQ(log.last(), QStringLiteral("status 4 \"\""));
    EXPECT_TRUE(ui.messages.empty());
}

// Reverse walks the range from the last page down, and BothSides keeps each page's front and back
// together, as in F3 B3 F2 B2 F1 B1.
INSTANTIATE_TEST_SUITE_P(
    Driver, PrintSequence,
    ::testing::Values(
        SequenceCase{"TwoCopiesNotCollated", 2, 4, 2, false, PrintMode::FrontsThenBacks, false,
                     "F2 F2 F3 F3 F4 F4 B2 B2 B3 B3 B4 B4", "1/2 2/2 1/2 2/2 1/2 2/2 1/2 2/2 1/2 2/2 1/2 2/2"},
        SequenceCase{"TwoCopiesCollated", 2, 4, 2, true, PrintMode::FrontsThenBacks, false,
                     "F2 F3 F4 B2 B3 B4 F2 F3 F4 B2 B3 B4", "1/2 1/2 1/2 1/2 1/2 1/2 2/2 2/2 2/2 2/2 2/2 2/2"},
        SequenceCase{"BothSidesReversed", 1, 3, 1, false, PrintMode::BothSides, true, "F3 B3 F2 B2 F1 B1",
                     "1/1 1/1 1/1 1/1 1/1 1/1"},
        SequenceCase{"FrontsOnly", 1, 3, 1, false, PrintMode::FrontsOnly, false, "F1 F2 F3", "1/1 1/1 1/1"},
        SequenceCase{"BacksOnly", 2, 3, 1, false, PrintMode::BacksOnly, false, "B2 B3", "1/1 1/1"},
        SequenceCase{"BacksOnlyReversedWithCopies", 4, 5, 2, false, PrintMode::BacksOnly, true, "B5 B5 B4 B4",
                     "1/2 2/2 1/2 2/2"}),
    [](const ::testing::TestParamInfo<SequenceCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PrintDriverTest, ProgressShowsTheRunPositionWithBlanksInTheSignPosition)
{
    // Pages 2 to 4 are printed, yet the updates count 1 to 3 of 3: each shows the position within
    // the run, not the page number, with a blank in front of the number.
    Choose(2, 4, 1, false, PrintMode::FrontsOnly);
    driver.Print();
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls[0].action, ProgressAction::ShowWithCancel);
    EXPECT_EQ(progress.calls[0].title, QStringLiteral("Imprimiendo"));
    // The opening message is three lines padded with 30 blanks.
    EXPECT_EQ(progress.calls[0].message, QString(30, QLatin1Char(' ')) + QStringLiteral("Procesando Impresión...")
                                             + QString(30, QLatin1Char(' ')) + QStringLiteral("\n")
                                             + QString(30, QLatin1Char(' ')));
    EXPECT_EQ(ProgressUpdates(), (QStringList{QStringLiteral("Página  1 de  3\nCopia 1 de 1"),
                                              QStringLiteral("Página  2 de  3\nCopia 1 de 1"),
                                              QStringLiteral("Página  3 de  3\nCopia 1 de 1")}));
    // One event pass per update.
    EXPECT_EQ(ui.processEventsCount, 3);
    EXPECT_EQ(progress.calls.back().action, ProgressAction::Close);
}

TEST_F(PrintDriverTest, IndirectPrintingDrawsOnTheAuxiliaryPageAtTheDialogsScale)
{
    Choose(1, 1, 1, false, PrintMode::BothSides, false, true);
    dialog.answer = [inner = dialog.answer](PrintOptions& p) {
        inner(p);
        p.zoom = 90;
    };
    driver.Print();
    EXPECT_EQ(PrintedSides(), (QStringList{QStringLiteral("F1"), QStringLiteral("B1")}));
    EXPECT_TRUE(log.contains(QStringLiteral("front 1 on 2 at 90")));
    EXPECT_TRUE(log.contains(QStringLiteral("back 1 on 2 at 90")));
}

TEST_F(PrintDriverTest, InterruptingTheFrontPassPrintsNoBackPage)
{
    Choose(1, 5, 1, false, PrintMode::FrontsThenBacks);
    progress.cancelOnUpdate = 3; // pressed while the third front is announced
    driver.Print();
    // Cancel during the third announcement stops before that front, so only F1 and F2 are printed
    // and no backs follow. The document is still ended rather than aborted.
    EXPECT_EQ(PrintedSides(), (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(log.count(QStringLiteral("end document")), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Impresión interrumpida"));
    EXPECT_EQ(ui.messages[0].title, kProgramTitle);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(progress.updates, 3);
    // The preview returns to page 1, the page it showed when Print started.
    EXPECT_EQ(preview.page, 1);
}

TEST_F(PrintDriverTest, CancelWhileAnImprovedSideIsPreparedAbandonsItAndDropsTheJob)
{
    Choose(1, 5, 1, false, PrintMode::FrontsThenBacks, false, true);
    pages.pollsPerSide = 50;
    // "&Cancelar" is pressed while the second front is being prepared.
    pages.duringSide = [this](int call) {
        if (call == 2)
            progress.answer = ProgressAnswer::Cancel;
    };
    driver.Print();
    // The second side polled once and stopped; nothing after it was drawn.
    EXPECT_EQ(pages.calls, 2);
    // The first side polls all of its 50 times; the second sees Cancel on its first poll, which
    // gives 51.
    EXPECT_EQ(pages.polls, 50 + 1);
    EXPECT_EQ(log.count(QStringLiteral("side abandoned")), 1);
    // Unlike an interruption between sides, here the job is aborted rather than ended.
    EXPECT_EQ(log.count(QStringLiteral("abort document")), 1);
    EXPECT_EQ(log.count(QStringLiteral("end document")), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Impresión interrumpida"));
    EXPECT_EQ(ui.messages[0].title, kProgramTitle);
    // Each poll lets the window's events run, so that the button is seen.
    EXPECT_GE(ui.processEventsCount, pages.polls);
    EXPECT_EQ(progress.calls.back().action, ProgressAction::Close);
    EXPECT_EQ(preview.page, 1);
}

TEST_F(PrintDriverTest, SidesDrawnStraightOnThePrinterAreNotPolled)
{
    // Without indirect printing, each of the 4 sides (2 pages, front and back) is drawn in one
    // call and never polled.
    Choose(1, 2, 1, false, PrintMode::FrontsThenBacks);
    pages.pollsPerSide = 50;
    driver.Print();
    EXPECT_EQ(pages.calls, 4);
    EXPECT_EQ(pages.polls, 0);
}

TEST_F(PrintDriverTest, AFailedPageEndsTheDocumentAndStops)
{
    Choose(1, 3, 1, false, PrintMode::FrontsThenBacks);
    // The second page call fails. It is still logged as F2, the document ends right after it, and
    // no backs follow.
    pages.failOnCall = 2;
    driver.Print();
    EXPECT_EQ(PrintedSides(), (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(log.count(QStringLiteral("end document")), 1);
    EXPECT_EQ(log.indexOf(QStringLiteral("end document")), log.indexOf(QStringLiteral("front 2 on 1 at 100")) + 1);
}

TEST_F(PrintDriverTest, APrinterThatIsNotInstalledIsReportedAndNothingIsPrinted)
{
    // A device name that is not among printers.names is reported as a critical error before any
    // document is opened.
    Choose(1, 3, 1, false, PrintMode::FrontsThenBacks, false, false, QStringLiteral("Impresora Borrada"));
    driver.Print();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No se encuentra la impresora : Impresora Borrada"));
    EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QLatin1String("document")));
    EXPECT_TRUE(PrintedSides().isEmpty());
}

TEST_F(PrintDriverTest, WithoutAnyPrinterTheUserIsToldThatNothingWasPrinted)
{
    // With no printers and an empty device, the user gets one message and no document is opened.
    printers.names.clear();
    printers.current.clear();
    Choose(1, 3, 1, false, PrintMode::FrontsThenBacks, false, false, QString());
    driver.Print();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("No hay ninguna impresora instalada. No se imprimió nada."));
    EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QLatin1String("document")));
}

TEST_F(PrintDriverTest, PrintingMakesTheChosenPrinterCurrent)
{
    Choose(1, 1, 1, false, PrintMode::FrontsOnly, false, false, QStringLiteral("PDF"));
    driver.Print();
    // The chosen device becomes the current printer and the document opens on it; the preview
    // receives the range 1 to 1.
    EXPECT_EQ(printers.current, QStringLiteral("PDF"));
    EXPECT_TRUE(log.contains(QStringLiteral("open document \"Formulario 649\" on PDF")));
    EXPECT_EQ(preview.pageFrom, 1);
    EXPECT_EQ(preview.pageTo, 1);
}

TEST_F(PrintDriverTest, ClosePreviewUnloadsThePreviewOnce)
{
    // The second close does nothing: only one unload is logged, and a later ShowPage draws no
    // page.
    driver.ClosePreview();
    driver.ClosePreview();
    EXPECT_EQ(log.count(QStringLiteral("unload")), 1);
    EXPECT_EQ(driver.Preview(), nullptr);
    driver.ShowPage(); // nothing left to draw on
    EXPECT_EQ(pages.calls, 0);
}

} // namespace
