#pragma once

#include "render/PageTargets.h"

#include <QString>

// The source form of a preview: the window that fills it and that the
// preview calls back on every page or zoom change, on "&Imprimir" and when
// it closes.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    virtual void PrvShow() = 0;
    virtual void PrvPrint() = 0;
    virtual void PrvClose() = 0;
    // "Exportar a PDF…": the pages "&Imprimir" would print, into a file.
    virtual void PrvExportPdf() = 0;
    // "Exportar un PDF por empleado…": one file per employee in a folder.
    virtual void PrvExportEmployeePdfs() = 0;
};

// What the print and preview drivers ask of the preview window (FrmPreview
// implements it). Besides its settings it holds the page pictures the page
// operations draw on.
class PreviewWindow : public PagePictures {
public:
    virtual void SetFrmSource(PreviewSource* source) = 0;

    virtual int PrvPage() const = 0;
    virtual void SetPrvPage(int page) = 0;
    virtual int PrvLastPage() const = 0;
    // Also shows the number of pages in the page-count label.
    virtual void SetPrvLastPage(int pages) = 0;
    virtual void SetPrvZoom(qint16 zoom) = 0;
    virtual void SetPrvWidth(double millimetres) = 0;
    virtual void SetPrvHeight(double millimetres) = 0;
    virtual void SetPrvBackColor(const QColor& color) = 0;
    virtual qint16 PrvPageFrom() const = 0;
    virtual qint16 PrvPageTo() const = 0;
    virtual void SetPrvPageRange(qint16 from, qint16 to) = 0;

    // The zoom list: emptied, then filled one value at a time at its top.
    virtual void ClearZoomList() = 0;
    virtual void InsertZoomAtTop(int zoom) = 0;

    virtual void AppendToCaption(const QString& text) = 0;
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0;
    virtual void RepaintWindow() = 0;
    // Closes the window for good without asking its source.
    virtual void Unload() = 0;

    // Shows the page number, the caption of the page and the zoom; 0, or
    // the number of the failure it reported.
    virtual int Posiciona(const QString& caption) = 0;
};
