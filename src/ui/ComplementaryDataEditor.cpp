/*
 * Shows one employee per page of a range opened from the company session, with that employee's
 * complementary data for the current fiscal year in fields built from a single field table. Moving
 * to another page or closing the window saves the shown employee first. kFields ties each control
 * to its column, caption, typing limit, loaded member and saved member, and fields_ holds the
 * controls in that same order, so a row number names the same field in both. An event filter on
 * every field applies the key rules for each field kind and moves the focus through the
 * kNavigation table. Start must succeed before the page buttons or the save on close do anything.
 */
#include "ui/ComplementaryDataEditor.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "data/QueryExecution.h"
#include "engine/complementary/ComplementaryEditorQueries.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/TaxTables.h"
#include "ui/Captions.h"
#include "ui/FocusNavigation.h"
#include "ui/PrepareWindow.h"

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
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The title of the window and of its MDI frame; error messages take their title from the window.
const QString kCaption = QStringLiteral("Carga de Datos Complementarios");

// The control arrays of the legacy window: they name the fields (TxtDC4,
// TxtDCc10, TxtDCn65) and decide which keys a field takes.
enum class FieldKind { Text, Cuit, Amount };

// A field by its legacy control: the array and the index there.
struct FieldId {
    // The control array the field belongs to: it decides the object-name prefix and which key
    // rules apply.
    FieldKind kind;
    // The index within that array, as in the object name: AmountControl(60) is the control named
    // TxtDCn60.
    int index;
};

// Two ids are equal only when both array and index match, so TextControl(10) and CuitControl(10)
// are different fields.
constexpr bool operator==(FieldId a, FieldId b)
{
    return a.kind == b.kind && a.index == b.index;
}

constexpr FieldId TextControl(int index)
{
    return {FieldKind::Text, index};
}
constexpr FieldId CuitControl(int index)
{
    return {FieldKind::Cuit, index};
}
constexpr FieldId AmountControl(int index)
{
    return {FieldKind::Amount, index};
}

// Each field by what it holds.
constexpr FieldId kEmployeeCuil = CuitControl(3);
constexpr FieldId kEmployeeName = TextControl(2);
constexpr FieldId kEmployeeTaxOffice = TextControl(4);
constexpr FieldId kNonTaxableRemuneration = AmountControl(0);
constexpr FieldId kSpouseNotApplicable = AmountControl(1);
constexpr FieldId kChildrenNotApplicable = AmountControl(2);
constexpr FieldId kOtherDependantsNotApplicable = AmountControl(3);
constexpr FieldId kEmployer1Name = TextControl(10);
constexpr FieldId kEmployer1Cuit = CuitControl(10);
constexpr FieldId kEmployer1Gross = AmountControl(10);
constexpr FieldId kEmployer1Pension = AmountControl(12);
constexpr FieldId kEmployer1Health = AmountControl(20);
constexpr FieldId kEmployer1Union = AmountControl(40);
constexpr FieldId kEmployer2Name = TextControl(11);
constexpr FieldId kEmployer2Cuit = CuitControl(11);
constexpr FieldId kEmployer2Gross = AmountControl(11);
constexpr FieldId kEmployer2Pension = AmountControl(13);
constexpr FieldId kEmployer2Health = AmountControl(21);
constexpr FieldId kEmployer2Union = AmountControl(41);
constexpr FieldId kMandatoryDeductionsConcept = TextControl(60);
constexpr FieldId kMandatoryDeductions = AmountControl(60);
constexpr FieldId kUnionDuesConcept = TextControl(61);
constexpr FieldId kUnionDues = AmountControl(61);
constexpr FieldId kMutualGuaranteeConcept = TextControl(62);
constexpr FieldId kMutualGuarantee = AmountControl(62);
constexpr FieldId kTravelExpensesConcept = TextControl(63);
constexpr FieldId kTravelExpenses = AmountControl(63);
constexpr FieldId kPensionFundsConcept = TextControl(64);
constexpr FieldId kPensionFunds = AmountControl(64);
constexpr FieldId kWorkClothingConcept = TextControl(65);
constexpr FieldId kWorkClothing = AmountControl(65);
constexpr FieldId kNone{FieldKind::Text, -1}; // no field has index -1

using DataText = QString ComplementaryData::*;
using DataAmount = double ComplementaryData::*;
using EntryText = QString ComplementaryDataEntry::*;

// A field of the editor: what it keeps and how it is shown.
struct EditorField {
    // The id ties the entry to its control's object name and to the navigation and deduction
    // tables.
    FieldId id;
    // The DATOSCOM column it keeps; nullptr for the employee's CUIL, which
    // is shown only.
    const char* column;
    // What the user reads beside it: its accessible name.
    const char* caption;
    // The most the user may type (0: no limit).
    int limit;
    // What fills it from the employee's row: a text or an amount; neither
    // for the fields filled from the employee list and the fixed concepts,
    // which the user cannot change.
    DataText text;
    // At most one of text and amount is set; AddFields disables a field that has neither.
    DataAmount amount;
    // Where the save takes its text from; none for the CUIL.
    EntryText entry;
    // The concept a deduction always holds, shown and saved as it is.
    const char* fixedConcept;
};

// The characters an amount field accepts from the keyboard, decimals and separator included;
// AmountKey checks the same 13, and the widths are derived from it.
constexpr int kAmountLimit = 13;

// A text field loaded from `text`; the employee's name passes null there, so it is disabled yet
// still saved through `entry`.
constexpr EditorField TextField(FieldId id, const char* column, const char* caption, int limit, DataText text,
                                EntryText entry)
{
    return {id, column, caption, limit, text, nullptr, entry, nullptr};
}

// An amount field, limited to kAmountLimit characters, right-aligned by AddFields and shown with
// two decimals.
constexpr EditorField AmountField(FieldId id, const char* column, const char* caption, DataAmount amount,
                                  EntryText entry)
{
    return {id, column, caption, kAmountLimit, nullptr, amount, entry, nullptr};
}

// A concept field: with no limit and no member to load, it stays disabled. Its fixed text is set
// once in AddFields and saved from the control's text.
constexpr EditorField ConceptField(FieldId id, const char* column, const char* caption, const char* fixedConcept,
                                   EntryText entry)
{
    return {id, column, caption, 0, nullptr, nullptr, entry, fixedConcept};
}

using D = ComplementaryData;
using E = ComplementaryDataEntry;

