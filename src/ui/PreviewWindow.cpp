#include "ui/PreviewWindow.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "ui/PrepareWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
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
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

const QString kCaption = QStringLiteral("Tarkenby Software - ");

// Sizes of the window, in twips.
constexpr double kStripHeight = 420;
constexpr double kPageMargin = 300; // around and between the pages
constexpr double kGap = 60;

// A page picture on the page background: it shows the picture it was
// last given and keeps it between repaints.
class PagePictureView final : public QWidget {
public:
    PagePictureView(const QImage* picture, QWidget* parent) : QWidget(parent), picture_(picture)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (picture_->isNull())
            painter.fillRect(rect(), Qt::white);
        else
            painter.drawImage(QPoint(0, 0), *picture_);
    }

private:
    const QImage* picture_;
};

enum class ButtonPicture { First, Previous, Next, Last, ZoomOut, ZoomIn };

// The pictures of the strip's buttons, drawn rather than shipped.
QIcon ButtonIcon(ButtonPicture kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x30, 0x60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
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
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case ButtonPicture::ZoomOut:
    case ButtonPicture::ZoomIn:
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
    return !(text.size() == 1 && IsAsciiDigit(text.at(0)));
}

} // namespace

FrmPreview::FrmPreview(AppContext& context, QMdiArea* mdiArea, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(kCaption);
    BuildWindow();
    if (!mdiArea)
        setAttribute(Qt::WA_DeleteOnClose);
    if (mdiArea) {
        subWindow_ = mdiArea->addSubWindow(this);
        subWindow_->setObjectName(QStringLiteral("FrmPreviewFrame"));
        subWindow_->hide();
    }
}

FrmPreview::~FrmPreview() = default;

