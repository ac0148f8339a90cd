#include "ui/ComplementaryDataEditor.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "ui/FocusNavigation.h"
#include "ui/PrepareWindow.h"
#include "engine/complementary/ComplementaryEditorQueries.h"
#include "data/QueryExecution.h"
#include "ui/Captions.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString kCaption = QStringLiteral("Carga de Datos Complementarios");

struct Concept {
    int index;
    const char* text;
};

// The six other deductions: their fixed concept, saved beside each amount.
const Concept kConcepts[] = {
    {60, "Descuentos obligatorios establecidos por ley "},
    {61, "Otras Deducciones / Cuota Sindical"},
    {62, "Aportes a Soc. Garantía Recíproca"},
    {63, "Gastos Estimativos para corredores y viajantes"},
    {64, "Aportes Cajas Complem./Fdos Compens. Previsionales"},
    {65, "Indumentaria/Equipamiento Uso Exclusivo Oblig."},
};

const int kDeductionFields[] = {60, 61, 62, 63, 64, 65};

qint16 ErrorResult(qint32 number)
{
    if (number == 0)
        return -1;
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return number < 0 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint16>::max();
    return static_cast<qint16>(number);
}

// Where the caret stands for the key rules: the start of the selection when
// there is one.
int SelectionStart(const QLineEdit* edit)
{
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int SelectionLength(const QLineEdit* edit)
{
    return edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

// A panel that shows a total, sunken like a read-only field.
QLabel* TotalLabel(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000000000,00")) + 16);
    return label;
}

// A field of the navigation table: its control array ('T', 'C', 'N') and index.
struct FieldKey {
    char kind;
    int index;
};
constexpr FieldKey kNone{0, 0};
constexpr FieldKey T(int index)
{
    return {'T', index};
}
constexpr FieldKey C(int index)
{
    return {'C', index};
}
constexpr FieldKey N(int index)
{
    return {'N', index};
}

struct Navigation {
    FieldKey field;
    FieldKey enterOrRight;
    FieldKey left;
    FieldKey up;
    FieldKey down;
};

// Enter, the arrows and the field each leads to.
const Navigation kNavigation[] = {
    {T(4), N(0), kNone, kNone, N(0)},
    {N(0), N(1), kNone, T(4), N(10)},
    {N(1), N(2), N(0), T(4), N(10)},
    {N(2), N(3), N(1), T(4), N(10)},
    {N(3), T(10), N(2), T(4), N(10)},
    {T(10), C(10), T(4), N(0), T(11)},
    {C(10), N(10), T(10), N(2), C(11)},
    {N(10), N(12), C(10), N(0), N(11)},
    {N(12), N(20), N(10), kNone, N(13)},
    {N(20), N(40), N(12), kNone, N(21)},
    {N(40), T(11), N(20), kNone, N(41)},
    {T(11), C(11), N(40), T(10), kNone},
    {C(11), N(11), T(11), C(10), kNone},
    {N(11), N(13), C(11), N(10), kNone},
    {N(13), N(21), N(11), N(12), kNone},
    {N(21), N(41), N(13), N(20), kNone},
    {N(41), N(60), N(21), N(40), N(60)},
    {N(60), N(61), N(41), N(41), N(61)},
    {N(61), N(62), N(60), N(60), N(62)},
    {N(62), N(63), N(61), N(61), N(63)},
    {N(63), N(64), N(62), N(62), N(64)},
    {N(64), N(65), N(63), N(63), N(65)},
    {N(65), kNone, N(64), N(64), kNone},
};

} // namespace

qint16 FrmDC::Open(AppContext& context, QMdiArea* mdiArea, std::function<void()> onClosed)
{
    auto* editor = new FrmDC(context, mdiArea);
    editor->SetOnClosed(std::move(onClosed));
    return editor->IniDC();
}

FrmDC::FrmDC(AppContext& context, QMdiArea* mdiArea, QWidget* parent)
    : QWidget(parent), context_(context), mdiArea_(mdiArea)
{
    setObjectName(QStringLiteral("FrmDC"));
    setWindowTitle(kCaption);
    BuildWindow();
}

FrmDC::~FrmDC() = default;

QLineEdit* FrmDC::AddField(char kind, int index, int maxLength, const QString& caption)
{
    auto* edit = new QLineEdit(this);
    const char* prefix = kind == 'T' ? "TxtDC" : kind == 'C' ? "TxtDCc" : "TxtDCn";
    edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(index));
    edit->setAccessibleName(caption);
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
        typingLimit_.insert(edit, maxLength);
    }
    QHash<int, QLineEdit*>& array = kind == 'T' ? textFields_ : kind == 'C' ? cuitFields_ : amountFields_;
    array.insert(index, edit);
    fieldOf_.insert(edit, Field{kind, index});
    const QFontMetrics metrics(edit->font());
    if (kind == 'N') {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000000000,00")) + 16);
    } else if (kind == 'C') {
        edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00-00000000-0")) + 16);
    }
    if (kind == 'N' || kind == 'C') {
        // Only typed keys go through the key rules: nothing is pasted or dropped in.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
    }
    edit->installEventFilter(this);
    return edit;
}