// Every field, in the order the window makes them (which is also the order
// of their tab stops before the navigation table sets it).
const EditorField kFields[] = {
    // The header: the employee as the payroll has it, not editable.
    {kEmployeeCuil, nullptr, "C.U.I.T.:", 0, nullptr, nullptr, nullptr, nullptr},
    TextField(kEmployeeName, "NOMBRE", "Apellido y Nombre:", 0, nullptr, &E::employeeName),
    // " Dependencia de Inscripción del Empleado "
    TextField(kEmployeeTaxOffice, "DEPINSEMP", "Dependencia de Inscripción del Empleado", 50, &D::employeeTaxOffice,
              &E::employeeTaxOffice),
    // " Datos Varios "
    AmountField(kNonTaxableRemuneration, "IMPPS", "Remuneraciones No Alcanzadas", &D::nonTaxableRemuneration,
                &E::nonTaxableRemuneration),
    AmountField(kSpouseNotApplicable, "NOCORCONYUGE", "No Corresponde Cargas de Familia, Cónyuge",
                &D::spouseAllowanceNotApplicable, &E::spouseAllowanceNotApplicable),
    AmountField(kChildrenNotApplicable, "NOCORHIJOS", "No Corresponde Cargas de Familia, Hijos",
                &D::childrenAllowanceNotApplicable, &E::childrenAllowanceNotApplicable),
    AmountField(kOtherDependantsNotApplicable, "NOCOROTROS", "No Corresponde Cargas de Familia, Otros",
                &D::otherDependantsAllowanceNotApplicable, &E::otherDependantsAllowanceNotApplicable),
    // " Importe Bruto de Ganancias Liquidadas por Otras Personas o Entidades ",
    // one row per other employer.
    TextField(kEmployer1Name, "EMPRESA1", "Apellido y Nombre o Denominación y Domicilio, primera fila", 50,
              &D::otherEmployer1Name, &E::otherEmployer1Name),
    TextField(kEmployer1Cuit, "CUIT1", "Nro de C.U.I.T., primera fila", 13, &D::otherEmployer1Cuit,
              &E::otherEmployer1Cuit),
    AmountField(kEmployer1Gross, "NETO1", "Importe, primera fila", &D::otherEmployer1Gross, &E::otherEmployer1Gross),
    AmountField(kEmployer1Pension, "NETO3", "Ap.Jubil., primera fila", &D::otherEmployer1PensionContributions,
                &E::otherEmployer1PensionContributions),
    AmountField(kEmployer1Health, "IMPCM1", "Ap. O.Social, primera fila", &D::otherEmployer1HealthInsurance,
                &E::otherEmployer1HealthInsurance),
    AmountField(kEmployer1Union, "IMPDGS1", "C.Sindical, primera fila", &D::otherEmployer1UnionFees,
                &E::otherEmployer1UnionFees),
    TextField(kEmployer2Name, "EMPRESA2", "Apellido y Nombre o Denominación y Domicilio, segunda fila", 50,
              &D::otherEmployer2Name, &E::otherEmployer2Name),
    TextField(kEmployer2Cuit, "CUIT2", "Nro de C.U.I.T., segunda fila", 13, &D::otherEmployer2Cuit,
              &E::otherEmployer2Cuit),
    AmountField(kEmployer2Gross, "NETO2", "Importe, segunda fila", &D::otherEmployer2Gross, &E::otherEmployer2Gross),
    AmountField(kEmployer2Pension, "NETO4", "Ap.Jubil., segunda fila", &D::otherEmployer2PensionContributions,
                &E::otherEmployer2PensionContributions),
    AmountField(kEmployer2Health, "IMPCM2", "Ap. O.Social, segunda fila", &D::otherEmployer2HealthInsurance,
                &E::otherEmployer2HealthInsurance),
    AmountField(kEmployer2Union, "IMPDGS2", "C.Sindical, segunda fila", &D::otherEmployer2UnionFees,
                &E::otherEmployer2UnionFees),
    // " Otras Deducciones ": each deduction's fixed concept and its amount.
    ConceptField(kMandatoryDeductionsConcept, "OTRASD1", "Concepto Descuentos obligatorios establecidos por ley",
                 "Descuentos obligatorios establecidos por ley ", &E::mandatoryDeductionsConcept),
    AmountField(kMandatoryDeductions, "IMPOD1", "Descuentos obligatorios establecidos por ley", &D::mandatoryDeductions,
                &E::mandatoryDeductions),
    ConceptField(kUnionDuesConcept, "OTRASD2", "Concepto Otras Deducciones / Cuota Sindical",
                 "Otras Deducciones / Cuota Sindical", &E::unionDuesConcept),
    AmountField(kUnionDues, "IMPOD2", "Otras Deducciones / Cuota Sindical", &D::unionDues, &E::unionDues),
    ConceptField(kMutualGuaranteeConcept, "OTRASD3", "Concepto Aportes a Soc. Garantía Recíproca",
                 "Aportes a Soc. Garantía Recíproca", &E::mutualGuaranteeConcept),
    AmountField(kMutualGuarantee, "IMPOD3", "Aportes a Soc. Garantía Recíproca", &D::mutualGuaranteeContributions,
                &E::mutualGuaranteeContributions),
    ConceptField(kTravelExpensesConcept, "PSEGURO", "Concepto Gastos Estimativos para corredores y viajantes",
                 "Gastos Estimativos para corredores y viajantes", &E::travelExpensesConcept),
    AmountField(kTravelExpenses, "GVIAJANTES", "Gastos Estimativos para corredores y viajantes", &D::travelExpenses,
                &E::travelExpenses),
    ConceptField(kPensionFundsConcept, "DONAC1", "Concepto Aportes Cajas Complem./Fdos Compens. Previsionales",
                 "Aportes Cajas Complem./Fdos Compens. Previsionales", &E::pensionFundsConcept),
    AmountField(kPensionFunds, "IMPDD1", "Aportes Cajas Complem./Fdos Compens. Previsionales",
                &D::pensionFundContributions, &E::pensionFundContributions),
    ConceptField(kWorkClothingConcept, "DONAC2", "Concepto Indumentaria/Equipamiento Uso Exclusivo Oblig.",
                 "Indumentaria/Equipamiento Uso Exclusivo Oblig.", &E::workClothingConcept),
    AmountField(kWorkClothing, "IMPDD2", "Indumentaria/Equipamiento Uso Exclusivo Oblig.", &D::workClothing,
                &E::workClothing),
};

// Rows run from 0 to kFieldCount - 1 in both kFields and fields_.
constexpr int kFieldCount = static_cast<int>(std::size(kFields));

