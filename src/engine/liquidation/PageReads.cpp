/*
 * Caches, for one front page and the back page of the same employee that follows it, the reads of
 * the liquidation in progress, using a small stage machine. BeginFront sets the stage to Front.
 * The first TakeLiquidation for that employee answers false, so the caller reads the database.
 * KeepLiquidation then stores the result and moves to FrontRead. One more TakeLiquidation hands
 * the stored entries to the back page and moves to Back. TABLASS texts and accumulator definitions
 * are found and kept only in FrontRead and Back.
 */
#include "engine/liquidation/PageReads.h"

void PageReads::Clear()
{
    stage_ = Stage::None;
    employeeCode_.clear();
    entries_.clear();
    returnedCode_.clear();
    parameters_.clear();
    definitions_.clear();
}

void PageReads::BeginFront(const QString& employeeCode)
{
    Clear();
    stage_ = Stage::Front;
    employeeCode_ = employeeCode;
}

bool PageReads::TakeLiquidation(const QString& employeeCode, QList<PackedConceptEntry>& entries,
                                QString& returnedCode)
{
    // The front's own read moves to FrontReading, which is the only stage KeepLiquidation accepts.
    if (stage_ == Stage::Front && employeeCode == employeeCode_) {
        // The front page's own read: it goes to the database.
        stage_ = Stage::FrontReading;
        return false;
    }
    // The stored rows are handed over once: after Back, a repeat call reaches Clear below.
    if (stage_ == Stage::FrontRead && employeeCode == employeeCode_) {
        stage_ = Stage::Back;
        entries = entries_;
        returnedCode = returnedCode_;
        return true;
    }
    // Covers another employee, a second back page, or a page drawn without its front; forgetting
    // everything sends its later reads to the database.
    Clear();
    return false;
}

void PageReads::KeepLiquidation(const QString& employeeCode, const QList<PackedConceptEntry>& entries,
                                const QString& returnedCode)
{
    if (stage_ != Stage::FrontReading || employeeCode != employeeCode_)
        return;
    stage_ = Stage::FrontRead;
    entries_ = entries;
    returnedCode_ = returnedCode;
}

bool PageReads::Active() const
{
    // In Front and FrontReading nothing is kept yet, so reads made before the liquidation rows are
    // stored always go to the database.
    return stage_ == Stage::FrontRead || stage_ == Stage::Back;
}

bool PageReads::FindParameter(const QString& key, QString& text) const
{
    if (!Active())
        return false;
    const auto found = parameters_.constFind(key);
    if (found == parameters_.constEnd())
        return false;
    text = found.value();
    return true;
}

void PageReads::KeepParameter(const QString& key, const QString& text)
{
    if (Active())
        parameters_.insert(key, text);
}

bool PageReads::FindDefinitions(const QString& group, DefinitionRows& rows) const
{
    if (!Active())
        return false;
    const auto found = definitions_.constFind(group);
    if (found == definitions_.constEnd())
        return false;
    rows = found.value();
    return true;
}

void PageReads::KeepDefinitions(const QString& group, const DefinitionRows& rows)
{
    if (Active())
        definitions_.insert(group, rows);
}
