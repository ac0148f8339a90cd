/*
 * Runs the range dialog that opens from two menu items: it prints income-tax certificates, or it
 * stores the range and order and then opens the complementary-data editor, depending on the run
 * mode read when it loads. Load opens the widget in a frame on the main window's workspace,
 * disables the main menu, fills the controls from the stored general parameters and the employee
 * list, and then centres the frame. A set of Apply*Rule methods, connected to the check boxes and
 * the order list, keeps the controls consistent with one another. Accept collects the choices and
 * either hands them to run_ or saves them and opens the editor. closeEvent asks run_ whether the
 * window may close and re-enables the menu once.
 */
#include "ui/PrintRangeDialog.h"

#include "core/AppError.h"
#include "core/UserInterface.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/RunContext.h"
#include "engine/run/RunStart.h"
#include "printing/SystemPrinters.h"
#include "ui/Captions.h"
#include "ui/ChildWindowHost.h"
#include "ui/ComplementaryDataEditor.h"
#include "ui/EditControls.h"
#include "ui/EventLoopGuard.h"
#include "ui/ExportFileDialogs.h"
#include "ui/FocusNavigation.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/ProgressDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Screen twips per pixel at the 96 dots per inch the dialog's sizes assume.
constexpr double kTwipsPerPixel = 15.0;

// The condition options, in the order they are shown.
const ConditionFilter kConditions[] = {ConditionFilter::All, ConditionFilter::ConditionZero,
                                       ConditionFilter::OtherConditions};
// Read with QString::fromUtf8 because the captions carry accented characters; the index of each
// caption is its button id in the condition group and its position in kConditions.
const char* const kConditionCaptions[] = {"T: Todos", "C: Condición 0", "N: Otras condiciones"};

// The "Ordenado por" list holds the orders in the order of SortOrder.
int SortOrderIndex(SortOrder order)
{
    // The list's items and the enum must be kept in the same order: the cast is the only mapping
    // between a row and a SortOrder.
    return static_cast<int>(order);
}

QComboBox* RangeCombo(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessibleName);
    // Editable so the user can type a code or name that is not in the list; NoInsert keeps typed
    // text from being added as a new item.
    combo->setEditable(true);
    // Its edit field is what a screen reader reaches: it carries the name too.
    combo->lineEdit()->setAccessibleName(accessibleName);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(15);
    return combo;
}