// The row of a field in the table; -1 for none.
int RowOf(FieldId id)
{
    // A linear search over the table: RowOf(kEmployeeTaxOffice) is 2, and RowOf(kNone) is -1
    // because no entry has index -1.
    for (int row = 0; row < kFieldCount; ++row) {
        if (kFields[row].id == id)
            return row;
    }
    return -1;
}

// The three family allowances that may not apply, in their columns' order.
const FieldId kAllowancesNotApplicable[] = {kSpouseNotApplicable, kChildrenNotApplicable,
                                            kOtherDependantsNotApplicable};

// A row of another employer: its name, CUIT and amounts in the columns'
// order.
struct OtherEmployerRow {
    FieldId name;
    FieldId cuit;
    // Gross, pension, health and union amounts, placed in grid columns 2 to 5.
    FieldId amounts[4];
};

// Two rows, drawn as grid rows 1 and 2 of the other-employers box.
const OtherEmployerRow kOtherEmployers[] = {
    {kEmployer1Name, kEmployer1Cuit, {kEmployer1Gross, kEmployer1Pension, kEmployer1Health, kEmployer1Union}},
    {kEmployer2Name, kEmployer2Cuit, {kEmployer2Gross, kEmployer2Pension, kEmployer2Health, kEmployer2Union}},
};

// The six deductions whose amounts "&Sumar" adds, each beside its concept.
struct Deduction {
    // The disabled concept control shown beside the amount; only amountField enters the sum.
    FieldId conceptField;
    FieldId amountField;
};

// This order is both the row order of the deductions box and the order in which ShowSum adds the
// amounts.
const Deduction kDeductions[] = {
    {kMandatoryDeductionsConcept, kMandatoryDeductions},
    {kUnionDuesConcept, kUnionDues},
    {kMutualGuaranteeConcept, kMutualGuarantee},
    {kTravelExpensesConcept, kTravelExpenses},
    {kPensionFundsConcept, kPensionFunds},
    {kWorkClothingConcept, kWorkClothing},
};

// Turns an error number into Start's qint16 result. 0 becomes -1 so a failure is never reported as
// success, and numbers outside the qint16 range are clamped: 70000 gives 32767 and -40000 gives
// -32768.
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
    // With a selection, the key rules treat its start as the caret, whichever end the caret is
    // actually at.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int SelectionLength(const QLineEdit* edit)
{
    // Zero without a selection, so start + length is then the caret itself.
    return edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

// The largest amount a field takes from the keyboard: as many nines as the
// field's limit allows.
double LargestTypedAmount()
{
    return std::pow(10.0, kAmountLimit) - 1;
}

// The room a text of `characters` digits needs in a control, digits being the
// widest characters an amount shows.
int DigitsWidth(const QFontMetrics& metrics, qsizetype characters)
{
    return metrics.horizontalAdvance(QString(characters, QLatin1Char('0')));
}

// A panel that shows a total, sunken like a read-only field. It is as wide
// as the largest sum of the six deductions typed to their limit, and grows
// for a larger stored amount: a total is never cut.
QLabel* TotalLabel(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Six deductions at 10^13 - 1 each add up to 59999999999994; the formatted text of that sum
    // sets the minimum width.
    const double largestSum = static_cast<double>(std::size(kDeductions)) * LargestTypedAmount();
    const QString widest = FormatTotalAmount(largestSum, QStringLiteral(","));
    // Both frame sides and 8 pixels of margin are added to the text's width; a larger total makes
    // the label grow past this minimum.
    label->setMinimumWidth(DigitsWidth(label->fontMetrics(), widest.size()) + 2 * label->frameWidth() + 8);
    return label;
}

// Targets are field ids; RowOf turns them into rows when a key is handled.
struct Navigation {
    FieldId field;
    FieldId enterOrRight;
    FieldId left;
    FieldId up;
    FieldId down;
};

// Enter, the arrows and the field each leads to (kNone: no field): field,
// Enter or Right, Left, Up, Down.
const Navigation kNavigation[] = {
    {kEmployeeTaxOffice, kNonTaxableRemuneration, kNone, kNone, kNonTaxableRemuneration},
    {kNonTaxableRemuneration, kSpouseNotApplicable, kNone, kEmployeeTaxOffice, kEmployer1Gross},
    {kSpouseNotApplicable, kChildrenNotApplicable, kNonTaxableRemuneration, kEmployeeTaxOffice, kEmployer1Gross},
    {kChildrenNotApplicable, kOtherDependantsNotApplicable, kSpouseNotApplicable, kEmployeeTaxOffice, kEmployer1Gross},
    {kOtherDependantsNotApplicable, kEmployer1Name, kChildrenNotApplicable, kEmployeeTaxOffice, kEmployer1Gross},
    {kEmployer1Name, kEmployer1Cuit, kEmployeeTaxOffice, kNonTaxableRemuneration, kEmployer2Name},
    {kEmployer1Cuit, kEmployer1Gross, kEmployer1Name, kChildrenNotApplicable, kEmployer2Cuit},
    {kEmployer1Gross, kEmployer1Pension, kEmployer1Cuit, kNonTaxableRemuneration, kEmployer2Gross},
    {kEmployer1Pension, kEmployer1Health, kEmployer1Gross, kNone, kEmployer2Pension},
    {kEmployer1Health, kEmployer1Union, kEmployer1Pension, kNone, kEmployer2Health},
    {kEmployer1Union, kEmployer2Name, kEmployer1Health, kNone, kEmployer2Union},
    {kEmployer2Name, kEmployer2Cuit, kEmployer1Union, kEmployer1Name, kNone},
    {kEmployer2Cuit, kEmployer2Gross, kEmployer2Name, kEmployer1Cuit, kNone},
    {kEmployer2Gross, kEmployer2Pension, kEmployer2Cuit, kEmployer1Gross, kNone},
    {kEmployer2Pension, kEmployer2Health, kEmployer2Gross, kEmployer1Pension, kNone},
    {kEmployer2Health, kEmployer2Union, kEmployer2Pension, kEmployer1Health, kNone},
    {kEmployer2Union, kMandatoryDeductions, kEmployer2Health, kEmployer1Union, kMandatoryDeductions},
    {kMandatoryDeductions, kUnionDues, kEmployer2Union, kEmployer2Union, kUnionDues},
    {kUnionDues, kMutualGuarantee, kMandatoryDeductions, kMandatoryDeductions, kMutualGuarantee},
    {kMutualGuarantee, kTravelExpenses, kUnionDues, kUnionDues, kTravelExpenses},
    {kTravelExpenses, kPensionFunds, kMutualGuarantee, kMutualGuarantee, kPensionFunds},
    {kPensionFunds, kWorkClothing, kTravelExpenses, kTravelExpenses, kWorkClothing},
    {kWorkClothing, kNone, kPensionFunds, kPensionFunds, kNone},
};

} // namespace

