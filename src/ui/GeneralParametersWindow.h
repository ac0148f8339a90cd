#pragma once

#include <QHash>
#include <QMap>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

class ChildWindowHost;
class CompanySession;
class MainWindow;
class PrinterChooser;
class AmountEdit;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;

// The text fields of the parameters window, numbered as the legacy control
// array: the field of AccumulatedMonths is named TxtPar1.
enum class ParameterField {
    AccumulatedMonths = 1,
    PresentedYear = 2,
    EmployerName = 3,
    EmployerCuit = 4,
    TaxOffice = 5,
    PeriodFrom = 6,
    PeriodTo = 7,
    SignatoryName = 8,
    SignatoryRole = 9,
    FiscalPeriod = 10,
    PlaceAndDate = 15,
    Remarks = 16,
};

// "Parámetros Generales" (legacy FrmPar): the window in which the user
// reviews, saves and prints the general parameters. While it is open the
// main menu is disabled.
class GeneralParametersWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralParametersWindow)

public:
    // Finds an installed printer by its device name; nullptr when none has it.
    using PrinterOpener = std::function<std::unique_ptr<QPrinter>(const QString& deviceName)>;

    // The window opens in host's working area and keeps its main menu
    // disabled while it is open.
    GeneralParametersWindow(CompanySession& company, ChildWindowHost& host, PrinterChooser& printerChooser,
                            QWidget* parent = nullptr);
    ~GeneralParametersWindow() override;

    // Fills the fields from the record in memory, shows the window as a child
    // of the main window and disables the main menu.
    void Load();
    // "&Guardar": the fields into the record, then the record into TABLASS.
    // False, with nothing changed, when a date or the base amount is not
    // valid, or when the store reported a failure.
    bool Save();
    // "Imprimir": asks for the printer and prints the record in memory.
    void Print();

    // How a device name becomes a printer (installed printers by default).
    void SetPrinterOpener(PrinterOpener opener) { printerOpener_ = std::move(opener); }

    QLineEdit* Field(ParameterField field) const { return fields_.value(field); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Keys { Digits, DigitsAndDash, DigitsAndSlash, Any };
    struct FieldRule {
        int limit = 0;
        Keys keys = Keys::Any;
    };
    // A row of a group box: the caption and the field beside it.
    struct FieldRow {
        ParameterField field;
        int limit;
        Keys keys;
        const char* caption;
    };

    void BuildWindow();
    void BuildMenuBar();
    QLabel* BuildHeading();
    QGroupBox* BuildPeriodBox();
    QGroupBox* BuildHeaderBox();
    QGroupBox* BuildFooterBox();
    // Adds a caption and its field per row from the grid's first row; the
    // row after the last.
    int AddFieldRows(QGridLayout* grid, std::span<const FieldRow> rows, QWidget* box);
    void LineUpCaptions(std::initializer_list<QGroupBox*> boxes);
    QHBoxLayout* BuildBottomRow();
    QLineEdit* AddField(ParameterField field, int limit, Keys keys, const QString& caption, QWidget* parent);
    void LoadFields();
    void PlaceFrame();
    void OnListAllClicked(bool checked);
    bool ReadDate(ParameterField field, const QString& description, QDate& date);

    CompanySession& company_;
    ChildWindowHost& host_;
    PrinterChooser& printerChooser_;
    PrinterOpener printerOpener_;

    QMenuBar* menuBar_ = nullptr;
    QFrame* frame_ = nullptr;
    QMap<ParameterField, QLineEdit*> fields_;
    QHash<QLineEdit*, FieldRule> rules_;
    QCheckBox* listAllCheck_ = nullptr;
    AmountEdit* baseAmountField_ = nullptr;
};

// Makes the menu item "&Parámetros Generales" open the window. Without a
// chooser the window asks for the printer with the system's print dialog.
void RegisterParametersWindow(MainWindow& mainWindow, CompanySession& company,
                              PrinterChooser* printerChooser = nullptr);
