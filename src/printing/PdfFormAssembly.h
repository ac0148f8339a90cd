#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Where one page of an assembled document comes from: page `index` (from 0)
// of part `part`, standing on form page `form` (from 0) or on none (-1).
struct AssembledPage {
    int part = 0;
    int index = 0;
    int form = -1;
};

// Joins PDF files written apart into one document, in the order of `pages`.
// The pages of `formPdf` (the parts every page shares: the certificate's
// grid and captions) are written once, as form objects, and every page that
// stands on one draws it beneath its own content. The document keeps the
// catalogue of `formPdf` (its XMP metadata and output intent), so a PDF/A
// form makes a PDF/A document. Page streams are copied as they are, not
// compressed again. Throws AppError naming `outputPath` when a part cannot
// be read or the document cannot be written.
void AssemblePdfOnForms(const QString& formPdf, const QStringList& parts, const std::vector<AssembledPage>& pages,
                        const QString& outputPath);
