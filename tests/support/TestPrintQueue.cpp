/*
 * Finds the PDF print queue a test may use and reads back what was printed on it.
 * FindTestPrintQueue checks the two environment variables, the installed printer and the output
 * folder, and records the first problem in missing. A test lists the folder's PDFs before
 * printing, then WaitForPrintedPdf polls for the new file. PdfText extracts that file's text with
 * pdftotext, which RunPopplerTool runs.
 */
#include "support/TestPrintQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

TestPrintQueue FindTestPrintQueue()
{
    TestPrintQueue queue{qEnvironmentVariable("GANANCIAS_TEST_PRINTER"),
                         qEnvironmentVariable("GANANCIAS_TEST_PRINTER_OUTPUT"), QString()};
    // The checks run in order and stop at the first failure, so missing holds one reason at most;
    // empty means the queue can be used.
    if (queue.name.isEmpty() || queue.folder.isEmpty())
        queue.missing = QStringLiteral("GANANCIAS_TEST_PRINTER / GANANCIAS_TEST_PRINTER_OUTPUT not set");
    else if (!QPrinterInfo::availablePrinterNames().contains(queue.name))
        queue.missing = QStringLiteral("printer %1 is not installed").arg(queue.name);
    else if (!QFileInfo(queue.folder).isDir())
        queue.missing = QStringLiteral("output folder %1 is missing").arg(queue.folder);
    return queue;
}

QStringList PdfFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString RunPopplerTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait is two minutes. A timeout, a crash or a non-zero exit all produce a test failure
    // with the tool's stderr and an empty result.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << process.errorString().toStdString() << " "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString WaitForPrintedPdf(const QString& folder, const QStringList& before)
{
    // CUPS converts the job and cups-pdf writes it: the new file appears,
    // grows, and is whole once two looks half a second apart see the same
    // size and pdfinfo reads it.
    QElapsedTimer clock;
    clock.start();
    QString printed;
    qint64 lastSize = -1;
    while (clock.elapsed() < 120000) {
        for (const QString& name : PdfFilesIn(folder)) {
            // The listing is sorted by name and later matches overwrite earlier ones, so with
            // several new files the last by name is watched.
            if (!before.contains(name))
                printed = QDir(folder).filePath(name);
        }
        if (!printed.isEmpty()) {
            const qint64 size = QFileInfo(printed).size();
            // A zero size, or a size that differs from the previous look, waits another half
            // second. A file that pdfinfo rejects also waits.
            if (size > 0 && size == lastSize) {
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {printed});
                if (info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0)
                    return printed;
            }
            lastSize = size;
        }
        QThread::msleep(500);
    }
    // After two minutes the new file's path is returned even if it was never seen whole; the
    // result is empty when no new file appeared.
    return printed;
}

QString PdfText(const QString& path, int page, bool layout)
{
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    // Page 3 gives -f 3 -l 3, a single page. Zero or less omits the range, and the trailing "-"
    // sends the text to standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    return RunPopplerTool(QStringLiteral("pdftotext"), arguments);
}
