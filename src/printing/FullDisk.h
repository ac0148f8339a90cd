#pragma once

#include "core/AppError.h"

#include <QString>

// Qt's PDF engine writes through a file whose errors it does not report:
// a document cut short (or a refused new page) is all that shows of a
// failed write. Whether the disk filled up is told afterwards by the room
// left in the file's folder.

// True when the file system of the folder of `path` (a file or a folder in
// it) has next to no room left.
bool NoRoomLeftFor(const QString& path);

// The failure to write the PDF `path` whole (into `writtenPath`, its
// temporary file): 61 "Disco lleno: <path>" when that disk is full, else 57
// with the usual question.
AppError PdfWriteFailure(const QString& path, const QString& writtenPath);

// What a report shows for a PDF that could not be written: its first line
// naming the file, then "<number> : <description>" for a full disk;
// otherwise `description` as it is.
QString PdfWriteFailureText(const QString& path, qint32 number, const QString& description);