void FrmPreview::BuildWindow()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MnuListadoBar"));
    menuBar_->setNativeMenuBar(false);
    QMenu* listado = menuBar_->addMenu(QStringLiteral("&Listado"));
    listado->setObjectName(QStringLiteral("MnuListado"));
    QAction* print = listado->addAction(QStringLiteral("&Imprimir"));
    print->setObjectName(QStringLiteral("MnuListado83"));
    QAction* pdf = listado->addAction(QStringLiteral("Exportar a &PDF…"));
    pdf->setObjectName(QStringLiteral("MnuListadoPdf"));
    QAction* employeePdfs = listado->addAction(QStringLiteral("Exportar un PDF por &empleado…"));
    employeePdfs->setObjectName(QStringLiteral("MnuListadoPdfEmpleado"));
    listado->addSeparator()->setObjectName(QStringLiteral("MnuListado90"));
    QAction* quit = listado->addAction(QStringLiteral("&Salir"));
    quit->setObjectName(QStringLiteral("MnuListado91"));
    connect(print, &QAction::triggered, this, [this] {
        if (source_)
            source_->PrvPrint();
    });
    connect(pdf, &QAction::triggered, this, [this] {
        if (source_)
            source_->PrvExportPdf();
    });
    connect(employeePdfs, &QAction::triggered, this, [this] {
        if (source_)
            source_->PrvExportEmployeePdfs();
    });
    connect(quit, &QAction::triggered, this, [this] {
        if (source_)
            source_->PrvClose();
        else
            Unload();
    });

    status_ = new QFrame(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setFrameShape(QFrame::NoFrame);
    status_->setAutoFillBackground(true);
    QPalette strip = status_->palette();
    strip.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
    status_->setPalette(strip);
    auto* row = new QHBoxLayout(status_);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(3);

    auto* label1 = new QLabel(QStringLiteral("Página"), status_);
    label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label1);

    const char* pageTips[] = {"Primera Página", "Página Anterior", "Proxima Página", "Ultima Página"};
    const ButtonPicture pagePictures[] = {ButtonPicture::First, ButtonPicture::Previous, ButtonPicture::Next,
                                          ButtonPicture::Last};
    for (int i = 0; i < 4; ++i) {
        cmdPage_[i] = new QToolButton(status_);
        cmdPage_[i]->setObjectName(QStringLiteral("CmdPage%1").arg(i));
        cmdPage_[i]->setToolTip(QString::fromUtf8(pageTips[i]));
        cmdPage_[i]->setAccessibleName(QString::fromUtf8(pageTips[i]));
        cmdPage_[i]->setIcon(ButtonIcon(pagePictures[i]));
        cmdPage_[i]->setAutoRaise(true);
        cmdPage_[i]->setFocusPolicy(Qt::TabFocus);
        connect(cmdPage_[i], &QToolButton::clicked, this, [this, i] { OnPageButton(i); });
    }
    txtPage_ = new QLineEdit(status_);
    txtPage_->setObjectName(QStringLiteral("TxtPage"));
    txtPage_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPage_->setToolTip(QStringLiteral("Ingrese el Número de Página"));
    txtPage_->setAccessibleName(QStringLiteral("Página"));
    txtPage_->setFixedWidth(txtPage_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    txtPage_->setContextMenuPolicy(Qt::NoContextMenu);
    txtPage_->setAcceptDrops(false);
    txtPage_->installEventFilter(this);
    lblPages_ = new QLabel(status_);
    lblPages_->setObjectName(QStringLiteral("LblPages"));
    lblPages_->setAccessibleName(QStringLiteral("Número de páginas"));
    lblPages_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblPages_->setAlignment(Qt::AlignCenter);
    lblPages_->setMinimumWidth(lblPages_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
    row->addWidget(cmdPage_[0]);
    row->addWidget(cmdPage_[1]);
    row->addWidget(txtPage_);
    row->addWidget(lblPages_);
    row->addWidget(cmdPage_[2]);
    row->addWidget(cmdPage_[3]);
    row->addSpacing(12);

    auto* label2 = new QLabel(QStringLiteral("Zoom"), status_);
    label2->setObjectName(QStringLiteral("Label2"));
    row->addWidget(label2);
    const char* zoomTips[] = {"Zoom Alejar", "Zoom Acercar"};
    for (int i = 0; i < 2; ++i) {
        cmdZoom_[i] = new QToolButton(status_);
        cmdZoom_[i]->setObjectName(QStringLiteral("CmdZoom%1").arg(i));
        cmdZoom_[i]->setToolTip(QString::fromUtf8(zoomTips[i]));
        cmdZoom_[i]->setAccessibleName(QString::fromUtf8(zoomTips[i]));
        cmdZoom_[i]->setIcon(ButtonIcon(i == 0 ? ButtonPicture::ZoomOut : ButtonPicture::ZoomIn));
        cmdZoom_[i]->setAutoRaise(true);
        cmdZoom_[i]->setFocusPolicy(Qt::TabFocus);
        connect(cmdZoom_[i], &QToolButton::clicked, this, [this, i] { OnZoomButton(i); });
    }
    comZoom_ = new QComboBox(status_);
    comZoom_->setObjectName(QStringLiteral("ComZoom"));
    comZoom_->setEditable(true);
    comZoom_->setInsertPolicy(QComboBox::NoInsert);
    comZoom_->setToolTip(QStringLiteral("Ingrese el Valor de Zoom"));
    comZoom_->setAccessibleName(QStringLiteral("Zoom"));
    comZoom_->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comZoom_->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    comZoom_->lineEdit()->setAcceptDrops(false);
    comZoom_->setCompleter(nullptr);
    comZoom_->setMinimumContentsLength(4);
    comZoom_->lineEdit()->setAccessibleName(QStringLiteral("Zoom"));
    // The list holds the keyboard focus for its edit field and hands the
    // keys on to it directly: the list is where they are seen.
    comZoom_->installEventFilter(this);
    comZoom_->lineEdit()->installEventFilter(this);
    connect(comZoom_, &QComboBox::activated, this, [this](int index) {
        comZoom_->setEditText(comZoom_->itemText(index));
        ApplyZoomText();
    });
    row->addWidget(cmdZoom_[0]);
    row->addWidget(comZoom_);
    row->addWidget(cmdZoom_[1]);
    row->addSpacing(12);

    lblCaption_ = new QLabel(status_);
    lblCaption_->setObjectName(QStringLiteral("LblCaption"));
    lblCaption_->setAccessibleName(QStringLiteral("Página mostrada"));
    lblCaption_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCaption_->setMinimumWidth(2);
    lblCaption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lblCaption_, 1);

    fondo_ = new QWidget(this);
    fondo_->setObjectName(QStringLiteral("Fondo"));
    fondo_->setAutoFillBackground(true);
    QPalette background = fondo_->palette();
    background.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Dark));
    fondo_->setPalette(background);
    for (int i = 0; i < 3; ++i) {
        pagina_[i] = new PagePictureView(&pictures_[i], fondo_);
        pagina_[i]->setObjectName(QStringLiteral("Pagina%1").arg(i));
        pagina_[i]->hide();
    }
    auxPagina_ = new PagePictureView(&auxiliaryPage_, this);
    auxPagina_->setObjectName(QStringLiteral("AuxPagina"));
    auxPagina_->hide();

    scrollH_ = new QScrollBar(Qt::Horizontal, this);
    scrollH_->setObjectName(QStringLiteral("ScrollH"));
    scrollV_ = new QScrollBar(Qt::Vertical, this);
    scrollV_->setObjectName(QStringLiteral("ScrollV"));
    for (QScrollBar* bar : {scrollH_, scrollV_}) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    connect(scrollH_, &QScrollBar::valueChanged, this, &FrmPreview::OnScrollH);
    connect(scrollV_, &QScrollBar::valueChanged, this, &FrmPreview::OnScrollV);

    setFocusProxy(txtPage_);
    resize(900, 700);
}

