#pragma once

#include <QString>

// Faces of the certificate to print, in the order of the dialog's options.
enum class PrintMode : qint16 {
    FrontsThenBacks = 0,
    FrontsOnly = 1,
    BacksOnly = 2,
    BothSides = 3,
};

// Which controls the print dialog offers.
enum class PrintDialogLayout : qint16 {
    // A certificate run: the page range, reverse order and the faces.
    Run = 0,
    // The general parameters' printout: the faces only.
    PrinterOnly = 1,
    // Every control, the scale and orientation included (any other value
    // shows them all as well).
    Full = 2,
};

// The public properties of the print dialog: the caller sets them before
// Display and reads them back after it; they keep their values between
// calls.
struct PrintOptions {
    QString dialogTitle;
    QString deviceName;
    bool orientation = false; // true: landscape
    int minPage = 1;
    int maxPage = 1;
    int pageFrom = 1;
    int pageTo = 1;    // 0: no page range
    qint16 copies = 1; // -1: no copies
    bool collate = false;
    bool indirect = false; // "Mejorar Impresión No Postscript"
    bool reverse = false;
    PrintMode printMode = PrintMode::FrontsThenBacks;
    double zoom = 100;
    bool ok = false;
};

// The print dialog as the drivers use it (PrintOptionsDialog implements it).
class PrintOptionsPrompt {
public:
    virtual ~PrintOptionsPrompt() = default;
    virtual PrintOptions& Properties() = 0;
    // Modal: returns when the window has closed; 0 when it ran without
    // failure (the caller then tests ok), else the number of the failure
    // it reported.
    virtual qint16 Display(PrintDialogLayout layout) = 0;
};
