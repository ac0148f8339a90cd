#pragma once

#include <QString>

// The public properties of the print dialog: the caller sets them before
// Display and reads them back after it; they keep their values between
// calls.
struct PrintDialogProperties {
    QString DialogTitle;
    QString DeviceName;
    bool Orientation = false; // true: landscape
    qint16 MinPage = 1;
    qint16 MaxPage = 1;
    qint16 PageFrom = 1;
    qint16 PageTo = 1;  // 0: no page range
    qint16 Copies = 1;  // -1: no copies
    bool Collate = false;
    bool Indirect = false; // "Mejorar Impresión No Postscript"
    bool Reverse = false;
    qint16 PrintMode = 0;
    double Zoom = 100;
    bool Ok = false;
};

// Faces of the certificate to print (PrintMode).
namespace PrintModes {
constexpr qint16 FrontsThenBacks = 0;
constexpr qint16 FrontsOnly = 1;
constexpr qint16 BacksOnly = 2;
constexpr qint16 BothSides = 3;
}

// The print dialog as the drivers use it (FrmPrint implements it).
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    virtual PrintDialogProperties& Properties() = 0;
    // Modal: returns when the window has closed; 0 when it ran without
    // failure (the caller then tests Ok), else the number of the failure
    // it reported.
    virtual qint16 Display(qint16 mode) = 0;
};
