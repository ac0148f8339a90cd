#include "ui/PrintRangeDialog.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/UserInterface.h"
#include "ui/EditControls.h"
#include "ui/FocusNavigation.h"
#include "ui/MainWindow.h"
#include "ui/ComplementaryDataEditor.h"
#include "ui/ProgressDialog.h"
#include "engine/parameters/GeneralParameters.h"
#include "ui/PreviewWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "printing/SystemPrinters.h"
#include "engine/run/F1357Export.h"
#include "engine/run/RunStart.h"
#include "ui/Captions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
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

const QString kPreviewTitle = QStringLiteral("Formulario 649");

// The progress of the F.1357 file in the message and progress dialog, with
// its "&Cancelar".
class ExportProgressWindow final : public ExportProgress {
public:
    ExportProgressWindow(ProgressDialog& dialog, UserInterface& ui) : dialog_(dialog), ui_(ui) {}

    void Advance(int employee, int employeeCount) override
    {
        if (!shown_)
            dialog_.SetAnswer(0);
        dialog_.Display(shown_ ? ProgressDialog::UpdateOrShowWithCancel : ProgressDialog::ShowWithCancel,
                        ExportProgressText(employee, employeeCount), QStringLiteral("Archivo F.1357"));
        shown_ = true;
        ui_.ProcessEvents();
    }
    bool CancelRequested() override { return dialog_.Answer() == ProgressDialog::CancelAnswer; }
    void Finish() override
    {
        if (shown_)
            dialog_.Display(ProgressDialog::Close, QString(), QString());
        dialog_.SetAnswer(0);
        shown_ = false;
    }

private:
    ProgressDialog& dialog_;
    UserInterface& ui_;
    bool shown_ = false;
};
constexpr double kPageHeight = 279.0;
constexpr double kPageWidth = 215.0;
// Screen twips per pixel at the 96 dots per inch the dialog's sizes assume.
constexpr double kTwipsPerPixel = 15.0;

const char* const kConditionValues[] = {"T", "C", "N"};
const char* const kConditionCaptions[] = {"T: Todos", "C: Condición 0", "N: Otras condiciones"};

QComboBox* RangeCombo(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessibleName);
    combo->setEditable(true);
    // Its edit field is what a screen reader reaches: it carries the name too.
    combo->lineEdit()->setAccessibleName(accessibleName);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(15);
    return combo;
}

// Catches what must not cross the event loop: the end of the program the
// seam was told of, or a failure that nothing below reported.
template <typename Action>
void Guarded(UserInterface& ui, Action action)
{
    try {
        action();
    } catch (const ProgramEnded&) {
    } catch (const AppError& error) {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
    }
}

} // namespace

FrmRango::FrmRango(AppContext& context, MDIMenuPrincipal& mainWindow, PrinterAccess& printers, QWidget* parent)
    : QWidget(parent), context_(context), mainWindow_(mainWindow), printers_(printers),
      frmWait_(std::make_unique<FrmWait>(context.ui, &mainWindow)),
      frmPrint_(std::make_unique<FrmPrint>(context, printers, &mainWindow)), pages_(context),
      driver_(context, *frmPrint_, *frmWait_, printers, pages_)
{
    setObjectName(QStringLiteral("FrmRango"));
    setWindowTitle(QStringLiteral("Impresión"));
    BuildWindow();
}

FrmRango::~FrmRango()
{
    if (preview_)
        driver_.PrvClose();
}

