#pragma once

#include "engine/parameters/RunOptions.h"
#include "ui/CertificateRunController.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class RunContext;
struct EmployeeList;
struct RunChoices;
class DateEdit;
class MainWindow;
class PrintOptionsDialog;
class PrinterAccess;
class ChildWindowHost;
class ProgressDialog;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class PreviewWindow;
class QPushButton;
class QRadioButton;

// The print-range dialog ("Impresión", legacy FrmRango): every run starts
// here. For certificates it takes the range of employees and the options of
// a run and hands them to its run controller, which opens the preview; for
// the complementary data it takes the range whose data the editor pages
// through. While it is loaded the main menu is disabled.
class PrintRangeDialog final : public QWidget, private CertificateRunWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintRangeDialog)

public:
    PrintRangeDialog(RunContext& context, ChildWindowHost& host, PrinterAccess& printers, QWidget* parent = nullptr);
    ~PrintRangeDialog() override;

    // Loads the dialog in the mode of context.run.runOptions and shows it. False
    // when it did not stay open (a failure reported, or no employee for the
    // complementary data); the window is then closed.
    bool Load();

    // "&Aceptar" and "&Cancelar".
    void Accept();
    void Cancel();

    // How "Exportar a PDF…" asks for the file (a save dialog by default, or
    // when none is given); an empty answer cancels.
    using PdfFileChooser = CertificateRunController::PdfFileChooser;
    void SetPdfFileChooser(PdfFileChooser chooser);
    // How "Exportar un PDF por empleado…" asks for the folder (a folder
    // dialog by default, or when none is given); an empty answer cancels.
    using FolderChooser = CertificateRunController::FolderChooser;
    void SetFolderChooser(FolderChooser chooser);

    // The preview of the current run, while it is open.
    PreviewWindow* Preview() const;
    PrintOptionsDialog& PrintOptionsWindow() const { return *printOptionsDialog_; }
    ProgressDialog& ProgressWindow() const { return *progressDialog_; }
    QMdiSubWindow* SubWindow() const { return subWindow_; }

    // The choice of the condition option list.
    ConditionFilter Condition() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildOrderControls();
    void BuildRangeGroups();
    void BuildLiquidationOptions();
    void BuildConditionGroup();
    void BuildPeriodFields();
    void BuildF1357Controls();
    void BuildButtons();
    void LayOutWindow();
    void ConnectRules();
    void OpenInWorkspace();
    void ShowStoredParameters(bool complementary);
    void FillSortOrderList();
    bool FillRangeLists(const EmployeeList& list, bool complementary);
    void ShowInTheMiddle();
    void ApplyModeVisibility();
    void ApplyPreviousYearRule();
    void ApplyFinalRule();
    void ApplyBlankRule();
    void ApplyOrderRule();
    void ApplyF1357Rule();
    void LeaveSequence();
    // F5 or a double click in the "Hasta" list of a range copies its "Desde".
    void CopyRangeStart(QComboBox* rangeEnd);
    QComboBox* RangeStartOf(QComboBox* rangeEnd) const;
    void SetCondition(ConditionFilter condition);
    SortOrder SelectedSortOrder() const;
    void Centre();
    void AcceptCertificates();
    void AcceptComplementaryData();
    bool DatesAreValid();
    RunChoices Choices();
    void ShowAgain();
    void ReportOpeningFailure(qint32 number, const QString& description);
    void FocusFirstControl();
    // The host's top-level window: it owns the dialogs this one opens.
    QWidget* HostWindow() const;

    // CertificateRunWindow
    PreviewControl* PreviewForRun(PreviewControl* previous) override;
    void PreviewClosed() override;
    void CloseWindow() override;

    RunContext& context_;
    ChildWindowHost& host_;
    std::unique_ptr<ProgressDialog> progressDialog_;
    std::unique_ptr<PrintOptionsDialog> printOptionsDialog_;
    CertificateRunController run_;
    QPointer<QMdiSubWindow> subWindow_;
    bool closing_ = false;

    QCheckBox* blankFormCheck_ = nullptr;
    QLabel* sortOrderCaption_ = nullptr;
    QComboBox* sortOrderList_ = nullptr;
    QGroupBox* codeRangeGroup_ = nullptr;
    QGroupBox* nameRangeGroup_ = nullptr;
    // "Desde" and "Hasta" of the two ranges.
    QComboBox* codeRange_[2] = {};
    QComboBox* nameRange_[2] = {};
    QCheckBox* previousYearCheck_ = nullptr;
    QCheckBox* finalLiquidationCheck_ = nullptr;
    QLabel* monthsCaption_ = nullptr;
    QLineEdit* monthsField_ = nullptr;
    QGroupBox* conditionGroupBox_ = nullptr;
    QButtonGroup* conditionButtons_ = nullptr;
    // By ConditionFilter.
    QRadioButton* conditionOptions_[3] = {};
    QCheckBox* clearCurrentYearCheck_ = nullptr;
    QCheckBox* includeLiquidationCheck_ = nullptr;
    // The period of the annual or final liquidation: from and to.
    QLabel* periodCaptions_[2] = {};
    DateEdit* periodFields_[2] = {};
    QCheckBox* exportF1357Check_ = nullptr;
    QGroupBox* sequenceFrame_ = nullptr;
    QLineEdit* sequenceField_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Makes the menu items "&Datos Complementarios" and "&Formulario de
// Ganancias" open the dialog. Without printers of their own the installed
// printers are used.
void RegisterPrintRangeWindow(MainWindow& mainWindow, RunContext& context, PrinterAccess* printers = nullptr);
