#pragma once

#include "core/ListOrder.h"

#include <QString>

// What the print-range dialog opens for: a certificate run or the
// complementary-data editor.
enum class RunMode { Certificates = 1, ComplementaryData = 2 };

// The employees a run takes by their payroll condition ("Condición").
enum class ConditionFilter {
    All,             // "T: Todos"
    ConditionZero,   // "C: Condición 0"
    OtherConditions, // "N: Otras condiciones"
};

// The options of the current run, taken at "&Aceptar" of the print-range
// dialog; they live until the next run.
struct RunOptions {
    RunMode mode = RunMode::Certificates;
    SortOrder sortOrder = SortOrder::ByCode;
    bool blankForm = false;
    bool finalLiquidation = false;
    ConditionFilter conditionFilter = ConditionFilter::All;
    bool includeCurrentLiquidation = false;
    bool exportF1357 = false;
    QString exportSequence = QStringLiteral("01");
};