// The "Desde" and "Hasta" lists of one range in its group, named after the
// group's caption; minimumLength is how many characters a list shows.
void FillRangeGroup(QGroupBox* group, QComboBox* (&range)[2], const QString& objectNamePrefix, int minimumLength)
{
    // Index 0 is the start of the range and 1 its end; RangeStartOf and CopyRangeStart rely on
    // that pairing.
    const char* bounds[] = {"Desde", "Hasta"};
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 2; ++i) {
        const QString bound = QString::fromLatin1(bounds[i]);
        // Object names take the prefix plus the index, e.g. "ComNombre1", and the accessible name
        // joins the caption and the bound, e.g. "Nombre Hasta".
        range[i] = RangeCombo(objectNamePrefix + QString::number(i), group->title() + QLatin1Char(' ') + bound, group);
        range[i]->setMinimumContentsLength(minimumLength);
        grid->addWidget(Caption(bound, range[i], group), i, 0);
        grid->addWidget(range[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
}

} // namespace

// run_ is given both dialogs by reference, so they must be declared before it in the class for
// them to exist when it is built.
PrintRangeDialog::PrintRangeDialog(RunContext& context, ChildWindowHost& host, PrinterAccess& printers, QWidget* parent)
    : QWidget(parent), context_(context), host_(host),
      progressDialog_(std::make_unique<ProgressDialog>(context.company.ui, HostWindow())),
      printOptionsDialog_(std::make_unique<PrintOptionsDialog>(context.company, printers, HostWindow())),
      run_(context, *this, *printOptionsDialog_, *progressDialog_, printers)
{
    setObjectName(QStringLiteral("FrmRango"));
    setWindowTitle(QStringLiteral("Impresión"));
    // An empty chooser installs the default one; the two calls make sure run_ always has a chooser
    // before anything can start a run.
    SetPdfFileChooser(nullptr);
    SetFolderChooser(nullptr);
    BuildWindow();
}

void PrintRangeDialog::SetPdfFileChooser(PdfFileChooser chooser)
{
    if (!chooser) {
        // The default asks with the PDF file dialog, parented to the main window rather than to
        // this workspace child.
        chooser = [this](const QString& suggested) {
            return PdfFileDialog::Choose(context_.company.ui, suggested, HostWindow());
        };
    }
    run_.SetPdfFileChooser(std::move(chooser));
}

void PrintRangeDialog::SetFolderChooser(FolderChooser chooser)
{
    if (!chooser) {
        chooser = [this](const QString& suggested) {
            return EmployeePdfFolderDialog::Choose(context_.company.ui, suggested, HostWindow());
        };
    }
    run_.SetFolderChooser(std::move(chooser));
}

PrintRangeDialog::~PrintRangeDialog() = default;

// The top-level window that holds the workspace; modal dialogs and the centring use it instead of
// the subwindow frame.
QWidget* PrintRangeDialog::HostWindow() const
{
    return host_.MdiArea()->window();
}

PreviewWindow* PrintRangeDialog::Preview() const
{
    // Null when run_ has no preview or its preview is not a PreviewWindow.
    return dynamic_cast<PreviewWindow*>(run_.Preview());
}

void PrintRangeDialog::BuildWindow()
{
    // The controls are made in tab order, which is the order Enter follows.
    BuildOrderControls();
    BuildRangeGroups();
    BuildLiquidationOptions();
    BuildConditionGroup();
    BuildPeriodFields();
    BuildF1357Controls();
    BuildButtons();
    LayOutWindow();
    ConnectRules();
}

// "Formulario en Blanco" and "Ordenado por".
void PrintRangeDialog::BuildOrderControls()
{
    blankFormCheck_ = new QCheckBox(QStringLiteral("Formulario en Blanco"), this);
    blankFormCheck_->setObjectName(QStringLiteral("ChkBlank"));
    sortOrderList_ = new QComboBox(this);
    sortOrderList_->setObjectName(QStringLiteral("ComOrden"));
    sortOrderList_->setAccessibleName(QStringLiteral("Ordenado por"));
    sortOrderCaption_ = Caption(QStringLiteral("Ordenado por"), sortOrderList_, this);
    sortOrderCaption_->setObjectName(QStringLiteral("LblOrden"));
}

// The two ranges, by code and by name, each from "Desde" to "Hasta".
void PrintRangeDialog::BuildRangeGroups()
{
    codeRangeGroup_ = new QGroupBox(QStringLiteral("Empleado"), this);
    codeRangeGroup_->setObjectName(QStringLiteral("FraEmpleado"));
    nameRangeGroup_ = new QGroupBox(QStringLiteral("Nombre"), this);
    nameRangeGroup_->setObjectName(QStringLiteral("FraNombre"));
    FillRangeGroup(codeRangeGroup_, codeRange_, QStringLiteral("ComEmpleado"), 10);
    FillRangeGroup(nameRangeGroup_, nameRange_, QStringLiteral("ComNombre"), 30);
    for (QComboBox* combo : {codeRange_[0], codeRange_[1], nameRange_[0], nameRange_[1]}) {
        // Both the list and its edit field are watched, because keys and double-clicks reach
        // whichever of them has the event; eventFilter maps the field back to its list.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        // The list takes the focus for its edit field: the field is no stop
        // of its own in the tab order.
        // (A focus policy passes on to the focus proxy, the list itself.)
        combo->lineEdit()->setFocusPolicy(Qt::NoFocus);
        combo->setFocusPolicy(Qt::StrongFocus);
    }
}

// The fiscal year, the kind of liquidation and its months.
void PrintRangeDialog::BuildLiquidationOptions()
{
    previousYearCheck_ = new QCheckBox(QStringLiteral("Ejercicio Anterior"), this);
    previousYearCheck_->setObjectName(QStringLiteral("ChkEjAnt"));
    finalLiquidationCheck_ = new QCheckBox(QStringLiteral("Liquidación Final"), this);
    finalLiquidationCheck_->setObjectName(QStringLiteral("ChkFinal"));
    includeLiquidationCheck_ = new QCheckBox(QStringLiteral("Incl.Liquidación"), this);
    includeLiquidationCheck_->setObjectName(QStringLiteral("CHKLiquidacion"));
    clearCurrentYearCheck_ = new QCheckBox(QStringLiteral("Limpia Ejercicio Actual"), this);
    clearCurrentYearCheck_->setObjectName(QStringLiteral("ChkLimpiaEA"));
    // Never shown in any mode; ApplyModeVisibility hides it again every time it runs.
    clearCurrentYearCheck_->hide();
    monthsField_ = new QLineEdit(this);
    monthsField_->setObjectName(QStringLiteral("TxtMeses"));
    monthsField_->setAccessibleName(QStringLiteral("Meses"));
    monthsField_->setMaxLength(2);
    monthsField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for four digits plus a margin, although at most two can be typed.
    monthsField_->setFixedWidth(monthsField_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    monthsCaption_ = Caption(QStringLiteral("Meses"), monthsField_, this);
    monthsCaption_->setObjectName(QStringLiteral("LblMeses"));
}

void PrintRangeDialog::BuildConditionGroup()
{
    conditionGroupBox_ = new QGroupBox(QStringLiteral("Condición"), this);
    conditionGroupBox_->setObjectName(QStringLiteral("OptCondicion"));
    conditionGroupBox_->setAccessibleName(QStringLiteral("Condición"));
    auto* conditionRow = new QHBoxLayout(conditionGroupBox_);
    conditionButtons_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        conditionOptions_[i] = new QRadioButton(QString::fromUtf8(kConditionCaptions[i]), conditionGroupBox_);
        conditionOptions_[i]->setObjectName(QStringLiteral("OptCondicion%1").arg(i));
        conditionButtons_->addButton(conditionOptions_[i], i);
        conditionRow->addWidget(conditionOptions_[i]);
    }
    conditionRow->addStretch(1);
    conditionOptions_[0]->setChecked(true);
}

// The period of the annual or final liquidation.
void PrintRangeDialog::BuildPeriodFields()
{
    for (int i = 0; i < 2; ++i) {
        periodFields_[i] = new DateEdit(this);
        periodFields_[i]->setObjectName(QStringLiteral("TxtFecha%1").arg(i));
        // Fixed to the width of a short date mask plus room for the frame.
        periodFields_[i]->setFixedWidth(periodFields_[i]->fontMetrics().horizontalAdvance(QStringLiteral("00/00/000"))
                                        + 16);
    }
    periodCaptions_[0] =
        Caption(QStringLiteral("Liquidación Anual/Final comprendida entre el:"), periodFields_[0], this);
    periodCaptions_[1] = Caption(QStringLiteral("y el:"), periodFields_[1], this);
    periodFields_[0]->setAccessibleName(QStringLiteral("Liquidación Anual/Final comprendida entre el:"));
    periodFields_[1]->setAccessibleName(QStringLiteral("y el:"));
    for (int i = 0; i < 2; ++i)
        periodCaptions_[i]->setObjectName(QStringLiteral("LblFecha%1").arg(i));
}

// "F.1357" and the sequence of its file.
void PrintRangeDialog::BuildF1357Controls()
{
    exportF1357Check_ = new QCheckBox(QStringLiteral("F.1357"), this);
    exportF1357Check_->setObjectName(QStringLiteral("CHKF1357"));
    sequenceFrame_ = new QGroupBox(this);
    sequenceFrame_->setObjectName(QStringLiteral("FRMF1357"));
    auto* sequenceRow = new QHBoxLayout(sequenceFrame_);
    sequenceRow->setContentsMargins(8, 4, 8, 4);
    sequenceField_ = new QLineEdit(sequenceFrame_);
    sequenceField_->setObjectName(QStringLiteral("TXTSecuencia"));
    sequenceField_->setAccessibleName(QStringLiteral("Secuencia"));
    sequenceField_->setMaxLength(2);
    // The sequence becomes part of the F.1357 file name and its header:
    // digits only, whatever is typed or pasted.
    sequenceField_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), sequenceField_));
    sequenceField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sequenceField_->setFixedWidth(sequenceField_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    sequenceField_->setText(QStringLiteral("01"));
    sequenceField_->installEventFilter(this);
    auto* label1 = Caption(QStringLiteral("Secuencia"), sequenceField_, sequenceFrame_);
    label1->setObjectName(QStringLiteral("Label1"));
    sequenceRow->addWidget(label1);
    sequenceRow->addWidget(sequenceField_);
    // Disabled until F.1357 is checked; ApplyF1357Rule is what turns it on.
    sequenceFrame_->setEnabled(false);
}

