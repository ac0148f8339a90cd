/*
 * Shows rendered pages in a preview window that is either an MDI child or a top-level window. It
 * has a menu, a strip of page and zoom controls, a dark background holding up to three page
 * pictures, and two scroll bars. Page buttons, the page field, zoom controls and menu items change
 * page_ or zoom_, or ask the PreviewSource to show, print, export or close. The pictures are set
 * through PagePicture and shown with ShowPagePicture, and ShowPageStatus writes the strip. Sizes
 * are kept in twips and converted with the screen's logical DPI. Layout is redone on resize, on
 * show and for each page shown.
 */
#include "ui/PreviewWindow.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "core/UserInterface.h"
#include "ui/PrepareWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using ButtonPicture = PreviewWindow::ButtonPicture;

// AppendToCaption adds to whatever title the window has, so this text stays at the front.
const QString kCaption = QStringLiteral("Tarkenby Software - ");

// Sizes of the window, in twips.
constexpr double kStripHeight = 420;
// At scroll position 0 the first page sits this far in from the background's top-left corner, and
// stacked pages are this far apart.
constexpr double kPageMargin = 300; // around and between the pages
// The space left between the strip, the page background and the scroll bars; at 96 dpi (15 twips
// per pixel) this is 4 pixels.
constexpr double kGap = 60;

// A page picture on the page background: it shows the picture it was
// last given and keeps it between repaints.
class PagePictureView final : public QWidget {
public:
    // The view points at an image owned by the window, so an image changed in place shows at the
    // next repaint without being handed over again.
    PagePictureView(const QImage* picture, QWidget* parent) : QWidget(parent), picture_(picture)
    {
        // The view paints all of its area itself (ShowPagePicture sizes it to its picture), so Qt
        // need not erase beneath it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A null image, with nothing drawn yet, paints as a blank white page.
        if (picture_->isNull())
            painter.fillRect(rect(), Qt::white);
        else
            painter.drawImage(QPoint(0, 0), *picture_);
    }

private:
    const QImage* picture_;
};

// The pictures of the strip's buttons, drawn rather than shipped.
QIcon ButtonIcon(PreviewWindow::ButtonPicture kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x30, 0x60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Draws an arrow whose tip is at tipX on the mid-height line y 8 and whose base stands upright
    // at baseX from y 3 to 13. Previous (tip 4, base 12) points left; Next (tip 12, base 4) points
    // right.
    auto triangle = [&painter](double tipX, double baseX) {
        QPainterPath path;
        path.moveTo(tipX, 8);
        path.lineTo(baseX, 3);
        path.lineTo(baseX, 13);
        path.closeSubpath();
        painter.drawPath(path);
    };
    switch (kind) {
    case ButtonPicture::First:
        // A bar from x 3 to 5, with a left-pointing arrow whose tip touches it.
        painter.drawRect(QRectF(3, 3, 2, 10));
        triangle(5, 12);
        break;
    case ButtonPicture::Previous:
        triangle(4, 12);
        break;
    case ButtonPicture::Next:
        triangle(12, 4);
        break;
    case ButtonPicture::Last:
        triangle(11, 4);
        // Mirrors First: the arrow's tip at x 11 meets a bar from x 11 to 13.
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case ButtonPicture::ZoomOut:
    case ButtonPicture::ZoomIn:
        // The zoom icons are outlined magnifiers: a lens, a handle and a minus stroke, with a
        // vertical stroke added to make a plus for ZoomIn.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, 1.6));
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        painter.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
        if (kind == ButtonPicture::ZoomIn)
            painter.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
        break;
    }
    return QIcon(pixmap);
}

// Only digits and backspace reach the page and zoom boxes; Enter is the
// window's. True when the key is to be discarded.
bool DiscardedKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace)
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // moves and editing commands are not characters
    // A printable key passes only as a single ASCII digit: '7' reaches the box, while '-', '.' and
    // 'a' are discarded.
    return !(text.size() == 1 && IsAsciiDigit(text.at(0)));
}

} // namespace

