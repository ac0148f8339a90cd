/*
 * A modal dialog that edits one PrintOptions record held in properties_. Display copies that
 * record into the controls, shows only the controls the chosen PrintDialogLayout needs and blocks
 * in exec(); Accept copies the controls back, sets ok and closes, while cancelling leaves ok
 * false. The printer list is filled from PrinterAccess, and each printer change makes that printer
 * current and reads its tray, paper and orientation into the labels. The page fields clamp
 * themselves when they lose focus. PrintOptionsPrinterChooser loads a request into the same
 * record, runs the printer-only layout and returns the printer and orientation that were chosen.
 */
#include "ui/PrintOptionsDialog.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "engine/parameters/CompanySession.h"
#include "printing/PrinterAccess.h"
#include "printing/PrinterCapabilities.h"
#include "ui/Captions.h"
#include "ui/EditControls.h"
#include "ui/FocusNavigation.h"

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

// Indexed by the radio button id, which BuildPrintModeBox gives from 0 to 3 and which
// ShowPrintMode and Accept cast to and from PrintMode.
const char* const kModeCaptions[] = {
    "Primero los Anversos y luego los Reversos",
    "Solo Anversos del Formulario",
    "Solo Reversos del Formulario",
    "Ambos (Para Doble Faz)",
};

