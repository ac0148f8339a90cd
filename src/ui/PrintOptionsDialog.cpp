#include "ui/PrintOptionsDialog.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "ui/EditControls.h"
#include "printing/PrinterCapabilities.h"
#include "printing/PrinterAccess.h"
#include "ui/Captions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const kModeCaptions[] = {
    "Primero los Anversos y luego los Reversos",
    "Solo Anversos del Formulario",
    "Solo Reversos del Formulario",
    "Ambos (Para Doble Faz)",
};

qint16 ToInt16(double value)
{
    return static_cast<qint16>(std::clamp<double>(RoundHalfEven(value), std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max()));
}

qint16 ErrorResult(qint32 number)
{
    if (number == 0)
        return -1;
    return static_cast<qint16>(std::clamp<qint32>(number, std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max()));
}

} // namespace

FrmPrint::FrmPrint(AppContext& context, PrinterAccess& printers, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      context_(context), printers_(printers)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setModal(true);
    BuildWindow();
}

FrmPrint::~FrmPrint() = default;

void FrmPrint::BuildWindow()
{
    auto* frameImpresora = new QGroupBox(QStringLiteral("Impresora"), this);
    frameImpresora->setObjectName(QStringLiteral("FraImpresora"));
    auto* printerGrid = new QGridLayout(frameImpresora);

    comDevice_ = new QComboBox(frameImpresora);
    comDevice_->setObjectName(QStringLiteral("ComDevice"));
    comDevice_->setMinimumWidth(280);
    lblBandeja_ = new QLabel(frameImpresora);
    lblBandeja_->setObjectName(QStringLiteral("LblBandeja"));
    lblBandeja_->setAccessibleName(QStringLiteral("Bandeja"));
    lblPapel_ = new QLabel(frameImpresora);
    lblPapel_->setObjectName(QStringLiteral("LblPapel"));
    lblPapel_->setAccessibleName(QStringLiteral("Papel"));
    chkOrient_ = new QCheckBox(QStringLiteral("Vertical"), frameImpresora);
    chkOrient_->setObjectName(QStringLiteral("ChkOrient"));
    txtZoom_ = new QLineEdit(frameImpresora);
    txtZoom_->setObjectName(QStringLiteral("TxtZoom"));
    txtZoom_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtZoom_->setMaximumWidth(90);

    printerGrid->addWidget(NamingCaption(QStringLiteral("&Nombre:"), comDevice_, frameImpresora), 0, 0);
    printerGrid->addWidget(comDevice_, 0, 1, 1, 3);
    auto* trayCaption = new QLabel(QStringLiteral("Bandeja:"), frameImpresora);
    printerGrid->addWidget(trayCaption, 1, 0);
    printerGrid->addWidget(lblBandeja_, 1, 1, 1, 3);
    auto* paperCaption = new QLabel(QStringLiteral("Papel:"), frameImpresora);
    printerGrid->addWidget(paperCaption, 2, 0);
    printerGrid->addWidget(lblPapel_, 2, 1, 1, 3);
    lblOrient_ = NamingCaption(QStringLiteral("Orientación:"), chkOrient_, frameImpresora);
    printerGrid->addWidget(lblOrient_, 3, 0);
    printerGrid->addWidget(chkOrient_, 3, 1);
    lblZoom_ = NamingCaption(QStringLiteral("Escala %"), txtZoom_, frameImpresora);
    printerGrid->addWidget(lblZoom_, 3, 2, Qt::AlignRight);
    printerGrid->addWidget(txtZoom_, 3, 3);
    printerGrid->setColumnStretch(1, 1);

    auto* frameRango = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    frameRango->setObjectName(QStringLiteral("FraRango"));
    auto* rangeLayout = new QVBoxLayout(frameRango);

    auto* pages = new QHBoxLayout();
    txtPageFrom_ = new IntegerEdit(frameRango);
    txtPageFrom_->setObjectName(QStringLiteral("TxtPageFrom"));
    txtPageTo_ = new IntegerEdit(frameRango);
    txtPageTo_->setObjectName(QStringLiteral("TxtPageTo"));
    for (IntegerEdit* field : {txtPageFrom_, txtPageTo_}) {
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setMaxLength(5);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        field->installEventFilter(this);
    }
    lblPageFrom_ = NamingCaption(QStringLiteral("Páginas   desde"), txtPageFrom_, frameRango);
    txtPageFrom_->setAccessibleName(QStringLiteral("Páginas desde"));
    lblPageTo_ = NamingCaption(QStringLiteral("hasta"), txtPageTo_, frameRango);
    pages->addWidget(lblPageFrom_);
    pages->addWidget(txtPageFrom_);
    pages->addSpacing(12);
    pages->addWidget(lblPageTo_);
    pages->addWidget(txtPageTo_);
    pages->addStretch(1);
    rangeLayout->addLayout(pages);

    auto* copies = new QHBoxLayout();
    spinCopias_ = new QSpinBox(frameRango);
    spinCopias_->setObjectName(QStringLiteral("SpinCopias"));
    spinCopias_->setRange(1, 999);
    spinCopias_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    copies->addWidget(NamingCaption(QStringLiteral("Número de Copias"), spinCopias_, frameRango));
    copies->addWidget(spinCopias_);
    copies->addStretch(1);
    rangeLayout->addLayout(copies);

    chkIntercalar_ = new QCheckBox(QStringLiteral("&Intercalar Copias"), frameRango);
    chkIntercalar_->setObjectName(QStringLiteral("ChkIntercalar"));
    chkInvertir_ = new QCheckBox(QStringLiteral("&Invertir Orden de Impresión"), frameRango);
    chkInvertir_->setObjectName(QStringLiteral("ChkInvertir"));
    chkMejorar_ = new QCheckBox(QStringLiteral("&Mejorar Impresión No Postscript"), frameRango);
    chkMejorar_->setObjectName(QStringLiteral("ChkMejorar"));
    rangeLayout->addWidget(chkIntercalar_);
    rangeLayout->addWidget(chkInvertir_);
    rangeLayout->addWidget(chkMejorar_);

    optMode_ = new QGroupBox(QStringLiteral("Caras del Formulario"), frameRango);
    optMode_->setObjectName(QStringLiteral("OptMode"));
    optMode_->setAccessibleName(QStringLiteral("Caras del Formulario"));
    auto* modeLayout = new QVBoxLayout(optMode_);
    modeGroup_ = new QButtonGroup(this);
    for (int value = 0; value < 4; ++value) {
        auto* option = new QRadioButton(QString::fromUtf8(kModeCaptions[value]), optMode_);
        option->setObjectName(QStringLiteral("OptMode%1").arg(value));
        modeGroup_->addButton(option, value);
        modeLayout->addWidget(option);
        optModeItems_[value] = option;
    }
    rangeLayout->addWidget(optMode_);

    auto* accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    accept->setObjectName(QStringLiteral("CmdAceptar"));
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("CmdCancelar"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameImpresora);
    layout->addWidget(frameRango);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(comDevice_, &QComboBox::currentIndexChanged, this, [this] { DeviceChange(); });
    connect(chkOrient_, &QCheckBox::stateChanged, this, &FrmPrint::OrientationChanged);
    connect(chkIntercalar_, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::PartiallyChecked)
            chkIntercalar_->setCheckState(Qt::Unchecked);
    });
    connect(accept, &QPushButton::clicked, this, &FrmPrint::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmPrint::SetVisibilityByMode(qint16 mode)
{
    const bool anyOther = mode != 0 && mode != 1;
    const bool pages = mode == 0 || anyOther;
    lblPageFrom_->setVisible(pages);
    txtPageFrom_->setVisible(pages);
    lblPageTo_->setVisible(pages);
    txtPageTo_->setVisible(pages);
    lblZoom_->setVisible(anyOther);
    txtZoom_->setVisible(anyOther);
    lblOrient_->setVisible(anyOther);
    chkOrient_->setVisible(anyOther);
    chkInvertir_->setVisible(pages);
}

qint16 FrmPrint::Display(qint16 mode)
{
    try {
        SetVisibilityByMode(mode);

        PrintDialogProperties& p = properties_;
        p.Ok = false;
        if (p.MinPage <= 0)
            p.MinPage = 1;
        if (p.MaxPage < p.MinPage)
            p.MaxPage = p.MinPage;

        setWindowTitle(p.DialogTitle.isEmpty() ? QStringLiteral("Imrimir") : p.DialogTitle);

        FillPrinters();

        const bool pages = p.PageTo != 0;
        txtPageFrom_->setEnabled(pages);
        txtPageTo_->setEnabled(pages);
        if (pages) {
            txtPageFrom_->SetValue(p.PageFrom);
            txtPageTo_->SetValue(p.PageTo);
        } else {
            txtPageFrom_->clear();
            txtPageTo_->clear();
        }
        for (IntegerEdit* field : {txtPageFrom_, txtPageTo_}) {
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, pages ? QGuiApplication::palette().color(QPalette::Base)
                                                   : QGuiApplication::palette().color(QPalette::Button));
            field->setPalette(palette);
        }

        const bool copies = p.Copies != -1;
        spinCopias_->setEnabled(copies);
        chkIntercalar_->setEnabled(copies);
        chkIntercalar_->setChecked(p.Collate);
        spinCopias_->setValue(1);

        chkMejorar_->setChecked(p.Indirect);
        chkInvertir_->setChecked(p.Reverse);
        txtZoom_->setText(QString::number(p.Zoom, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                              .replace(QLatin1Char('.'), context_.regional.decimalSeparator));
        chkOrient_->setChecked(p.Orientation);
        OrientationChanged(chkOrient_->checkState());
        if (QAbstractButton* option = modeGroup_->button(p.PrintMode))
            option->setChecked(true);
        else {
            modeGroup_->setExclusive(false);
            for (QRadioButton* item : optModeItems_)
                item->setChecked(false);
            modeGroup_->setExclusive(true);
        }

        adjustSize();
        if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
        comDevice_->setFocus(Qt::OtherFocusReason);
        exec();
        return 0;
    } catch (const AppError& error) {
        context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                QStringLiteral("Error al mostrar cuadro de dialogo de impresión.\n%1 : %2")
                                    .arg(error.number)
                                    .arg(error.description));
        return ErrorResult(error.number);
    }
}

