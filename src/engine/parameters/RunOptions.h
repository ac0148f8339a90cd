#pragma once

#include <QString>

// The options of the current run, taken at "&Aceptar" of the print-range
// dialog; they live until the next run.
struct RunOptions {
    int mode = 1;      // 1 certificates, 2 complementary data
    int sortOrder = 0; // 0 by code, 1 by name
    bool blankForm = false;
    bool finalLiquidation = false;
    QString conditionFilter = QStringLiteral("T");
    bool includeCurrentLiquidation = false;
    bool exportF1357 = false;
    QString exportSequence = QStringLiteral("01");
};
