#pragma once

#include <QString>
#include <QStringList>

// The PDF printer that ./run test installs: a CUPS queue whose driver
// (cups-pdf) writes every job as a PDF file into a folder of its own, named
// by GANANCIAS_TEST_PRINTER and GANANCIAS_TEST_PRINTER_OUTPUT. The tests that
// print on it share that folder; ctest runs them one at a time (the
// resource lock of gan_add_test's PRINT_QUEUE_TESTS).
struct TestPrintQueue {
    QString name;
    QString folder;
    QString missing; // why the queue cannot be used; empty when it can
};

TestPrintQueue FindTestPrintQueue();

// The PDF files of the folder, by name.
QStringList PdfFilesIn(const QString& folder);

// Waits (two minutes at most) for a PDF file that is not among `before` to
// appear in the folder, stop growing and read as a whole PDF; its path, or
// empty when none came.
QString WaitForPrintedPdf(const QString& folder, const QStringList& before);

// What a program of poppler-utils writes on its standard output; a failure
// to run it is a test failure (and gives an empty text).
QString RunPopplerTool(const QString& program, const QStringList& arguments);

// The text of a PDF file (pdftotext): all pages when page is 0.
QString PdfText(const QString& path, int page = 0, bool layout = false);