void FrmRango::BuildWindow()
{
    chkBlank_ = new QCheckBox(QStringLiteral("Formulario en Blanco"), this);
    chkBlank_->setObjectName(QStringLiteral("ChkBlank"));
    comOrden_ = new QComboBox(this);
    comOrden_->setObjectName(QStringLiteral("ComOrden"));
    comOrden_->setAccessibleName(QStringLiteral("Ordenado por"));
    lblOrden_ = Caption(QStringLiteral("Ordenado por"), comOrden_, this);
    lblOrden_->setObjectName(QStringLiteral("LblOrden"));

    fraEmpleado_ = new QGroupBox(QStringLiteral("Empleado"), this);
    fraEmpleado_->setObjectName(QStringLiteral("FraEmpleado"));
    fraNombre_ = new QGroupBox(QStringLiteral("Nombre"), this);
    fraNombre_->setObjectName(QStringLiteral("FraNombre"));
    const char* bounds[] = {"Desde", "Hasta"};
    auto* employeeGrid = new QGridLayout(fraEmpleado_);
    auto* nameGrid = new QGridLayout(fraNombre_);
    // The controls are made in tab order, which is the order Enter follows.
    for (int i = 0; i < 2; ++i) {
        const QString bound = QString::fromLatin1(bounds[i]);
        comEmpleado_[i] = RangeCombo(QStringLiteral("ComEmpleado%1").arg(i), QStringLiteral("Empleado ") + bound,
                                     fraEmpleado_);
        comEmpleado_[i]->setMinimumContentsLength(10);
        employeeGrid->addWidget(Caption(bound, comEmpleado_[i], fraEmpleado_), i, 0);
        employeeGrid->addWidget(comEmpleado_[i], i, 1);
    }
    for (int i = 0; i < 2; ++i) {
        const QString bound = QString::fromLatin1(bounds[i]);
        comNombre_[i] = RangeCombo(QStringLiteral("ComNombre%1").arg(i), QStringLiteral("Nombre ") + bound, fraNombre_);
        comNombre_[i]->setMinimumContentsLength(30);
        nameGrid->addWidget(Caption(bound, comNombre_[i], fraNombre_), i, 0);
        nameGrid->addWidget(comNombre_[i], i, 1);
    }
    employeeGrid->setColumnStretch(1, 1);
    nameGrid->setColumnStretch(1, 1);
    for (QComboBox* combo : {comEmpleado_[0], comEmpleado_[1], comNombre_[0], comNombre_[1]}) {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        // The list takes the focus for its edit field: the field is no stop
        // of its own in the tab order.
        // (A focus policy passes on to the focus proxy, the list itself.)
        combo->lineEdit()->setFocusPolicy(Qt::NoFocus);
        combo->setFocusPolicy(Qt::StrongFocus);
    }

    chkEjAnt_ = new QCheckBox(QStringLiteral("Ejercicio Anterior"), this);
    chkEjAnt_->setObjectName(QStringLiteral("ChkEjAnt"));
    chkFinal_ = new QCheckBox(QStringLiteral("Liquidación Final"), this);
    chkFinal_->setObjectName(QStringLiteral("ChkFinal"));
    chkLiquidacion_ = new QCheckBox(QStringLiteral("Incl.Liquidación"), this);
    chkLiquidacion_->setObjectName(QStringLiteral("CHKLiquidacion"));
    chkLimpiaEA_ = new QCheckBox(QStringLiteral("Limpia Ejercicio Actual"), this);
    chkLimpiaEA_->setObjectName(QStringLiteral("ChkLimpiaEA"));
    chkLimpiaEA_->hide();
    txtMeses_ = new QLineEdit(this);
    txtMeses_->setObjectName(QStringLiteral("TxtMeses"));
    txtMeses_->setAccessibleName(QStringLiteral("Meses"));
    txtMeses_->setMaxLength(2);
    txtMeses_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtMeses_->setFixedWidth(txtMeses_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    lblMeses_ = Caption(QStringLiteral("Meses"), txtMeses_, this);
    lblMeses_->setObjectName(QStringLiteral("LblMeses"));

    optCondicion_ = new QGroupBox(QStringLiteral("Condición"), this);
    optCondicion_->setObjectName(QStringLiteral("OptCondicion"));
    optCondicion_->setAccessibleName(QStringLiteral("Condición"));
    auto* conditionRow = new QHBoxLayout(optCondicion_);
    conditionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        conditionItems_[i] = new QRadioButton(QString::fromUtf8(kConditionCaptions[i]), optCondicion_);
        conditionItems_[i]->setObjectName(QStringLiteral("OptCondicion%1").arg(i));
        conditionGroup_->addButton(conditionItems_[i], i);
        conditionRow->addWidget(conditionItems_[i]);
    }
    conditionRow->addStretch(1);
    conditionItems_[0]->setChecked(true);

    for (int i = 0; i < 2; ++i) {
        txtFecha_[i] = new DateEdit(this);
        txtFecha_[i]->setObjectName(QStringLiteral("TxtFecha%1").arg(i));
        txtFecha_[i]->setFixedWidth(txtFecha_[i]->fontMetrics().horizontalAdvance(QStringLiteral("00/00/000")) + 16);
    }
    lblFecha_[0] = Caption(QStringLiteral("Liquidación Anual/Final comprendida entre el:"), txtFecha_[0], this);
    lblFecha_[1] = Caption(QStringLiteral("y el:"), txtFecha_[1], this);
    txtFecha_[0]->setAccessibleName(QStringLiteral("Liquidación Anual/Final comprendida entre el:"));
    txtFecha_[1]->setAccessibleName(QStringLiteral("y el:"));
    for (int i = 0; i < 2; ++i)
        lblFecha_[i]->setObjectName(QStringLiteral("LblFecha%1").arg(i));

    chkF1357_ = new QCheckBox(QStringLiteral("F.1357"), this);
    chkF1357_->setObjectName(QStringLiteral("CHKF1357"));
    frmF1357_ = new QGroupBox(this);
    frmF1357_->setObjectName(QStringLiteral("FRMF1357"));
    auto* sequenceRow = new QHBoxLayout(frmF1357_);
    sequenceRow->setContentsMargins(8, 4, 8, 4);
    txtSecuencia_ = new QLineEdit(frmF1357_);
    txtSecuencia_->setObjectName(QStringLiteral("TXTSecuencia"));
    txtSecuencia_->setAccessibleName(QStringLiteral("Secuencia"));
    txtSecuencia_->setMaxLength(2);
    // The sequence becomes part of the F.1357 file name and its header:
    // digits only, whatever is typed or pasted.
    txtSecuencia_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), txtSecuencia_));
    txtSecuencia_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSecuencia_->setFixedWidth(txtSecuencia_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    txtSecuencia_->setText(QStringLiteral("01"));
    txtSecuencia_->installEventFilter(this);
    auto* label1 = Caption(QStringLiteral("Secuencia"), txtSecuencia_, frmF1357_);
    label1->setObjectName(QStringLiteral("Label1"));
    sequenceRow->addWidget(label1);
    sequenceRow->addWidget(txtSecuencia_);
    frmF1357_->setEnabled(false);

    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("CmdCancelar"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(chkBlank_);
    top->addStretch(1);
    top->addWidget(lblOrden_);
    top->addWidget(comOrden_);
    layout->addLayout(top);
    auto* ranges = new QHBoxLayout();
    ranges->addWidget(fraEmpleado_, 1);
    ranges->addWidget(fraNombre_, 2);
    layout->addLayout(ranges);
    auto* options = new QHBoxLayout();
    options->addWidget(chkEjAnt_);
    options->addSpacing(12);
    options->addWidget(chkFinal_);
    options->addSpacing(12);
    options->addWidget(chkLiquidacion_);
    options->addWidget(chkLimpiaEA_);
    options->addStretch(1);
    options->addWidget(lblMeses_);
    options->addWidget(txtMeses_);
    layout->addLayout(options);
    layout->addWidget(optCondicion_);
    auto* dates = new QHBoxLayout();
    dates->addWidget(lblFecha_[0]);
    dates->addWidget(txtFecha_[0]);
    dates->addSpacing(12);
    dates->addWidget(lblFecha_[1]);
    dates->addWidget(txtFecha_[1]);
    dates->addStretch(1);
    layout->addLayout(dates);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(chkF1357_);
    bottom->addWidget(frmF1357_);
    bottom->addStretch(1);
    bottom->addWidget(cmdAceptar_);
    bottom->addWidget(cmdCancelar_);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(chkEjAnt_, &QCheckBox::clicked, this, [this] { ApplyEjAntRule(); });
    connect(chkFinal_, &QCheckBox::toggled, this, [this] { ApplyFinalRule(); });
    connect(chkBlank_, &QCheckBox::toggled, this, [this] { ApplyBlankRule(); });
    connect(comOrden_, &QComboBox::currentIndexChanged, this, [this] { ApplyOrderRule(); });
    connect(chkF1357_, &QCheckBox::toggled, this, [this] { ApplyF1357Rule(); });
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmRango::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmRango::Cancelar);
}

