#pragma once

#include <memory>

class AppContext;
class FrmPrint;
class FrmPrintChooser;
class MDIMenuPrincipal;
class PrinterAccess;
class QCoreApplication;

// The desktop program as main() puts it together: the main window, one set
// of printers for every window that prints (the printer chosen in one window
// is the current one in the others), the print dialog of the parameters
// window, and the menu's windows. Tests build the same thing.
class DesktopProgram {
public:
    // Without printers of its own the installed printers are used.
    explicit DesktopProgram(AppContext& context, PrinterAccess* printers = nullptr);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    MDIMenuPrincipal& MainWindow() { return *window_; }

private:
    std::unique_ptr<PrinterAccess> installedPrinters_;
    PrinterAccess* printers_ = nullptr;
    std::unique_ptr<MDIMenuPrincipal> window_;
    std::unique_ptr<FrmPrint> parametersPrint_;
    std::unique_ptr<FrmPrintChooser> chooser_;
};

// Qt's own texts (file dialogs, the edit menu of text fields, the questions
// of its dialogs) in Spanish, whatever the system's language: the program's
// own texts are Spanish. False when Qt's Spanish translation is not installed.
bool InstallSpanishQtTranslations(QCoreApplication& application);
