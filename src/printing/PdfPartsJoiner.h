#pragma once

#include "printing/PdfFormAssembly.h"

#include <QString>
#include <QStringList>

#include <vector>

// Joins the PDF parts of a run as AssemblePdfOnForms does, for parts and a
// form written by Qt's PDF engine (one revision, one cross-reference table),
// reading each part once and keeping none of it in memory: every object is
// copied with a new number, the form pages become form objects, the page
// tree is the joined one and the first part's catalogue and information are
// the document's. False when a file is not laid out that way or cannot be
// written; the output is then incomplete and the caller assembles again.
bool JoinPdfPartsOnForms(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
                         const QString& outputPath);

// A PDF of Qt's engine (one revision, one flat list of pages) with more
// pages than one node of a page tree holds gets its pages hung on a
// balanced tree by an update appended to the file: the pages again with
// their new parents, the tree's nodes and the catalogue. False when the file
// is not laid out that way or the update cannot be written.
bool BalancePageTreeOfQtPdf(const QString& path);