void PrintRangeDialog::BuildButtons()
{
    acceptButton_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    acceptButton_->setObjectName(QStringLiteral("CmdAceptar"));
    cancelButton_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("CmdCancelar"));
}

void PrintRangeDialog::LayOutWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(blankFormCheck_);
    top->addStretch(1);
    top->addWidget(sortOrderCaption_);
    top->addWidget(sortOrderList_);
    layout->addLayout(top);
    auto* ranges = new QHBoxLayout();
    ranges->addWidget(codeRangeGroup_, 1);
    ranges->addWidget(nameRangeGroup_, 2);
    layout->addLayout(ranges);
    auto* options = new QHBoxLayout();
    options->addWidget(previousYearCheck_);
    options->addSpacing(12);
    options->addWidget(finalLiquidationCheck_);
    options->addSpacing(12);
    options->addWidget(includeLiquidationCheck_);
    options->addWidget(clearCurrentYearCheck_);
    options->addStretch(1);
    options->addWidget(monthsCaption_);
    options->addWidget(monthsField_);
    layout->addLayout(options);
    layout->addWidget(conditionGroupBox_);
    auto* dates = new QHBoxLayout();
    dates->addWidget(periodCaptions_[0]);
    dates->addWidget(periodFields_[0]);
    dates->addSpacing(12);
    dates->addWidget(periodCaptions_[1]);
    dates->addWidget(periodFields_[1]);
    dates->addStretch(1);
    layout->addLayout(dates);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(exportF1357Check_);
    bottom->addWidget(sequenceFrame_);
    bottom->addStretch(1);
    bottom->addWidget(acceptButton_);
    bottom->addWidget(cancelButton_);
    layout->addLayout(bottom);
    // The window takes its size from the layout and cannot be resized; hiding controls for a mode
    // shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// What each control changes in the others, and the two buttons.