void FrmPrint::FillPrinters()
{
    QStringList names = printers_.InstalledPrinters();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    {
        const QSignalBlocker blocker(comDevice_);
        comDevice_->clear();
        comDevice_->addItems(names);
        const int exact = static_cast<int>(names.indexOf(properties_.DeviceName));
        comDevice_->setCurrentIndex(exact >= 0 ? exact : (names.isEmpty() ? -1 : 0));
    }
    lblBandeja_->clear();
    lblPapel_->clear();
    // Selecting the entry runs the device change, whether or not it moved.
    if (comDevice_->currentIndex() >= 0)
        DeviceChange();
}

void FrmPrint::ReportPrinterReadFailure(qint32 number, const QString& description)
{
    context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                            QStringLiteral("Error al leer datos de la impresora para el cuadro desplegable.\n%1 : %2")
                                .arg(number)
                                .arg(description));
}

void FrmPrint::DeviceChange()
{
    const QString name = comDevice_->currentText();
    if (!printers_.MakeCurrent(name)) {
        ReportPrinterReadFailure(ErrorNumber::ItemNotFound, QStringLiteral("La impresora \"%1\" no está instalada.")
                                                                .arg(name));
        return;
    }
    // Each step that fails leaves its label as it was and the next one runs.
    try {
        lblBandeja_->setText(PaperBinName(printers_.CurrentTrayCode()));
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
    try {
        const int code = printers_.CurrentPaperSizeCode();
        const QSizeF sheet = code == kUserDefinedPaperSize ? printers_.CurrentPageSizeTwips() : QSizeF();
        lblPapel_->setText(PaperLabelText(code, sheet.width(), sheet.height(), context_.measurementUnits[0],
                                          context_.regional.decimalSeparator));
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
    try {
        chkOrient_->setChecked(printers_.CurrentOrientation() == 2);
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
}

void FrmPrint::OrientationChanged(int state)
{
    if (state == Qt::PartiallyChecked) {
        chkOrient_->setCheckState(Qt::Unchecked);
        return;
    }
    chkOrient_->setText(state == Qt::Checked ? QStringLiteral("Apaisada") : QStringLiteral("Vertical"));
}

bool FrmPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtPageFrom_)
            LeavePageFrom();
        else if (watched == txtPageTo_)
            LeavePageTo();
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPrint::LeavePageFrom()
{
    if (!txtPageFrom_->isEnabled())
        return;
    int from = txtPageFrom_->Value();
    if (from < properties_.MinPage)
        from = properties_.MinPage;
    if (from > properties_.MaxPage)
        from = properties_.MaxPage;
    txtPageFrom_->SetValue(from);
}

void FrmPrint::LeavePageTo()
{
    if (!txtPageTo_->isEnabled())
        return;
    int to = txtPageTo_->Value();
    if (to > properties_.MaxPage)
        to = properties_.MaxPage;
    if (to < txtPageFrom_->Value())
        to = txtPageFrom_->Value();
    txtPageTo_->SetValue(to);
}

double FrmPrint::ZoomFieldValue() const
{
    QString text = txtZoom_->text().trimmed();
    text.replace(context_.regional.decimalSeparator, QStringLiteral("."));
    return std::round(LeadingNumber(text) * 10000.0) / 10000.0;
}

void FrmPrint::Accept()
{
    PrintDialogProperties& p = properties_;
    p.DeviceName = comDevice_->currentText();
    p.Orientation = chkOrient_->isChecked();
    p.PageFrom = ToInt16(ClampToRange(txtPageFrom_->Value(), p.MinPage, p.MaxPage));
    p.PageTo = ToInt16(ClampToRange(txtPageTo_->Value(), p.PageFrom, p.MaxPage));
    p.Copies = static_cast<qint16>(spinCopias_->value());
    p.Collate = chkIntercalar_->isChecked();
    p.Indirect = chkMejorar_->checkState() != Qt::Unchecked;
    p.Reverse = chkInvertir_->checkState() != Qt::Unchecked;
    p.Zoom = ZoomFieldValue();
    p.Ok = true;
    p.PrintMode = static_cast<qint16>(std::max(0, modeGroup_->checkedId()));
    accept();
}

PrintDialogResult FrmPrintChooser::ChoosePrinter(const PrintDialogRequest& request)
{
    PrintDialogProperties& p = dialog_.Properties();
    p.DialogTitle = request.dialogTitle;
    p.DeviceName = request.deviceName;
    p.Orientation = request.orientation;
    p.Zoom = request.zoom;
    p.PrintMode = static_cast<qint16>(request.printMode);
    p.MinPage = static_cast<qint16>(request.minPage);
    p.MaxPage = static_cast<qint16>(request.maxPage);
    p.PageFrom = static_cast<qint16>(request.pageFrom);
    p.PageTo = static_cast<qint16>(request.pageTo);
    p.Copies = static_cast<qint16>(request.copies);
    PrintDialogResult result;
    result.error = dialog_.Display(1);
    result.ok = result.error == 0 && p.Ok;
    result.deviceName = p.DeviceName;
    result.orientation = p.Orientation;
    return result;
}

QString FrmPrintChooser::CurrentPrinterName() const
{
    return printers_.CurrentPrinterName();
}

bool FrmPrintChooser::CurrentPrinterIsLandscape() const
{
    if (printers_.CurrentPrinterName().isEmpty())
        return false;
    try {
        return printers_.CurrentOrientation() == 2;
    } catch (const AppError&) {
        return false;
    }
}