QSizeF FrmPreview::ScreenTwipsPerPixel() const
{
    const QScreen* screen = ScreenOf(this);
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    return QSizeF(1440.0 / (dpiX > 0 ? dpiX : 96.0), 1440.0 / (dpiY > 0 ? dpiY : 96.0));
}

int FrmPreview::PixelsX(double twips) const
{
    return static_cast<int>(std::lround(twips / ScreenTwipsPerPixel().width()));
}

int FrmPreview::PixelsY(double twips) const
{
    return static_cast<int>(std::lround(twips / ScreenTwipsPerPixel().height()));
}

double FrmPreview::TwipsX(int pixels) const
{
    return pixels * ScreenTwipsPerPixel().width();
}

double FrmPreview::TwipsY(int pixels) const
{
    return pixels * ScreenTwipsPerPixel().height();
}

QImage& FrmPreview::PagePicture(int index)
{
    return pictures_[std::clamp(index, 0, 2)];
}

void FrmPreview::HidePagePicture(int index)
{
    pagina_[std::clamp(index, 0, 2)]->hide();
}

void FrmPreview::ShowPagePicture(int index)
{
    QWidget* page = pagina_[std::clamp(index, 0, 2)];
    const QImage& picture = pictures_[std::clamp(index, 0, 2)];
    page->resize(picture.size());
    page->show();
    page->update();
    fondo_->update();
    FrmResize();
}

void FrmPreview::PlacePagePictures()
{
    for (int i = 0; i < 3; ++i) {
        if (!pictures_[i].isNull())
            pagina_[i]->resize(pictures_[i].size());
    }
    OnScrollH(scrollH_->value());
    OnScrollV(scrollV_->value());
}

void FrmPreview::OnScrollH(int position)
{
    const int left = PixelsX(kPageMargin - position * 10.0);
    for (QWidget* page : pagina_)
        page->move(left, page->y());
}

void FrmPreview::OnScrollV(int position)
{
    const int top0 = PixelsY(kPageMargin - position * 10.0);
    pagina_[0]->move(pagina_[0]->x(), top0);
    const int top1 = top0 + pagina_[0]->height() + PixelsY(kPageMargin);
    pagina_[1]->move(pagina_[1]->x(), top1);
    pagina_[2]->move(pagina_[2]->x(), top1 + pagina_[1]->height() + PixelsY(kPageMargin));
}

