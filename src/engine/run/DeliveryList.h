#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One certificate file of a per-employee export.
struct DeliveryEntry {
    QString code;     // legajo
    QString cuil;     // as the certificate shows it
    QString name;     // apellido y nombre
    QString fileName; // the file, without its folder
    int pages = 0;
    QByteArray sha256; // lower-case hex digits
};

// The name of the list beside the files.
inline constexpr const char* kDeliveryListFileName = "entrega.csv";

// entrega.csv: UTF-8 without a byte-order mark, ";" between fields, a header
// row, CRLF line ends; a field holding ";", a quote or a line break is
// quoted with its quotes doubled. Values are written as stored, so that a
// portal or a mail merge finds the employee's own data, except that a code,
// CUIL or name a spreadsheet would take for a formula (one starting with
// "=", "+", "-", "@", a tab or a carriage return) gets an apostrophe before
// it. The file names and hashes are ours and never start so.
QByteArray DeliveryListCsv(const QList<DeliveryEntry>& entries);