void PrintRangeDialog::ConnectRules()
{
    // clicked fires only on a user click, not on setChecked, so ShowStoredParameters has to call
    // ApplyPreviousYearRule itself after it sets the box.
    connect(previousYearCheck_, &QCheckBox::clicked, this, [this] { ApplyPreviousYearRule(); });
    connect(finalLiquidationCheck_, &QCheckBox::toggled, this, [this] { ApplyFinalRule(); });
    connect(blankFormCheck_, &QCheckBox::toggled, this, [this] { ApplyBlankRule(); });
    // Also fires when FillSortOrderList sets the stored order, which is how the range groups get
    // their enabled state on load.
    connect(sortOrderList_, &QComboBox::currentIndexChanged, this, [this] { ApplyOrderRule(); });
    connect(exportF1357Check_, &QCheckBox::toggled, this, [this] { ApplyF1357Rule(); });
    connect(acceptButton_, &QPushButton::clicked, this, &PrintRangeDialog::Accept);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintRangeDialog::Cancel);
}

bool PrintRangeDialog::Load()
{
    // The frame is opened before anything can fail, so every failure path below can close it
    // through CloseWindow, and closeEvent turns the main menu back on.
    OpenInWorkspace();
    const bool complementary = context_.run.runOptions.mode == RunMode::ComplementaryData;
    try {
        LoadGeneralParameters(context_.company);
        ShowStoredParameters(complementary);
        const EmployeeList list = LoadEmployeeList(context_.company);
        for (QComboBox* combo : {codeRange_[0], codeRange_[1], nameRange_[0], nameRange_[1]})
            combo->clear();
        FillSortOrderList();
        if (!FillRangeLists(list, complementary)) {
            CloseWindow();
            return false;
        }
        ShowInTheMiddle();
        return true;
    } catch (const ProgramEnded&) {
        CloseWindow();
        return false;
    } catch (const AppError& error) {
        ReportOpeningFailure(error.number, error.description);
        CloseWindow();
        return false;
    }
}

// The dialog in its frame on the main window's workspace; the main menu
// waits until it closes.
void PrintRangeDialog::OpenInWorkspace()
{
    QMdiArea* area = host_.MdiArea();
    subWindow_ = area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                              | Qt::WindowMinimizeButtonHint);
    subWindow_->setObjectName(QStringLiteral("FrmRangoFrame"));
    subWindow_->setOption(QMdiSubWindow::RubberBandResize, false);
    // The menu stays disabled until closeEvent runs; hiding the frame alone does not turn it back
    // on.
    host_.EnableMainMenu(false);
}

// The title and controls of the mode, filled from the general parameters
// just loaded.
void PrintRangeDialog::ShowStoredParameters(bool complementary)
{
    const GeneralParameters& parameters = context_.company.generalParameters;
    setWindowTitle(complementary ? QStringLiteral("Datos Complementarios") : QStringLiteral("Formulario de Ganancias"));
    // Visibility is set before the rules run, since ApplyFinalRule decides by which controls the
    // mode shows.
    ApplyModeVisibility();
    if (!complementary) {
        exportF1357Check_->setEnabled(true);
        monthsField_->setText(QString::number(parameters.accumulatedMonths));
        // An invalid stored date leaves the field as it was instead of writing an empty date into
        // it.
        if (parameters.periodFrom.isValid())
            periodFields_[0]->SetDate(parameters.periodFrom);
        if (parameters.periodTo.isValid())
            periodFields_[1]->SetDate(parameters.periodTo);
    }
    previousYearCheck_->setChecked(parameters.previousYearMode);
    ApplyPreviousYearRule();
}

