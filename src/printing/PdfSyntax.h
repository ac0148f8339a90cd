#pragma once

#include <QByteArray>

// One in-use entry of a PDF cross-reference table for an object at `offset`:
// exactly 20 bytes, as the table's fixed-width rows must be.
QByteArray XrefEntry(qint64 offset);
