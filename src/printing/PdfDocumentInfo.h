#pragma once

#include <QDateTime>
#include <QString>

// What a PDF of the programs says about itself: its document information
// and the XMP metadata an archive reads (title, author, creating program,
// date, PDF/A-1b identification).
struct PdfDocumentInfo {
    QString title;
    QString author;
    QString creator;
    QDateTime created;
};

// Appends to a PDF/A-1b file that Qt's PDF engine has just finished an
// update of its own (a later revision, as the PDF format provides): a new
// document information dictionary and a new XMP metadata stream, both with
// the same title, author, creator, producer and dates. Qt writes no author;
// the update adds it without rewriting the pages. Throws AppError naming the
// file when the file is not such a PDF or cannot be written.
void AppendDocumentInfo(const QString& path, const PdfDocumentInfo& info);

// The XMP packet the update writes (UTF-8).
QByteArray DocumentXmp(const PdfDocumentInfo& info, const QString& producer);