void FrmPreview::FrmResize()
{
    if (isMinimized() || !isVisible())
        return;
    status_->hide();
    fondo_->hide();
    scrollH_->hide();
    scrollV_->hide();

    // The client area lies below the menu.
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    const int innerWidth = width();
    const int innerHeight = height() - menuHeight;
    const int stripHeight = std::max(PixelsY(kStripHeight), status_->sizeHint().height());

    status_->setGeometry(0, menuHeight, innerWidth, stripHeight);

    const int vbarWidth = scrollV_->sizeHint().width();
    const int hbarHeight = scrollH_->sizeHint().height();
    const int fondoLeft = PixelsX(kGap);
    const int fondoWidth = std::max(0, innerWidth - vbarWidth - PixelsX(180));
    const int fondoTop = menuHeight + stripHeight + PixelsY(kGap);
    const int fondoHeight = std::max(0, innerHeight - hbarHeight - stripHeight - PixelsY(240));
    fondo_->setGeometry(fondoLeft, fondoTop, fondoWidth, fondoHeight);
    scrollH_->setGeometry(fondoLeft, fondoTop + fondoHeight + PixelsY(kGap), fondoWidth, hbarHeight);
    scrollV_->setGeometry(fondoLeft + fondoWidth + PixelsX(kGap), fondoTop, vbarWidth, fondoHeight);

    const double pageWidth = TwipsX(pagina_[0]->width());
    const double pageHeight = TwipsY(pagina_[0]->height());
    // A bar that is not needed goes back to its start, or the pages would
    // stay scrolled out of sight with no bar to bring them back.
    const double overflowH = kPageMargin + pageWidth + kPageMargin - TwipsX(fondoWidth);
    if (overflowH > 0) {
        scrollH_->setEnabled(true);
        scrollH_->setRange(0, RoundHalfEven(overflowH / 10.0));
        scrollH_->setSingleStep(std::max(1, RoundHalfEven(pageWidth / 100.0)));
        scrollH_->setPageStep(std::max(1, RoundHalfEven(pageWidth / 20.0)));
    } else {
        scrollH_->setRange(0, 0);
        scrollH_->setEnabled(false);
    }

    const double overflowV = kPageMargin + (pageHeight + kPageMargin) * (prvMultiPage_ + 1) - TwipsY(fondoHeight);
    if (overflowV > 0) {
        scrollV_->setEnabled(true);
        scrollV_->setRange(0, RoundHalfEven(overflowV / 10.0));
        scrollV_->setSingleStep(std::max(1, RoundHalfEven(pageHeight / 100.0)));
        scrollV_->setPageStep(std::max(1, RoundHalfEven(pageHeight / 20.0)));
    } else {
        scrollV_->setRange(0, 0);
        scrollV_->setEnabled(false);
    }
    PlacePagePictures();

    status_->show();
    fondo_->show();
    scrollH_->show();
    scrollV_->show();
}

void FrmPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrmResize();
}

void FrmPreview::SetPrvLastPage(int pages)
{
    prvLastPage_ = pages;
    lblPages_->setText(QString::number(pages));
}

void FrmPreview::SetPrvPageRange(qint16 from, qint16 to)
{
    prvPageFrom_ = from;
    prvPageTo_ = to;
}

void FrmPreview::ClearZoomList()
{
    comZoom_->clear();
}

void FrmPreview::InsertZoomAtTop(int zoom)
{
    comZoom_->insertItem(0, QString::number(zoom));
}

void FrmPreview::AppendToCaption(const QString& text)
{
    setWindowTitle(windowTitle() + text);
}

void FrmPreview::HideWindow()
{
    if (subWindow_)
        subWindow_->hide();
    else
        hide();
}

void FrmPreview::ShowWindow()
{
    if (subWindow_) {
        subWindow_->showMaximized();
        if (QMdiArea* area = subWindow_->mdiArea())
            area->setActiveSubWindow(subWindow_);
    } else {
        showMaximized();
    }
    show();
    FrmResize();
    txtPage_->setFocus(Qt::OtherFocusReason);
}

void FrmPreview::RepaintWindow()
{
    repaint();
}

void FrmPreview::Unload()
{
    if (unloading_)
        return;
    unloading_ = true;
    source_ = nullptr;
    if (subWindow_) {
        subWindow_->setAttribute(Qt::WA_DeleteOnClose);
        subWindow_->close();
    } else {
        close();
    }
}

