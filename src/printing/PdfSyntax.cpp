/*
 * Builds the fixed-width in-use rows of PDF cross-reference tables.
 */
#include "printing/PdfSyntax.h"

QByteArray XrefEntry(qint64 offset)
{
    return QByteArray::number(offset).rightJustified(10, '0').append(" 00000 n \n");
}
