#pragma once

#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"

// A company session together with its current certificate run: what the
// print driver, the run's windows and the headless run work on. The company
// outlives its runs (the desktop program and ganancias-lote each own one,
// never global); a function that needs only one part takes that part.
class RunContext {
public:
    explicit RunContext(CompanySession& openedCompany) : company(openedCompany) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    CompanySession& company;
    CertificateRun run;
};