PreviewWindow::PreviewWindow(UserInterface& ui, QMdiArea* mdiArea, QWidget* parent) : QWidget(parent), ui_(ui)
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(kCaption);
    BuildWindow();
    // Only a top-level preview deletes itself on close. For an MDI child, CloseWithoutAsking sets
    // deletion on the subwindow frame.
    if (!mdiArea)
        setAttribute(Qt::WA_DeleteOnClose);
    if (mdiArea) {
        // The frame is hidden at once, so the preview stays out of sight until ShowInFront.
        subWindow_ = mdiArea->addSubWindow(this);
        subWindow_->setObjectName(QStringLiteral("FrmPreviewFrame"));
        subWindow_->hide();
    }
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::BuildWindow()
{
    BuildMenu();
    BuildStrip();
    BuildPageArea();
    // Focus given to the window goes on to the page field.
    setFocusProxy(pageField_);
    resize(900, 700);
}

// "&Listado": each item asks the source window, which may be gone.
void PreviewWindow::BuildMenu()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MnuListadoBar"));
    // Kept inside the window, because PlaceStripAndBackground lays the bar out at the window's
    // top.
    menuBar_->setNativeMenuBar(false);
    QMenu* listMenu = menuBar_->addMenu(QStringLiteral("&Listado"));
    listMenu->setObjectName(QStringLiteral("MnuListado"));
    QAction* print = listMenu->addAction(QStringLiteral("&Imprimir"));
    print->setObjectName(QStringLiteral("MnuListado83"));
    QAction* pdf = listMenu->addAction(QStringLiteral("Exportar a &PDF…"));
    pdf->setObjectName(QStringLiteral("MnuListadoPdf"));
    QAction* employeePdfs = listMenu->addAction(QStringLiteral("Exportar un PDF por &empleado…"));
    employeePdfs->setObjectName(QStringLiteral("MnuListadoPdfEmpleado"));
    listMenu->addSeparator()->setObjectName(QStringLiteral("MnuListado90"));
    QAction* quit = listMenu->addAction(QStringLiteral("&Salir"));
    quit->setObjectName(QStringLiteral("MnuListado91"));
    // source_ is checked each time an item fires, because CloseWithoutAsking sets it to null.
    connect(print, &QAction::triggered, this, [this] {
        if (source_)
            source_->Print();
    });
    connect(pdf, &QAction::triggered, this, [this] {
        if (source_)
            source_->ExportPdf();
    });
    connect(employeePdfs, &QAction::triggered, this, [this] {
        if (source_)
            source_->ExportEmployeePdfs();
    });
    // With no source left, "Salir" closes the window directly.
    connect(quit, &QAction::triggered, this, [this] {
        if (source_)
            source_->ClosePreview();
        else
            CloseWithoutAsking();
    });
}

