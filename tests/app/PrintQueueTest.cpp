// Printing on a real queue (the CUPS PDF printer that ./run test installs,
// named by GANANCIAS_TEST_PRINTER) from the program as main() composes it,
// under a window manager: the print dialog shows the queue's own paper, and a
// run printed with "Mejorar Impresión No Postscript" cannot be disturbed by
// what the clerk does meanwhile in the other windows.
#include "app/DesktopProgram.h"

#include "engine/run/RunContext.h"
#include "printing/PrinterCapabilities.h"
#include "printing/SystemPrinters.h"
#include "support/PrintRunCompany.h"
#include "support/WindowTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/PrintRangeDialog.h"
#include "ui/ProgressDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Returns the tool's standard output decoded as UTF-8. The result is empty when the tool has not
// finished within 120 s or exits with a non-zero code, so callers read an empty string as failure;
// a tool that succeeds with no output looks the same.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The queue, or a failure under CI and a skip elsewhere when it is missing.
struct Queue {
    // The CUPS queue name, taken from GANANCIAS_TEST_PRINTER.
    QString name;
    // The folder the queue writes its PDFs to, taken from GANANCIAS_TEST_PRINTER_OUTPUT; the
    // second test looks for its new file here.
    QString folder;
    // Empty when the queue can be used; otherwise the reason that REQUIRE_QUEUE reports.
    QString missing;
};

// Both variables must be set before Qt's list of installed printers is checked. The first missing
// condition becomes the reason; a usable queue leaves `missing` empty.
Queue FindQueue()
{
    Queue queue{qEnvironmentVariable("GANANCIAS_TEST_PRINTER"), qEnvironmentVariable("GANANCIAS_TEST_PRINTER_OUTPUT"),
                QString()};
    if (queue.name.isEmpty() || queue.folder.isEmpty())
        queue.missing = QStringLiteral("GANANCIAS_TEST_PRINTER / GANANCIAS_TEST_PRINTER_OUTPUT not set");
    else if (!QPrinterInfo::availablePrinterNames().contains(queue.name))
        queue.missing = QStringLiteral("printer %1 is not installed").arg(queue.name);
    return queue;
}

// FAIL() and GTEST_SKIP() both return from the enclosing function, so this belongs only in a void
// test body. Under CI=true the FAIL returns first and the skip is never reached.
#define REQUIRE_QUEUE(queue)                                                                                           \
    if (!(queue).missing.isEmpty()) {                                                                                  \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                       \
            FAIL() << "No PDF printer for the printing test: " << (queue).missing.toStdString();                       \
        GTEST_SKIP() << (queue).missing.toStdString();                                                                 \
    }

// The queue's default paper as CUPS itself tells it (the starred choice of
// its PageSize option), as a Windows paper-size code; 0 when unknown.
int QueueDefaultPaperCode(const QString& queue)
{
    // `lpoptions -l` prints one line per option, such as "PageSize/Media Size: Letter Legal *A4".
    // The multiline regex anchors on the PageSize line. Its greedy `.*` captures the word after
    // the last asterisk: "A4", giving 9. Any other name, or no match, gives 0.
    const QString options = RunTool(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue, QStringLiteral("-l")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^PageSize/[^:]*:.*\\*(\\S+)"), QRegularExpression::MultilineOption)
            .match(options);
    const QString name = match.captured(1);
    if (name == QLatin1String("Letter"))
        return 1;
    if (name == QLatin1String("Legal"))
        return 5;
    if (name == QLatin1String("A4"))
        return 9;
    return 0;
}

class PrintQueueTest : public ::testing::Test {
protected:
    // Runs once for the suite, before the first test's SetUp.
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    // The employees, display settings and regional settings are set on the company before the
    // program is built on company.context. The window is then shown and must become active, so the
    // synthetic clicks and keys later in the tests reach it.
    void SetUp() override
    {
        // Three employees; the second test counts their pages in the printed PDF.
        company.AddThreeEmployees(PrintRunCompany::ThirdEmployee::CurrentYear);
        company.session.measurementUnits = LoadDisplaySettings(QString());
        company.session.regional = ReadRegionalSettings();
        program = std::make_unique<DesktopProgram>(company.context, &printers);
        Main().resize(1280, 960);
        Main().show();
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }

    // The hook is cleared first because the lambda a test installs captured that test's locals by
    // reference. Child windows are then closed, and pending deletions flushed, before the program
    // itself is destroyed.
    void TearDown() override
    {
        company.ui.onProcessEvents = nullptr;
        for (QMdiSubWindow* child : Main().MdiArea()->subWindowList())
            child->close();
        DeletePendingWindows();
        program.reset();
    }

    MainWindow& Main() { return program->Window(); }

    // Declared before `program`, so `company` and `printers` are built before it and destroyed
    // after it; the program is given a pointer to `printers`.
    PrintRunCompany company;
    SystemPrinters printers;
    std::unique_ptr<DesktopProgram> program;
};

// The queue's paper is compared three ways: CUPS's default through lpoptions, SystemPrinters, and
// the label of the print dialog.
TEST_F(PrintQueueTest, ThePrintDialogShowsTheQueuesOwnPaper)
{
    const Queue queue = FindQueue();
    REQUIRE_QUEUE(queue);
    const int code = QueueDefaultPaperCode(queue.name);
    ASSERT_NE(code, 0) << "the default paper of " << queue.name.toStdString() << " is not known";
    // Under CI the queue's default paper must differ from the one a fresh QPrinter starts on.
    // Otherwise the label check below could pass on Qt's paper alone.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) {
        // The queue is set up so that its paper differs from the one Qt's
        // printer starts on: the label then shows which one was read.
        QPrinter qtDefault(QPrinterInfo::printerInfo(queue.name));
        ASSERT_NE(WindowsPaperSizeCode(qtDefault.pageLayout().pageSize()), code);
    }
    ASSERT_TRUE(printers.MakeCurrent(queue.name));
    EXPECT_EQ(printers.CurrentPaperSizeCode(), code);

    // MnuF31 opens the range dialog inside the MDI area; processEvents lets it appear before it is
    // looked up.
    QAction* item = Main().findChild<QAction*>(QStringLiteral("MnuF31"));
    item->trigger();
    QApplication::processEvents();
    auto* dialog = Main().MdiArea()->findChild<PrintRangeDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    PreviewWindow* preview = dialog->Preview();
    ASSERT_NE(preview, nullptr);
    QString paper;
    // The timer is queued before the trigger below opens the modal print dialog. It fires inside
    // that dialog's event loop, so activeModalWidget is the print dialog. `paper` is written there
    // and read only after the trigger returns.
    QTimer::singleShot(0, [&paper, &queue] {
        QWidget* print = QApplication::activeModalWidget();
        ASSERT_NE(print, nullptr);
        auto* devices = print->findChild<QComboBox*>(QStringLiteral("ComDevice"));
        devices->setCurrentIndex(devices->findText(queue.name));
        paper = print->findChild<QLabel*>(QStringLiteral("LblPapel"))->text();
        SaveScreenshot(print, QStringLiteral("FrmPrint-papel-de-la-cola.png"));
        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton);
    });
    preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
    const PaperSizeEntry entry = LookupPaperSize(code);
    // The label must start with the entry's name followed by two spaces and "(". For code 9, that
    // is LookupPaperSize(9).name + "  (".
    EXPECT_TRUE(paper.startsWith(entry.name + QStringLiteral("  ("))) << paper.toStdString();
}

