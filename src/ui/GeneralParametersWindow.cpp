/*
 * Builds and runs the window where a company's general parameters are reviewed, saved and printed:
 * a period field, the certificate header and footer fields, a list-all check and a base amount.
 * Load copies company_.generalParameters into the widgets, docks the window in the host's MDI area
 * when there is one, and disables the main menu until closeEvent enables it again. Save checks
 * both dates and the amount first, then writes every field into the shared record and calls
 * SaveGeneralParameters, putting the previous record back if the store reports a failure. Print
 * asks the PrinterChooser for a device, opens it through printerOpener_ and prints the record in
 * memory, not the widgets. Each text field's length limit and allowed characters are stored in
 * rules_ by AddField and enforced by eventFilter.
 */
#include "ui/GeneralParametersWindow.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "core/TextFields.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/GeneralParameters.h"
#include "render/ParametersPrintout.h"
#include "ui/ChildWindowHost.h"
#include "ui/EditControls.h"
#include "ui/MainWindow.h"
#include "ui/MenuKey.h"
#include "ui/PrepareWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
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
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Serves as the widget title, the MDI frame title and the caption of the warnings shown while
// saving.
const QString kCaption = QStringLiteral("Parámetros Generales");

// An invalid date shows as an empty field. Valid dates use the same day/month/year form that
// ParseFieldDate reads back.
QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A date as the fields hold it: day, month and year separated by "/" (a
// two-digit year is 2000-2029 or 1930-1999, as the payroll programs read it).
// The order is always day/month/year, whatever the system's own date order,
// since that is how the window writes it.
QDate ParseFieldDate(const QString& text)
{
    // Trimmed text is split on '/'. "31/12/2024" gives three parts (31, 12, 2024); "31/12",
    // "1/2/3/4" and empty text do not give three parts, so they are refused.
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int year = parts[2].toInt(&okYear);
    // Day and month may have at most two characters, so "031/12/2024" is refused even though it is
    // numerically valid.
    if (!okDay || !okMonth || !okYear || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].size() > 2)
        return QDate();
    // Only a two- or four-character year is accepted. "5/3/24" goes through FourDigitYear;
    // "5/3/124" is refused.
    if (parts[2].size() == 2)
        year = FourDigitYear(year);
    else if (parts[2].size() != 4)
        return QDate();
    // QDate yields an invalid date for an impossible day or month, such as 31/02/2024, so callers
    // only need to test isValid.
    return QDate(year, month, day);
}

