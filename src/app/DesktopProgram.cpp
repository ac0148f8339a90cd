/*
 * Builds the desktop program's windows around one shared printer set and tears them down again,
 * and prepares the QApplication before any window exists. The constructor settles the printers
 * first, because the print options dialog, its printer chooser and both registered menu windows
 * are all given that same set. The destructor releases the parts in the reverse order of their
 * dependencies. The free functions install Qt's Spanish texts, choose the interface font, and
 * combine both with the icon and the desktop entry's name.
 */
#include "app/DesktopProgram.h"

#include "engine/run/RunContext.h"
#include "printing/SystemPrinters.h"
#include "render/FontResolution.h"
#include "ui/GeneralParametersWindow.h"
#include "ui/MainWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/PrintRangeDialog.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

DesktopProgram::DesktopProgram(RunContext& context, PrinterAccess* printers)
{
    // Printers passed in stay owned by the caller. Otherwise the system printers are created and
    // owned here. installedPrinters_ is declared first, so it is destroyed after every window that
    // points at it.
    if (!printers) {
        installedPrinters_ = std::make_unique<SystemPrinters>();
        printers = installedPrinters_.get();
    }
    printers_ = printers;
    window_ = std::make_unique<MainWindow>(context.company, context.run.runOptions.mode);
    // The dialog is given the main window as its last argument, so window_ must already exist. The
    // chooser is then built on this dialog.
    parametersPrint_ = std::make_unique<PrintOptionsDialog>(context.company, *printers_, window_.get());
    chooser_ = std::make_unique<PrintOptionsPrinterChooser>(*parametersPrint_, *printers_);
    RegisterParametersWindow(*window_, context.company, chooser_.get());
    RegisterPrintRangeWindow(*window_, context, printers_);
}

// chooser_ was built from *parametersPrint_, so it is released before the dialog.
DesktopProgram::~DesktopProgram()
{
    // The dialog before the window it belongs to.
    chooser_.reset();
    parametersPrint_.reset();
    window_.reset();
}

bool InstallSpanishQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The Argentine Spanish qtbase file is tried first through QTranslator's locale lookup, then
    // the plain qtbase_es name. The translator already has the application as its parent, so on
    // failure it is deleted at once rather than left attached.
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)
        && !translator->load(QStringLiteral("qtbase_es"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString SetInterfaceFont()
{
    // Takes the first listed family that is installed and not monospace. Only the family and the
    // style hint change, so the platform's size stays. When none qualifies the font is left
    // untouched.
    for (const QString& family : FontFamiliesFor(QStringLiteral("Arial"))) {
        if (!QFontDatabase::hasFamily(family) || QFontDatabase::isFixedPitch(family))
            continue;
        QFont font = QApplication::font();
        font.setFamilies({family});
        font.setStyleHint(QFont::SansSerif);
        QApplication::setFont(font);
        return family;
    }
    return {};
}

void PrepareDesktopApplication(QApplication& application)
{
    QApplication::setWindowIcon(ProgramIcon());
    // The desktop matches the windows with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("ganancias"));
    // Without the translation Qt's own dialogs speak English; the program
    // still works.
    InstallSpanishQtTranslations(application);
    SetInterfaceFont();
}
