/*
 * Prints a certificate run end to end through an installed CUPS queue whose driver writes each job
 * as a PDF into a folder. FindQueue reads the queue's name and folder from the environment and
 * checks them; if they are unusable, the test is skipped, or fails under CI. After the range
 * dialog opens a three-page preview, a zero-delay timer fills in the modal print dialog that the
 * preview's print action opens. The test then polls the folder for the new PDF, and pdfinfo and
 * pdftotext check its page count and what each page shows.
 */
#include "printrun/FrmRango.h"

#include "app/MDIMenuPrincipal.h"
#include "preview/FrmPreview.h"
#include "preview/SystemPrinters.h"
#include "printrun/PrintRunCompany.h"
#include "windows6/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Runs a tool, waiting up to 120 s. On a timeout or a non-zero exit, it records a gtest failure
// with the tool's error output and returns an empty string; otherwise it returns standard output
// decoded as UTF-8.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList PdfFiles(const QString& folder)
{
    // Only plain files ending in .pdf, sorted by name; subfolders are left out.
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The queue that ./run test creates: a CUPS printer whose driver (cups-pdf)
// writes every job into a folder. Missing here, the test is skipped; on the
// integration machine (CI=true) it must be there.
struct PdfQueue {
    QString name;
    QString folder;
    QString missing; // why it cannot be used
};

PdfQueue FindQueue()
{
    PdfQueue queue{qEnvironmentVariable("GANANCIAS_TEST_PRINTER"), qEnvironmentVariable("GANANCIAS_TEST_PRINTER_OUTPUT"),
                   QString()};
    // The checks run in order and stop at the first problem, so missing gives only one reason:
    // unset variables, then an unknown printer, then a missing folder.
    if (queue.name.isEmpty() || queue.folder.isEmpty())
        queue.missing = QStringLiteral("GANANCIAS_TEST_PRINTER / GANANCIAS_TEST_PRINTER_OUTPUT not set");
    else if (!QPrinterInfo::availablePrinterNames().contains(queue.name))
        queue.missing = QStringLiteral("printer %1 is not installed").arg(queue.name);
    else if (!QFileInfo(queue.folder).isDir())
        queue.missing = QStringLiteral("output folder %1 is missing").arg(queue.folder);
    return queue;
}

TEST(PrintToQueue, TheDialogAndTheDriverPrintTheChosenPagesOnAnInstalledPrinter)
{
    EnsureSpanishApplication();
    const PdfQueue queue = FindQueue();
    if (!queue.missing.isEmpty()) {
        // Under CI the queue is required, so its absence fails the test instead of skipping it.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "No PDF printer for the printing test: " << queue.missing.toStdString();
        GTEST_SKIP() << queue.missing.toStdString();
    }

    PrintRunCompany company;
    company.AddPayrollEmployee(QStringLiteral("0001"), QStringLiteral("PEREZ, JUAN"), {{49, 300000}, {51, 4000}});
    company.AddPayrollEmployee(QStringLiteral("0002"), QStringLiteral("GOMEZ, ANA"), {{49, 200000}, {51, 3000}});
    company.AddPayrollEmployee(QStringLiteral("0003"), QStringLiteral("ACOSTA, LUIS"), {{49, 100000}, {51, 2000}});
    company.context.measurementUnits = LoadDisplaySettings(QString());
    company.context.regional = ReadRegionalSettings();

    MDIMenuPrincipal main(company.context);
    main.resize(1280, 960);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SystemPrinters printers;
    company.context.runOptions.mode = 1;
    auto* dialog = new FrmRango(company.context, main, printers);
    ASSERT_TRUE(dialog->Load());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    FrmPreview* preview = dialog->Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->PrvLastPage(), 3);

    const QStringList before = PdfFiles(queue.folder);
    // The user picks the queue, pages 2 to 3, both sides of each page.
    bool dialogSeen = false;
    // The zero-delay timer fires once trigger() below has started the print dialog's modal loop,
    // so the active modal widget is that dialog. An ASSERT here only leaves the lambda; dialogSeen
    // then shows whether it ran.
    QTimer::singleShot(0, [&] {
        QWidget* print = QApplication::activeModalWidget();
        ASSERT_NE(print, nullptr);
        dialogSeen = true;
        auto* devices = print->findChild<QComboBox*>(QStringLiteral("ComDevice"));
        devices->setCurrentIndex(devices->findText(queue.name));
        SaveScreenshot(print, QStringLiteral("FrmPrint-cups.png"));
        print->findChild<QLineEdit*>(QStringLiteral("TxtPageFrom"))->setText(QStringLiteral("2"));
        print->findChild<QLineEdit*>(QStringLiteral("TxtPageTo"))->setText(QStringLiteral("3"));
        print->findChild<QRadioButton*>(QStringLiteral("OptMode3"))->setChecked(true);
        QTest::mouseClick(print->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    });
    preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger();
    // trigger() returns only after the dialog closes, so by now the timer has run if the dialog
    // appeared.
    EXPECT_TRUE(dialogSeen);
    // gtest builds the streamed text only on failure, so front() is only read from a non-empty
    // list.
    EXPECT_TRUE(company.ui.messages.empty()) << company.ui.messages.front().text.toStdString();
    EXPECT_EQ(printers.CurrentPrinterName(), queue.name);

    // CUPS converts the job and cups-pdf writes it: wait for the new file
    // to appear and stop growing.
    QString printed;
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    // Polls every 500 ms for up to 120 s. lastSize starts at -1, so the first sighting of a file
    // never ends the wait. It takes two polls with the same non-zero size, plus a pdfinfo run that
    // gives output.
    while (clock.elapsed() < 120000) {
        for (const QString& name : PdfFiles(queue.folder)) {
            // Every name not present before counts as new; if there are several, the last one in
            // name order is the one kept.
            if (!before.contains(name))
                printed = QDir(queue.folder).filePath(name);
        }
        if (!printed.isEmpty()) {
            const qint64 size = QFileInfo(printed).size();
            if (size > 0 && size == lastSize && !RunTool(QStringLiteral("pdfinfo"), {printed}).isEmpty())
                break;
            lastSize = size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_FALSE(printed.isEmpty()) << "no PDF from the queue in " << queue.folder.toStdString();

    const QString info = RunTool(QStringLiteral("pdfinfo"), {printed});
    // Four pages: pages 2 and 3 of the preview, each with a front and a back.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    // Front and back of page 2, then of page 3.
    auto pageText = [&](int page) {
        // -f and -l both set to the same page, with output "-" to standard output, extract the
        // text of that single page.
        return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), printed, QStringLiteral("-")});
    };
    EXPECT_TRUE(pageText(1).contains(QStringLiteral("GOMEZ, ANA"))) << pageText(1).toStdString();
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("COMPLEMENTARIA")));
    EXPECT_TRUE(pageText(3).contains(QStringLiteral("ACOSTA, LUIS")));
    EXPECT_TRUE(pageText(4).contains(QStringLiteral("COMPLEMENTARIA")));
    EXPECT_EQ(preview->PrvPage(), 1);
}

} // namespace