TEST_F(PrintQueueTest, ARunPrintedWithTheAuxiliaryPageCannotBeDisturbed)
{
    const Queue queue = FindQueue();
    REQUIRE_QUEUE(queue);
    // PDFs already in the folder are listed so the job printed by this test can be told apart from
    // earlier ones.
    const QStringList before = QDir(queue.folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);

    QAction* item = Main().findChild<QAction*>(QStringLiteral("MnuF31"));
    item->trigger();
    QApplication::processEvents();
    // A QPointer turns null if the dialog is deleted during the run. The hook and the check after
    // the run test that instead of touching a freed widget.
    QPointer<PrintRangeDialog> dialog = Main().MdiArea()->findChild<PrintRangeDialog*>();
    ASSERT_FALSE(dialog.isNull());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    PreviewWindow* preview = dialog->Preview();
    ASSERT_NE(preview, nullptr);

    // While it prints the clerk clicks the main window, presses Ctrl+Tab
    // and clicks where the dialog's "&Cancelar" is.
    bool acted = false;
    // The hook stands in for the run's event processing. After processing events it acts only
    // once, and only while the progress window is visible. Both clicks go to the main window's
    // handle at main-window coordinates; the second lands where Cancelar is drawn.
    company.ui.onProcessEvents = [&] {
        QCoreApplication::processEvents();
        if (acted || !dialog || !dialog->ProgressWindow().isVisible())
            return;
        acted = true;
        QWindow* window = Main().windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::keyPress(window, Qt::Key_Control);
        QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(window, Qt::Key_Control);
        QCoreApplication::processEvents();
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CmdCancelar"));
        QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapTo(&Main(), cancel->rect().center()));
        QCoreApplication::processEvents();
    };
    // Picks the queue, ticks ChkMejorar (the "Mejorar Impresión No Postscript" option) and
    // accepts, which starts the run.
    QTimer::singleShot(0, [&queue] {
        QWidget* print = QApplication::activeModalWidget();
        ASSERT_NE(print, nullptr);
        auto* devices = print->findChild<QComboBox*>(QStringLiteral("ComDevice"));
        devices->setCurrentIndex(devices->findText(queue.name));
        print->findChild<QCheckBox*>(QStringLiteral("ChkMejorar"))->setChecked(true);
        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    });
    preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
    // Cleared as soon as the run returns, so later event processing no longer calls the hook.
    company.ui.onProcessEvents = nullptr;
    DeletePendingWindows();
    EXPECT_TRUE(acted);
    ASSERT_FALSE(dialog.isNull());
    // GoogleTest builds the streamed message only when the expectation fails, so front() is
    // reached only when messages is non-empty.
    EXPECT_TRUE(company.ui.messages.empty()) << company.ui.messages.front().text.toStdString();

    // CUPS converts the job and cups-pdf writes it.
    QString printedFile;
    // Polls every 500 ms for up to 120 s. The loop ends only when the newest PDF has a positive
    // size that has not changed since the last poll, and pdfinfo can read it. For example, sizes
    // 0, 40960, 81920, 81920 break on the fourth poll.
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    while (clock.elapsed() < 120000) {
        for (const QString& name : QDir(queue.folder).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (!before.contains(name))
                printedFile = QDir(queue.folder).filePath(name);
        }
        if (!printedFile.isEmpty()) {
            const qint64 size = QFileInfo(printedFile).size();
            if (size > 0 && size == lastSize && !RunTool(QStringLiteral("pdfinfo"), {printedFile}).isEmpty())
                break;
            lastSize = size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_FALSE(printedFile.isEmpty()) << "no PDF from the queue in " << queue.folder.toStdString();
    // If the time ran out first, this can be a partial file; the page count below then fails.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {printedFile});
    // All three employees, fronts then backs: nothing was cut short.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\n")))) << info.toStdString();
}

} // namespace