bool FrmRango::Load()
{
    QMdiArea* area = mainWindow_.MdiArea();
    subWindow_ = area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                              | Qt::WindowMinimizeButtonHint);
    subWindow_->setObjectName(QStringLiteral("FrmRangoFrame"));
    subWindow_->setOption(QMdiSubWindow::RubberBandResize, false);
    mainWindow_.EnableMainMenu(false);

    const bool complementary = context_.runOptions.mode == 2;
    try {
        LoadGeneralParameters(context_);
        const GeneralParameters& parameters = context_.generalParameters;
        setWindowTitle(complementary ? QStringLiteral("Datos Complementarios")
                                     : QStringLiteral("Formulario de Ganancias"));
        ApplyModeVisibility();
        if (!complementary) {
            chkF1357_->setEnabled(true);
            txtMeses_->setText(QString::number(parameters.accumulatedMonths));
            if (parameters.periodFrom.isValid())
                txtFecha_[0]->SetDate(parameters.periodFrom);
            if (parameters.periodTo.isValid())
                txtFecha_[1]->SetDate(parameters.periodTo);
        }
        chkEjAnt_->setChecked(parameters.previousYearMode != kFalse);
        ApplyEjAntRule();

        const EmployeeList list = LoadEmployeeList(context_);
        for (QComboBox* combo : {comEmpleado_[0], comEmpleado_[1], comNombre_[0], comNombre_[1]})
            combo->clear();
        // The order list is filled even without employees, so that the
        // stored order is never lost to an empty choice.
        {
            const QSignalBlocker blocker(comOrden_);
            comOrden_->clear();
            comOrden_->addItem(QStringLiteral("Número"));
            comOrden_->addItem(QStringLiteral("Apellido y Nombre"));
        }
        comOrden_->setCurrentIndex(-1);
        comOrden_->setCurrentIndex(std::clamp(context_.runOptions.sortOrder, 0, 1));

        if (list.IsEmpty()) {
            context_.ui.ShowMessage(
                MessageIcon::Warning, QStringLiteral("Advertencia"),
                QStringLiteral("No se encuentran empleados con retenciones de ganancias en la base de datos."));
            if (complementary) {
                CloseWindow();
                return false;
            }
            chkBlank_->setChecked(true);
            chkBlank_->setEnabled(false);
        } else {
            for (int i = 0; i < 2; ++i) {
                comEmpleado_[i]->addItems(list.codes);
                comNombre_[i]->addItems(list.names);
            }
            comEmpleado_[0]->setCurrentIndex(0);
            comNombre_[0]->setCurrentIndex(0);
            comEmpleado_[1]->setCurrentIndex(comEmpleado_[1]->count() - 1);
            comNombre_[1]->setCurrentIndex(comNombre_[1]->count() - 1);
        }

        adjustSize();
        subWindow_->adjustSize();
        subWindow_->setFixedSize(subWindow_->sizeHint());
        Centre();
        subWindow_->show();
        area->setActiveSubWindow(subWindow_);
        ApplyFinalRule();
        FocusFirstControl();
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

void FrmRango::FocusFirstControl()
{
    // The first control the mode shows and leaves enabled, so that Enter
    // and the mnemonics work at once, also when the menu had the keyboard.
    for (QWidget* control : std::initializer_list<QWidget*>{chkBlank_, comOrden_, comEmpleado_[0], comNombre_[0],
                                                            chkEjAnt_, cmdAceptar_}) {
        if (SafeSetFocus(control))
            return;
    }
}

void FrmRango::ReportOpeningFailure(qint32 number, const QString& description)
{
    const QString what = context_.runOptions.mode == 2 ? QStringLiteral("Datos Complementarios")
                                                        : QStringLiteral("Formulario de Ganancias");
    context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                            QStringLiteral("No se pudo abrir el cuadro de diálogo de ") + what
                                + QStringLiteral("\nMarca: \n%1 : %2").arg(number).arg(description));
}