// The order list is filled even without employees, so that the stored
// order is never lost to an empty choice.
void PrintRangeDialog::FillSortOrderList()
{
    {
        // Signals are blocked while the items change, so ApplyOrderRule does not run on the
        // half-built list.
        const QSignalBlocker blocker(sortOrderList_);
        sortOrderList_->clear();
        sortOrderList_->addItem(QStringLiteral("Número"));
        sortOrderList_->addItem(QStringLiteral("Apellido y Nombre"));
    }
    // After the blocked clear and adds the list already sits on row 0; going through -1 makes
    // setting the stored index always emit currentIndexChanged, even when that index is 0, so
    // ApplyOrderRule always runs.
    sortOrderList_->setCurrentIndex(-1);
    sortOrderList_->setCurrentIndex(SortOrderIndex(context_.run.runOptions.sortOrder));
}

// The four range lists, from the first employee to the last. Without
// employees certificates can still be printed blank; the complementary
// data cannot be edited: false, said, and the dialog is to close.
bool PrintRangeDialog::FillRangeLists(const EmployeeList& list, bool complementary)
{
    // The warning is shown in both modes; only the complementary mode then makes Load close the
    // dialog.
    if (list.IsEmpty()) {
        context_.company.ui.ShowMessage(
            MessageIcon::Warning, QStringLiteral("Advertencia"),
            QStringLiteral("No se encuentran empleados con retenciones de ganancias en la base de datos."));
        if (complementary)
            return false;
        // Checking the box fires toggled, and ApplyBlankRule disables the range and option
        // controls; the box is locked so it cannot be unchecked without employees.
        blankFormCheck_->setChecked(true);
        blankFormCheck_->setEnabled(false);
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        // Both lists of a range get the same items, code by code and name by name.
        codeRange_[i]->addItems(list.codes);
        nameRange_[i]->addItems(list.names);
    }
    codeRange_[0]->setCurrentIndex(0);
    nameRange_[0]->setCurrentIndex(0);
    // The end of each range starts on the last employee, so by default the range covers every
    // employee.
    codeRange_[1]->setCurrentIndex(codeRange_[1]->count() - 1);
    nameRange_[1]->setCurrentIndex(nameRange_[1]->count() - 1);
    return true;
}

void PrintRangeDialog::ShowInTheMiddle()
{
    adjustSize();
    subWindow_->adjustSize();
    // The frame is fixed at its hint after the contents have sized themselves, matching the
    // fixed-size layout inside it.
    subWindow_->setFixedSize(subWindow_->sizeHint());
    Centre();
    subWindow_->show();
    host_.MdiArea()->setActiveSubWindow(subWindow_);
    // Called explicitly because toggled never fires when the final box is not changed during load,
    // and the visibility it reads is only settled here.
    ApplyFinalRule();
    FocusFirstControl();
}

void PrintRangeDialog::FocusFirstControl()
{
    // The first control the mode shows and leaves enabled, so that Enter
    // and the mnemonics work at once, also when the menu had the keyboard.
    for (QWidget* control : std::initializer_list<QWidget*>{blankFormCheck_, sortOrderList_, codeRange_[0],
                                                            nameRange_[0], previousYearCheck_, acceptButton_}) {
        // Stops at the first control that GiveFirstFocus accepts; the accept button comes last, as
        // a fallback when blank form has disabled the others.
        if (GiveFirstFocus(control))
            return;
    }
}

void PrintRangeDialog::ReportOpeningFailure(qint32 number, const QString& description)
{
    const QString what = context_.run.runOptions.mode == RunMode::ComplementaryData
                             ? QStringLiteral("Datos Complementarios")
                             : QStringLiteral("Formulario de Ganancias");
    // The mode decides the dialog name in the message, the same names the window title uses.
    context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                    QStringLiteral("No se pudo abrir el cuadro de diálogo de ") + what
                                        + QStringLiteral("\nMarca: \n%1 : %2").arg(number).arg(description));
}

void PrintRangeDialog::ApplyModeVisibility()
{
    // Only the first three controls and the hidden clear check are set regardless of mode; the
    // twelve listed after them are shown only for certificates.
    const bool certificates = context_.run.runOptions.mode != RunMode::ComplementaryData;
    previousYearCheck_->show();
    sortOrderList_->show();
    sortOrderCaption_->show();
    clearCurrentYearCheck_->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{
             monthsField_, monthsCaption_, blankFormCheck_, finalLiquidationCheck_, conditionGroupBox_,
             periodFields_[0], periodFields_[1], periodCaptions_[0], periodCaptions_[1], includeLiquidationCheck_,
             exportF1357Check_, sequenceFrame_})
        control->setVisible(certificates);
}

