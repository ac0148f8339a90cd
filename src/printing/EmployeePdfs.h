#pragma once

#include "core/OutputBatch.h"
#include "core/OutputFile.h"
#include "engine/run/DeliveryList.h"
#include "engine/run/EmployeeFileNames.h"

#include <QList>
#include <QString>

class OutputCommit;
class RunContext;

// Told before each employee's file is written; the answer stops the export.
class EmployeeExportProgress {
public:
    virtual ~EmployeeExportProgress() = default;
    // Before the certificate of employee n of total; false stops the export.
    virtual bool Continue(int n, int total) = 0;
};

// The certificates of a started run as one PDF/A-1b per employee (front and
// back) in a folder, with entrega.csv beside them. The files are written
// into the folder's staging area and appear all together, the list last,
// only when Commit is called: an export that fails or is stopped leaves the
// folder as it was, and a file of the same name is replaced only by a
// complete one.
class EmployeePdfExport {
public:
    EmployeePdfExport(RunContext& context, const QString& folder);

    // Names every employee's file from the run's selection (no database
    // read). Throws AppError.
    void Plan();
    // Every file the export writes, entrega.csv last, for CheckOutputPaths
    // before anything is written.
    QList<NamedPath> Outputs() const;
    int EmployeeCount() const { return int(employees_.size()); }

    // Writes every file, unseen. 0; the number of a failure already shown
    // through the seam; or RenderError::Interrupted when `progress` stopped
    // it (nothing shown). Nothing is left behind but on success.
    int Write(EmployeeExportProgress* progress);
    // Flushes the files to disk without putting any in place (Commit does
    // it when it was not done). Throws AppError.
    void Finish();
    // Puts the files in place, entrega.csv last. Throws AppError.
    void Commit();
    // For a commit together with other outputs: the files join `commit`
    // (entrega.csv last); Committed() once that has committed.
    void AddTo(OutputCommit& commit);
    void Committed();
    // Removes what Write left pending.
    void Discard();

    const QList<DeliveryEntry>& Entries() const { return entries_; }

private:
    RunContext& context_;
    QString folder_;
    QList<SelectedEmployee> employees_;
    QStringList fileNames_;
    QList<DeliveryEntry> entries_;
    OutputBatch batch_;
};