// Truncates toward zero the number LeadingNumber reads, then clamps it to the qint16 range. For
// example, 40000 becomes 32767 and -12.7 becomes -12.
qint16 WholeNumber(const QString& text)
{
    const double value = std::trunc(LeadingNumber(text));
    if (value > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (value < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(value);
}

// The system's print dialog, for a program started without the program's own
// print dialog.
class SystemPrinterChooser final : public PrinterChooser {
public:
    // Until a dialog has been accepted, the system's default printer is reported; after that, the
    // last printer the user accepted.
    QString CurrentPrinterName() const override
    {
        return current_.isEmpty() ? QPrinterInfo::defaultPrinterName() : current_;
    }
    bool CurrentPrinterIsLandscape() const override
    {
        // A name that matches no printer gives a null info, which is reported as portrait.
        const QPrinterInfo info = QPrinterInfo::printerInfo(CurrentPrinterName());
        return !info.isNull() && QPrinter(info).pageLayout().orientation() == QPageLayout::Landscape;
    }
    PrintDialogResult ChoosePrinter(const PrintDialogRequest& request) override
    {
        // The dialog opens on the requested device and orientation, with its page range limited to
        // the request's minimum and maximum.
        QPrinter printer(QPrinterInfo::printerInfo(request.deviceName), QPrinter::HighResolution);
        printer.setPageOrientation(request.orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(request.dialogTitle.isEmpty() ? QStringLiteral("Imprimir") : request.dialogTitle);
        dialog.setMinMax(request.minPage, request.maxPage);
        PrintDialogResult result;
        // On cancel, the default result (ok false) is returned and current_ is left unchanged.
        if (dialog.exec() != QDialog::Accepted)
            return result;
        result.ok = true;
        result.deviceName = printer.printerName();
        result.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape;
        // Remembering the accepted printer makes the next request start from it.
        current_ = result.deviceName;
        return result;
    }

private:
    QString current_;
};

// The caption of a field: a plain label before it.
QLabel* FieldCaption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// The remarks, the one field as wide as its row.
constexpr int kRemarksLimit = 99;

// Used as the default printerOpener_. Returns a high-resolution printer for the installed printer
// whose name matches exactly; otherwise it returns nullptr, which Print reports as a missing
// printer.
std::unique_ptr<QPrinter> InstalledPrinter(const QString& deviceName)
{
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        if (info.printerName() == deviceName)
            return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return nullptr;
}

} // namespace

// The whole widget tree is built here, but the fields stay empty until Load fills them from the
// record.
GeneralParametersWindow::GeneralParametersWindow(CompanySession& company, ChildWindowHost& host,
                                                 PrinterChooser& printerChooser, QWidget* parent)
    : QWidget(parent), company_(company), host_(host), printerChooser_(printerChooser), printerOpener_(InstalledPrinter)
{
    setObjectName(QStringLiteral("FrmPar"));
    setWindowTitle(kCaption);
    BuildWindow();
}

GeneralParametersWindow::~GeneralParametersWindow() = default;

// Creates one text field, sizes it for its limit, and registers it in fields_ (by field) and
// rules_ (by widget). Installing this window as its event filter lets eventFilter enforce the
// rule. The object name carries the enum's number, so PlaceAndDate becomes "TxtPar15".
QLineEdit* GeneralParametersWindow::AddField(ParameterField field, int limit, Keys keys, const QString& caption,
                                             QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("TxtPar%1").arg(static_cast<int>(field)));
    edit->setAccessibleName(caption);
    edit->setMaxLength(limit);
    const QFontMetrics metrics(edit->font());
    // Free-text fields are measured with at most 60 'n' characters, so the 99-character remarks
    // field is sized for 60. Restricted fields are measured with exactly `limit` zeros, for
    // example four for a year.
    const int characters = qMin(limit, 60);
    const QString sample = keys == Keys::Any ? QString(characters, QLatin1Char('n')) : QString(limit, QLatin1Char('0'));
    // Room for the whole value, frame and margins included.
    const int width = metrics.horizontalAdvance(sample) + 24;
    edit->setMinimumWidth(width);
    // Restricted fields get a width cap. Their context menu and drops are turned off because
    // neither goes through the key filter, which is the only place their characters are checked.
    if (keys != Keys::Any) {
        edit->setMaximumWidth(width);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAcceptDrops(false);
    }
    edit->installEventFilter(this);
    fields_.insert(field, edit);
    rules_.insert(edit, FieldRule{limit, keys});
    return edit;
}

// The menu bar is created before the frame because the window's fixed size adds the bar's height
// to the frame's size. LineUpCaptions runs only after both boxes hold their rows.
void GeneralParametersWindow::BuildWindow()
{
    BuildMenuBar();

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("FraPar"));
    frame_->setFrameStyle(QFrame::NoFrame);
    auto* root = new QVBoxLayout(frame_);
    // With a fixed-size constraint the frame takes its size hint, so its width and height after
    // adjustSize are exactly the content size used below.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addWidget(BuildHeading());
    root->addWidget(BuildPeriodBox());
    QGroupBox* header = BuildHeaderBox();
    root->addWidget(header);
    QGroupBox* footer = BuildFooterBox();
    root->addWidget(footer);
    LineUpCaptions({header, footer});
    root->addLayout(BuildBottomRow());

    frame_->adjustSize();
    const int menuHeight = menuBar_->sizeHint().height();
    // The window cannot be resized by hand. PlaceFrame then puts the bar at the top and the frame
    // below it.
    setFixedSize(frame_->width(), frame_->height() + menuHeight);
    PlaceFrame();
}