// Turns an error number into Display's result so that an error never reads as the success value 0.
qint16 ErrorResult(qint32 number)
{
    // A zero number would look like success, so it becomes -1.
    if (number == 0)
        return -1;
    // Numbers beyond qint16 saturate: 70000 gives 32767 and -5 stays -5.
    return static_cast<qint16>(
        std::clamp<qint32>(number, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

} // namespace

// The flags keep a title bar and close button only; being modal, exec() blocks the rest of the
// application.
PrintOptionsDialog::PrintOptionsDialog(const CompanySession& company, PrinterAccess& printers, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      company_(company), printers_(printers)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setModal(true);
    BuildWindow();
}

PrintOptionsDialog::~PrintOptionsDialog() = default;

void PrintOptionsDialog::BuildWindow()
{
    QGroupBox* printerBox = BuildPrinterBox();
    QGroupBox* rangeBox = BuildRangeBox();
    QHBoxLayout* buttons = BuildButtonRow();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(rangeBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(printerList_, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
    connect(orientationCheck_, &QCheckBox::stateChanged, this, &PrintOptionsDialog::OrientationChanged);
    // A partially checked state is turned back to unchecked, so collation is only ever on or off.
    connect(collateCheck_, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::PartiallyChecked)
            collateCheck_->setCheckState(Qt::Unchecked);
    });
}

// The printer's name, tray, paper, orientation and scale.
QGroupBox* PrintOptionsDialog::BuildPrinterBox()
{
    auto* printerBox = new QGroupBox(QStringLiteral("Impresora"), this);
    printerBox->setObjectName(QStringLiteral("FraImpresora"));
    auto* printerGrid = new QGridLayout(printerBox);

    printerList_ = new QComboBox(printerBox);
    printerList_->setObjectName(QStringLiteral("ComDevice"));
    printerList_->setMinimumWidth(280);
    trayLabel_ = new QLabel(printerBox);
    trayLabel_->setObjectName(QStringLiteral("LblBandeja"));
    trayLabel_->setAccessibleName(QStringLiteral("Bandeja"));
    paperLabel_ = new QLabel(printerBox);
    paperLabel_->setObjectName(QStringLiteral("LblPapel"));
    paperLabel_->setAccessibleName(QStringLiteral("Papel"));
    orientationCheck_ = new QCheckBox(QStringLiteral("Vertical"), printerBox);
    orientationCheck_->setObjectName(QStringLiteral("ChkOrient"));
    zoomField_ = new QLineEdit(printerBox);
    zoomField_->setObjectName(QStringLiteral("TxtZoom"));
    zoomField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomField_->setMaximumWidth(90);

    printerGrid->addWidget(Caption(QStringLiteral("&Nombre:"), printerList_, printerBox), 0, 0);
    printerGrid->addWidget(printerList_, 0, 1, 1, 3);
    auto* trayCaption = new QLabel(QStringLiteral("Bandeja:"), printerBox);
    printerGrid->addWidget(trayCaption, 1, 0);
    printerGrid->addWidget(trayLabel_, 1, 1, 1, 3);
    auto* paperCaption = new QLabel(QStringLiteral("Papel:"), printerBox);
    printerGrid->addWidget(paperCaption, 2, 0);
    printerGrid->addWidget(paperLabel_, 2, 1, 1, 3);
    orientationCaption_ = Caption(QStringLiteral("Orientación:"), orientationCheck_, printerBox);
    printerGrid->addWidget(orientationCaption_, 3, 0);
    printerGrid->addWidget(orientationCheck_, 3, 1);
    zoomCaption_ = Caption(QStringLiteral("Escala %"), zoomField_, printerBox);
    printerGrid->addWidget(zoomCaption_, 3, 2, Qt::AlignRight);
    printerGrid->addWidget(zoomField_, 3, 3);
    printerGrid->setColumnStretch(1, 1);
    return printerBox;
}

// The pages, the copies and how they print, and the faces of the form.
QGroupBox* PrintOptionsDialog::BuildRangeBox()
{
    auto* rangeBox = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    rangeBox->setObjectName(QStringLiteral("FraRango"));
    auto* rangeLayout = new QVBoxLayout(rangeBox);
    rangeLayout->addLayout(BuildPagesRow(rangeBox));
    rangeLayout->addLayout(BuildCopiesRow(rangeBox));

    collateCheck_ = new QCheckBox(QStringLiteral("&Intercalar Copias"), rangeBox);
    collateCheck_->setObjectName(QStringLiteral("ChkIntercalar"));
    reverseCheck_ = new QCheckBox(QStringLiteral("&Invertir Orden de Impresión"), rangeBox);
    reverseCheck_->setObjectName(QStringLiteral("ChkInvertir"));
    indirectCheck_ = new QCheckBox(QStringLiteral("&Mejorar Impresión No Postscript"), rangeBox);
    indirectCheck_->setObjectName(QStringLiteral("ChkMejorar"));
    rangeLayout->addWidget(collateCheck_);
    rangeLayout->addWidget(reverseCheck_);
    rangeLayout->addWidget(indirectCheck_);

    rangeLayout->addWidget(BuildPrintModeBox(rangeBox));
    return rangeBox;
}

// The fields hold up to 5 digits and are sized for six zeros plus 16 pixels. The event filter is
// what lets focus loss clamp them.
QHBoxLayout* PrintOptionsDialog::BuildPagesRow(QWidget* rangeBox)
{
    auto* pages = new QHBoxLayout();
    pageFromField_ = new IntegerEdit(rangeBox);
    pageFromField_->setObjectName(QStringLiteral("TxtPageFrom"));
    pageToField_ = new IntegerEdit(rangeBox);
    pageToField_->setObjectName(QStringLiteral("TxtPageTo"));
    for (IntegerEdit* field : {pageFromField_, pageToField_}) {
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setMaxLength(5);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        // Installed so eventFilter sees FocusOut and runs LeavePageFrom or LeavePageTo.
        field->installEventFilter(this);
    }
    pageFromCaption_ = Caption(QStringLiteral("Páginas   desde"), pageFromField_, rangeBox);
    pageFromField_->setAccessibleName(QStringLiteral("Páginas desde"));
    pageToCaption_ = Caption(QStringLiteral("hasta"), pageToField_, rangeBox);
    pages->addWidget(pageFromCaption_);
    pages->addWidget(pageFromField_);
    pages->addSpacing(12);
    pages->addWidget(pageToCaption_);
    pages->addWidget(pageToField_);
    pages->addStretch(1);
    return pages;
}

QHBoxLayout* PrintOptionsDialog::BuildCopiesRow(QWidget* rangeBox)
{
    auto* copies = new QHBoxLayout();
    copiesSpin_ = new QSpinBox(rangeBox);
    copiesSpin_->setObjectName(QStringLiteral("SpinCopias"));
    copiesSpin_->setRange(1, 999);
    copiesSpin_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    copies->addWidget(Caption(QStringLiteral("Número de Copias"), copiesSpin_, rangeBox));
    copies->addWidget(copiesSpin_);
    copies->addStretch(1);
    return copies;
}

// One option per PrintMode.
QGroupBox* PrintOptionsDialog::BuildPrintModeBox(QWidget* rangeBox)
{
    printModeGroupBox_ = new QGroupBox(QStringLiteral("Caras del Formulario"), rangeBox);
    printModeGroupBox_->setObjectName(QStringLiteral("OptMode"));
    printModeGroupBox_->setAccessibleName(QStringLiteral("Caras del Formulario"));
    auto* modeLayout = new QVBoxLayout(printModeGroupBox_);
    // printModeOptions_ keeps the buttons by id so that ShowPrintMode can clear them all.
    printModeButtons_ = new QButtonGroup(this);
    for (int value = 0; value < 4; ++value) {
        auto* option = new QRadioButton(QString::fromUtf8(kModeCaptions[value]), printModeGroupBox_);
        option->setObjectName(QStringLiteral("OptMode%1").arg(value));
        printModeButtons_->addButton(option, value);
        modeLayout->addWidget(option);
        printModeOptions_[value] = option;
    }
    return printModeGroupBox_;
}

QHBoxLayout* PrintOptionsDialog::BuildButtonRow()
{
    auto* accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    accept->setObjectName(QStringLiteral("CmdAceptar"));
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("CmdCancelar"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    connect(accept, &QPushButton::clicked, this, &PrintOptionsDialog::Accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// The page fields, their captions and reverse printing are hidden only for PrinterOnly. Scale and
// orientation show only for layouts other than Run and PrinterOnly. Copies, collation, the
// non-PostScript option and the print modes show in every layout.
void PrintOptionsDialog::ShowControlsFor(PrintDialogLayout layout)
{
    const bool anyOther = layout != PrintDialogLayout::Run && layout != PrintDialogLayout::PrinterOnly;
    const bool pages = layout == PrintDialogLayout::Run || anyOther;
    pageFromCaption_->setVisible(pages);
    pageFromField_->setVisible(pages);
    pageToCaption_->setVisible(pages);
    pageToField_->setVisible(pages);
    zoomCaption_->setVisible(anyOther);
    zoomField_->setVisible(anyOther);
    orientationCaption_->setVisible(anyOther);
    orientationCheck_->setVisible(anyOther);
    reverseCheck_->setVisible(pages);
}

// Returns 0 whether the user accepts or cancels, so callers read properties_.ok to tell the two
// apart. Any other value is an AppError number passed through ErrorResult.
qint16 PrintOptionsDialog::Display(PrintDialogLayout layout)
{
    try {
        ShowControlsFor(layout);

        PrintOptions& p = properties_;
        p.ok = false;
        // Must run before ShowPageRange and before any page field loses focus, because both clamp
        // to minPage and maxPage.
        KeepPageLimitsInOrder();

        setWindowTitle(p.dialogTitle.isEmpty() ? QStringLiteral("Imrimir") : p.dialogTitle);

        FillPrinters();
        ShowPageRange();
        ShowCopies();

        indirectCheck_->setChecked(p.indirect);
        reverseCheck_->setChecked(p.reverse);
        // Four decimals, then trailing zeros and a bare point are removed, then the point becomes
        // the regional separator: 87.5 gives "87.5000", then "87.5", then "87,5" with a comma
        // separator, and 100 gives "100".
        zoomField_->setText(QString::number(p.zoom, 'f', 4)
                                .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                .replace(QLatin1Char('.'), company_.regional.decimalSeparator));
        orientationCheck_->setChecked(p.orientation);
        // setChecked emits stateChanged only when the state changes, so the caption text is
        // refreshed by a direct call.
        OrientationChanged(orientationCheck_->checkState());
        ShowPrintMode();

        adjustSize();
        CenterOnScreen();
        GiveFirstFocus(printerList_);
        // Blocks until Accept or Cancel closes the dialog.
        exec();
        return 0;
    } catch (const AppError& error) {
        company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                QStringLiteral("Error al mostrar cuadro de dialogo de impresión.\n%1 : %2")
                                    .arg(error.number)
                                    .arg(error.description));
        return ErrorResult(error.number);
    }
}

// The first page at least 1, the last no lower than the first.
void PrintOptionsDialog::KeepPageLimitsInOrder()
{
    // For example minPage 0 and maxPage -3 become 1 and 1; ShowPageRange does not look at pageFrom
    // here.
    PrintOptions& p = properties_;
    if (p.minPage <= 0)
        p.minPage = 1;
    if (p.maxPage < p.minPage)
        p.maxPage = p.minPage;
}

// Without a last page the range is not offered: both fields are empty,
// disabled and greyed.
void PrintOptionsDialog::ShowPageRange()
{
    const PrintOptions& p = properties_;
    // pageTo of 0 means there is no range; any other value fills both fields from pageFrom and
    // pageTo.
    const bool pages = p.pageTo != 0;
    pageFromField_->setEnabled(pages);
    pageToField_->setEnabled(pages);
    if (pages) {
        pageFromField_->SetValue(p.pageFrom);
        pageToField_->SetValue(p.pageTo);
    } else {
        pageFromField_->clear();
        pageToField_->clear();
    }
    for (IntegerEdit* field : {pageFromField_, pageToField_}) {
        QPalette palette = field->palette();
        // Disabled fields take the application's button colour as background instead of the base
        // colour.
        palette.setColor(QPalette::Base, pages ? QGuiApplication::palette().color(QPalette::Base)
                                               : QGuiApplication::palette().color(QPalette::Button));
        field->setPalette(palette);
    }
}

// Copies -1: the number of copies and collation are not offered.
void PrintOptionsDialog::ShowCopies()
{
    const PrintOptions& p = properties_;
    // collate is shown in either case, and the spin box starts at 1 whatever copies holds.
    const bool copies = p.copies != -1;
    copiesSpin_->setEnabled(copies);
    collateCheck_->setEnabled(copies);
    collateCheck_->setChecked(p.collate);
    copiesSpin_->setValue(1);
}

// A mode without its option leaves none chosen.
void PrintOptionsDialog::ShowPrintMode()
{
    // button() returns null for an id outside 0 to 3.
    if (QAbstractButton* option = printModeButtons_->button(static_cast<int>(properties_.printMode)))
        option->setChecked(true);
    else {
        // An exclusive group won't let its checked button be unchecked, so exclusivity is dropped
        // while all buttons are cleared.
        printModeButtons_->setExclusive(false);
        for (QRadioButton* item : printModeOptions_)
            item->setChecked(false);
        printModeButtons_->setExclusive(true);
    }
}

void PrintOptionsDialog::CenterOnScreen()
{
    // Uses the parent's screen, or the primary screen without a parent. For example, an available
    // area of 1920x1040 at the origin and a 400x300 dialog give the position (760, 370).
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void PrintOptionsDialog::FillPrinters()
{
    QStringList names = printers_.InstalledPrinters();
    // A case-insensitive stable sort, so names equal but for case keep their InstalledPrinters
    // order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    {
        // Blocks currentIndexChanged while the list is rebuilt, so PrinterChanged runs once below
        // instead of once per change.
        const QSignalBlocker blocker(printerList_);
        printerList_->clear();
        printerList_->addItems(names);
        const int exact = static_cast<int>(names.indexOf(properties_.deviceName));
        // An exact match on deviceName is preferred; otherwise the first printer is chosen, or
        // nothing when the list is empty.
        printerList_->setCurrentIndex(exact >= 0 ? exact : (names.isEmpty() ? -1 : 0));
    }
    // Cleared so that an empty list or a failed read does not leave the previous printer's tray
    // and paper showing.
    trayLabel_->clear();
    paperLabel_->clear();
    // Selecting the entry runs the printer change, whether or not it moved.
    if (printerList_->currentIndex() >= 0)
        PrinterChanged();
}

void PrintOptionsDialog::ReportPrinterReadFailure(qint32 number, const QString& description)
{
    company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                            QStringLiteral("Error al leer datos de la impresora para el cuadro desplegable.\n%1 : %2")
                                .arg(number)
                                .arg(description));
}

// Runs on every list change and once from FillPrinters. If the printer can't be made current, it
// reports ItemNotFound and stops, leaving the labels and the orientation box as they were.
void PrintOptionsDialog::PrinterChanged()
{
    const QString name = printerList_->currentText();
    if (!printers_.MakeCurrent(name)) {
        ReportPrinterReadFailure(ErrorNumber::ItemNotFound,
                                 QStringLiteral("La impresora \"%1\" no está instalada.").arg(name));
        return;
    }
    // Each step that fails leaves its label as it was and the next one runs.
    try {
        trayLabel_->setText(PaperBinName(printers_.CurrentTrayCode()));
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
    try {
        const int code = printers_.CurrentPaperSizeCode();
        // The page size is read only for the user-defined paper code; any other code passes an
        // empty size to PaperLabelText.
        const QSizeF sheet = code == kUserDefinedPaperSize ? printers_.CurrentPageSizeTwips() : QSizeF();
        paperLabel_->setText(PaperLabelText(code, sheet.width(), sheet.height(), company_.measurementUnits[0],
                                            company_.regional.decimalSeparator));
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
    try {
        // The box is checked only when the printer reports orientation 2.
        orientationCheck_->setChecked(printers_.CurrentOrientation() == 2);
    } catch (const AppError& error) {
        ReportPrinterReadFailure(error.number, error.description);
    }
}

// A partial state is turned back to unchecked, and that change runs this method again with
// Unchecked to set the caption.
void PrintOptionsDialog::OrientationChanged(int state)
{
    if (state == Qt::PartiallyChecked) {
        orientationCheck_->setCheckState(Qt::Unchecked);
        return;
    }
    orientationCheck_->setText(state == Qt::Checked ? QStringLiteral("Apaisada") : QStringLiteral("Vertical"));
}

bool PrintOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // FocusOut on a page field is handled here, then the event goes on to QDialog so it is not
    // swallowed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == pageFromField_)
            LeavePageFrom();
        else if (watched == pageToField_)
            LeavePageTo();
    }
    return QDialog::eventFilter(watched, event);
}

// Does nothing while the range is disabled. For example, with minPage 1 and maxPage 10, a typed 0
// becomes 1 and a typed 15 becomes 10.
void PrintOptionsDialog::LeavePageFrom()
{
    if (!pageFromField_->isEnabled())
        return;
    int from = pageFromField_->Value();
    if (from < properties_.minPage)
        from = properties_.minPage;
    if (from > properties_.maxPage)
        from = properties_.maxPage;
    pageFromField_->SetValue(from);
}

// The cap at maxPage comes first and the floor at the first page second, so the first page wins.
// For example, with the first page at 4, a typed 2 becomes 4.
void PrintOptionsDialog::LeavePageTo()
{
    if (!pageToField_->isEnabled())
        return;
    int to = pageToField_->Value();
    if (to > properties_.maxPage)
        to = properties_.maxPage;
    if (to < pageFromField_->Value())
        to = pageFromField_->Value();
    pageToField_->SetValue(to);
}

// The regional separator is turned back into a point before LeadingNumber, and the result is
// rounded to four decimals: "12,345678" gives 12.3457.
double PrintOptionsDialog::ZoomFieldValue() const
{
    QString text = zoomField_->text().trimmed();
    text.replace(company_.regional.decimalSeparator, QStringLiteral("."));
    return std::round(LeadingNumber(text) * 10000.0) / 10000.0;
}

void PrintOptionsDialog::Accept()
{
    PrintOptions& p = properties_;
    p.deviceName = printerList_->currentText();
    p.orientation = orientationCheck_->isChecked();
    // pageFrom is stored first because pageTo is clamped against the value just computed, not
    // against the field.
    p.pageFrom = RoundHalfEven(ClampToRange(pageFromField_->Value(), p.minPage, p.maxPage));
    p.pageTo = RoundHalfEven(ClampToRange(pageToField_->Value(), p.pageFrom, p.maxPage));
    p.copies = static_cast<qint16>(copiesSpin_->value());
    p.collate = collateCheck_->isChecked();
    // Any checked state counts as on for these two boxes.
    p.indirect = indirectCheck_->checkState() != Qt::Unchecked;
    p.reverse = reverseCheck_->checkState() != Qt::Unchecked;
    p.zoom = ZoomFieldValue();
    // Set before accept() so that callers reading Properties after exec() returns see the accepted
    // values.
    p.ok = true;
    // No checked option gives checkedId -1, which is stored as mode 0.
    p.printMode = static_cast<PrintMode>(std::max(0, printModeButtons_->checkedId()));
    accept();
}

// Loads the request into the dialog's shared PrintOptions, so any field not set here keeps its
// value from the dialog's last use.
PrintDialogResult PrintOptionsPrinterChooser::ChoosePrinter(const PrintDialogRequest& request)
{
    PrintOptions& p = dialog_.Properties();
    p.dialogTitle = request.dialogTitle;
    p.deviceName = request.deviceName;
    p.orientation = request.orientation;
    p.zoom = request.zoom;
    // A one-page list has no sides to order.
    p.printMode = PrintMode::FrontsThenBacks;
    p.minPage = request.minPage;
    p.maxPage = request.maxPage;
    p.pageFrom = request.pageFrom;
    p.pageTo = request.pageTo;
    // copies is narrowed to qint16 without a range check.
    p.copies = static_cast<qint16>(request.copies);
    PrintDialogResult result;
    result.error = dialog_.Display(PrintDialogLayout::PrinterOnly);
    // True only when Display raised no error and the user accepted.
    result.ok = result.error == 0 && p.ok;
    result.deviceName = p.deviceName;
    result.orientation = p.orientation;
    return result;
}

QString PrintOptionsPrinterChooser::CurrentPrinterName() const
{
    return printers_.CurrentPrinterName();
}

// With no current printer the printer is not asked. Any AppError from reading the orientation also
// gives false, and only orientation 2 gives true.
bool PrintOptionsPrinterChooser::CurrentPrinterIsLandscape() const
{
    if (printers_.CurrentPrinterName().isEmpty())
        return false;
    try {
        return printers_.CurrentOrientation() == 2;
    } catch (const AppError&) {
        return false;
    }
}