void FrmRango::ApplyModeVisibility()
{
    const bool certificates = context_.runOptions.mode != 2;
    chkEjAnt_->show();
    comOrden_->show();
    lblOrden_->show();
    chkLimpiaEA_->hide();
    for (QWidget* control : std::initializer_list<QWidget*>{txtMeses_, lblMeses_, chkBlank_, chkFinal_, optCondicion_,
                                                            txtFecha_[0], txtFecha_[1], lblFecha_[0], lblFecha_[1],
                                                            chkLiquidacion_, chkF1357_, frmF1357_})
        control->setVisible(certificates);
}

void FrmRango::Centre()
{
    // On the main window, above its middle by the menu and status bars.
    QMdiArea* area = mainWindow_.MdiArea();
    const QSize frame = subWindow_->size();
    int left = static_cast<int>(std::lround((mainWindow_.width() - frame.width() - 60 / kTwipsPerPixel) / 2));
    int top = static_cast<int>(std::lround((mainWindow_.height() - frame.height() - 1080 / kTwipsPerPixel) / 2));
    left = std::clamp(left, 0, std::max(0, area->viewport()->width() - frame.width()));
    top = std::clamp(top, 0, std::max(0, area->viewport()->height() - frame.height()));
    subWindow_->move(left, top);
}

