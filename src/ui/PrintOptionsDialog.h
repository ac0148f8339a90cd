#pragma once

#include "render/ParametersPrintout.h"
#include "printing/PrintOptionsPrompt.h"

#include <QDialog>

class RunContext;
class IntegerEdit;
class PrinterAccess;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The print dialog: the user picks an installed printer, sees its tray,
// paper and orientation, and sets the page range, the copies, collation,
// the order and faces of the certificate and the printing options. The
// caller fills Properties, calls Display and reads Properties back.
class FrmPrint final : public QDialog, public PrintDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrint)

public:
    FrmPrint(RunContext& context, PrinterAccess& printers, QWidget* parent = nullptr);
    ~FrmPrint() override;

    PrintDialogProperties& Properties() override { return properties_; }
    // Mode 0: page range, reverse order and faces offered; mode 1: faces
    // only (scale and orientation are never offered in either); any other
    // mode shows every control.
    qint16 Display(qint16 mode) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void SetVisibilityByMode(qint16 mode);
    void FillPrinters();
    void DeviceChange();
    void ReportPrinterReadFailure(qint32 number, const QString& description);
    void OrientationChanged(int state);
    void LeavePageFrom();
    void LeavePageTo();
    void Accept();
    double ZoomFieldValue() const;

    RunContext& context_;
    PrinterAccess& printers_;
    PrintDialogProperties properties_;

    QComboBox* comDevice_ = nullptr;
    QLabel* lblBandeja_ = nullptr;
    QLabel* lblPapel_ = nullptr;
    QLabel* lblOrient_ = nullptr;
    QCheckBox* chkOrient_ = nullptr;
    QLabel* lblZoom_ = nullptr;
    QLineEdit* txtZoom_ = nullptr;
    QLabel* lblPageFrom_ = nullptr;
    QLabel* lblPageTo_ = nullptr;
    IntegerEdit* txtPageFrom_ = nullptr;
    IntegerEdit* txtPageTo_ = nullptr;
    QSpinBox* spinCopias_ = nullptr;
    QCheckBox* chkIntercalar_ = nullptr;
    QCheckBox* chkInvertir_ = nullptr;
    QCheckBox* chkMejorar_ = nullptr;
    QGroupBox* optMode_ = nullptr;
    QButtonGroup* modeGroup_ = nullptr;
    QRadioButton* optModeItems_[4] = {};
};

// The print dialog as the general-parameters window asks for a printer
// (mode 1: one list, faces only).
class FrmPrintChooser final : public PrinterChooser {
public:
    // printers: those the dialog lists and makes current.
    FrmPrintChooser(FrmPrint& dialog, PrinterAccess& printers) : dialog_(dialog), printers_(printers) {}
    PrintDialogResult ChoosePrinter(const PrintDialogRequest& request) override;
    QString CurrentPrinterName() const override;
    bool CurrentPrinterIsLandscape() const override;

private:
    FrmPrint& dialog_;
    PrinterAccess& printers_;
};