void GeneralParametersWindow::BuildMenuBar()
{
    // A non-native bar stays inside this widget, where PlaceFrame can position it.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MnuDatos"));
    menuBar_->setNativeMenuBar(false);
    // Alt+D, or F10 and the arrows, reach "Imprimir" without the mouse.
    QMenu* dataMenu = menuBar_->addMenu(QStringLiteral("&Datos Generales"));
    dataMenu->setObjectName(QStringLiteral("MnuDatosGenerales"));
    QAction* print = dataMenu->addAction(QStringLiteral("&Imprimir"));
    print->setObjectName(QStringLiteral("MnuImprimir"));
    connect(print, &QAction::triggered, this, &GeneralParametersWindow::Print);
    OpenMenuOnF10(this, menuBar_);
}

QLabel* GeneralParametersWindow::BuildHeading()
{
    auto* heading = new QLabel(QStringLiteral("Datos a informar en el Formulario de Ganancias"), frame_);
    heading->setObjectName(QStringLiteral("LblTitulo"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    // Scales the inherited size. For example, a 10-point font becomes 14 points.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    return heading;
}

// The months to accumulate, with the reminder about the previous year.
QGroupBox* GeneralParametersWindow::BuildPeriodBox()
{
    auto* box = new QGroupBox(QStringLiteral("Período de Cálculo"), frame_);
    box->setObjectName(QStringLiteral("FraPeriodo"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(FieldCaption(QStringLiteral("Meses acumulados a calcular:"), box), 0, 0);
    // Only two digits are accepted, enough for a month count such as 12.
    grid->addWidget(AddField(ParameterField::AccumulatedMonths, 2, Keys::Digits,
                             QStringLiteral("Meses acumulados a calcular:"), box),
                    0, 1, Qt::AlignLeft);
    auto* reminder = new QLabel(QStringLiteral("Recuerde que para ejercicio anterior deberá tomar 12 meses. Excepto "
                                               "liquidación final del ejercicio anterior."),
                                box);
    reminder->setObjectName(QStringLiteral("LblRecuerde"));
    reminder->setWordWrap(true);
    // The reminder spans all three columns. Stretching the empty third column keeps the caption
    // and the two-digit field at the left.
    grid->addWidget(reminder, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return box;
}

// What the certificate's header prints: the year, the employer and the
// dates the liquidation covers.
QGroupBox* GeneralParametersWindow::BuildHeaderBox()
{
    auto* box = new QGroupBox(QStringLiteral("Datos de la Cabecera del Formulario"), frame_);
    box->setObjectName(QStringLiteral("FraCabecera"));
    auto* grid = new QGridLayout(box);
    const FieldRow rows[] = {
        {ParameterField::PresentedYear, 4, Keys::Digits, "Período presentado:"},
        {ParameterField::EmployerName, 50, Keys::Any, "Razon Social del Empleador:"},
        {ParameterField::EmployerCuit, 13, Keys::DigitsAndDash, "CUIT Empleador:"},
        {ParameterField::TaxOffice, 50, Keys::Any, "Dependencia DGI en la que se halla inscripto:"},
    };
    // AddFieldRows returns the next free row (4 here), where the pair of dates goes.
    const int row = AddFieldRows(grid, rows, box);
    auto* dates = new QHBoxLayout;
    const QString fromCaption = QStringLiteral("Liquidación Anual/Final comprendida entre el");
    // The "from" caption sits in column 0 like the other captions, so LineUpCaptions widens it
    // too. Both date fields and "y el" share column 1 in one horizontal layout. The limit of 10 is
    // the length of DD/MM/AAAA.
    grid->addWidget(FieldCaption(fromCaption, box), row, 0);
    dates->addWidget(AddField(ParameterField::PeriodFrom, 10, Keys::DigitsAndSlash, fromCaption, box));
    dates->addWidget(FieldCaption(QStringLiteral("y el"), box));
    dates->addWidget(AddField(ParameterField::PeriodTo, 10, Keys::DigitsAndSlash, QStringLiteral("y el"), box));
    dates->addStretch(1);
    grid->addLayout(dates, row, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

// What the certificate's footer prints: who signs it, where and when.
QGroupBox* GeneralParametersWindow::BuildFooterBox()
{
    auto* box = new QGroupBox(QStringLiteral("Datos del Pie del Formulario"), frame_);
    box->setObjectName(QStringLiteral("FraPie"));
    auto* grid = new QGridLayout(box);
    const FieldRow rows[] = {
        {ParameterField::SignatoryName, 50, Keys::Any, "Suscriptor:"},
        {ParameterField::SignatoryRole, 50, Keys::Any, "Cargo del Suscriptor:"},
        {ParameterField::FiscalPeriod, 4, Keys::Digits, "Período Fiscal:"},
        {ParameterField::PlaceAndDate, 50, Keys::Any, "Lugar y Fecha:"},
        {ParameterField::Remarks, kRemarksLimit, Keys::Any, "Observaciones"},
    };
    // The returned row is not needed because no row follows the footer fields.
    AddFieldRows(grid, rows, box);
    grid->setColumnStretch(1, 1);
    return box;
}

int GeneralParametersWindow::AddFieldRows(QGridLayout* grid, std::span<const FieldRow> rows, QWidget* box)
{
    int row = 0;
    for (const FieldRow& fieldRow : rows) {
        // Captions are UTF-8 literals with accents, converted one row at a time.
        const QString text = QString::fromUtf8(fieldRow.caption);
        grid->addWidget(FieldCaption(text, box), row, 0);
        QLineEdit* edit = AddField(fieldRow.field, fieldRow.limit, fieldRow.keys, text, box);
        // The remarks take the row's whole width; the others only their own.
        if (fieldRow.limit == kRemarksLimit)
            grid->addWidget(edit, row, 1);
        else
            grid->addWidget(edit, row, 1, Qt::AlignLeft);
        ++row;
    }
    return row;
}

// Header and footer captions share one width, so their fields line up.
void GeneralParametersWindow::LineUpCaptions(std::initializer_list<QGroupBox*> boxes)
{
    // Collects only the labels in column 0 of each box's grid; empty cells and non-label widgets
    // are skipped. The "y el" label inside the date layout is therefore not widened. Each box is
    // expected to have a QGridLayout.
    QList<QLabel*> captions;
    for (QGroupBox* box : boxes) {
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (QLayoutItem* item = grid->itemAtPosition(r, 0))
                if (auto* label = qobject_cast<QLabel*>(item->widget()))
                    captions << label;
        }
    }
    int captionWidth = 0;
    for (QLabel* label : std::as_const(captions))
        captionWidth = qMax(captionWidth, label->sizeHint().width());
    // Every collected caption gets the widest size hint, so all fields in both boxes start at the
    // same x.
    for (QLabel* label : std::as_const(captions))
        label->setFixedWidth(captionWidth);
}

// "Listar Todos los Empleados", the F.1357 base amount, "&Guardar" and
// "&Salir".
QHBoxLayout* GeneralParametersWindow::BuildBottomRow()
{
    auto* bottom = new QHBoxLayout;
    listAllCheck_ = new QCheckBox(QStringLiteral("Listar Todos los Empleados"), frame_);
    listAllCheck_->setObjectName(QStringLiteral("ChkAll"));
    // clicked is emitted only by the user, so LoadFields calling setChecked does not trigger the
    // warning.
    connect(listAllCheck_, &QCheckBox::clicked, this, &GeneralParametersWindow::OnListAllClicked);
    bottom->addWidget(listAllCheck_);
    bottom->addSpacing(24);
    auto* baseCaption = new QLabel(QStringLiteral("Monto Base F.1357"), frame_);
    bottom->addWidget(baseCaption);
    baseAmountField_ = new AmountEdit(frame_);
    baseAmountField_->setObjectName(QStringLiteral("TXTMontoBase"));
    baseAmountField_->setAccessibleName(QStringLiteral("Monto Base F.1357"));
    // Sixteen characters match the sample used for the width: thirteen digits, a comma and two
    // decimals.
    baseAmountField_->setMaxLength(16);
    baseAmountField_->setFixedWidth(
        baseAmountField_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000,00")) + 16);
    baseCaption->setBuddy(baseAmountField_);
    bottom->addWidget(baseAmountField_);
    bottom->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("&Guardar"), frame_);
    save->setObjectName(QStringLiteral("CmdPar1"));
    // The button ignores Save's result; every refusal has already been shown or left to the store.
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    auto* quit = new QPushButton(QStringLiteral("&Salir"), frame_);
    quit->setObjectName(QStringLiteral("CmdPar0"));
    // When the window is docked, closing only this widget would leave the empty MDI frame, so the
    // frame (set to delete on close) is closed instead.
    connect(quit, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    bottom->addWidget(save);
    bottom->addWidget(quit);
    return bottom;
}

void GeneralParametersWindow::Load()
{
    // Fields are filled before the window is shown.
    LoadFields();
    if (QMdiArea* mdi = host_.MdiArea()) {
        // addSubWindow reparents this widget into the frame, so parentWidget() is the frame from
        // here on. The frame is fixed at its adjusted size to match the fixed window.
        QMdiSubWindow* frame = mdi->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setObjectName(QStringLiteral("FrmParFrame"));
        frame->setWindowTitle(kCaption);
        frame->adjustSize();
        frame->setFixedSize(frame->size());
    } else {
        // A top-level window deletes itself when it closes, just as the MDI frame does.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    PrepareWindow(company_.regional, this);
    // The amount field shows its value with the separators PrepareWindow set.
    baseAmountField_->SetValue(company_.generalParameters.baseAmountF1357);
    // The menu stays disabled until closeEvent enables it again.
    host_.EnableMainMenu(false);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->show();
    else
        show();
    Field(ParameterField::AccumulatedMonths)->setFocus();
}

// Text values are trimmed and numbers are written with QString::number (12 becomes "12"). Invalid
// dates leave their field empty.
void GeneralParametersWindow::LoadFields()
{
    const GeneralParameters& p = company_.generalParameters;
    Field(ParameterField::AccumulatedMonths)->setText(QString::number(p.accumulatedMonths));
    Field(ParameterField::PresentedYear)->setText(QString::number(p.presentedYear));
    Field(ParameterField::EmployerName)->setText(p.employerName.trimmed());
    Field(ParameterField::EmployerCuit)->setText(p.employerCuit.trimmed());
    Field(ParameterField::TaxOffice)->setText(p.taxOffice.trimmed());
    Field(ParameterField::PeriodFrom)->setText(DateText(p.periodFrom));
    Field(ParameterField::PeriodTo)->setText(DateText(p.periodTo));
    Field(ParameterField::SignatoryName)->setText(p.signatoryName.trimmed());
    Field(ParameterField::SignatoryRole)->setText(p.signatoryRole.trimmed());
    Field(ParameterField::FiscalPeriod)->setText(QString::number(p.fiscalPeriod));
    Field(ParameterField::PlaceAndDate)->setText(p.placeAndDate.trimmed());
    Field(ParameterField::Remarks)->setText(p.remarks.trimmed());
    // Putting the cursor at 0 makes long values show their beginning rather than their end.
    for (QLineEdit* edit : std::as_const(fields_))
        edit->setCursorPosition(0);
    listAllCheck_->setChecked(p.listAllEmployees);
    baseAmountField_->SetValue(p.baseAmountF1357);
}

// On failure, the warning names the field and quotes its text. The field is focused with its text
// selected for retyping, and `date` is left invalid. No check is made that the first date precedes
// the second.
bool GeneralParametersWindow::ReadDate(ParameterField field, const QString& description, QDate& date)
{
    QLineEdit* edit = Field(field);
    date = ParseFieldDate(edit->text());
    if (date.isValid())
        return true;
    company_.ui.ShowMessage(MessageIcon::Warning, kCaption,
                            QStringLiteral("%1 no es una fecha válida: \"%2\".\nEscriba la fecha como DD/MM/AAAA. "
                                           "Los Parámetros Generales no se guardaron.")
                                .arg(description, edit->text()));
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool GeneralParametersWindow::Save()
{
    // Everything is checked before the record changes: a refused save
    // leaves the record (and so the printout) as it was.
    QDate from;
    QDate to;
    if (!ReadDate(ParameterField::PeriodFrom,
                  QStringLiteral("La fecha \"Liquidación Anual/Final comprendida entre el\""), from))
        return false;
    if (!ReadDate(ParameterField::PeriodTo, QStringLiteral("La fecha \"y el\" de la Liquidación Anual/Final"), to))
        return false;
    double base = 0;
    try {
        // Value throws AppError for text that is not a valid amount; the catch turns that into the
        // refusal message.
        base = baseAmountField_->Value();
    } catch (const AppError&) {
        company_.ui.ShowMessage(MessageIcon::Warning, kCaption,
                                QStringLiteral("\"Monto Base F.1357\" no es un importe válido: \"%1\".\nLos "
                                               "Parámetros Generales no se guardaron.")
                                    .arg(baseAmountField_->text()));
        baseAmountField_->setFocus();
        return false;
    }

    GeneralParameters& p = company_.generalParameters;
    // This copy is what the record returns to if the store reports a failure.
    const GeneralParameters before = p;
    // The numeric fields go through WholeNumber, so out-of-range values are clamped to qint16
    // rather than refused.
    p.accumulatedMonths = WholeNumber(Field(ParameterField::AccumulatedMonths)->text());
    p.presentedYear = WholeNumber(Field(ParameterField::PresentedYear)->text());
    p.fiscalPeriod = WholeNumber(Field(ParameterField::FiscalPeriod)->text());
    p.employerName = Field(ParameterField::EmployerName)->text().trimmed();
    p.employerCuit = Field(ParameterField::EmployerCuit)->text().trimmed();
    p.taxOffice = Field(ParameterField::TaxOffice)->text().trimmed();
    p.signatoryName = Field(ParameterField::SignatoryName)->text().trimmed();
    p.signatoryRole = Field(ParameterField::SignatoryRole)->text().trimmed();
    p.placeAndDate = Field(ParameterField::PlaceAndDate)->text().trimmed();
    p.remarks = Field(ParameterField::Remarks)->text().trimmed();
    p.periodFrom = from;
    p.periodTo = to;
    p.listAllEmployees = listAllCheck_->isChecked();
    // Rounds to four decimals. For example, 1234.56789 becomes 12345678.9, rounds to 12345679, and
    // is stored as 1234.5679.
    p.baseAmountF1357 = std::round(base * 10000.0) / 10000.0;
    // A return value of zero is the only result treated as success.
    if (SaveGeneralParameters(company_) == 0)
        return true;
    // The store has said the save failed. The fields keep what the user
    // typed, to be saved again; the record, which the printout and the runs
    // read, goes back to what it held before the attempt.
    p = before;
    return false;
}

void GeneralParametersWindow::Print()
{
    // Prints the record in memory: edits not yet saved with "&Guardar" do not appear on the
    // printout.
    PrintDialogRequest request;
    request.dialogTitle = QStringLiteral("Imprimir Parámetros Generales");
    // The printer the certificates print on: one current printer for all.
    request.deviceName = printerChooser_.CurrentPrinterName();
    request.orientation = printerChooser_.CurrentPrinterIsLandscape();

    const PrintDialogResult choice = printerChooser_.ChoosePrinter(request);
    // A nonzero error or a cancelled dialog ends the print without any message.
    if (choice.error != 0 || !choice.ok)
        return;

    // An empty opener is treated like a printer that cannot be found.
    std::unique_ptr<QPrinter> printer = printerOpener_ ? printerOpener_(choice.deviceName) : nullptr;
    if (!printer) {
        company_.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                QStringLiteral("No se encuentra impresora : ") + choice.deviceName);
        return;
    }
    // The orientation picked in the dialog is applied to the printer that was opened, since the
    // opener does not set it.
    printer->setPageOrientation(choice.orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Pending events are handled before the print starts.
    company_.ui.ProcessEvents();
    PrintGeneralParameters(company_.ui, *printer, company_.generalParameters, company_.companyName,
                           company_.clock.Now().date());
}

// Only turning the option on shows the warning. The check box value reaches the record only when
// Save runs.
void GeneralParametersWindow::OnListAllClicked(bool checked)
{
    if (!checked)
        return;
    company_.ui.ShowMessage(MessageIcon::Warning, QStringLiteral("Listar Todos los Empleados"),
                            QStringLiteral("Si habilita la opción de listar todos los empleados deberá cerrar este "
                                           "módulo y volver a ingresar al mismo."));
}

// Acts only on key presses in registered fields. Returning true swallows the key; returning false
// lets the field handle it.
bool GeneralParametersWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::KeyPress || !rules_.contains(edit))
        return QWidget::eventFilter(watched, event);
    const FieldRule rule = rules_.value(edit);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // These keys always pass, even in a full field, so the user can delete text, confirm, cancel
    // or move to another field.
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    // A selection does not count as full, because typing replaces it. With "2024" in the
    // four-digit year field another digit is swallowed; with "24" selected it is accepted.
    const bool full = edit->text().size() >= rule.limit && !edit->hasSelectedText();
    if (key->matches(QKeySequence::Paste))
        return rule.keys != Keys::Any || full;
    const QString typed = key->text();
    // Arrows, Delete and Home carry no text, and control combinations carry non-printable
    // characters, so both pass.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false; // moves and editing commands, not characters
    if (rule.keys != Keys::Any) {
        const QChar c = typed.at(0);
        // A single character only: a digit, plus '-' in the CUIT field or '/' in the date fields.
        // For example, '/' typed in the year field is swallowed.
        const bool accepted = typed.size() == 1
                              && (IsAsciiDigit(c) || (rule.keys == Keys::DigitsAndDash && c == QLatin1Char('-'))
                                  || (rule.keys == Keys::DigitsAndSlash && c == QLatin1Char('/')));
        if (!accepted)
            return true;
    }
    // An accepted character is still swallowed when the field is full.
    return full;
}

void GeneralParametersWindow::closeEvent(QCloseEvent* event)
{
    // Closing is always accepted, and the main menu that Load disabled is enabled again.
    event->accept();
    host_.EnableMainMenu(true);
}

void GeneralParametersWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceFrame();
}

void GeneralParametersWindow::PlaceFrame()
{
    // Returns until both the bar and the frame exist.
    if (!frame_ || !menuBar_)
        return;
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    const int innerHeight = height() - menuHeight;
    // Centers the frame below the bar, clamping negative gaps to zero. For a 600×425 window with a
    // 25-pixel bar and a 560×400 frame, the frame lands at (20, 25).
    frame_->move(qMax(0, (width() - frame_->width()) / 2), menuHeight + qMax(0, (innerHeight - frame_->height()) / 2));
}

// The caller's chooser, or the fallback, must outlive the opener. Each opening creates a new
// window that deletes itself on close. mainWindow also serves as the window's host.
void RegisterParametersWindow(MainWindow& mainWindow, CompanySession& company, PrinterChooser* printerChooser)
{
    std::shared_ptr<PrinterChooser> fallback;
    if (!printerChooser)
        fallback = std::make_shared<SystemPrinterChooser>();
    // The lambda holds the fallback by value, so one SystemPrinterChooser lives as long as the
    // opener. Its remembered printer carries over from one opening to the next.
    mainWindow.SetWindowOpener(MenuItem::GeneralParameters, [&mainWindow, &company, printerChooser, fallback] {
        auto* window = new GeneralParametersWindow(company, mainWindow, printerChooser ? *printerChooser : *fallback);
        window->Load();
    });
}