// Creates the editor and returns Start's result: 0 when the window opened, otherwise a negative
// value or an error number, after the window has been discarded and the error shown. onClosed is
// set before Start, so it runs when a started editor closes.
qint16 ComplementaryDataEditor::Open(CompanySession& company, const RunOptions& runOptions, QMdiArea* mdiArea,
                                     std::function<void()> onClosed)
{
    // Created without a parent: Start hands the widget to the MDI area or shows it as a top-level
    // window.
    auto* editor = new ComplementaryDataEditor(company, runOptions, mdiArea);
    editor->SetOnClosed(std::move(onClosed));
    return editor->Start();
}

ComplementaryDataEditor::ComplementaryDataEditor(CompanySession& company, const RunOptions& runOptions,
                                                 QMdiArea* mdiArea, QWidget* parent)
    : QWidget(parent), company_(company), runOptions_(runOptions), mdiArea_(mdiArea)
{
    setObjectName(QStringLiteral("FrmDC"));
    setWindowTitle(kCaption);
    // Only the controls are built here; the page count, the employee and the field contents are
    // filled in by Start.
    BuildWindow();
}

ComplementaryDataEditor::~ComplementaryDataEditor() = default;

void ComplementaryDataEditor::AddFields()
{
    // One QLineEdit per kFields entry, in table order, so fields_[row] and kFields[row] always
    // describe the same field.
    for (const EditorField& field : kFields) {
        auto* edit = new QLineEdit(this);
        // The object name joins the array prefix and the index: AmountControl(12) becomes
        // TxtDCn12, and CuitControl(10) becomes TxtDCc10.
        const char* array = field.id.kind == FieldKind::Text   ? "TxtDC"
                            : field.id.kind == FieldKind::Cuit ? "TxtDCc"
                                                               : "TxtDCn";
        edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(array)).arg(field.id.index));
        edit->setAccessibleName(QString::fromUtf8(field.caption));
        // Fields with limit 0 (the name, the CUIL and the concepts) take any length.
        if (field.limit > 0)
            edit->setMaxLength(field.limit);
        const QFontMetrics metrics(edit->font());
        if (field.id.kind == FieldKind::Amount) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Room for the largest typed amount once shown with its decimals.
            const QString widest = FormatTwoDecimals(LargestTypedAmount(), QStringLiteral(","));
            // Adds 16 pixels to the digits for frame and margins; the width is fixed, so the
            // layout never stretches an amount field.
            edit->setFixedWidth(DigitsWidth(metrics, widest.size()) + 16);
        } else if (field.id.kind == FieldKind::Cuit) {
            // Room for a CUIT written with its dashes, which is 13 characters, the same length
            // CuitKey enforces.
            edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00-00000000-0")) + 16);
        }
        if (field.id.kind != FieldKind::Text) {
            // Only typed keys go through the key rules: nothing is pasted or dropped in.
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->setAcceptDrops(false);
        }
        if (field.fixedConcept) {
            edit->setText(QString::fromUtf8(field.fixedConcept));
            // The fixed concept is shown from its start, so a long text reads from its first word.
            edit->setCursorPosition(0);
        }
        // What the user does not type in: the employee as the payroll has
        // it and the fixed concepts.
        if (!field.text && !field.amount)
            edit->setEnabled(false);
        // The editor filters every field's events: the selection on focus, the key rules and
        // navigation all run in eventFilter.
        edit->installEventFilter(this);
        // The map gives eventFilter and ShowText the row of a control; fields_.size() before the
        // append is that row.
        rowOf_.insert(edit, static_cast<int>(fields_.size()));
        fields_.append(edit);
    }
}

void ComplementaryDataEditor::BuildWindow()
{
    auto* root = new QVBoxLayout(this);
    // SetFixedSize makes the window take its layout's size and keeps the user from resizing it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Header: the page controls and the employee shown.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("PicHeader"));
    header->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* headerGrid = new QGridLayout(header);
    headerGrid->addLayout(BuildPageRow(header), 0, 0, 1, 4);
    // The fields follow the page controls in the focus chain.
    AddFields();
    // This row and every Build*Box below place controls taken from fields_, so they all have to
    // come after AddFields.
    AddEmployeeRow(headerGrid, header);
    root->addWidget(header);

    root->addWidget(BuildTaxOfficeBox());
    root->addWidget(BuildAllowancesBox());
    root->addWidget(BuildOtherEmployersBox());
    root->addWidget(BuildDeductionsBox());
    // The tab order is set last, once every field, Sumar and the page buttons exist.
    SetTabOrderToEnterOrder();
}