void PrintRangeDialog::Centre()
{
    // On the main window, above its middle by the menu and status bars.
    QMdiArea* area = host_.MdiArea();
    const QSize frame = subWindow_->size();
    const QWidget* window = HostWindow();
    // 60 and 1080 twips are 4 and 72 pixels at 15 twips per pixel. For a 1000 by 800 window and a
    // 400 by 300 frame: left = (1000 - 400 - 4) / 2 = 298, top = (800 - 300 - 72) / 2 = 214.
    int left = static_cast<int>(std::lround((window->width() - frame.width() - 60 / kTwipsPerPixel) / 2));
    int top = static_cast<int>(std::lround((window->height() - frame.height() - 1080 / kTwipsPerPixel) / 2));
    // The frame is kept inside the workspace's viewport. std::max keeps the upper bound at 0 or
    // above when the frame is larger than the viewport, because std::clamp needs the upper bound
    // to be at least the lower one.
    left = std::clamp(left, 0, std::max(0, area->viewport()->width() - frame.width()));
    top = std::clamp(top, 0, std::max(0, area->viewport()->height() - frame.height()));
    subWindow_->move(left, top);
}

void PrintRangeDialog::ApplyPreviousYearRule()
{
    // A previous year is always taken as twelve months, and the current liquidation cannot be
    // included. Unchecking brings back the stored months, not whatever was typed before.
    if (previousYearCheck_->isChecked()) {
        monthsField_->setText(QStringLiteral("12"));
        includeLiquidationCheck_->setChecked(false);
        includeLiquidationCheck_->setEnabled(false);
    } else {
        monthsField_->setText(QString::number(context_.company.generalParameters.accumulatedMonths));
        includeLiquidationCheck_->setEnabled(true);
    }
}

ConditionFilter PrintRangeDialog::Condition() const
{
    // checkedId is -1 when no button is checked; that is read as the first condition, All.
    const int id = conditionButtons_->checkedId();
    return kConditions[id >= 0 ? id : 0];
}

void PrintRangeDialog::SetCondition(ConditionFilter condition)
{
    // A condition not in kConditions leaves the buttons unchanged.
    for (int i = 0; i < 3; ++i) {
        if (kConditions[i] == condition)
            conditionOptions_[i]->setChecked(true);
    }
}

void PrintRangeDialog::ApplyFinalRule()
{
    // isVisibleTo reads the visibility the mode set, even before the window is shown.
    const bool optionsShown = conditionGroupBox_->isVisibleTo(this);
    const bool finalShown = finalLiquidationCheck_->isVisibleTo(this);
    if (optionsShown && finalShown) {
        const bool final = finalLiquidationCheck_->isChecked();
        conditionOptions_[0]->setEnabled(true);
        // Final liquidation allows only All or condition 0; otherwise only All or other
        // conditions. A choice that has just become disabled moves to the one that remains, e.g. a
        // checked "N" moves to "C" when final is checked.
        conditionOptions_[1]->setEnabled(final);
        conditionOptions_[2]->setEnabled(!final);
        if (final && Condition() == ConditionFilter::OtherConditions)
            SetCondition(ConditionFilter::ConditionZero);
        else if (!final && Condition() == ConditionFilter::ConditionZero)
            SetCondition(ConditionFilter::OtherConditions);
    } else {
        for (QRadioButton* item : conditionOptions_)
            item->setEnabled(true);
        // With the condition options hidden, as in the complementary mode, the filter falls back
        // to All so no hidden choice limits the run.
        if (!optionsShown)
            SetCondition(ConditionFilter::All);
    }
}

void PrintRangeDialog::ApplyBlankRule()
{
    // Blank form disables only these controls; F.1357, the sequence, the included liquidation and
    // the buttons keep their own state.
    const bool enabled = !blankFormCheck_->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             codeRange_[0], codeRange_[1], nameRange_[0], nameRange_[1], previousYearCheck_, monthsField_,
             sortOrderList_, finalLiquidationCheck_, conditionGroupBox_, periodFields_[0], periodFields_[1]})
        control->setEnabled(enabled);
}

void PrintRangeDialog::ApplyOrderRule()
{
    // With no order chosen neither range applies.
    const int index = sortOrderList_->currentIndex();
    // Row 0 enables only the code range and row 1 only the name range; with index -1 both are
    // disabled.
    codeRangeGroup_->setEnabled(index == SortOrderIndex(SortOrder::ByCode));
    nameRangeGroup_->setEnabled(index == SortOrderIndex(SortOrder::ByName));
}

SortOrder PrintRangeDialog::SelectedSortOrder() const
{
    // No choice is taken as the first.
    return sortOrderList_->currentIndex() == SortOrderIndex(SortOrder::ByName) ? SortOrder::ByName : SortOrder::ByCode;
}

void PrintRangeDialog::ApplyF1357Rule()
{
    sequenceFrame_->setEnabled(exportF1357Check_->isChecked());
}

