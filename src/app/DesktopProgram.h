#pragma once

#include <memory>

class RunContext;
class MainWindow;
class PrintOptionsDialog;
class PrintOptionsPrinterChooser;
class PrinterAccess;
class QApplication;
class QCoreApplication;
class QString;

// The desktop program as main() puts it together: the main window, one set
// of printers for every window that prints (the printer chosen in one window
// is the current one in the others), the print dialog of the parameters
// window, and the menu's windows. Tests build the same thing.
class DesktopProgram {
public:
    // Without printers of its own the installed printers are used.
    explicit DesktopProgram(RunContext& context, PrinterAccess* printers = nullptr);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    MainWindow& Window() { return *window_; }
    PrinterAccess& Printers() { return *printers_; }

private:
    std::unique_ptr<PrinterAccess> installedPrinters_;
    PrinterAccess* printers_ = nullptr;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PrintOptionsDialog> parametersPrint_;
    std::unique_ptr<PrintOptionsPrinterChooser> chooser_;
};

// Qt's own texts (file dialogs, the edit menu of text fields, the questions
// of its dialogs) in Spanish, whatever the system's language: the program's
// own texts are Spanish. False when Qt's Spanish translation is not installed.
bool InstallSpanishQtTranslations(QCoreApplication& application);

// The windows' font: the certificate's sans family (Arial, or its metric twin
// Liberation Sans, which the package brings) at the platform's size. Menus,
// dialogs and the status bar then never take the desktop's default family,
// which on a minimal installation with only the certificate's fonts is a
// monospace one. Returns the family set; empty when none is installed (the
// platform's font is kept).
QString SetInterfaceFont();

// What main() does to the application before any window exists: the icon,
// the desktop entry's name, Qt's Spanish texts and the windows' font.
void PrepareDesktopApplication(QApplication& application);
