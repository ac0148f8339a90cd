#pragma once

#include "engine/liquidation/ConceptAccumulation.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// What the payroll liquidation in progress of one page reads: the
// employee's liquidation rows, the TABLASS texts (concept signs, the health
// concepts key) and the accumulator definitions. The front page reads them
// for the liquidation and the back page of the same employee reads them
// again for its exempt remuneration; kept here, each is read once per page.
//
// Nothing outlives the page: every front page starts afresh, and the back
// page that follows it takes the front's reads once. Any other reading
// (the back page of another employee, a second copy of the same back page,
// a page drawn without its front) goes to the database, so a change in the
// database between two displays of a page always shows.
class PageReads {
public:
    // Forgets everything: every front page starts with it.
    void Clear();

    // The front page of the employee is about to read the liquidation in
    // progress.
    void BeginFront(const QString& employeeCode);

    // The liquidation rows of the employee when this page already read
    // them: the entries in the order read and the employee code the read
    // gave back (empty when none), and from then on this page's reads are
    // the back page's. The first call after BeginFront is the front's own
    // read and gives false, as does any call for another employee or after
    // the back page took them (which also forgets the page).
    bool TakeLiquidation(const QString& employeeCode, QList<PackedConceptEntry>& entries, QString& returnedCode);
    // Keeps what the front page's own read gave.
    void KeepLiquidation(const QString& employeeCode, const QList<PackedConceptEntry>& entries,
                         const QString& returnedCode);

    // A TABLASS text this page read already (true), or false to read it.
    bool FindParameter(const QString& key, QString& text) const;
    void KeepParameter(const QString& key, const QString& text);

    // The rows (CLAVE, FUNCION) of a group's accumulator definitions.
    using DefinitionRows = QList<QPair<QString, QString>>;
    bool FindDefinitions(const QString& group, DefinitionRows& rows) const;
    void KeepDefinitions(const QString& group, const DefinitionRows& rows);

private:
    enum class Stage {
        None,         // no page: every read goes to the database
        Front,        // the front page is about to read the liquidation rows
        FrontReading, // ... is reading them
        FrontRead,    // ... has read them: its other reads are kept
        Back,         // the back page of the same employee took them
    };

    // Whether the TABLASS reads are kept and found.
    bool Active() const;

    Stage stage_ = Stage::None;
    QString employeeCode_;
    QList<PackedConceptEntry> entries_;
    QString returnedCode_;
    QHash<QString, QString> parameters_;
    QHash<QString, DefinitionRows> definitions_;
};
