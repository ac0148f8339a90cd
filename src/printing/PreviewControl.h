#pragma once

#include "render/PageTargets.h"

#include <QString>

// The source of a preview: the window that fills it and that the preview
// calls back on every page or zoom change, on "&Imprimir", on the two PDF
// exports and when it closes.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    // Draws the preview's current page at its current zoom.
    virtual void ShowPage() = 0;
    virtual void Print() = 0;
    virtual void ClosePreview() = 0;
    // "Exportar a PDF…": the pages "&Imprimir" would print, into a file.
    virtual void ExportPdf() = 0;
    // "Exportar un PDF por empleado…": one file per employee in a folder.
    virtual void ExportEmployeePdfs() = 0;
};

// What the print and preview drivers ask of the preview window
// (PreviewWindow implements it). Besides its settings it holds the page
// pictures the page operations draw on.
class PreviewControl : public PagePictures {
public:
    virtual void SetSource(PreviewSource* source) = 0;

    virtual int Page() const = 0;
    virtual void SetPage(int page) = 0;
    virtual int LastPage() const = 0;
    // Also shows the number of pages in the page-count label.
    virtual void SetLastPage(int pages) = 0;
    virtual void SetZoom(qint16 zoom) = 0;
    virtual void SetPageWidth(double millimetres) = 0;
    virtual void SetPageHeight(double millimetres) = 0;
    virtual void SetBackColor(const QColor& color) = 0;
    virtual qint16 PageFrom() const = 0;
    virtual qint16 PageTo() const = 0;
    virtual void SetPageRange(qint16 from, qint16 to) = 0;

    // The zoom list: emptied, then filled one value at a time at its top.
    virtual void ClearZoomList() = 0;
    virtual void InsertZoomAtTop(int zoom) = 0;

    virtual void AppendToCaption(const QString& text) = 0;
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0;
    virtual void RepaintWindow() = 0;
    // Closes the window for good without asking its source.
    virtual void Unload() = 0;

    // Shows the page number, the caption of the page and the zoom in the
    // window's strip; 0, or the number of the failure it reported.
    virtual int ShowPageStatus(const QString& caption) = 0;
};
