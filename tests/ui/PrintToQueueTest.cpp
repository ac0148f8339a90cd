/*
 * Drives a certificate print run from the range dialog, through the preview's print dialog, onto
 * an installed PDF queue, and then checks the file that queue writes. The preview must already
 * exist with three pages before its print action is triggered. The print dialog is modal, so
 * WithModalDialog fills it in from inside its loop. The list of PDFs taken before printing lets
 * the new file be told apart from older ones, and the poppler tools then read its page count and
 * the text of each page.
 */
#include "ui/PrintRangeDialog.h"

#include "printing/SystemPrinters.h"
#include "support/PrintRunCompany.h"
#include "support/TestPrintQueue.h"
#include "support/WindowTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// End to end on the queue that ./run test creates (see TestPrintQueue.h).
// Without it the test is skipped, which under CI is a failure (TestMain.cpp).
TEST(PrintToQueue, TheDialogAndTheDriverPrintTheChosenPagesOnAnInstalledPrinter)
{
    EnsureSpanishApplication();
    const TestPrintQueue queue = FindTestPrintQueue();
    // An empty missing means the queue and its output folder were both found; otherwise the text
    // says why, and the test stops here.
    if (!queue.missing.isEmpty())
        GTEST_SKIP() << "No PDF printer for the printing test: " << queue.missing.toStdString();

    PrintRunCompany company;
    company.AddThreeEmployees(PrintRunCompany::ThirdEmployee::CurrentYear);
    company.session.measurementUnits = LoadDisplaySettings(QString());
    company.session.regional = ReadRegionalSettings();

    MainWindow main(company.session, company.context.run.runOptions.mode);
    main.resize(1280, 960);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SystemPrinters printers;
    // The mode is set after the main window is built and before the range dialog reads the
    // context.
    company.context.run.runOptions.mode = RunMode::Certificates;
    auto* dialog = new PrintRangeDialog(company.context, main, printers);
    ASSERT_TRUE(dialog->Load());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    PreviewWindow* preview = dialog->Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->LastPage(), 3);

    const QStringList before = PdfFilesIn(queue.folder);
    // The user picks the queue, pages 2 to 3, both sides of each page.
    WithModalDialog([&] { preview->findChild<QAction*>(QStringLiteral("MnuListado83"))->trigger(); },
                    [&](QWidget* print) {
                        auto* devices = print->findChild<QComboBox*>(QStringLiteral("ComDevice"));
                        ASSERT_NE(devices, nullptr);
                        // Checked before use: findText gives -1 for a name not in the list, and
                        // setCurrentIndex(-1) would leave no device chosen instead of failing.
                        ASSERT_GE(devices->findText(queue.name), 0) << queue.name.toStdString();
                        devices->setCurrentIndex(devices->findText(queue.name));
                        EXPECT_TRUE(SaveScreenshot(print, QStringLiteral("FrmPrint-cups.png")));
                        auto* from = print->findChild<QLineEdit*>(QStringLiteral("TxtPageFrom"));
                        auto* to = print->findChild<QLineEdit*>(QStringLiteral("TxtPageTo"));
                        auto* bothSides = print->findChild<QRadioButton*>(QStringLiteral("OptMode3"));
                        auto* accept = print->findChild<QPushButton*>(QStringLiteral("CmdAceptar"));
                        ASSERT_TRUE(from && to && bothSides && accept);
                        from->setText(QStringLiteral("2"));
                        to->setText(QStringLiteral("3"));
                        bothSides->setChecked(true);
                        QTest::mouseClick(accept, Qt::LeftButton);
                    });
    // gtest builds the streamed text only when the expectation fails, so front() is only read from
    // a non-empty list.
    EXPECT_TRUE(company.ui.messages.empty()) << company.ui.messages.front().text.toStdString();
    EXPECT_EQ(printers.CurrentPrinterName(), queue.name);

    const QString printed = WaitForPrintedPdf(queue.folder, before);
    ASSERT_FALSE(printed.isEmpty()) << "no PDF from the queue in " << queue.folder.toStdString();

    const QString info = RunPopplerTool(QStringLiteral("pdfinfo"), {printed});
    // Four pages: pages 2 and 3 of the preview, each with a front and a back.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    // Front and back of page 2, then of page 3.
    auto pageText = [&](int page) { return PdfText(printed, page); };
    EXPECT_TRUE(pageText(1).contains(QStringLiteral("GOMEZ, ANA"))) << pageText(1).toStdString();
    EXPECT_TRUE(pageText(2).contains(QStringLiteral("COMPLEMENTARIA")));
    EXPECT_TRUE(pageText(3).contains(QStringLiteral("ACOSTA, LUIS")));
    EXPECT_TRUE(pageText(4).contains(QStringLiteral("COMPLEMENTARIA")));
    // Printing a range leaves the preview on the page it was showing.
    EXPECT_EQ(preview->Page(), 1);
}

} // namespace
