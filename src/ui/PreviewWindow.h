#pragma once

#include "printing/PreviewControl.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class AppContext;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QScrollBar;
class QToolButton;

// The print-preview window. It does not know what it shows: its source
// form tells it how many pages there are and how large a page is, and
// draws the pages into its page pictures when asked (PrvShow) on every page
// or zoom change. Its menu prints (PrvPrint) and closes (PrvClose) through
// the source form as well.
class FrmPreview final : public QWidget, public PreviewWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPreview)

public:
    // Created hidden as a child window of the MDI area (a top-level window
    // without one), with the caption "Tarkenby Software - ".
    explicit FrmPreview(AppContext& context, QMdiArea* mdiArea = nullptr, QWidget* parent = nullptr);
    ~FrmPreview() override;

    // PagePictures
    double PrvZoom() const override { return prvZoom_; }
    double PrvWidth() const override { return prvWidth_; }
    double PrvHeight() const override { return prvHeight_; }
    QColor PrvBackColor() const override { return prvBackColor_; }
    void SetPrvMultiPage(int value) override { prvMultiPage_ = value; }
    QSizeF ScreenTwipsPerPixel() const override;
    QImage& PagePicture(int index) override;
    void HidePagePicture(int index) override;
    void ShowPagePicture(int index) override;
    void PlacePagePictures() override;
    QImage& AuxiliaryPage() override { return auxiliaryPage_; }

    // PreviewWindow
    void SetFrmSource(PreviewSource* source) override { source_ = source; }
    int PrvPage() const override { return prvPage_; }
    void SetPrvPage(int page) override { prvPage_ = page; }
    int PrvLastPage() const override { return prvLastPage_; }
    void SetPrvLastPage(int pages) override;
    void SetPrvZoom(qint16 zoom) override { prvZoom_ = zoom; }
    void SetPrvWidth(double millimetres) override { prvWidth_ = millimetres; }
    void SetPrvHeight(double millimetres) override { prvHeight_ = millimetres; }
    void SetPrvBackColor(const QColor& color) override { prvBackColor_ = color; }
    qint16 PrvPageFrom() const override { return prvPageFrom_; }
    qint16 PrvPageTo() const override { return prvPageTo_; }
    void SetPrvPageRange(qint16 from, qint16 to) override;
    void ClearZoomList() override;
    void InsertZoomAtTop(int zoom) override;
    void AppendToCaption(const QString& text) override;
    void HideWindow() override;
    void ShowWindow() override;
    void RepaintWindow() override;
    void Unload() override;
    int Posiciona(const QString& caption) override;

    // Lays the window out: the strip, the page background and the scroll
    // bars, with the bars' ranges from the size of the pages.
    void FrmResize();
    // The frame of the window in the MDI area (nullptr without one).
    QMdiSubWindow* SubWindow() const { return subWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void BuildWindow();
    void OnPageButton(int index);
    void OnZoomButton(int index);
    void ApplyPageText();
    void ApplyZoomText();
    double ZoomBoxValue() const;
    void RequestShow();
    void OnScrollH(int position);
    void OnScrollV(int position);
    int PixelsX(double twips) const;
    int PixelsY(double twips) const;
    double TwipsX(int pixels) const;
    double TwipsY(int pixels) const;

    AppContext& context_;
    QPointer<QMdiSubWindow> subWindow_;
    PreviewSource* source_ = nullptr;
    bool unloading_ = false;

    int prvPage_ = 1;
    int prvLastPage_ = 1;
    int prvMultiPage_ = 0;
    qint16 prvPageFrom_ = 1;
    qint16 prvPageTo_ = 1;
    double prvHeight_ = 279;
    double prvWidth_ = 215;
    qint16 prvZoom_ = 100;
    QColor prvBackColor_{0xFF, 0xFF, 0xFF};

    QImage pictures_[3];
    QImage auxiliaryPage_;

    QMenuBar* menuBar_ = nullptr;
    QFrame* status_ = nullptr;
    QToolButton* cmdPage_[4] = {};
    QLineEdit* txtPage_ = nullptr;
    QLabel* lblPages_ = nullptr;
    QToolButton* cmdZoom_[2] = {};
    QComboBox* comZoom_ = nullptr;
    QLabel* lblCaption_ = nullptr;
    QWidget* fondo_ = nullptr;
    QWidget* pagina_[3] = {};
    QWidget* auxPagina_ = nullptr;
    QScrollBar* scrollH_ = nullptr;
    QScrollBar* scrollV_ = nullptr;
};