int FrmPreview::Posiciona(const QString& caption)
{
    try {
        txtPage_->setText(QString::number(prvPage_));
        lblCaption_->setText(caption);
        comZoom_->setEditText(QString::number(prvZoom_));
        return 0;
    } catch (const AppError& error) {
        context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Posiciona Vista Preliminar"),
                                QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
        return error.number == 0 ? -1 : error.number;
    }
}

void FrmPreview::RequestShow()
{
    if (source_)
        source_->PrvShow();
}

void FrmPreview::OnPageButton(int index)
{
    int page = prvPage_;
    switch (index) {
    case 0:
        if (prvPage_ >= 2)
            page = 1;
        break;
    case 1:
        if (prvPage_ >= 2)
            page = prvPage_ - 1;
        break;
    case 2:
        if (prvPage_ < prvLastPage_)
            page = prvPage_ + 1;
        break;
    case 3:
        if (prvPage_ < prvLastPage_)
            page = prvLastPage_;
        break;
    default:
        return;
    }
    if (page == prvPage_)
        return;
    prvPage_ = page;
    RequestShow();
}

void FrmPreview::ApplyPageText()
{
    bool ok = false;
    const double typed = txtPage_->text().trimmed().toDouble(&ok);
    if (!ok || typed < 1 || typed > prvLastPage_) {
        txtPage_->setText(QString::number(prvPage_));
        return;
    }
    const int page = RoundHalfEven(typed);
    if (page == prvPage_)
        return;
    prvPage_ = page;
    RequestShow();
}

double FrmPreview::ZoomBoxValue() const
{
    bool ok = false;
    const double value = comZoom_->currentText().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

void FrmPreview::ApplyZoomText()
{
    const double value = ZoomBoxValue();
    if (value < 20 || value > 400) {
        comZoom_->setEditText(QString::number(prvZoom_));
        return;
    }
    const int zoom = RoundHalfEven(value);
    if (zoom == prvZoom_)
        return;
    prvZoom_ = static_cast<qint16>(zoom);
    RequestShow();
}

void FrmPreview::OnZoomButton(int index)
{
    const double value = ZoomBoxValue();
    int zoom = 0;
    if (index == 1) {
        if (value >= 400)
            return;
        zoom = 400;
        for (int i = comZoom_->count() - 1; i >= 0; --i) {
            const double entry = comZoom_->itemText(i).toDouble();
            if (entry > value) {
                zoom = static_cast<int>(entry);
                break;
            }
        }
    } else {
        if (value <= 20)
            return;
        zoom = 20;
        for (int i = 0; i < comZoom_->count(); ++i) {
            const double entry = comZoom_->itemText(i).toDouble();
            if (entry < value) {
                zoom = static_cast<int>(entry);
                break;
            }
        }
    }
    if (zoom == prvZoom_)
        return;
    prvZoom_ = static_cast<qint16>(zoom);
    RequestShow();
}

bool FrmPreview::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* zoomEdit = comZoom_ ? comZoom_->lineEdit() : nullptr;
    if (watched != txtPage_ && watched != zoomEdit && (watched != comZoom_ || !comZoom_))
        return QWidget::eventFilter(watched, event);
    QLineEdit* edit = watched == txtPage_ ? txtPage_ : zoomEdit;

    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || unloading_)
            break;
        if (watched == txtPage_)
            txtPage_->setText(QString::number(prvPage_));
        else
            ApplyZoomText();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtPage_)
                ApplyPageText();
            else
                ApplyZoomText();
            return true;
        }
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

void FrmPreview::wheelEvent(QWheelEvent* event)
{
    // The wheel over the pages scrolls them as the bars do: vertically, or
    // sideways for a sideways wheel or with Shift held.
    const QPoint delta = event->angleDelta();
    const bool sideways = delta.x() != 0 && delta.y() == 0;
    QScrollBar* bar = sideways || (event->modifiers() & Qt::ShiftModifier) ? scrollH_ : scrollV_;
    if (!bar->isEnabled()) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(bar, event);
}

void FrmPreview::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    // Closing the window is the source's to do, as "&Salir" asks it; it is
    // asked once this close has unwound.
    event->ignore();
    QTimer::singleShot(0, this, [this] {
        if (source_)
            source_->PrvClose();
        else
            Unload();
    });
}