// The strip below the menu: the page controls, the zoom controls and the
// caption of the page shown.
void PreviewWindow::BuildStrip()
{
    strip_ = new QFrame(this);
    strip_->setObjectName(QStringLiteral("Status"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setAutoFillBackground(true);
    QPalette strip = strip_->palette();
    strip.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
    strip_->setPalette(strip);
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(3);

    AddPageControls(*row);
    row->addSpacing(12);
    AddZoomControls(*row);
    row->addSpacing(12);

    captionLabel_ = new QLabel(strip_);
    captionLabel_->setObjectName(QStringLiteral("LblCaption"));
    captionLabel_->setAccessibleName(QStringLiteral("Página mostrada"));
    captionLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    captionLabel_->setMinimumWidth(2);
    // An ignored width with stretch 1 lets a long caption be cut off instead of widening the
    // strip.
    captionLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(captionLabel_, 1);
}

// "Página", the four page buttons around the page field and the page count.
void PreviewWindow::AddPageControls(QHBoxLayout& row)
{
    auto* label1 = new QLabel(QStringLiteral("Página"), strip_);
    label1->setObjectName(QStringLiteral("Label1"));
    row.addWidget(label1);

    const char* pageTips[] = {"Primera Página", "Página Anterior", "Proxima Página", "Ultima Página"};
    const ButtonPicture pagePictures[] = {ButtonPicture::First, ButtonPicture::Previous, ButtonPicture::Next,
                                          ButtonPicture::Last};
    // Button i becomes PageButton i in the slot, so pageTips and pagePictures must follow the
    // enum's order: First, Previous, Next, Last.
    for (int i = 0; i < 4; ++i) {
        pageButtons_[i] = StripButton(QStringLiteral("CmdPage%1").arg(i), pageTips[i], pagePictures[i]);
        connect(pageButtons_[i], &QToolButton::clicked, this, [this, i] { OnPageButton(static_cast<PageButton>(i)); });
    }
    pageField_ = new QLineEdit(strip_);
    pageField_->setObjectName(QStringLiteral("TxtPage"));
    pageField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pageField_->setToolTip(QStringLiteral("Ingrese el Número de Página"));
    pageField_->setAccessibleName(QStringLiteral("Página"));
    // The field is wide enough for six digits plus its frame.
    pageField_->setFixedWidth(pageField_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    // With no context menu and no drops, text reaches the field only by keys, which eventFilter
    // limits to digits and Backspace.
    pageField_->setContextMenuPolicy(Qt::NoContextMenu);
    pageField_->setAcceptDrops(false);
    pageField_->installEventFilter(this);
    pageCountLabel_ = new QLabel(strip_);
    pageCountLabel_->setObjectName(QStringLiteral("LblPages"));
    pageCountLabel_->setAccessibleName(QStringLiteral("Número de páginas"));
    pageCountLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pageCountLabel_->setAlignment(Qt::AlignCenter);
    pageCountLabel_->setMinimumWidth(pageCountLabel_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
    // The row order differs from the creation order: First, Previous, field, count, Next, Last.
    row.addWidget(pageButtons_[0]);
    row.addWidget(pageButtons_[1]);
    row.addWidget(pageField_);
    row.addWidget(pageCountLabel_);
    row.addWidget(pageButtons_[2]);
    row.addWidget(pageButtons_[3]);
}

// "Zoom", its two buttons around the zoom list, which offers the zoom
// steps largest first and takes a typed zoom.
void PreviewWindow::AddZoomControls(QHBoxLayout& row)
{
    auto* label2 = new QLabel(QStringLiteral("Zoom"), strip_);
    label2->setObjectName(QStringLiteral("Label2"));
    row.addWidget(label2);
    const char* zoomTips[] = {"Zoom Alejar", "Zoom Acercar"};
    for (int i = 0; i < 2; ++i) {
        // The slot casts the index to ZoomButton, so this index order must match that enum.
        zoomButtons_[i] = StripButton(QStringLiteral("CmdZoom%1").arg(i), zoomTips[i],
                                      i == 0 ? ButtonPicture::ZoomOut : ButtonPicture::ZoomIn);
        connect(zoomButtons_[i], &QToolButton::clicked, this, [this, i] { OnZoomButton(static_cast<ZoomButton>(i)); });
    }
    zoomList_ = new QComboBox(strip_);
    zoomList_->setObjectName(QStringLiteral("ComZoom"));
    zoomList_->setEditable(true);
    // A typed value is applied but is never added to the list.
    zoomList_->setInsertPolicy(QComboBox::NoInsert);
    zoomList_->setToolTip(QStringLiteral("Ingrese el Valor de Zoom"));
    zoomList_->setAccessibleName(QStringLiteral("Zoom"));
    // Inserting each step at index 0 reverses the order of Steps() in the list.
    for (const int step : PreviewZoom::Steps())
        zoomList_->insertItem(0, QString::number(step));
    zoomList_->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomList_->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    zoomList_->lineEdit()->setAcceptDrops(false);
    // With no completer, typed digits never pop up or autocomplete list entries.
    zoomList_->setCompleter(nullptr);
    zoomList_->setMinimumContentsLength(4);
    zoomList_->lineEdit()->setAccessibleName(QStringLiteral("Zoom"));
    // The list holds the keyboard focus for its edit field and hands the
    // keys on to it directly: the list is where they are seen.
    zoomList_->installEventFilter(this);
    zoomList_->lineEdit()->installEventFilter(this);
    // Choosing an entry copies its text into the edit field and applies it as if it were typed.
    connect(zoomList_, &QComboBox::activated, this, [this](int index) {
        zoomList_->setEditText(zoomList_->itemText(index));
        ApplyZoomText();
    });
    row.addWidget(zoomButtons_[0]);
    row.addWidget(zoomList_);
    row.addWidget(zoomButtons_[1]);
}

QToolButton* PreviewWindow::StripButton(const QString& name, const char* tip, ButtonPicture picture)
{
    auto* button = new QToolButton(strip_);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(tip));
    button->setAccessibleName(QString::fromUtf8(tip));
    button->setIcon(ButtonIcon(picture));
    button->setAutoRaise(true);
    // Tab focus only, so clicking a button leaves the focus in the page field or zoom box.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The dark background the page pictures stand on, the auxiliary page and
// the scroll bars.
void PreviewWindow::BuildPageArea()
{
    pageBackground_ = new QWidget(this);
    pageBackground_->setObjectName(QStringLiteral("Fondo"));
    pageBackground_->setAutoFillBackground(true);
    QPalette background = pageBackground_->palette();
    background.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Dark));
    pageBackground_->setPalette(background);
    // Each view draws the picture in the matching pictures_ slot, and stays hidden until
    // ShowPagePicture shows it.
    for (int i = 0; i < 3; ++i) {
        pageViews_[i] = new PagePictureView(&pictures_[i], pageBackground_);
        pageViews_[i]->setObjectName(QStringLiteral("Pagina%1").arg(i));
        pageViews_[i]->hide();
    }
    auxiliaryPageView_ = new PagePictureView(&auxiliaryPage_, this);
    auxiliaryPageView_->setObjectName(QStringLiteral("AuxPagina"));
    auxiliaryPageView_->hide();

    scrollH_ = new QScrollBar(Qt::Horizontal, this);
    scrollH_->setObjectName(QStringLiteral("ScrollH"));
    scrollV_ = new QScrollBar(Qt::Vertical, this);
    scrollV_->setObjectName(QStringLiteral("ScrollV"));
    for (QScrollBar* bar : {scrollH_, scrollV_}) {
        // The bars start empty and disabled until SetScrollRanges finds overflow.
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    connect(scrollH_, &QScrollBar::valueChanged, this, &PreviewWindow::OnScrollH);
    connect(scrollV_, &QScrollBar::valueChanged, this, &PreviewWindow::OnScrollV);
}

QSizeF PreviewWindow::ScreenTwipsPerPixel() const
{
    const QScreen* screen = ScreenOf(this);
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Twips per pixel from the logical DPI, with 96 used when there is no screen or the DPI is not
    // positive. At 96 dpi 1440/96 gives 15, so the 300-twip margin is 20 pixels.
    return QSizeF(1440.0 / (dpiX > 0 ? dpiX : 96.0), 1440.0 / (dpiY > 0 ? dpiY : 96.0));
}

int PreviewWindow::PixelsX(double twips) const
{
    // lround rounds halves away from zero, so 7.5 pixels becomes 8.
    return static_cast<int>(std::lround(twips / ScreenTwipsPerPixel().width()));
}

int PreviewWindow::PixelsY(double twips) const
{
    return static_cast<int>(std::lround(twips / ScreenTwipsPerPixel().height()));
}

double PreviewWindow::TwipsX(int pixels) const
{
    return pixels * ScreenTwipsPerPixel().width();
}

double PreviewWindow::TwipsY(int pixels) const
{
    return pixels * ScreenTwipsPerPixel().height();
}

QImage& PreviewWindow::PagePicture(int index)
{
    // The index is clamped to 0..2, so any other index uses the first or third picture.
    return pictures_[std::clamp(index, 0, 2)];
}

void PreviewWindow::HidePagePicture(int index)
{
    pageViews_[std::clamp(index, 0, 2)]->hide();
}

void PreviewWindow::ShowPagePicture(int index)
{
    QWidget* page = pageViews_[std::clamp(index, 0, 2)];
    const QImage& picture = pictures_[std::clamp(index, 0, 2)];
    // The view takes the picture's size because it paints the image unscaled at 0,0.
    page->resize(picture.size());
    page->show();
    page->update();
    pageBackground_->update();
    // Laying out again updates the scroll ranges from the first page's new size and places the
    // pages again.
    LayOutWindow();
}

void PreviewWindow::PlacePagePictures()
{
    for (int i = 0; i < 3; ++i) {
        // A null picture leaves its view at the size it had before.
        if (!pictures_[i].isNull())
            pageViews_[i]->resize(pictures_[i].size());
    }
    // Re-applying the current bar values moves every view to match its new size.
    OnScrollH(scrollH_->value());
    OnScrollV(scrollV_->value());
}

void PreviewWindow::OnScrollH(int position)
{
    // Bar positions count tens of twips. At position 5 the pages shift 50 twips left; at 96 dpi
    // left is lround((300 - 50) / 15) = 17 pixels.
    const int left = PixelsX(kPageMargin - position * 10.0);
    for (QWidget* page : pageViews_)
        page->move(left, page->y());
}

void PreviewWindow::OnScrollV(int position)
{
    // Each page is placed one margin below the previous view's bottom, whether or not that view is
    // shown.
    const int top0 = PixelsY(kPageMargin - position * 10.0);
    pageViews_[0]->move(pageViews_[0]->x(), top0);
    const int top1 = top0 + pageViews_[0]->height() + PixelsY(kPageMargin);
    pageViews_[1]->move(pageViews_[1]->x(), top1);
    pageViews_[2]->move(pageViews_[2]->x(), top1 + pageViews_[1]->height() + PixelsY(kPageMargin));
}

void PreviewWindow::LayOutWindow()
{
    // A minimised or hidden window is left as it is; showEvent lays it out once it appears.
    if (isMinimized() || !isVisible())
        return;
    // Nothing is painted half laid out. The controls are not hidden for it:
    // a hidden strip would hand the focus of its zoom box or page field to
    // another control on every page drawn.
    setUpdatesEnabled(false);
    // The order matters. The background's size sets the bar ranges, which may clamp the bar
    // values; PlacePagePictures then reads those values to place the pages.
    const QRect background = PlaceStripAndBackground();
    SetScrollRanges(background.size());
    PlacePagePictures();

    // These are shown only once placed, and painting resumes after all of them have their final
    // geometry.
    strip_->show();
    pageBackground_->show();
    scrollH_->show();
    scrollV_->show();
    setUpdatesEnabled(true);
}

QRect PreviewWindow::PlaceStripAndBackground()
{
    // The client area lies below the menu.
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    const int innerWidth = width();
    const int innerHeight = height() - menuHeight;
    // At least 420 twips high (28 pixels at 96 dpi), or taller if the strip's controls need it.
    const int stripHeight = std::max(PixelsY(kStripHeight), strip_->sizeHint().height());

    strip_->setGeometry(0, menuHeight, innerWidth, stripHeight);

    const int vbarWidth = scrollV_->sizeHint().width();
    const int hbarHeight = scrollH_->sizeHint().height();
    const int fondoLeft = PixelsX(kGap);
    // The width leaves room for the vertical bar and 180 twips; the height leaves room for the
    // strip, the horizontal bar and 240 twips. Both stop at zero in a very small window.
    const int fondoWidth = std::max(0, innerWidth - vbarWidth - PixelsX(180));
    const int fondoTop = menuHeight + stripHeight + PixelsY(kGap);
    const int fondoHeight = std::max(0, innerHeight - hbarHeight - stripHeight - PixelsY(240));
    pageBackground_->setGeometry(fondoLeft, fondoTop, fondoWidth, fondoHeight);
    // Each bar stands one gap beyond the background's bottom or right edge and matches its length.
    scrollH_->setGeometry(fondoLeft, fondoTop + fondoHeight + PixelsY(kGap), fondoWidth, hbarHeight);
    scrollV_->setGeometry(fondoLeft + fondoWidth + PixelsX(kGap), fondoTop, vbarWidth, fondoHeight);
    return QRect(fondoLeft, fondoTop, fondoWidth, fondoHeight);
}

void PreviewWindow::SetScrollRanges(QSize background)
{
    // The first page's view size is used for the ranges of all pages.
    const double pageWidth = TwipsX(pageViews_[0]->width());
    const double pageHeight = TwipsY(pageViews_[0]->height());
    // The extent that does not fit: margin, page and margin, less the visible width. For a
    // 13500-twip page in a 12000-twip background: 300 + 13500 + 300 - 12000 = 2100.
    SetScrollRange(*scrollH_, kPageMargin + pageWidth + kPageMargin - TwipsX(background.width()), pageWidth);
    SetScrollRange(*scrollV_,
                   kPageMargin + (pageHeight + kPageMargin) * (pagesStacked_ ? 2 : 1) - TwipsY(background.height()),
                   pageHeight);
}

// A bar that is not needed goes back to its start, or the pages would stay
// scrolled out of sight with no bar to bring them back. Its positions are
// tens of twips.
void PreviewWindow::SetScrollRange(QScrollBar& bar, double overflow, double pageExtent)
{
    // With an overflow of 2100 twips and a 13500-twip page, the range is 0..210. An arrow click
    // moves 135 units (1350 twips, a tenth of the page); a page click moves 675 units (6750 twips,
    // half the page).
    if (overflow > 0) {
        bar.setEnabled(true);
        bar.setRange(0, RoundHalfEven(overflow / 10.0));
        bar.setSingleStep(std::max(1, RoundHalfEven(pageExtent / 100.0)));
        bar.setPageStep(std::max(1, RoundHalfEven(pageExtent / 20.0)));
    } else {
        // A 0..0 range also forces the value to 0, which emits valueChanged and moves the pages
        // back through OnScrollH or OnScrollV.
        bar.setRange(0, 0);
        bar.setEnabled(false);
    }
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutWindow();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Its frame may resize it while hidden (restored from maximised): the
    // layout of that size is made once it shows.
    LayOutWindow();
}

void PreviewWindow::SetLastPage(int pages)
{
    // lastPage_ bounds the Next and Last buttons and the page numbers that may be typed.
    lastPage_ = pages;
    pageCountLabel_->setText(QString::number(pages));
}

void PreviewWindow::SetPrintedPages(int from, int to)
{
    printedPageFrom_ = from;
    printedPageTo_ = to;
}

void PreviewWindow::AppendToCaption(const QString& text)
{
    // Each call adds to the current title, so the texts add up after kCaption.
    setWindowTitle(windowTitle() + text);
}

void PreviewWindow::HideWhileSettingUp()
{
    // An MDI child hides its frame, which holds this widget.
    if (subWindow_)
        subWindow_->hide();
    else
        hide();
}

void PreviewWindow::GiveRestoredSize()
{
    QMdiArea* area = subWindow_ ? subWindow_->mdiArea() : nullptr;
    // Only a non-maximised MDI child is resized; a top-level window, or a child already maximised,
    // keeps its geometry.
    if (!area || subWindow_->isMaximized())
        return;
    // What its restore button comes back to. A size the clerk gave it earlier
    // is kept; a window made hidden has next to none (a title bar cut to
    // "Ta…" at the corner), and gets two thirds of the main window's room.
    const QSize room = area->viewport()->size();
    const QRect normal = subWindow_->geometry();
    // A size is kept if it is at least a third of the viewport each way and overlaps it. In a
    // 1200x900 viewport, a 300x200 frame fails this test and becomes 800x600 at 200,150.
    if (normal.width() >= room.width() / 3 && normal.height() >= room.height() / 3
        && QRect(QPoint(0, 0), room).intersects(normal))
        return;
    const QSize size(room.width() * 2 / 3, room.height() * 2 / 3);
    subWindow_->setGeometry(
        QRect(QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size));
}

void PreviewWindow::ShowInFront()
{
    if (subWindow_) {
        // The restore size is set before maximising, so the restore button comes back to it.
        GiveRestoredSize();
        subWindow_->showMaximized();
        if (QMdiArea* area = subWindow_->mdiArea())
            area->setActiveSubWindow(subWindow_);
    } else {
        showMaximized();
    }
    // Shown first, because LayOutWindow does nothing while the widget is not visible.
    show();
    LayOutWindow();
    pageField_->setFocus(Qt::OtherFocusReason);
}

void PreviewWindow::RepaintNow()
{
    repaint();
}

void PreviewWindow::CloseWithoutAsking()
{
    // Stops re-entry. The close below reaches closeEvent (through the frame for an MDI child),
    // which accepts it because unloading_ is set.
    if (unloading_)
        return;
    unloading_ = true;
    // With source_ null, no menu item, page request or later close reaches the source.
    source_ = nullptr;
    if (subWindow_) {
        // The frame deletes itself on this close, and the preview is deleted with it as its child.
        subWindow_->setAttribute(Qt::WA_DeleteOnClose);
        subWindow_->close();
    } else {
        close();
    }
}

// Writes the current page, the caption and the zoom into the strip. It returns 0. On an AppError
// it shows the error and returns its number, or -1 when that number is 0, so any failure gives a
// non-zero result.
int PreviewWindow::ShowPageStatus(const QString& caption)
{
    try {
        pageField_->setText(QString::number(page_));
        captionLabel_->setText(caption);
        zoomList_->setEditText(QString::number(zoom_.Percent()));
        return 0;
    } catch (const AppError& error) {
        ui_.ShowMessage(MessageIcon::Critical, QStringLiteral("Posiciona Vista Preliminar"),
                        QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
        return error.number == 0 ? -1 : error.number;
    }
}

void PreviewWindow::RequestShow()
{
    // With no source, a new page_ or zoom_ is kept but nothing is drawn.
    if (source_)
        source_->ShowPage();
}

void PreviewWindow::OnPageButton(PageButton button)
{
    // Moves are bounded. First and Previous need page_ of at least 2; Next and Last need page_
    // below lastPage_. On page 1, Previous leaves page unchanged, so nothing is requested.
    int page = page_;
    switch (button) {
    case PageButton::First:
        if (page_ >= 2)
            page = 1;
        break;
    case PageButton::Previous:
        if (page_ >= 2)
            page = page_ - 1;
        break;
    case PageButton::Next:
        if (page_ < lastPage_)
            page = page_ + 1;
        break;
    case PageButton::Last:
        if (page_ < lastPage_)
            page = lastPage_;
        break;
    }
    if (page == page_)
        return;
    page_ = page;
    RequestShow();
}

void PreviewWindow::ApplyPageText()
{
    bool ok = false;
    const double typed = pageField_->text().trimmed().toDouble(&ok);
    // Text that is empty, cannot be parsed or is out of range brings back the shown page. With
    // lastPage_ 12, both 0 and 15 do this.
    if (!ok || typed < 1 || typed > lastPage_) {
        pageField_->setText(QString::number(page_));
        return;
    }
    const int page = RoundHalfEven(typed);
    if (page == page_)
        return;
    page_ = page;
    RequestShow();
}

double PreviewWindow::ZoomBoxValue() const
{
    bool ok = false;
    const double value = zoomList_->currentText().trimmed().toDouble(&ok);
    // Empty or unparsable text reads as 0.
    return ok ? value : 0;
}

void PreviewWindow::ApplyZoomText()
{
    // A value that PreviewZoom does not accept puts the current zoom back in the box.
    const std::optional<PreviewZoom> typed = PreviewZoom::FromTyped(ZoomBoxValue());
    if (!typed) {
        zoomList_->setEditText(QString::number(zoom_.Percent()));
        return;
    }
    ApplyZoom(typed);
}

void PreviewWindow::OnZoomButton(ZoomButton button)
{
    const double value = ZoomBoxValue();
    // The step starts from the value in the box, which may be typed but not yet applied, rather
    // than from zoom_.
    ApplyZoom(button == ZoomButton::In ? PreviewZoom::StepIn(value) : PreviewZoom::StepOut(value));
}

// A new zoom redraws the page; none, or the one shown, changes nothing.
void PreviewWindow::ApplyZoom(std::optional<PreviewZoom> zoom)
{
    if (!zoom || *zoom == zoom_)
        return;
    zoom_ = *zoom;
    RequestShow();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the page field, the zoom box and the zoom box's edit are handled. Events seen on the
    // box itself are treated as its edit's.
    QLineEdit* zoomEdit = zoomList_ ? zoomList_->lineEdit() : nullptr;
    if (watched != pageField_ && watched != zoomEdit && (watched != zoomList_ || !zoomList_))
        return QWidget::eventFilter(watched, event);
    QLineEdit* edit = watched == pageField_ ? pageField_ : zoomEdit;

    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A focus lost to a popup, such as the zoom list opening, or during closing, leaves the
        // text as it is.
        if (reason == Qt::PopupFocusReason || unloading_)
            break;
        // Leaving the page field drops an unconfirmed number; leaving the zoom box applies the
        // typed zoom.
        if (watched == pageField_)
            pageField_->setText(QString::number(page_));
        else
            ApplyZoomText();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter applies the text and is consumed, so it goes no further.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == pageField_)
                ApplyPageText();
            else
                ApplyZoomText();
            return true;
        }
        // Paste is dropped, so text other than digits cannot arrive from the clipboard.
        if (key->matches(QKeySequence::Paste))
            return true;
        if (DiscardedKey(key))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::wheelEvent(QWheelEvent* event)
{
    // The wheel over the pages scrolls them as the bars do: vertically, or
    // sideways for a sideways wheel or with Shift held.
    const QPoint delta = event->angleDelta();
    // Only a purely horizontal turn counts as sideways. A diagonal one scrolls vertically unless
    // Shift is held.
    const bool sideways = delta.x() != 0 && delta.y() == 0;
    QScrollBar* bar = sideways || (event->modifiers() & Qt::ShiftModifier) ? scrollH_ : scrollV_;
    // A disabled bar means nothing overflows, so the event is ignored and passes to the parent.
    if (!bar->isEnabled()) {
        event->ignore();
        return;
    }
    // The bar scrolls as if the wheel were over it, and its valueChanged moves the pages.
    QCoreApplication::sendEvent(bar, event);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The close started by CloseWithoutAsking is accepted.
    if (unloading_) {
        event->accept();
        return;
    }
    // Closing the window is the source's to do, as "&Salir" asks it; it is
    // asked once this close has unwound.
    event->ignore();
    // The window is the timer's context, so the request is dropped if the window is deleted before
    // it runs.
    QTimer::singleShot(0, this, [this] {
        if (source_)
            source_->ClosePreview();
        else
            CloseWithoutAsking();
    });
}
