#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <functional>

class QPainter;
class QPrinter;

// The destination a side of a page is drawn on.
enum class PageDestination {
    Preview,       // page picture 0 (front) or 1 (back) of the preview
    Printer,       // the printer's current page
    AuxiliaryPage, // the auxiliary picture, then painted onto the printer page
};

// The preview window's side of the page operations: its settings, its two
// page pictures and the auxiliary page. The preview window implements it;
// PagePictureHolder is the plain version for runs without windows.
class PagePictures {
public:
    virtual ~PagePictures() = default;

    // Zoom in per cent and the page size in millimetres (IniPreview).
    virtual double Zoom() const = 0;
    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;
    virtual QColor BackColor() const = 0;
    // True: the two page pictures stand one below the other.
    virtual void SetPagesStacked(bool stacked) = 0;

    // Screen twips per pixel, horizontally and vertically (15 at 96 dpi).
    virtual QSizeF ScreenTwipsPerPixel() const = 0;

    // Picture 0 holds the front page, picture 1 the back page.
    virtual QImage& PagePicture(int index) = 0;
    // Hidden while it is drawn; shown and repainted (with the window's page
    // background and scroll bars) when it is finished.
    virtual void HidePagePicture(int index) = 0;
    virtual void ShowPagePicture(int index) = 0;
    // Re-places the pictures (the back page stands below the front page).
    virtual void PlacePagePictures() = 0;

    virtual QImage& AuxiliaryPage() = 0;
};

// The printer's current page while a print document is open: the print
// driver owns both and starts every page after the first.
struct PrinterPage {
    QPrinter* printer = nullptr;
    QPainter* painter = nullptr; // active on printer
};

struct PageTargets {
    PagePictures& pictures;
    PrinterPage printer;
    // Polled while a side is prepared as the auxiliary page, every few
    // drawing operations and before the picture goes onto the printer page:
    // true abandons the side (the page operation then gives
    // RenderError::Interrupted without a message: the caller tells the
    // user). Empty: the side is never abandoned.
    std::function<bool()> cancelRequested = {};
};

// Page pictures kept in memory, for the runs without a preview window and
// the tests. The screen resolution is the primary screen's, 96 dpi without one.
class PagePictureHolder final : public PagePictures {
public:
    PagePictureHolder();

    double Zoom() const override { return zoom; }
    double PageWidth() const override { return width; }
    double PageHeight() const override { return height; }
    QColor BackColor() const override { return backColor; }
    void SetPagesStacked(bool stacked) override { pagesStacked = stacked; }
    QSizeF ScreenTwipsPerPixel() const override { return screenTwipsPerPixel; }
    QImage& PagePicture(int index) override { return pictures[index == 0 ? 0 : 1]; }
    void HidePagePicture(int index) override { visible[index == 0 ? 0 : 1] = false; }
    void ShowPagePicture(int index) override { visible[index == 0 ? 0 : 1] = true; }
    void PlacePagePictures() override { ++placements; }
    QImage& AuxiliaryPage() override { return auxiliaryPage; }

    double zoom = 100;
    double width = 215;
    double height = 279;
    QColor backColor = QColor(0xFF, 0xFF, 0xFF);
    bool pagesStacked = false;
    QSizeF screenTwipsPerPixel{15, 15};
    QImage pictures[2];
    bool visible[2] = {false, false};
    int placements = 0;
    QImage auxiliaryPage;
};
