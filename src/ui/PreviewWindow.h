#pragma once

#include "printing/PreviewControl.h"
#include "ui/PageButtons.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <optional>

class UserInterface;
class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QScrollBar;
class QToolButton;

// The print-preview window (legacy FrmPreview). It does not know what it
// shows: its source window tells it how many pages there are and how large
// a page is, and draws the pages into its page pictures when asked
// (ShowPage) on every page or zoom change. Its menu prints (Print), exports
// and closes (ClosePreview) through the source window as well.
class PreviewWindow final : public QWidget, public PreviewControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewWindow)

public:
    // Created hidden as a child window of the MDI area (a top-level window
    // without one), with the caption "Tarkenby Software - ". Failures are
    // reported through ui.
    explicit PreviewWindow(UserInterface& ui, QMdiArea* mdiArea = nullptr, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // PagePictures
    double Zoom() const override { return zoom_.Percent(); }
    double PageWidth() const override { return pageWidth_; }
    double PageHeight() const override { return pageHeight_; }
    QColor BackColor() const override { return backColor_; }
    void SetPagesStacked(bool stacked) override { pagesStacked_ = stacked; }
    QSizeF ScreenTwipsPerPixel() const override;
    QImage& PagePicture(int index) override;
    void HidePagePicture(int index) override;
    void ShowPagePicture(int index) override;
    void PlacePagePictures() override;
    QImage& AuxiliaryPage() override { return auxiliaryPage_; }

    // PreviewControl
    void SetSource(PreviewSource* source) override { source_ = source; }
    int Page() const override { return page_; }
    void SetPage(int page) override { page_ = page; }
    int LastPage() const override { return lastPage_; }
    void SetLastPage(int pages) override;
    void SetZoom(PreviewZoom zoom) override { zoom_ = zoom; }
    void SetPageWidth(double millimetres) override { pageWidth_ = millimetres; }
    void SetPageHeight(double millimetres) override { pageHeight_ = millimetres; }
    void SetBackColor(const QColor& color) override { backColor_ = color; }
    int PrintedPageFrom() const override { return printedPageFrom_; }
    int PrintedPageTo() const override { return printedPageTo_; }
    void SetPrintedPages(int from, int to) override;
    void AppendToCaption(const QString& text) override;
    void HideWhileSettingUp() override;
    void ShowInFront() override;
    void RepaintNow() override;
    void CloseWithoutAsking() override;
    int ShowPageStatus(const QString& caption) override;

    // Lays the window out: the strip, the page background and the scroll
    // bars, with the bars' ranges from the size of the pages.
    void LayOutWindow();
    // The frame of the window in the MDI area (nullptr without one).
    QMdiSubWindow* SubWindow() const { return subWindow_; }

    // The pictures of the strip's buttons.
    enum class ButtonPicture { First, Previous, Next, Last, ZoomOut, ZoomIn };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void BuildWindow();
    void BuildMenu();
    void BuildStrip();
    void AddPageControls(QHBoxLayout& row);
    void AddZoomControls(QHBoxLayout& row);
    QToolButton* StripButton(const QString& name, const char* tip, ButtonPicture picture);
    void BuildPageArea();
    // The menu, the strip, the page background and the scroll bars in
    // their places; the page background's geometry.
    QRect PlaceStripAndBackground();
    // The scroll bars' ranges from the size of the pages beyond the
    // background's.
    void SetScrollRanges(QSize background);
    static void SetScrollRange(QScrollBar& bar, double overflow, double pageExtent);
    void GiveRestoredSize();
    enum class ZoomButton { Out, In };

    void OnPageButton(PageButton button);
    void OnZoomButton(ZoomButton button);
    void ApplyPageText();
    void ApplyZoomText();
    void ApplyZoom(std::optional<PreviewZoom> zoom);
    double ZoomBoxValue() const;
    void RequestShow();
    void OnScrollH(int position);
    void OnScrollV(int position);
    int PixelsX(double twips) const;
    int PixelsY(double twips) const;
    double TwipsX(int pixels) const;
    double TwipsY(int pixels) const;

    UserInterface& ui_;
    QPointer<QMdiSubWindow> subWindow_;
    PreviewSource* source_ = nullptr;
    bool unloading_ = false;

    int page_ = 1;
    int lastPage_ = 1;
    bool pagesStacked_ = false;
    int printedPageFrom_ = 1;
    int printedPageTo_ = 1;
    double pageHeight_ = 279; // millimetres
    double pageWidth_ = 215;
    PreviewZoom zoom_;
    QColor backColor_{0xFF, 0xFF, 0xFF};

    QImage pictures_[3];
    QImage auxiliaryPage_;

    QMenuBar* menuBar_ = nullptr;
    QFrame* strip_ = nullptr;
    // By PageButton.
    QToolButton* pageButtons_[4] = {};
    QLineEdit* pageField_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    // By ZoomButton.
    QToolButton* zoomButtons_[2] = {};
    QComboBox* zoomList_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    QWidget* pageBackground_ = nullptr;
    QWidget* pageViews_[3] = {};
    QWidget* auxiliaryPageView_ = nullptr;
    QScrollBar* scrollH_ = nullptr;
    QScrollBar* scrollV_ = nullptr;
};