void FrmRango::ApplyEjAntRule()
{
    if (chkEjAnt_->isChecked()) {
        txtMeses_->setText(QStringLiteral("12"));
        chkLiquidacion_->setChecked(false);
        chkLiquidacion_->setEnabled(false);
    } else {
        txtMeses_->setText(QString::number(context_.generalParameters.accumulatedMonths));
        chkLiquidacion_->setEnabled(true);
    }
}

QString FrmRango::ConditionValue() const
{
    const int id = conditionGroup_->checkedId();
    return QString::fromLatin1(kConditionValues[id >= 0 ? id : 0]);
}

void FrmRango::SetConditionValue(const QString& value)
{
    for (int i = 0; i < 3; ++i) {
        if (value == QLatin1String(kConditionValues[i]))
            conditionItems_[i]->setChecked(true);
    }
}

void FrmRango::ApplyFinalRule()
{
    const bool optionsShown = optCondicion_->isVisibleTo(this);
    const bool finalShown = chkFinal_->isVisibleTo(this);
    if (optionsShown && finalShown) {
        const bool final = chkFinal_->isChecked();
        conditionItems_[0]->setEnabled(true);
        conditionItems_[1]->setEnabled(final);
        conditionItems_[2]->setEnabled(!final);
        if (final && ConditionValue() == QLatin1String("N"))
            SetConditionValue(QStringLiteral("C"));
        else if (!final && ConditionValue() == QLatin1String("C"))
            SetConditionValue(QStringLiteral("N"));
    } else {
        for (QRadioButton* item : conditionItems_)
            item->setEnabled(true);
        if (!optionsShown)
            SetConditionValue(QStringLiteral("T"));
    }
}

void FrmRango::ApplyBlankRule()
{
    const bool enabled = !chkBlank_->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{comEmpleado_[0], comEmpleado_[1], comNombre_[0],
                                                            comNombre_[1], chkEjAnt_, txtMeses_, comOrden_, chkFinal_,
                                                            optCondicion_, txtFecha_[0], txtFecha_[1]})
        control->setEnabled(enabled);
}

void FrmRango::ApplyOrderRule()
{
    const bool byCode = comOrden_->currentIndex() == 0;
    fraEmpleado_->setEnabled(byCode);
    fraNombre_->setEnabled(comOrden_->currentIndex() == 1);
}

void FrmRango::ApplyF1357Rule()
{
    frmF1357_->setEnabled(chkF1357_->isChecked());
}

void FrmRango::LeaveSequence()
{
    txtSecuencia_->setText(PaddedSequence(txtSecuencia_->text()));
}

QComboBox* FrmRango::DesdeOf(QComboBox* hasta) const
{
    if (hasta == comEmpleado_[1])
        return comEmpleado_[0];
    if (hasta == comNombre_[1])
        return comNombre_[0];
    return nullptr;
}

void FrmRango::CopyRangeStart(QComboBox* hasta)
{
    QComboBox* desde = DesdeOf(hasta);
    if (!desde)
        return;
    const int index = hasta->findText(desde->currentText(), Qt::MatchFixedString);
    if (index >= 0)
        hasta->setCurrentIndex(index);
    hasta->setEditText(desde->currentText());
}

