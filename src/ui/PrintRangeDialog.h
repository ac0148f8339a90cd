#pragma once

#include "ui/PreviewWindow.h"
#include "printing/PreviewControl.h"
#include "printing/PrintDriver.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class RunContext;
class DateEdit;
class FrmPrint;
class FrmWait;
class MDIMenuPrincipal;
class PrinterAccess;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;

// The print-range dialog ("Impresión"): every run starts here. In mode 1 it
// takes the range of employees and the options of a certificate run and
// opens the preview; in mode 2 it takes the range whose complementary data
// the editor pages through. While it is loaded the main menu is disabled.
class FrmRango final : public QWidget, public PreviewSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmRango)

public:
    FrmRango(RunContext& context, MDIMenuPrincipal& mainWindow, PrinterAccess& printers, QWidget* parent = nullptr);
    ~FrmRango() override;

    // Loads the dialog in the mode of context.runOptions and shows it. False
    // when it did not stay open (a failure reported, or no employee in
    // mode 2); the window is then closed.
    bool Load();

    // "&Aceptar" and "&Cancelar".
    void Aceptar();
    void Cancelar();

    // The preview and print drivers.
    bool IniPreview(PreviewSource* vFrmSource, PreviewWindow* Prv, int vLastPage, double vHeight, double vWidth,
                    const QString& vTitle);
    void PrvShow() override;
    void PrvPrint() override;
    void PrvClose() override;
    void PrvExportPdf() override;
    void PrvExportEmployeePdfs() override;

    // How "Exportar a PDF…" asks for the file (a save dialog by default);
    // an empty answer cancels.
    using PdfFileChooser = std::function<QString(const QString& suggestedPath)>;
    void SetPdfFileChooser(PdfFileChooser chooser) { pdfFileChooser_ = std::move(chooser); }
    // How "Exportar un PDF por empleado…" asks for the folder (a folder
    // dialog by default); an empty answer cancels.
    using FolderChooser = std::function<QString(const QString& suggestedFolder)>;
    void SetFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }

    FrmPreview* Preview() const { return preview_; }
    FrmPrint& PrintDialogWindow() const { return *frmPrint_; }
    FrmWait& WaitWindow() const { return *frmWait_; }
    QMdiSubWindow* SubWindow() const { return subWindow_; }

    // The value of the condition option list: "T", "C" or "N".
    QString ConditionValue() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void ApplyModeVisibility();
    void ApplyEjAntRule();
    void ApplyFinalRule();
    void ApplyBlankRule();
    void ApplyOrderRule();
    void ApplyF1357Rule();
    void LeaveSequence();
    void CopyRangeStart(QComboBox* hasta);
    QComboBox* DesdeOf(QComboBox* hasta) const;
    void SetConditionValue(const QString& value);
    void Centre();
    void AceptarCertificates();
    void AceptarComplementary();
    bool DatesAreValid();
    void ShowAgain();
    void CloseWindow();
    void ReportOpeningFailure(qint32 number, const QString& description);
    void FocusFirstControl();
    void FinishDeferredCloses();

    RunContext& context_;
    MDIMenuPrincipal& mainWindow_;
    PrinterAccess& printers_;
    std::unique_ptr<FrmWait> frmWait_;
    std::unique_ptr<FrmPrint> frmPrint_;
    CertificatePages pages_;
    PrintDriver driver_;
    QPointer<FrmPreview> preview_;
    QPointer<QMdiSubWindow> subWindow_;
    PdfFileChooser pdfFileChooser_;
    FolderChooser folderChooser_;
    bool closing_ = false;
    // Closes asked for while a print run was under way: done once it ends.
    bool closeAfterRun_ = false;
    bool closePreviewAfterRun_ = false;

    QCheckBox* chkBlank_ = nullptr;
    QLabel* lblOrden_ = nullptr;
    QComboBox* comOrden_ = nullptr;
    QGroupBox* fraEmpleado_ = nullptr;
    QGroupBox* fraNombre_ = nullptr;
    QComboBox* comEmpleado_[2] = {};
    QComboBox* comNombre_[2] = {};
    QCheckBox* chkEjAnt_ = nullptr;
    QCheckBox* chkFinal_ = nullptr;
    QLabel* lblMeses_ = nullptr;
    QLineEdit* txtMeses_ = nullptr;
    QGroupBox* optCondicion_ = nullptr;
    QButtonGroup* conditionGroup_ = nullptr;
    QRadioButton* conditionItems_[3] = {};
    QCheckBox* chkLimpiaEA_ = nullptr;
    QCheckBox* chkLiquidacion_ = nullptr;
    QLabel* lblFecha_[2] = {};
    DateEdit* txtFecha_[2] = {};
    QCheckBox* chkF1357_ = nullptr;
    QGroupBox* frmF1357_ = nullptr;
    QLineEdit* txtSecuencia_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
};

// Makes menu items 21 "&Datos Complementarios" and 31 "&Formulario de
// Ganancias" open the dialog. Without printers of their own the installed
// printers are used.
void RegisterPrintRangeWindow(MDIMenuPrincipal& mainWindow, RunContext& context, PrinterAccess* printers = nullptr);
