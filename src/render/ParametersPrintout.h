#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

class DrawingSurface;
class QPrinter;
class UserInterface;
struct GeneralParameters;

// What the general-parameters window asks of the print dialog before it
// prints: the dialog's input properties for a one-page list.
struct PrintDialogRequest {
    QString dialogTitle;
    QString deviceName;       // the printer to preselect
    bool orientation = false; // true: landscape
    double zoom = 100;
    int minPage = 1;
    int maxPage = 1;
    int pageFrom = 1;
    int pageTo = 1;
    int copies = 1;
};

// The dialog's answer: Display's error number, whether the user accepted,
// and the printer and orientation chosen.
struct PrintDialogResult {
    int error = 0;
    bool ok = false;
    QString deviceName;
    bool orientation = false; // true: landscape
};

// The print dialog seen from the windows that print one list (the print
// options dialog, in its printer-only layout, implements it).
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    virtual PrintDialogResult ChoosePrinter(const PrintDialogRequest& request) = 0;
    // The program's current printer, the same for every window that prints
    // (empty when none is installed), and whether it lies in landscape.
    virtual QString CurrentPrinterName() const = 0;
    virtual bool CurrentPrinterIsLandscape() const = 0;
};

// A date as the user's short date format writes it, as day/month/year where
// that format spells the month; empty for the empty date.
QString ShortDateText(const QDate& date, const QLocale& locale = QLocale::system());

// Draws the parameter list on a page: seventeen lines in Times New Roman,
// positions in millimetres from the top-left corner of the drawing area,
// fonts at zoom 100. The values are those of `parameters` as given.
void DrawParametersPage(DrawingSurface& surface, double scale, const GeneralParameters& parameters,
                        const QString& companyName, const QDate& today);

// Prints the list of `parameters` (the record in memory, not what a window
// shows) of the company, dated `today`, as one page on the printer, whose
// drawing area is its printable area, and ends the print job. 0, or the
// number of the failure reported through `ui`.
qint16 PrintGeneralParameters(UserInterface& ui, QPrinter& printer, const GeneralParameters& parameters,
                              const QString& companyName, const QDate& today);
