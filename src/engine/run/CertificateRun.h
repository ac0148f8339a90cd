#pragma once

#include "data/ResultSet.h"
#include "engine/parameters/RunOptions.h"
#include "engine/run/PageWarnings.h"

// The state of the current certificate run, from "&Aceptar" of the
// print-range dialog (or the headless run's start) until the next run: the
// options chosen, the employees selected in page order and the number of
// pages.
class CertificateRun {
public:
    CertificateRun() = default;
    CertificateRun(const CertificateRun&) = delete;
    CertificateRun& operator=(const CertificateRun&) = delete;

    RunOptions runOptions;
    ResultSet employeeSelection;
    int pageCount = 0;
    // The data warnings of a pass over many pages, while one gathers them.
    PageWarnings pageWarnings;
};
