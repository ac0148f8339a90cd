#pragma once

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class RunContext;
class MDIMenuPrincipal;
class PrinterChooser;
class AmountEdit;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenuBar;
class QPrinter;

// "Parámetros Generales": the window in which the user reviews, saves and
// prints the general parameters. While it is open the main menu is disabled.
class FrmPar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPar)

public:
    // Finds an installed printer by its device name; nullptr when none has it.
    using PrinterOpener = std::function<std::unique_ptr<QPrinter>(const QString& deviceName)>;

    FrmPar(RunContext& context, MDIMenuPrincipal& mainWindow, PrinterChooser& printerChooser,
           QWidget* parent = nullptr);
    ~FrmPar() override;

    // Fills the fields from the record in memory, shows the window as a child
    // of the main window and disables the main menu.
    void Load();
    // "&Guardar": the fields into the record, then the record into TABLASS.
    // False, with nothing changed, when a date or the base amount is not
    // valid, or when the store reported a failure.
    bool Guardar();
    // "Imprimir": asks for the printer and prints the record in memory.
    void Imprimir();

    // How a device name becomes a printer (installed printers by default).
    void SetPrinterOpener(PrinterOpener opener) { printerOpener_ = std::move(opener); }

    QLineEdit* TxtPar(int index) const { return fields_.value(index); }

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

    void BuildWindow();
    QLineEdit* AddField(int index, int limit, Keys keys, const QString& caption, QWidget* parent);
    void Fill();
    void PlaceFrame();
    void OnListAllClicked(bool checked);
    bool ReadDate(int index, const QString& description, QDate& date);

    RunContext& context_;
    MDIMenuPrincipal& mainWindow_;
    PrinterChooser& printerChooser_;
    PrinterOpener printerOpener_;

    QMenuBar* menuBar_ = nullptr;
    QFrame* frame_ = nullptr;
    QHash<int, QLineEdit*> fields_;
    QHash<QLineEdit*, FieldRule> rules_;
    QCheckBox* chkAll_ = nullptr;
    AmountEdit* txtMontoBase_ = nullptr;
};

// Makes menu item 11 "&Parámetros Generales" open the window. Without a
// chooser the window asks for the printer with the system's print dialog.
void RegisterParametersWindow(MDIMenuPrincipal& mainWindow, RunContext& context,
                              PrinterChooser* printerChooser = nullptr);