void FrmDC::BuildWindow()
{
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Header: the page controls and the employee shown.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("PicHeader"));
    header->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(Caption(QStringLiteral("Página"), nullptr, header));
    const char* tips[4] = {"Primera Página", "Página Anterior", "Proxima Página", "Ultima Página"};
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < 4; ++i) {
        cmdPage_[i] = new QToolButton(header);
        cmdPage_[i]->setObjectName(QStringLiteral("CmdPage%1").arg(i));
        cmdPage_[i]->setIcon(style()->standardIcon(icons[i]));
        cmdPage_[i]->setToolTip(QString::fromUtf8(tips[i]));
        cmdPage_[i]->setAccessibleName(QString::fromUtf8(tips[i]));
        cmdPage_[i]->setAutoRaise(false);
        connect(cmdPage_[i], &QToolButton::clicked, this, [this, i] { OnPage(i); });
    }
    pageRow->addWidget(cmdPage_[0]);
    pageRow->addWidget(cmdPage_[1]);
    txtPage_ = new QLineEdit(header);
    txtPage_->setObjectName(QStringLiteral("TxtPage"));
    txtPage_->setAccessibleName(QStringLiteral("Página"));
    txtPage_->setReadOnly(true); // it only shows the page; the buttons move
    txtPage_->setAlignment(Qt::AlignCenter);
    txtPage_->setFixedWidth(txtPage_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    txtPage_->setFocusPolicy(Qt::ClickFocus);
    pageRow->addWidget(txtPage_);
    pageRow->addWidget(cmdPage_[2]);
    pageRow->addWidget(cmdPage_[3]);
    pageRow->addWidget(Caption(QStringLiteral("de"), nullptr, header));
    lblPages_ = new QLabel(header);
    lblPages_->setObjectName(QStringLiteral("LblPages"));
    lblPages_->setAccessibleName(QStringLiteral("Cantidad de páginas"));
    lblPages_->setMinimumWidth(lblPages_->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    pageRow->addWidget(lblPages_);
    pageRow->addSpacing(24);
    pageRow->addWidget(Caption(QStringLiteral("Número"), nullptr, header));
    lblNumero_ = new QLabel(header);
    lblNumero_->setObjectName(QStringLiteral("LblNumero"));
    lblNumero_->setAccessibleName(QStringLiteral("Número"));
    lblNumero_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblNumero_->setMinimumWidth(lblNumero_->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    pageRow->addWidget(lblNumero_);
    pageRow->addStretch(1);
    headerGrid->addLayout(pageRow, 0, 0, 1, 4);

    QLineEdit* cuil = AddField('C', 3, 0, QStringLiteral("C.U.I.T.:"));
    cuil->setEnabled(false);
    QLineEdit* name = AddField('T', 2, 0, QStringLiteral("Apellido y Nombre:"));
    name->setEnabled(false);
    headerGrid->addWidget(Caption(QStringLiteral("C.U.I.T.:"), nullptr, header), 1, 0);
    headerGrid->addWidget(cuil, 1, 1);
    headerGrid->addWidget(Caption(QStringLiteral("Apellido y Nombre:"), nullptr, header), 1, 2);
    headerGrid->addWidget(name, 1, 3);
    headerGrid->setColumnStretch(3, 1);
    root->addWidget(header);

    // Where the employee is registered.
    auto* dependency = new QGroupBox(QStringLiteral(" Dependencia de Inscripción del Empleado "), this);
    dependency->setObjectName(QStringLiteral("FraDependencia"));
    auto* dependencyLayout = new QHBoxLayout(dependency);
    QLineEdit* office = AddField('T', 4, 50, QStringLiteral("Dependencia de Inscripción del Empleado"));
    dependencyLayout->addWidget(office);
    root->addWidget(dependency);

    // Remunerations not subject to the tax and allowances that do not apply.
    auto* various = new QGroupBox(QStringLiteral(" Datos Varios "), this);
    various->setObjectName(QStringLiteral("FraVarios"));
    auto* variousGrid = new QGridLayout(various);
    variousGrid->addWidget(Caption(QStringLiteral("Remuneraciones No Alcanzadas"), nullptr, various), 1, 0);
    variousGrid->addWidget(AddField('N', 0, 13, QStringLiteral("Remuneraciones No Alcanzadas")), 1, 1);
    variousGrid->setColumnMinimumWidth(2, 24);
    const char* family[3] = {"Cónyuge", "Hijos", "Otros"};
    for (int i = 0; i < 3; ++i) {
        variousGrid->addWidget(Caption(QString::fromUtf8(family[i]), nullptr, various, Qt::AlignHCenter), 1, 3 + 2 * i,
                               Qt::AlignRight | Qt::AlignVCenter);
        const QString caption = QStringLiteral("No Corresponde Cargas de Familia, ") + QString::fromUtf8(family[i]);
        variousGrid->addWidget(AddField('N', 1 + i, 13, caption), 1, 4 + 2 * i);
    }
    variousGrid->addWidget(Caption(QStringLiteral("No Corresponde Cargas de Familia"), nullptr, various), 0, 3, 1, 6,
                           Qt::AlignHCenter);
    variousGrid->setColumnStretch(9, 1);
    root->addWidget(various);

    // Income and withholdings of up to two other employers.
    auto* others = new QGroupBox(
        QStringLiteral(" Importe Bruto de Ganancias Liquidadas por Otras Personas o Entidades "), this);
    others->setObjectName(QStringLiteral("FraOtrosEmpleos"));
    auto* othersGrid = new QGridLayout(others);
    const char* columns[6] = {"Apellido y Nombre o Denominación y Domicilio",
                              "Nro de C.U.I.T.",
                              "Importe",
                              "Ap.Jubil.",
                              "Ap. O.Social",
                              "C.Sindical"};
    for (int c = 0; c < 6; ++c)
        othersGrid->addWidget(Caption(QString::fromUtf8(columns[c]), nullptr, others, Qt::AlignCenter), 0, c);
    for (int row = 0; row < 2; ++row) {
        const QString suffix = row == 0 ? QStringLiteral(", primera fila") : QStringLiteral(", segunda fila");
        QLineEdit* payer = AddField('T', 10 + row, 50, QString::fromUtf8(columns[0]) + suffix);
        payer->setMinimumWidth(payer->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
        othersGrid->addWidget(payer, 1 + row, 0);
        othersGrid->addWidget(AddField('C', 10 + row, 13, QString::fromUtf8(columns[1]) + suffix), 1 + row, 1);
        const int amountIndex[4] = {10 + row, 12 + row, 20 + row, 40 + row};
        for (int c = 0; c < 4; ++c)
            othersGrid->addWidget(AddField('N', amountIndex[c], 13, QString::fromUtf8(columns[2 + c]) + suffix),
                                  1 + row, 2 + c);
    }
    othersGrid->setColumnStretch(0, 1);
    root->addWidget(others);

    // The six other deductions, their sum and the payroll's figure.
    auto* deductions = new QGroupBox(QStringLiteral(" Otras Deducciones "), this);
    deductions->setObjectName(QStringLiteral("FraOtrasDeducciones"));
    auto* deductionsGrid = new QGridLayout(deductions);
    deductionsGrid->addWidget(Caption(QStringLiteral("Concepto"), nullptr, deductions), 0, 0);
    deductionsGrid->addWidget(Caption(QStringLiteral("Monto Total"), nullptr, deductions, Qt::AlignCenter), 0, 1);
    int row = 1;
    for (const Concept& deduction : kConcepts) {
        const QString text = QString::fromUtf8(deduction.text);
        QLineEdit* conceptField = AddField('T', deduction.index, 0, QStringLiteral("Concepto ") + text.trimmed());
        conceptField->setText(text);
        conceptField->setEnabled(false);
        conceptField->setCursorPosition(0);
        deductionsGrid->addWidget(conceptField, row, 0);
        deductionsGrid->addWidget(AddField('N', deduction.index, 13, text.trimmed()), row, 1);
        ++row;
    }

    auto* totals = new QGridLayout;
    auto* notice = new QLabel(QStringLiteral("La suma DEBE coincidir con Otras Deducciones de Ganancias del Empleado"),
                              deductions);
    notice->setObjectName(QStringLiteral("LblAviso"));
    notice->setWordWrap(true);
    QPalette warning = notice->palette();
    warning.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
    notice->setPalette(warning);
    totals->addWidget(notice, 0, 0, 2, 1);
    cmdSumar_ = new QPushButton(QStringLiteral("&Sumar"), deductions);
    cmdSumar_->setObjectName(QStringLiteral("CmdSumar"));
    connect(cmdSumar_, &QPushButton::clicked, this, &FrmDC::Sumar);
    totals->addWidget(cmdSumar_, 0, 1);
    lblSuma_ = TotalLabel(QStringLiteral("LBLSuma"), QStringLiteral("Suma de Otras Deducciones"), deductions);
    totals->addWidget(lblSuma_, 1, 1);
    totals->addWidget(Caption(QStringLiteral("Otras Ded. Empleado"), nullptr, deductions, Qt::AlignCenter), 0, 2);
    lblODEmp_ = TotalLabel(QStringLiteral("LBLODEmp"), QStringLiteral("Otras Ded. Empleado"), deductions);
    totals->addWidget(lblODEmp_, 1, 2);
    totals->setColumnStretch(0, 1);
    deductionsGrid->addLayout(totals, row, 0, 1, 2);
    deductionsGrid->setColumnStretch(0, 1);
    root->addWidget(deductions);

    // Tab order follows the Enter order of the fields.
    QWidget* previous = nullptr;
    for (const Navigation& step : kNavigation) {
        QWidget* field = FieldWidget(Field{step.field.kind, step.field.index});
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(previous, cmdSumar_);
    setTabOrder(cmdSumar_, cmdPage_[0]);
    setTabOrder(cmdPage_[0], cmdPage_[1]);
    setTabOrder(cmdPage_[1], cmdPage_[2]);
    setTabOrder(cmdPage_[2], cmdPage_[3]);
}

QLineEdit* FrmDC::FieldWidget(Field field) const
{
    switch (field.kind) {
    case 'T':
        return textFields_.value(field.index);
    case 'C':
        return cuitFields_.value(field.index);
    case 'N':
        return amountFields_.value(field.index);
    default:
        return nullptr;
    }
}

qint16 FrmDC::IniDC()
{
    try {
        if (mdiArea_) {
            QMdiSubWindow* frame = mdiArea_->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint |
                                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                                    Qt::WindowMinimizeButtonHint |
                                                                    Qt::WindowCloseButtonHint);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->setObjectName(QStringLiteral("FrmDCFrame"));
            frame->setWindowTitle(kCaption);
            frame->adjustSize();
        } else {
            setAttribute(Qt::WA_DeleteOnClose);
            adjustSize();
        }
        PrepareWindow(context_, this);
        decimal_ = context_.regional.decimalSeparator.isEmpty() ? QStringLiteral(".")
                                                                : context_.regional.decimalSeparator;

        if (!OpenEditorEmployees(context_, employees_)) {
            context_.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Datos Complementarios"),
                                    QStringLiteral("No hay empleados en el rango seleccionado."));
            Discard();
            return -1;
        }
        employees_.MoveLast();
        employees_.MoveFirst();
        lblPages_->setText(QString::number(employees_.RecordCount()));
        dcPage_ = 1;
        started_ = true;
        Posiciona();
        if (mdiArea_)
            parentWidget()->show();
        else
            show();
        SafeSetFocus(TxtDC(4));
        return 0;
    } catch (const AppError& error) {
        context_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                QStringLiteral("Error al iniciar edición de datos complementarios.\n%1 : %2")
                                    .arg(error.number)
                                    .arg(error.description));
        Discard();
        return ErrorResult(error.number);
    } catch (const ProgramEnded&) {
        Discard();
        return -1;
    }
}

void FrmDC::Discard()
{
    started_ = false;
    employees_.Close();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

int FrmDC::Posiciona()
{
    loaded_ = false;
    try {
        txtPage_->setText(QString::number(dcPage_));
        // The selection is static: the row is reached directly, not by
        // walking from the first one.
        employees_.MoveTo(dcPage_);
        const QString code = employees_.Text(QStringLiteral("EMPLEADO"));
        lblNumero_->setText(code.trimmed());
        TxtDC(2)->setText(employees_.Text(QStringLiteral("NOMBRE")).trimmed());
        TxtDCc(3)->setText(employees_.Text(QStringLiteral("NROCUIL")).trimmed());
        lblSuma_->clear();
        lblODEmp_->clear();

        bool found = false;
        shownData_ = ReadComplementaryData(context_, code, CurrentFiscalYearKey(context_), &found);
        rowFound_ = found;
        LeeDC();
        return 0;
    } catch (const AppError& error) {
        ReportError(QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
        return error.number == 0 ? -1 : error.number;
    }
}

void FrmDC::LeeDC()
{
    TxtDC(2)->setText(employees_.Text(QStringLiteral("NOMBRE")).trimmed());
    TxtDCc(3)->setText(employees_.Text(QStringLiteral("NROCUIL")).trimmed());

    const ComplementaryData& d = shownData_;
    if (!rowFound_) {
        for (QLineEdit* text : {TxtDC(4), TxtDC(10), TxtDC(11), TxtDCc(10), TxtDCc(11)})
            ShowText(text, QString());
        for (QLineEdit* amount : std::as_const(amountFields_))
            ShowText(amount, AmountText(0));
        lblODEmp_->clear();
    } else {
        ShowText(TxtDC(4), d.DEPINSEMP);
        ShowText(TxtDC(10), d.EMPRESA1);
        ShowText(TxtDCc(10), d.CUIT1);
        ShowText(TxtDC(11), d.EMPRESA2);
        ShowText(TxtDCc(11), d.CUIT2);
        const std::pair<int, double> amounts[] = {
            {0, d.IMPPS},    {1, d.NOCORCONYUGE}, {2, d.NOCORHIJOS}, {3, d.NOCOROTROS}, {10, d.NETO1},
            {12, d.NETO3},   {20, d.IMPCM1},      {40, d.IMPDGS1},   {11, d.NETO2},     {13, d.NETO4},
            {21, d.IMPCM2},  {41, d.IMPDGS2},     {60, d.IMPOD1},    {61, d.IMPOD2},    {62, d.IMPOD3},
            {63, d.GVIAJANTES}, {64, d.IMPDD1},   {65, d.IMPDD2},
        };
        for (const auto& [index, value] : amounts)
            ShowText(TxtDCn(index), AmountText(value));
        lblSuma_->clear();
        lblODEmp_->clear();
        Sumar();
    }
    for (QLineEdit* edit : fieldOf_.keys())
        edit->setCursorPosition(0);
    loaded_ = true;

    const double payroll = EmployeeOtherDeductions(context_, employees_.Text(QStringLiteral("EMPLEADO")));
    lblODEmp_->setText(FormatAmountField(2, payroll, 12, -1, true));
}

void FrmDC::GuardaDC(const QString& empleado, qint16 eaReg)
{
    auto text = [this](int index) { return TxtDC(index)->text(); };
    auto amount = [this](int index) { return TxtDCn(index)->text(); };
    ComplementaryDataEntry entry;
    entry.NOMBRE = text(2);
    entry.DEPINSEMP = text(4);
    entry.EMPRESA1 = text(10);
    entry.CUIT1 = TxtDCc(10)->text();
    entry.EMPRESA2 = text(11);
    entry.CUIT2 = TxtDCc(11)->text();
    entry.OTRASD1 = text(60);
    entry.OTRASD2 = text(61);
    entry.OTRASD3 = text(62);
    entry.PSEGURO = text(63);
    entry.DONAC1 = text(64);
    entry.DONAC2 = text(65);
    entry.IMPPS = amount(0);
    entry.NOCORCONYUGE = amount(1);
    entry.NOCORHIJOS = amount(2);
    entry.NOCOROTROS = amount(3);
    entry.NETO1 = amount(10);
    entry.NETO3 = amount(12);
    entry.IMPCM1 = amount(20);
    entry.IMPDGS1 = amount(40);
    entry.NETO2 = amount(11);
    entry.NETO4 = amount(13);
    entry.IMPCM2 = amount(21);
    entry.IMPDGS2 = amount(41);
    entry.IMPOD1 = amount(60);
    entry.IMPOD2 = amount(61);
    entry.IMPOD3 = amount(62);
    entry.GVIAJANTES = amount(63);
    entry.IMPDD1 = amount(64);
    entry.IMPDD2 = amount(65);
    try {
        SaveComplementaryData(context_, empleado, eaReg, rowFound_, entry);
    } catch (const AppError& error) {
        // An amount that is not a number: nothing was written; the user is
        // told which employee was not saved.
        // One arg() for all: a "%2" inside the code must stay text.
        ReportError(QStringLiteral("No se guardaron los datos del empleado %1.\n%2 : %3")
                        .arg(empleado.trimmed(), QString::number(error.number), error.description));
    }
}

void FrmDC::SaveShownEmployee()
{
    if (!loaded_ || employees_.Bof() || employees_.Eof())
        return;
    GuardaDC(employees_.Text(QStringLiteral("EMPLEADO")), CurrentFiscalYearKey(context_));
}

void FrmDC::OnPage(int button)
{
    if (!started_)
        return;
    try {
        const int count = employees_.RecordCount();
        switch (button) {
        case 0:
            dcPage_ = 1;
            break;
        case 1:
            if (dcPage_ > 1)
                dcPage_ = employees_.AbsolutePosition() - 1;
            break;
        case 2:
            if (dcPage_ < count)
                dcPage_ = employees_.AbsolutePosition() + 1;
            break;
        case 3:
            dcPage_ = count;
            break;
        default:
            return;
        }
        // The shown employee is still the current row: it is saved, then
        // the new page is read, even when the page did not change.
        SaveShownEmployee();
        Posiciona();
    } catch (const ProgramEnded&) {
        // The data layer has ended the program.
    }
}

void FrmDC::Sumar()
{
    double sum = 0;
    try {
        for (int index : kDeductionFields)
            sum += ParseAmountText(TxtDCn(index)->text(), context_.regional);
    } catch (const AppError&) {
        lblSuma_->clear();
        return;
    }
    lblSuma_->setText(FormatAmountField(2, RoundToCents(sum), 12, -1, true));
}

QString FrmDC::AmountText(double amount) const
{
    return FormatTwoDecimals(amount, decimal_);
}

void FrmDC::ReportError(const QString& text)
{
    context_.ui.ShowMessage(MessageIcon::Critical, windowTitle(), text);
}

void FrmDC::closeEvent(QCloseEvent* event)
{
    if (started_) {
        started_ = false;
        try {
            SaveShownEmployee();
        } catch (const ProgramEnded&) {
        }
        employees_.Close();
        event->accept();
        if (onClosed_)
            onClosed_();
        return;
    }
    event->accept();
}

bool FrmDC::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto found = edit ? fieldOf_.constFind(edit) : fieldOf_.constEnd();
    if (found == fieldOf_.constEnd())
        return QWidget::eventFilter(watched, event);
    const Field field = *found;

    switch (event->type()) {
    case QEvent::FocusIn: {
        // Entering a field selects its whole text; coming back to the
        // window leaves the selection as it was.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        static_cast<QObject*>(edit)->event(event);
        edit->selectAll();
        return true;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (field.kind == 'N' && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            AmountFieldLeft(edit);
        return false;
    }
    case QEvent::KeyPress:
        return KeyPressed(edit, field, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void FrmDC::AmountFieldLeft(QLineEdit* edit)
{
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    // What was typed is shown as every amount of the window is: two
    // decimals and the regional separator ("50000" becomes "50000,00").
    try {
        const QString shown = AmountText(ParseAmountText(edit->text(), context_.regional));
        if (shown != edit->text())
            ShowText(edit, shown);
    } catch (const AppError&) {
        // Not a number: it stays as typed and the save reports it.
    }
    lblSuma_->clear();
    Sumar();
}

void FrmDC::ShowText(QLineEdit* edit, const QString& text)
{
    const int limit = typingLimit_.value(edit, 0);
    if (limit > 0)
        edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

void FrmDC::CloseWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void FrmDC::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the editor as its close box does, saving the employee.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FrmDC::KeyPressed(QLineEdit* edit, Field field, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_F2:
        edit->deselect();
        edit->setCursorPosition(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Navigate(field, Move::EnterOrRight);
        return true;
    case Qt::Key_Left:
        if (SelectionStart(edit) != 0)
            return false;
        Navigate(field, Move::Left);
        return true;
    case Qt::Key_Right:
        if (SelectionStart(edit) + SelectionLength(edit) != edit->text().size())
            return false;
        Navigate(field, Move::EnterOrRight);
        return true;
    case Qt::Key_Up:
        if (Navigate(field, Move::Up))
            return true;
        return field.kind == 'T' && field.index == 4;
    case Qt::Key_Down:
        if (Navigate(field, Move::Down))
            return true;
        return (field.kind == 'T' && field.index == 11) || (field.kind == 'N' && field.index == 65);
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    switch (field.kind) {
    case 'N':
        return AmountKey(edit, key);
    case 'C':
        return CuitKey(edit, key);
    default:
        return false; // texts take any character up to their length
    }
}

bool FrmDC::AmountKey(QLineEdit* edit, QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false; // moves and editing commands, not characters
    if (typed == QLatin1String(" ")) {
        edit->setText(QStringLiteral("0") + decimal_ + QStringLiteral("00"));
        edit->selectAll();
        return true;
    }
    if (typed.size() != 1)
        return true;

    QString character = typed;
    if (character == QLatin1String(",") || character == QLatin1String("."))
        character = decimal_;
    const bool isDecimal = character == decimal_;
    if (!isDecimal && !IsAsciiDigit(character.at(0)))
        return true;

    const QString text = edit->text();
    const int start = SelectionStart(edit);
    const int length = SelectionLength(edit);
    const int separator = static_cast<int>(text.indexOf(decimal_));
    if (isDecimal && separator >= 0 && !(separator >= start && separator < start + length))
        return true;
    if (text.size() >= 13 && length == 0)
        return true;
    if (separator >= 0 && start > separator && text.size() - separator - decimal_.size() >= 2)
        return true;

    if (character != typed) {
        edit->insert(character);
        return true;
    }
    return false;
}

bool FrmDC::CuitKey(QLineEdit* edit, QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    if (typed == QLatin1String(" ")) {
        edit->clear();
        return true;
    }
    if (typed.size() == 1 && (typed == QLatin1String("-") || IsAsciiDigit(typed.at(0))))
        return !(edit->text().size() < 13 || SelectionLength(edit) > 0);
    return true;
}

bool FrmDC::Navigate(Field from, Move move)
{
    for (const Navigation& step : kNavigation) {
        if (step.field.kind != from.kind || step.field.index != from.index)
            continue;
        FieldKey target = kNone;
        switch (move) {
        case Move::EnterOrRight:
            target = step.enterOrRight;
            break;
        case Move::Left:
            target = step.left;
            break;
        case Move::Up:
            target = step.up;
            break;
        case Move::Down:
            target = step.down;
            break;
        }
        if (target.kind == 0)
            return false;
        SafeSetFocus(FieldWidget(Field{target.kind, target.index}));
        return true;
    }
    return false;
}
