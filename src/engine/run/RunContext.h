#pragma once

#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"

// A company session together with its current certificate run: what the
// print driver, the run's windows and the headless run work on. The desktop
// program and ganancias-lote each compose one (never global); functions that
// need less take the CompanySession, the CertificateRun or the DataSession.
class RunContext : public CompanySession, public CertificateRun {
public:
    RunContext(UserInterface& userInterface, Clock& sessionClock) : CompanySession(userInterface, sessionClock) {}

    // The two parts by name, for the functions that take them apart.
    CompanySession& Company() { return *this; }
    CertificateRun& Run() { return *this; }
};
