#pragma once

#include "engine/run/PageContent.h"

class CertificateRun;
class CompanySession;

// What page n shows: the employee on row n of the run's selection, read and
// computed once for both sides of the page. The liquidation carries IMPOD2 as
// the run's F.1357 file does when the run writes one, so that every drawing,
// the file and the JSON agree; the back page's exempt remuneration is the
// liquidation's. The preview, the printer, the PDF, the F.1357 file and the
// JSON dump all take their figures from here; it writes nothing. A blank form
// computes nothing and gives an empty content. Failures of the page pass to
// the caller as AppError (a failed read of the payroll database ends the
// program through the seam: ProgramEnded).
PageContent ProducePage(CompanySession& company, CertificateRun& run, int page);

// The content of the sides of the certificate as the drivers draw them, one
// side at a time. A front page produces its page afresh, so that a change in
// the database shows on the next display; the back page drawn right after the
// front of the same page shows that same content, read once for both. Any
// other back page (all the fronts first, a second copy of a back, a back whose
// front failed) is produced for itself: the employee's complementary data and
// exempt remuneration, without the liquidation, a null accumulator read as 0.
class PageProducer {
public:
    PageProducer(CompanySession& company, CertificateRun& run) : company_(company), run_(run) {}

    PageContent ProduceFront(int page);
    PageContent ProduceBack(int page);

private:
    CompanySession& company_;
    CertificateRun& run_;
    // The content of the last front page produced, until its back takes it
    // (0: none).
    int frontPage_ = 0;
    PageContent frontContent_;
};
