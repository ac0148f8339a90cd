#pragma once

#include "printing/PrintOptionsPrompt.h"
#include "render/ParametersPrintout.h"

#include <QDialog>

class CompanySession;
class IntegerEdit;
class PrinterAccess;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The print dialog (legacy FrmPrint): the user picks an installed printer,
// sees its tray, paper and orientation, and sets the page range, the copies,
// collation, the order and faces of the certificate and the printing
// options. The caller fills Properties, calls Display and reads Properties
// back.
class PrintOptionsDialog final : public QDialog, public PrintOptionsPrompt {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintOptionsDialog)

public:
    // The company's regional settings and measurement units format the
    // paper's size and the zoom; failures are reported through its seam.
    PrintOptionsDialog(const CompanySession& company, PrinterAccess& printers, QWidget* parent = nullptr);
    ~PrintOptionsDialog() override;

    PrintOptions& Properties() override { return properties_; }
    // Run: page range, reverse order and faces offered; PrinterOnly: faces
    // only (scale and orientation are never offered in either); any other
    // layout shows every control.
    qint16 Display(PrintDialogLayout layout) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QGroupBox* BuildPrinterBox();
    QGroupBox* BuildRangeBox();
    QHBoxLayout* BuildPagesRow(QWidget* rangeBox);
    QHBoxLayout* BuildCopiesRow(QWidget* rangeBox);
    QGroupBox* BuildPrintModeBox(QWidget* rangeBox);
    QHBoxLayout* BuildButtonRow();
    void ShowControlsFor(PrintDialogLayout layout);
    void KeepPageLimitsInOrder();
    void ShowPageRange();
    void ShowCopies();
    void ShowPrintMode();
    void CenterOnScreen();
    void FillPrinters();
    void PrinterChanged();
    void ReportPrinterReadFailure(qint32 number, const QString& description);
    void OrientationChanged(int state);
    void LeavePageFrom();
    void LeavePageTo();
    void Accept();
    double ZoomFieldValue() const;

    const CompanySession& company_;
    PrinterAccess& printers_;
    PrintOptions properties_;

    QComboBox* printerList_ = nullptr;
    QLabel* trayLabel_ = nullptr;
    QLabel* paperLabel_ = nullptr;
    QLabel* orientationCaption_ = nullptr;
    QCheckBox* orientationCheck_ = nullptr;
    QLabel* zoomCaption_ = nullptr;
    QLineEdit* zoomField_ = nullptr;
    QLabel* pageFromCaption_ = nullptr;
    QLabel* pageToCaption_ = nullptr;
    IntegerEdit* pageFromField_ = nullptr;
    IntegerEdit* pageToField_ = nullptr;
    QSpinBox* copiesSpin_ = nullptr;
    QCheckBox* collateCheck_ = nullptr;
    QCheckBox* reverseCheck_ = nullptr;
    QCheckBox* indirectCheck_ = nullptr;
    QGroupBox* printModeGroupBox_ = nullptr;
    QButtonGroup* printModeButtons_ = nullptr;
    // By PrintMode.
    QRadioButton* printModeOptions_[4] = {};
};

// The print dialog as the general-parameters window asks for a printer
// (the PrinterOnly layout: one list, faces only).
class PrintOptionsPrinterChooser final : public PrinterChooser {
public:
    // printers: those the dialog lists and makes current.
    PrintOptionsPrinterChooser(PrintOptionsDialog& dialog, PrinterAccess& printers)
        : dialog_(dialog), printers_(printers)
    {}
    PrintDialogResult ChoosePrinter(const PrintDialogRequest& request) override;
    QString CurrentPrinterName() const override;
    bool CurrentPrinterIsLandscape() const override;

private:
    PrintOptionsDialog& dialog_;
    PrinterAccess& printers_;
};