bool FrmRango::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSecuencia_) {
        if (event->type() == QEvent::FocusOut)
            LeaveSequence();
        return QWidget::eventFilter(watched, event);
    }

    // The four range lists: their edit fields report to the list they belong to.
    QComboBox* combo = qobject_cast<QComboBox*>(watched);
    if (!combo && watched->parent())
        combo = qobject_cast<QComboBox*>(watched->parent());
    const bool rangeCombo = combo && (combo == comEmpleado_[0] || combo == comEmpleado_[1] || combo == comNombre_[0]
                                      || combo == comNombre_[1]);
    if (!rangeCombo)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5 && DesdeOf(combo)) {
            CopyRangeStart(combo);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !combo->view()->isVisible()) {
            FocusNextControl(this);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && DesdeOf(combo)) {
        CopyRangeStart(combo);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmRango::DatesAreValid()
{
    for (int i = 0; i < 2; ++i) {
        if (txtFecha_[i]->isVisibleTo(this) && !txtFecha_[i]->IsEmptyOrValid()) {
            context_.ui.ShowMessage(MessageIcon::Warning, windowTitle(),
                                    QStringLiteral("La fecha de \"%1\" no es válida. Escríbala como DD/MM/AA.")
                                        .arg(lblFecha_[i]->text()));
            txtFecha_[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void FrmRango::Aceptar()
{
    Guarded(context_.ui, [this] {
        if (context_.runOptions.mode == 2)
            AceptarComplementary();
        else
            AceptarCertificates();
    });
}

void FrmRango::AceptarCertificates()
{
    if (!DatesAreValid())
        return;
    RunChoices choices;
    choices.blankForm = chkBlank_->isChecked();
    choices.finalLiquidation = chkFinal_->isChecked();
    choices.previousYearMode = chkEjAnt_->isChecked();
    choices.monthsText = txtMeses_->text();
    choices.rangeCodeFrom = comEmpleado_[0]->currentText();
    choices.rangeCodeTo = comEmpleado_[1]->currentText();
    choices.rangeNameFrom = comNombre_[0]->currentText();
    choices.rangeNameTo = comNombre_[1]->currentText();
    choices.periodFrom = txtFecha_[0]->Date();
    choices.periodTo = txtFecha_[1]->Date();
    choices.sortOrder = std::max(0, comOrden_->currentIndex());
    choices.conditionFilter = ConditionValue();
    choices.includeCurrentLiquidation = chkLiquidacion_->isChecked();
    choices.exportF1357 = chkF1357_->isChecked();
    LeaveSequence();
    choices.exportSequence = txtSecuencia_->text();

    BusyPointer busy(context_.ui);

    ExportProgressWindow exportProgress(*frmWait_, context_.ui);
    if (StartCertificateRun(context_, choices, &exportProgress) != RunStartResult::Started) {
        PrvClose();
        return;
    }
    FrmPreview* preview = preview_;
    if (preview) {
        // The window of the previous run shows this one.
        preview->setWindowTitle(QStringLiteral("Tarkenby Software - "));
    } else {
        preview = new FrmPreview(context_, mainWindow_.MdiArea());
        preview_ = preview;
        connect(preview, &QObject::destroyed, this, [this] { driver_.ForgetPreview(); });
    }
    if (IniPreview(this, preview, context_.pageCount, kPageHeight, kPageWidth, kPreviewTitle))
        PrvClose();
    else
        PrvShow();
}

void FrmRango::AceptarComplementary()
{
    GeneralParameters& parameters = context_.generalParameters;
    parameters.previousYearMode = chkEjAnt_->isChecked() ? kTrue : kFalse;
    parameters.rangeCodeFrom = comEmpleado_[0]->currentText().trimmed();
    parameters.rangeCodeTo = comEmpleado_[1]->currentText().trimmed();
    parameters.rangeNameFrom = comNombre_[0]->currentText().trimmed();
    parameters.rangeNameTo = comNombre_[1]->currentText().trimmed();
    context_.runOptions.sortOrder = std::max(0, comOrden_->currentIndex());
    // A save that failed has said so; the editor does not open on choices
    // that were not stored.
    if (SaveGeneralParameters(context_) != 0)
        return;

    QPointer<FrmRango> self(this);
    const qint16 result = FrmDC::Open(context_, mainWindow_.MdiArea(), [self] {
        if (self)
            self->ShowAgain();
    });
    if (result == 0 && subWindow_)
        subWindow_->hide();
}

void FrmRango::ShowAgain()
{
    if (!subWindow_)
        return;
    subWindow_->show();
    mainWindow_.MdiArea()->setActiveSubWindow(subWindow_);
    FocusFirstControl();
}

void FrmRango::Cancelar()
{
    CloseWindow();
}

void FrmRango::CloseWindow()
{
    if (subWindow_)
        subWindow_->close();
    else
        close();
}

void FrmRango::closeEvent(QCloseEvent* event)
{
    if (driver_.Running()) {
        // The print loop still uses this window: the run is interrupted
        // first (with its message) and the window closes once it has ended.
        driver_.Interrupt();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (!closing_) {
        closing_ = true;
        // The preview shows this dialog's run: it does not outlive it.
        if (preview_)
            driver_.PrvClose();
        frmWait_->Display(ProgressDialog::Close, QString(), QString());
        mainWindow_.EnableMainMenu(true);
    }
    event->accept();
}

bool FrmRango::IniPreview(PreviewSource* vFrmSource, PreviewWindow* Prv, int vLastPage, double vHeight, double vWidth,
                          const QString& vTitle)
{
    return driver_.IniPreview(vFrmSource, Prv, vLastPage, vHeight, vWidth, vTitle);
}

void FrmRango::PrvShow()
{
    Guarded(context_.ui, [this] { driver_.PrvShow(); });
}

void FrmRango::PrvPrint()
{
    Guarded(context_.ui, [this] { driver_.PrvPrint(); });
    FinishDeferredCloses();
}

void FrmRango::FinishDeferredCloses()
{
    if (driver_.Running())
        return;
    if (closePreviewAfterRun_) {
        closePreviewAfterRun_ = false;
        PrvClose();
    }
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        CloseWindow();
    }
}

void FrmRango::PrvExportPdf()
{
    Guarded(context_.ui, [this] {
        if (driver_.Running())
            return;
        const QString suggested = QDir(NativeDirectory(context_.dataDirectory)).filePath(kPreviewTitle + ".pdf");
        QString path;
        if (pdfFileChooser_) {
            path = pdfFileChooser_(suggested);
        } else {
            path = QFileDialog::getSaveFileName(&mainWindow_, QStringLiteral("Exportar a PDF"), suggested,
                                                QStringLiteral("Documentos PDF (*.pdf)"));
        }
        if (path.isEmpty())
            return;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        if (driver_.PrvExportPdf(path) == 0 && !closeAfterRun_ && !closePreviewAfterRun_)
            context_.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Exportar a PDF"),
                                    QStringLiteral("Los formularios se exportaron al archivo:\n")
                                        + QDir::toNativeSeparators(path));
    });
    FinishDeferredCloses();
}

void FrmRango::PrvExportEmployeePdfs()
{
    const QString title = QStringLiteral("Exportar un PDF por empleado");
    Guarded(context_.ui, [this, &title] {
        if (driver_.Running())
            return;
        const QString refusal = driver_.EmployeeExportRefusal();
        if (!refusal.isEmpty()) {
            context_.ui.ShowMessage(MessageIcon::Information, title, refusal);
            return;
        }
        const QString suggested = NativeDirectory(context_.dataDirectory);
        const QString folder = folderChooser_
                                   ? folderChooser_(suggested)
                                   : QFileDialog::getExistingDirectory(&mainWindow_, title, suggested);
        if (folder.isEmpty())
            return;
        int written = 0;
        if (driver_.PrvExportEmployeePdfs(folder, &written) == 0 && !closeAfterRun_ && !closePreviewAfterRun_)
            context_.ui.ShowMessage(MessageIcon::Information, title,
                                    QStringLiteral("Se exportaron %1 certificados, uno por empleado, a la carpeta:\n%2\n"
                                                   "La lista de los archivos está en entrega.csv.")
                                        .arg(written)
                                        .arg(QDir::toNativeSeparators(folder)));
    });
    FinishDeferredCloses();
}

void FrmRango::PrvClose()
{
    if (driver_.Running()) {
        // Closing the preview while it prints interrupts the run the way
        // the progress dialog's "&Cancelar" does; the window closes after.
        driver_.Interrupt();
        closePreviewAfterRun_ = true;
        return;
    }
    driver_.PrvClose();
    preview_ = nullptr;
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

void RegisterPrintRangeWindow(MDIMenuPrincipal& mainWindow, AppContext& context, PrinterAccess* printers)
{
    std::shared_ptr<PrinterAccess> installed;
    if (!printers)
        installed = std::make_shared<SystemPrinters>();
    auto open = [&mainWindow, &context, printers, installed] {
        auto* dialog = new FrmRango(context, mainWindow, printers ? *printers : *installed);
        dialog->Load();
    };
    mainWindow.SetWindowOpener(21, open);
    mainWindow.SetWindowOpener(31, open);
}