void PrintRangeDialog::LeaveSequence()
{
    // The field's text is replaced with what PaddedSequence makes of it; this runs both on
    // focus-out and before Choices reads it.
    sequenceField_->setText(PaddedSequence(sequenceField_->text()));
}

QComboBox* PrintRangeDialog::RangeStartOf(QComboBox* rangeEnd) const
{
    // Only the end list of each range has a start; the start lists return null, so F5 and
    // double-click do nothing on them.
    if (rangeEnd == codeRange_[1])
        return codeRange_[0];
    if (rangeEnd == nameRange_[1])
        return nameRange_[0];
    return nullptr;
}

void PrintRangeDialog::CopyRangeStart(QComboBox* rangeEnd)
{
    QComboBox* rangeStart = RangeStartOf(rangeEnd);
    if (!rangeStart)
        return;
    // MatchFixedString compares case-insensitively; when the start's text is an item, the end list
    // moves to it.
    const int index = rangeEnd->findText(rangeStart->currentText(), Qt::MatchFixedString);
    if (index >= 0)
        rangeEnd->setCurrentIndex(index);
    // The edit text is set anyway, so a typed start that matches no item is still copied to the
    // end.
    rangeEnd->setEditText(rangeStart->currentText());
}

bool PrintRangeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sequenceField_) {
        if (event->type() == QEvent::FocusOut)
            LeaveSequence();
        // The sequence field needs only its focus-out; every event still goes on to its normal
        // handling.
        return QWidget::eventFilter(watched, event);
    }

    // The four range lists: their edit fields report to the list they belong to.
    QComboBox* combo = qobject_cast<QComboBox*>(watched);
    // The edit field's parent is its list, so the checks below apply to the list in either case.
    if (!combo && watched->parent())
        combo = qobject_cast<QComboBox*>(watched->parent());
    const bool rangeCombo =
        combo && (combo == codeRange_[0] || combo == codeRange_[1] || combo == nameRange_[0] || combo == nameRange_[1]);
    if (!rangeCombo)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5 && RangeStartOf(combo)) {
            CopyRangeStart(combo);
            return true;
        }
        // While the popup is open, Enter is left to the list to pick an item; otherwise it moves
        // to the next control, as Tab would, and is consumed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !combo->view()->isVisible()) {
            FocusNextControl(this);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && RangeStartOf(combo)) {
        CopyRangeStart(combo);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PrintRangeDialog::DatesAreValid()
{
    for (int i = 0; i < 2; ++i) {
        // Hidden fields are skipped, and an empty field counts as valid; the first bad date is
        // reported and gets the focus, and the rest are not checked.
        if (periodFields_[i]->isVisibleTo(this) && !periodFields_[i]->IsEmptyOrValid()) {
            context_.company.ui.ShowMessage(MessageIcon::Warning, windowTitle(),
                                            QStringLiteral("La fecha de \"%1\" no es válida. Escríbala como DD/MM/AA.")
                                                .arg(periodCaptions_[i]->text()));
            periodFields_[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void PrintRangeDialog::Accept()
{
    // Both branches run inside Guarded, given the company's ui.
    Guarded(context_.company.ui, [this] {
        if (context_.run.runOptions.mode == RunMode::ComplementaryData)
            AcceptComplementaryData();
        else
            AcceptCertificates();
    });
}

void PrintRangeDialog::AcceptCertificates()
{
    // Nothing starts until both dates are valid.
    if (!DatesAreValid())
        return;
    run_.Start(Choices());
}

RunChoices PrintRangeDialog::Choices()
{
    RunChoices choices;
    choices.blankForm = blankFormCheck_->isChecked();
    choices.finalLiquidation = finalLiquidationCheck_->isChecked();
    choices.previousYearMode = previousYearCheck_->isChecked();
    choices.accumulatedMonths = MonthsFromText(monthsField_->text());
    choices.rangeCodeFrom = codeRange_[0]->currentText();
    choices.rangeCodeTo = codeRange_[1]->currentText();
    choices.rangeNameFrom = nameRange_[0]->currentText();
    choices.rangeNameTo = nameRange_[1]->currentText();
    choices.periodFrom = periodFields_[0]->Date();
    choices.periodTo = periodFields_[1]->Date();
    choices.sortOrder = SelectedSortOrder();
    choices.conditionFilter = Condition();
    choices.includeCurrentLiquidation = includeLiquidationCheck_->isChecked();
    choices.exportF1357 = exportF1357Check_->isChecked();
    // The sequence is normalised here in case the field still has the focus when Accept runs and
    // its focus-out has not happened yet.
    LeaveSequence();
    choices.exportSequence = sequenceField_->text();
    return choices;
}

PreviewControl* PrintRangeDialog::PreviewForRun(PreviewControl* previous)
{
    // A preview left open by an earlier run is reused and retitled instead of opening a second
    // window.
    if (auto* preview = dynamic_cast<PreviewWindow*>(previous)) {
        // The window of the previous run shows this one.
        preview->setWindowTitle(QStringLiteral("Tarkenby Software - "));
        return preview;
    }
    auto* preview = new PreviewWindow(context_.company.ui, host_.MdiArea());
    // The PreviewControl pointer is taken while the window is whole; by the time destroyed is
    // emitted only its QObject part is left, so the lambda uses this stored pointer.
    const PreviewControl* control = preview;
    connect(preview, &QObject::destroyed, this, [this, control] { run_.ForgetPreview(control); });
    return preview;
}

void PrintRangeDialog::AcceptComplementaryData()
{
    GeneralParameters& parameters = context_.company.generalParameters;
    // The range texts are stored trimmed, so surrounding spaces typed into a list are dropped.
    parameters.previousYearMode = previousYearCheck_->isChecked();
    parameters.rangeCodeFrom = codeRange_[0]->currentText().trimmed();
    parameters.rangeCodeTo = codeRange_[1]->currentText().trimmed();
    parameters.rangeNameFrom = nameRange_[0]->currentText().trimmed();
    parameters.rangeNameTo = nameRange_[1]->currentText().trimmed();
    context_.run.runOptions.sortOrder = SelectedSortOrder();
    // A save that failed has said so; the editor does not open on choices
    // that were not stored.
    if (SaveGeneralParameters(context_.company) != 0)
        return;

    // The editor calls back later, so the pointer becomes null if this dialog has been destroyed
    // in the meantime, and the callback then does nothing.
    QPointer<PrintRangeDialog> self(this);
    const qint16 result =
        ComplementaryDataEditor::Open(context_.company, context_.run.runOptions, host_.MdiArea(), [self] {
            if (self)
                self->ShowAgain();
        });
    // When Open returns 0 the frame is hidden, not closed: closeEvent does not run, the menu stays
    // disabled, and the callback shows the dialog again through ShowAgain.
    if (result == 0 && subWindow_)
        subWindow_->hide();
}

void PrintRangeDialog::ShowAgain()
{
    // Does nothing if no frame was ever opened.
    if (!subWindow_)
        return;
    subWindow_->show();
    host_.MdiArea()->setActiveSubWindow(subWindow_);
    FocusFirstControl();
}

void PrintRangeDialog::Cancel()
{
    CloseWindow();
}

void PrintRangeDialog::CloseWindow()
{
    // Closing through the frame removes it from the workspace as well; close() alone is used only
    // if no frame was ever opened.
    if (subWindow_)
        subWindow_->close();
    else
        close();
}

void PrintRangeDialog::closeEvent(QCloseEvent* event)
{
    // run_ can refuse, and the window then stays open with the menu still disabled.
    if (!run_.MayCloseWindow()) {
        event->ignore();
        return;
    }
    // The close can arrive more than once; the flag makes run_ and the menu be told only the first
    // time.
    if (!closing_) {
        closing_ = true;
        run_.CloseWithWindow();
        host_.EnableMainMenu(true);
    }
    event->accept();
}

void PrintRangeDialog::PreviewClosed()
{
    // Re-enables the dialog, puts its frame back in front and gives the focus to its first usable
    // control.
    setEnabled(true);
    if (subWindow_ && subWindow_->isVisible()) {
        if (QMdiArea* area = subWindow_->mdiArea())
            area->setActiveSubWindow(subWindow_);
        // The maximised preview left the workspace maximised: the dialog
        // comes back at its own size and place.
        if (subWindow_->isMaximized())
            subWindow_->showNormal();
    }
    FocusFirstControl();
}

void RegisterPrintRangeWindow(MainWindow& mainWindow, RunContext& context, PrinterAccess* printers)
{
    // With no printers given, one SystemPrinters is made here, and the opener's copies of the
    // shared pointer keep it alive for as long as the opener lives.
    std::shared_ptr<PrinterAccess> installed;
    if (!printers)
        installed = std::make_shared<SystemPrinters>();
    // mainWindow and context are held by reference, so both must outlive the openers registered
    // below.
    auto open = [&mainWindow, &context, printers, installed] {
        // Each menu choice builds a new dialog; the mode it shows is read from context when Load
        // runs.
        auto* dialog = new PrintRangeDialog(context, mainWindow, printers ? *printers : *installed);
        dialog->Load();
    };
    // Both menu items use the same opener; only the run mode held in context tells the two apart.
    mainWindow.SetWindowOpener(MenuItem::ComplementaryData, open);
    mainWindow.SetWindowOpener(MenuItem::Certificates, open);
}