QHBoxLayout* ComplementaryDataEditor::BuildPageRow(QWidget* header)
{
    auto* pageRow = new QHBoxLayout;
    // The row reads: First and Previous, the read-only page number, Next and Last, the page count,
    // then the employee code.
    pageRow->addWidget(Caption(QStringLiteral("Página"), nullptr, header));
    CreatePageButtons(header);
    pageRow->addWidget(pageButtons_[0]);
    pageRow->addWidget(pageButtons_[1]);
    pageField_ = new QLineEdit(header);
    pageField_->setObjectName(QStringLiteral("TxtPage"));
    pageField_->setAccessibleName(QStringLiteral("Página"));
    pageField_->setReadOnly(true); // it only shows the page; the buttons move
    pageField_->setAlignment(Qt::AlignCenter);
    // Room for six digits plus 12 pixels of frame.
    pageField_->setFixedWidth(pageField_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    // Click focus only, so Tab never stops here; SetTabOrderToEnterOrder leaves it out as well.
    pageField_->setFocusPolicy(Qt::ClickFocus);
    pageRow->addWidget(pageField_);
    pageRow->addWidget(pageButtons_[2]);
    pageRow->addWidget(pageButtons_[3]);
    pageRow->addWidget(Caption(QStringLiteral("de"), nullptr, header));
    pageCountLabel_ = new QLabel(header);
    pageCountLabel_->setObjectName(QStringLiteral("LblPages"));
    pageCountLabel_->setAccessibleName(QStringLiteral("Cantidad de páginas"));
    pageCountLabel_->setMinimumWidth(pageCountLabel_->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    pageRow->addWidget(pageCountLabel_);
    pageRow->addSpacing(24);
    pageRow->addWidget(Caption(QStringLiteral("Número"), nullptr, header));
    employeeCodeLabel_ = new QLabel(header);
    employeeCodeLabel_->setObjectName(QStringLiteral("LblNumero"));
    employeeCodeLabel_->setAccessibleName(QStringLiteral("Número"));
    employeeCodeLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Ten of the wide letter M leave room for the employee code, which is shown trimmed.
    employeeCodeLabel_->setMinimumWidth(
        employeeCodeLabel_->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    pageRow->addWidget(employeeCodeLabel_);
    pageRow->addStretch(1);
    return pageRow;
}

void ComplementaryDataEditor::CreatePageButtons(QWidget* header)
{
    // The tips and icons are indexed like the buttons; the click passes i on as the PageButton.
    const char* tips[4] = {"Primera Página", "Página Anterior", "Proxima Página", "Ultima Página"};
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < 4; ++i) {
        pageButtons_[i] = new QToolButton(header);
        pageButtons_[i]->setObjectName(QStringLiteral("CmdPage%1").arg(i));
        pageButtons_[i]->setIcon(style()->standardIcon(icons[i]));
        pageButtons_[i]->setToolTip(QString::fromUtf8(tips[i]));
        pageButtons_[i]->setAccessibleName(QString::fromUtf8(tips[i]));
        pageButtons_[i]->setAutoRaise(false);
        connect(pageButtons_[i], &QToolButton::clicked, this, [this, i] { OnPageButton(static_cast<PageButton>(i)); });
    }
}

void ComplementaryDataEditor::AddEmployeeRow(QGridLayout* headerGrid, QWidget* header)
{
    headerGrid->addWidget(Caption(QStringLiteral("C.U.I.T.:"), nullptr, header), 1, 0);
    // The CUIL and name controls sit in the header, not in a group box; both are disabled and
    // filled from the employee list.
    headerGrid->addWidget(FieldAt(RowOf(kEmployeeCuil)), 1, 1);
    headerGrid->addWidget(Caption(QStringLiteral("Apellido y Nombre:"), nullptr, header), 1, 2);
    headerGrid->addWidget(FieldAt(RowOf(kEmployeeName)), 1, 3);
    // Column 3, the name, takes the header's spare width.
    headerGrid->setColumnStretch(3, 1);
}

// Where the employee is registered.
QGroupBox* ComplementaryDataEditor::BuildTaxOfficeBox()
{
    auto* box = new QGroupBox(QStringLiteral(" Dependencia de Inscripción del Empleado "), this);
    box->setObjectName(QStringLiteral("FraDependencia"));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(FieldAt(RowOf(kEmployeeTaxOffice)));
    return box;
}

// Remunerations not subject to the tax and allowances that do not apply.
QGroupBox* ComplementaryDataEditor::BuildAllowancesBox()
{
    auto* box = new QGroupBox(QStringLiteral(" Datos Varios "), this);
    box->setObjectName(QStringLiteral("FraVarios"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(Caption(QStringLiteral("Remuneraciones No Alcanzadas"), nullptr, box), 1, 0);
    grid->addWidget(FieldAt(RowOf(kNonTaxableRemuneration)), 1, 1);
    // Column 2 is an empty 24-pixel gap between the remuneration field and the allowances.
    grid->setColumnMinimumWidth(2, 24);
    const char* family[3] = {"Cónyuge", "Hijos", "Otros"};
    for (int i = 0; i < 3; ++i) {
        // The allowances take columns 3 to 8 of row 1, with a caption and a field each: i = 1 puts
        // "Hijos" in column 5 and its field in column 6.
        grid->addWidget(Caption(QString::fromUtf8(family[i]), nullptr, box, Qt::AlignHCenter), 1, 3 + 2 * i,
                        Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(FieldAt(RowOf(kAllowancesNotApplicable[i])), 1, 4 + 2 * i);
    }
    // The shared heading spans the six allowance columns, above them in row 0.
    grid->addWidget(Caption(QStringLiteral("No Corresponde Cargas de Familia"), nullptr, box), 0, 3, 1, 6,
                    Qt::AlignHCenter);
    // Column 9 is empty and stretches, which keeps the fixed-width fields on the left.
    grid->setColumnStretch(9, 1);
    return box;
}

// Income and withholdings of up to two other employers.
QGroupBox* ComplementaryDataEditor::BuildOtherEmployersBox()
{
    auto* box =
        new QGroupBox(QStringLiteral(" Importe Bruto de Ganancias Liquidadas por Otras Personas o Entidades "), this);
    box->setObjectName(QStringLiteral("FraOtrosEmpleos"));
    auto* grid = new QGridLayout(box);
    const char* columns[6] = {"Apellido y Nombre o Denominación y Domicilio",
                              "Nro de C.U.I.T.",
                              "Importe",
                              "Ap.Jubil.",
                              "Ap. O.Social",
                              "C.Sindical"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(Caption(QString::fromUtf8(columns[c]), nullptr, box, Qt::AlignCenter), 0, c);
    for (int row = 0; row < 2; ++row) {
        const OtherEmployerRow& employer = kOtherEmployers[row];
        QLineEdit* name = FieldAt(RowOf(employer.name));
        // The name has no fixed width: it is at least 24 M's wide, and column 0 takes the box's
        // stretch.
        name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
        grid->addWidget(name, 1 + row, 0);
        grid->addWidget(FieldAt(RowOf(employer.cuit)), 1 + row, 1);
        for (int c = 0; c < 4; ++c)
            grid->addWidget(FieldAt(RowOf(employer.amounts[c])), 1 + row, 2 + c);
    }
    grid->setColumnStretch(0, 1);
    return box;
}

// The six other deductions, their sum and the payroll's figure.
QGroupBox* ComplementaryDataEditor::BuildDeductionsBox()
{
    auto* box = new QGroupBox(QStringLiteral(" Otras Deducciones "), this);
    box->setObjectName(QStringLiteral("FraOtrasDeducciones"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(Caption(QStringLiteral("Concepto"), nullptr, box), 0, 0);
    grid->addWidget(Caption(QStringLiteral("Monto Total"), nullptr, box, Qt::AlignCenter), 0, 1);
    int row = 1;
    for (const Deduction& deduction : kDeductions) {
        // Concept in column 0 and amount in column 1, one row per deduction from row 1, so the
        // totals row lands in row 7.
        grid->addWidget(FieldAt(RowOf(deduction.conceptField)), row, 0);
        grid->addWidget(FieldAt(RowOf(deduction.amountField)), row, 1);
        ++row;
    }
    grid->addLayout(BuildTotalsRow(box), row, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    return box;
}

// The notice, "&Sumar" with the sum below it, and the payroll's figure.
QGridLayout* ComplementaryDataEditor::BuildTotalsRow(QWidget* deductionsBox)
{
    auto* totals = new QGridLayout;
    auto* notice = new QLabel(QStringLiteral("La suma DEBE coincidir con Otras Deducciones de Ganancias del Empleado"),
                              deductionsBox);
    notice->setObjectName(QStringLiteral("LblAviso"));
    notice->setWordWrap(true);
    QPalette warning = notice->palette();
    // A dark red text for the notice, set through the palette so the font stays the style's.
    warning.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
    notice->setPalette(warning);
    // The notice spans both rows of the totals grid; Sumar and its sum sit in column 1, and the
    // payroll's figure in column 2.
    totals->addWidget(notice, 0, 0, 2, 1);
    sumButton_ = new QPushButton(QStringLiteral("&Sumar"), deductionsBox);
    sumButton_->setObjectName(QStringLiteral("CmdSumar"));
    connect(sumButton_, &QPushButton::clicked, this, &ComplementaryDataEditor::ShowSum);
    totals->addWidget(sumButton_, 0, 1);
    sumLabel_ = TotalLabel(QStringLiteral("LBLSuma"), QStringLiteral("Suma de Otras Deducciones"), deductionsBox);
    totals->addWidget(sumLabel_, 1, 1);
    totals->addWidget(Caption(QStringLiteral("Otras Ded. Empleado"), nullptr, deductionsBox, Qt::AlignCenter), 0, 2);
    payrollDeductionsLabel_ =
        TotalLabel(QStringLiteral("LBLODEmp"), QStringLiteral("Otras Ded. Empleado"), deductionsBox);
    totals->addWidget(payrollDeductionsLabel_, 1, 2);
    totals->setColumnStretch(0, 1);
    return totals;
}

// Tab follows the Enter order of the fields, then "&Sumar" and the page
// buttons.
void ComplementaryDataEditor::SetTabOrderToEnterOrder()
{
    // The fields are chained in kNavigation's order, which leaves out the disabled header and
    // concept fields.
    QWidget* previous = nullptr;
    for (const Navigation& step : kNavigation) {
        QWidget* next = FieldAt(RowOf(step.field));
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // After the last field come Sumar and the four page buttons.
    setTabOrder(previous, sumButton_);
    setTabOrder(sumButton_, pageButtons_[0]);
    setTabOrder(pageButtons_[0], pageButtons_[1]);
    setTabOrder(pageButtons_[1], pageButtons_[2]);
    setTabOrder(pageButtons_[2], pageButtons_[3]);
}

// Runs once after construction. Every failure path discards the window, so only a 0 result leaves
// an editor open.
qint16 ComplementaryDataEditor::Start()
{
    try {
        // In an MDI area the editor goes into a subwindow frame that is deleted on close, and the
        // editor with it as its child; without an area, the editor is a top-level window that
        // deletes itself on close.
        if (mdiArea_) {
            QMdiSubWindow* frame = mdiArea_->addSubWindow(
                this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->setObjectName(QStringLiteral("FrmDCFrame"));
            frame->setWindowTitle(kCaption);
            frame->adjustSize();
        } else {
            setAttribute(Qt::WA_DeleteOnClose);
            adjustSize();
        }
        PrepareWindow(company_.regional, this);
        // decimal_ has to be set before ShowEmployee formats any amount.
        decimal_ =
            company_.regional.decimalSeparator.isEmpty() ? QStringLiteral(".") : company_.regional.decimalSeparator;

        // No employee in the range: the user is told, the editor is discarded, and -1 is returned.
        if (!OpenEditorEmployees(company_, runOptions_, employees_)) {
            company_.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Datos Complementarios"),
                                    QStringLiteral("No hay empleados en el rango seleccionado."));
            Discard();
            return -1;
        }
        employees_.MoveLast();
        employees_.MoveFirst();
        pageCountLabel_->setText(QString::number(employees_.RecordCount()));
        page_ = 1;
        // started_ enables the page buttons and the save on close; it is set before the first
        // ShowEmployee.
        started_ = true;
        ShowEmployee();
        // In an MDI area the frame, which is the editor's parent, is what gets shown.
        if (mdiArea_)
            parentWidget()->show();
        else
            show();
        SafeSetFocus(FieldAt(RowOf(kEmployeeTaxOffice)));
        return 0;
    } catch (const AppError& error) {
        company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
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

void ComplementaryDataEditor::Discard()
{
    // started_ is cleared before closing, so closeEvent neither saves nor calls onClosed_ after a
    // failed start.
    started_ = false;
    employees_.Close();
    // The frame is closed when there is one, so the MDI frame goes away too.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

int ComplementaryDataEditor::ShowEmployee()
{
    // loaded_ stays false until LoadFields ends; after a failure here it is still false, and
    // SaveShownEmployee saves nothing from half-filled fields.
    loaded_ = false;
    try {
        pageField_->setText(QString::number(page_));
        // The selection is static: the row is reached directly, not by
        // walking from the first one.
        employees_.MoveTo(page_);
        // The code is kept as the list holds it for the data reads; only the label shows it
        // trimmed.
        const QString code = employees_.Text(QStringLiteral("EMPLEADO"));
        employeeCodeLabel_->setText(code.trimmed());
        FieldAt(RowOf(kEmployeeName))->setText(employees_.Text(QStringLiteral("NOMBRE")).trimmed());
        FieldAt(RowOf(kEmployeeCuil))->setText(employees_.Text(QStringLiteral("NROCUIL")).trimmed());
        sumLabel_->clear();
        payrollDeductionsLabel_->clear();

        bool found = false;
        // found tells whether the employee has a row for the fiscal year; without one, LoadFields
        // shows empty texts and zero amounts, and the save is told so through rowFound_.
        shownData_ = ReadComplementaryData(company_, code, CurrentFiscalYearKey(company_), &found);
        rowFound_ = found;
        LoadFields();
        return 0;
    } catch (const AppError& error) {
        ReportError(QStringLiteral("Error %1 : %2").arg(error.number).arg(error.description));
        // The error number is the result, with 0 turned into -1; neither Start nor the page
        // buttons use it.
        return error.number == 0 ? -1 : error.number;
    }
}

void ComplementaryDataEditor::LoadFields()
{
    FieldAt(RowOf(kEmployeeName))->setText(employees_.Text(QStringLiteral("NOMBRE")).trimmed());
    FieldAt(RowOf(kEmployeeCuil))->setText(employees_.Text(QStringLiteral("NROCUIL")).trimmed());

    // Without a row every text the user keeps is empty and every amount 0.
    for (int row = 0; row < kFieldCount; ++row) {
        const EditorField& field = kFields[row];
        if (field.text)
            ShowText(fields_[row], rowFound_ ? shownData_.*field.text : QString());
        else if (field.amount)
            ShowText(fields_[row], AmountText(rowFound_ ? shownData_.*field.amount : 0));
    }
    payrollDeductionsLabel_->clear();
    // The sum is recomputed only for a found row; for a new row it stays empty until an amount is
    // left or Sumar is pressed.
    if (rowFound_) {
        sumLabel_->clear();
        ShowSum();
    }
    // Every field shows its text from the start after the load.
    for (QLineEdit* edit : std::as_const(fields_))
        edit->setCursorPosition(0);
    loaded_ = true;

    // The payroll's own figure of other deductions for this employee, shown beside the sum so the
    // user can compare the two.
    const double payroll = EmployeeOtherDeductions(company_, employees_.Text(QStringLiteral("EMPLEADO")));
    payrollDeductionsLabel_->setText(TotalText(payroll));
}

void ComplementaryDataEditor::SaveFields(const QString& employeeCode, qint16 fiscalYearKey)
{
    // Every field with an entry member contributes its control's text as shown, amounts included,
    // so they are passed on as text.
    ComplementaryDataEntry entry;
    for (int row = 0; row < kFieldCount; ++row) {
        if (kFields[row].entry)
            entry.*kFields[row].entry = fields_[row]->text();
    }
    try {
        // The row shown is updated where it was found (under the code's
        // earlier key for a row saved before codes were bound).
        const QString rowKey = shownData_.employeeCode == employeeCode ? shownData_.storedKey : QString();
        // rowFound_ tells the save whether the row existed when it was read.
        SaveComplementaryData(company_, employeeCode, fiscalYearKey, rowFound_, entry, rowKey);
    } catch (const AppError& error) {
        // An amount that is not a number: nothing was written; the user is
        // told which employee was not saved.
        // One arg() for all: a "%2" inside the code must stay text.
        ReportError(QStringLiteral("No se guardaron los datos del empleado %1.\n%2 : %3")
                        .arg(employeeCode.trimmed(), QString::number(error.number), error.description));
    }
}

void ComplementaryDataEditor::SaveShownEmployee()
{
    // Nothing is saved before a successful load, or when the employee list has no current row.
    if (!loaded_ || employees_.Bof() || employees_.Eof())
        return;
    // The code as the list holds it and the current fiscal year key identify the row to save.
    SaveFields(employees_.Text(QStringLiteral("EMPLEADO")), CurrentFiscalYearKey(company_));
}

void ComplementaryDataEditor::OnPageButton(PageButton button)
{
    if (!started_)
        return;
    try {
        // Page numbers run from 1 to count.
        const int count = employees_.RecordCount();
        switch (button) {
        case PageButton::First:
            page_ = 1;
            break;
        case PageButton::Previous:
            if (page_ > 1)
                page_ = employees_.AbsolutePosition() - 1;
            break;
        case PageButton::Next:
            if (page_ < count)
                page_ = employees_.AbsolutePosition() + 1;
            break;
        case PageButton::Last:
            // With a count of 5, Last sets page 5; Next on page 5 leaves page_ at 5, and the same
            // employee is saved and read again.
            page_ = count;
            break;
        }
        // The shown employee is still the current row: it is saved, then
        // the new page is read, even when the page did not change.
        SaveShownEmployee();
        ShowEmployee();
    } catch (const ProgramEnded&) {
        // The data layer has ended the program.
    }
}

void ComplementaryDataEditor::ShowSum()
{
    // Adds the six deduction amounts as the fields show them; if any one fails to parse, the sum
    // is cleared rather than shown in part.
    double sum = 0;
    try {
        for (const Deduction& deduction : kDeductions)
            sum += ParseAmountText(FieldAt(RowOf(deduction.amountField))->text(), company_.regional);
    } catch (const AppError&) {
        sumLabel_->clear();
        return;
    }
    // Rounded to cents, so 0.1 + 0.2 shows as 0.30 with the window's separator.
    sumLabel_->setText(TotalText(RoundToCents(sum)));
}

QString ComplementaryDataEditor::AmountText(double amount) const
{
    return FormatTwoDecimals(amount, decimal_);
}

QString ComplementaryDataEditor::TotalText(double amount) const
{
    // The decimal mark of the amount fields beside it, never a second one.
    return FormatTotalAmount(amount, decimal_);
}

void ComplementaryDataEditor::ReportError(const QString& text)
{
    // Errors carry the window's title, the caption set in the constructor.
    company_.ui.ShowMessage(MessageIcon::Critical, windowTitle(), text);
}

void ComplementaryDataEditor::closeEvent(QCloseEvent* event)
{
    // Only a started editor saves on close. started_ is cleared first, so a second close event
    // does not save again.
    if (started_) {
        started_ = false;
        try {
            // A failed save is reported inside SaveFields; if the data layer ends the program, the
            // close still goes on.
            SaveShownEmployee();
        } catch (const ProgramEnded&) {
        }
        employees_.Close();
        event->accept();
        // onClosed_ runs after the employee list is closed, and only for an editor that had
        // started.
        if (onClosed_)
            onClosed_();
        return;
    }
    event->accept();
}

bool ComplementaryDataEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only controls found in rowOf_ get the field rules; events of any other watched object go to
    // the base filter.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto found = edit ? rowOf_.constFind(edit) : rowOf_.constEnd();
    if (found == rowOf_.constEnd())
        return QWidget::eventFilter(watched, event);
    const int row = *found;

    switch (event->type()) {
    case QEvent::FocusIn: {
        // Entering a field selects its whole text; coming back to the
        // window leaves the selection as it was.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that comes back with the window or after a popup passes on untouched, keeping the
        // old selection.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The edit handles the focus-in itself first and its text is selected afterwards, so its
        // own focus handling cannot undo the selection.
        static_cast<QObject*>(edit)->event(event);
        edit->selectAll();
        return true;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving an amount field by Tab, a click or a key reformats it and refreshes the sum;
        // switching windows or opening a popup does not.
        if (kFields[row].id.kind == FieldKind::Amount && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            AmountFieldLeft(edit);
        return false;
    }
    case QEvent::KeyPress:
        // A true result consumes the key; false lets the line edit handle it.
        return KeyPressed(edit, row, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void ComplementaryDataEditor::AmountFieldLeft(QLineEdit* edit)
{
    // An empty amount becomes 0, so it shows as "0,00" once formatted.
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    // What was typed is shown as every amount of the window is: two
    // decimals and the regional separator ("50000" becomes "50000,00").
    try {
        const QString shown = AmountText(ParseAmountText(edit->text(), company_.regional));
        // The text is rewritten only when formatting changes it, as when "12,5" becomes "12,50".
        if (shown != edit->text())
            ShowText(edit, shown);
    } catch (const AppError&) {
        // Not a number: it stays as typed and the save reports it.
    }
    // The sum is cleared before it is recomputed, so a failed parse leaves it empty instead of
    // stale.
    sumLabel_->clear();
    ShowSum();
}

void ComplementaryDataEditor::ShowText(QLineEdit* edit, const QString& text)
{
    // The typing limit is raised to the text's length when needed, because QLineEdit::setText cuts
    // text to maxLength; a stored 60-character value in a 50-character field is shown whole with
    // maxLength 60.
    const int row = rowOf_.value(edit, -1);
    const int limit = row >= 0 ? kFields[row].limit : 0;
    if (limit > 0)
        edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

void ComplementaryDataEditor::CloseWindow()
{
    // Closing goes through the MDI frame when there is one, so closeEvent saves and the frame is
    // deleted along with the editor.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void ComplementaryDataEditor::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the editor as its close box does, saving the employee.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The fields let Esc pass (KeyPressed returns false for it), which is how it reaches this
        // handler from inside a field.
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ComplementaryDataEditor::KeyPressed(QLineEdit* edit, int row, QKeyEvent* key)
{
    // Navigation keys are handled first for every kind of field; only the remaining keys go to the
    // kind's own rules.
    const FieldId field = kFields[row].id;
    switch (key->key()) {
    case Qt::Key_F2:
        // F2 drops the selection and puts the caret at the start.
        edit->deselect();
        edit->setCursorPosition(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is consumed even where the table has no target, as in the last deduction.
        Navigate(row, Move::EnterOrRight);
        return true;
    case Qt::Key_Left:
        // Left moves to the previous field only from the very start of the text; anywhere else the
        // edit just moves its caret.
        if (SelectionStart(edit) != 0)
            return false;
        Navigate(row, Move::Left);
        return true;
    case Qt::Key_Right:
        // Right leaves only when the caret, or the end of the selection, is at the end of the
        // text: in "123" it moves on with the caret at 3 and stays with the caret at 2.
        if (SelectionStart(edit) + SelectionLength(edit) != edit->text().size())
            return false;
        Navigate(row, Move::EnterOrRight);
        return true;
    case Qt::Key_Up:
        if (Navigate(row, Move::Up))
            return true;
        // The first field keeps Up from reaching the page buttons.
        return field == kEmployeeTaxOffice;
    case Qt::Key_Down:
        if (Navigate(row, Move::Down))
            return true;
        // Down from these two fields has no target and is consumed; from the other fields without
        // a target, it reaches the edit.
        return field == kEmployer2Name || field == kWorkClothing;
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Editing keys, Esc and Tab keep their default handling; Tab follows the order set by
        // SetTabOrderToEnterOrder.
        return false;
    default:
        break;
    }
    switch (field.kind) {
    case FieldKind::Amount:
        return AmountKey(edit, key);
    case FieldKind::Cuit:
        return CuitKey(edit, key);
    case FieldKind::Text:
        break;
    }
    return false; // texts take any character up to their length
}

bool ComplementaryDataEditor::AmountKey(QLineEdit* edit, QKeyEvent* key)
{
    // Paste is refused here; with the context menu and drops also off, typing is the only way in.
    if (key->matches(QKeySequence::Paste))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false; // moves and editing commands, not characters
    // Space replaces the field with zero ("0,00" with a comma separator) and selects it, so the
    // next digit types over it.
    if (typed == QLatin1String(" ")) {
        edit->setText(QStringLiteral("0") + decimal_ + QStringLiteral("00"));
        edit->selectAll();
        return true;
    }
    // A key that yields several characters at once is dropped.
    if (typed.size() != 1)
        return true;

    QString character = typed;
    // Either mark types the regional separator: with ',' as the separator, '.' inserts ','.
    if (character == QLatin1String(",") || character == QLatin1String("."))
        character = decimal_;
    const bool isDecimal = character == decimal_;
    if (!isDecimal && !IsAsciiDigit(character.at(0)))
        return true;

    const QString text = edit->text();
    const int start = SelectionStart(edit);
    const int length = SelectionLength(edit);
    const int separator = static_cast<int>(text.indexOf(decimal_));
    // A second separator is refused unless the selection covers the existing one and will replace
    // it.
    if (isDecimal && separator >= 0 && !(separator >= start && separator < start + length))
        return true;
    // At 13 characters, only a key that replaces a selection is accepted.
    if (text.size() >= 13 && length == 0)
        return true;
    // At most two decimals after the separator: in "12,34" with the caret at 5 and the separator
    // at 2, 5 - 2 - 1 = 2 decimals already exist, so the key is refused.
    if (separator >= 0 && start > separator && text.size() - separator - decimal_.size() >= 2)
        return true;

    // A translated separator is inserted by hand, because the edit would insert the key's own
    // character; any other key goes on to the edit.
    if (character != typed) {
        edit->insert(character);
        return true;
    }
    return false;
}

bool ComplementaryDataEditor::CuitKey(QLineEdit* edit, QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    // Space clears the CUIT.
    if (typed == QLatin1String(" ")) {
        edit->clear();
        return true;
    }
    // Digits and dashes go through while the text is under 13 characters or a selection will be
    // replaced; any other printable key is refused.
    if (typed.size() == 1 && (typed == QLatin1String("-") || IsAsciiDigit(typed.at(0))))
        return !(edit->text().size() < 13 || SelectionLength(edit) > 0);
    return true;
}

bool ComplementaryDataEditor::Navigate(int fromRow, Move move)
{
    // The field's navigation entry is found by id; a field missing from kNavigation, such as the
    // header and concept fields, never moves.
    for (const Navigation& step : kNavigation) {
        if (step.field != kFields[fromRow].id)
            continue;
        FieldId target = kNone;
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
        const int targetRow = RowOf(target);
        // For kNone, or any target without a control, false is returned so the caller can decide
        // whether to let the key through.
        if (targetRow < 0)
            return false;
        SafeSetFocus(FieldAt(targetRow));
        return true;
    }
    return false;
}
