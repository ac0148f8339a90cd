#pragma once

#include "printing/PreviewZoom.h"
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
    virtual void SetZoom(PreviewZoom zoom) = 0;
    virtual void SetPageWidth(double millimetres) = 0;
    virtual void SetPageHeight(double millimetres) = 0;
    virtual void SetBackColor(const QColor& color) = 0;
    // The pages the last print run was asked for.
    virtual int PrintedPageFrom() const = 0;
    virtual int PrintedPageTo() const = 0;
    virtual void SetPrintedPages(int from, int to) = 0;

    virtual void AppendToCaption(const QString& text) = 0;
    // Hidden while the driver sets it up for a run; then shown maximised in
    // front, with the focus in its page field.
    virtual void HideWhileSettingUp() = 0;
    virtual void ShowInFront() = 0;
    // Paints the window at once, before the events of the run go on.
    virtual void RepaintNow() = 0;
    // Closes the window for good without asking its source.
    virtual void CloseWithoutAsking() = 0;

    // Shows the page number, the caption of the page and the zoom in the
    // window's strip; 0, or the number of the failure it reported.
    virtual int ShowPageStatus(const QString& caption) = 0;
};
