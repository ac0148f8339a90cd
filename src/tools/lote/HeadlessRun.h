#pragma once

#include "engine/parameters/RunOptions.h"
#include "printing/PrintOptionsPrompt.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class UserInterface;
struct EmployeeLiquidation;

// Exit statuses of ganancias-lote.
namespace HeadlessStatus {
constexpr int Finished = 0;
constexpr int Failed = 1;      // start-up, database, file or page failure
constexpr int Refused = 2;     // options refused
constexpr int NoEmployees = 3; // the range holds no employee
} // namespace HeadlessStatus

// The command line of ganancias-lote once read.
struct HeadlessOptions {
    QString dataDirectory;
    QString userCode;
    QString programFolder;
    QString jsonPath;
    QString pdfPath;
    // --pdf-por-empleado: a folder for one PDF per employee and entrega.csv.
    QString employeePdfFolder;
    bool blankForm = false;
    bool finalLiquidation = false;
    bool previousYear = false;
    std::optional<int> months;
    SortOrder sortOrder = SortOrder::ByCode;
    std::optional<QString> rangeFrom;
    std::optional<QString> rangeTo;
    ConditionFilter conditionFilter = ConditionFilter::All;
    bool includeCurrentLiquidation = false;
    bool exportF1357 = false;
    QString exportSequence = QStringLiteral("01");
    std::optional<PrintMode> sides;
    // The order of the PDF's sides: each front with its back unless --caras
    // chose another.
    PrintMode PdfSides() const { return sides.value_or(PrintMode::BothSides); }
    // --hilos: how many workers draw the PDF (default: one per core).
    std::optional<int> pdfWorkers;
    // --espera-max: seconds a locked record is waited for before giving up.
    std::optional<int> lockWaitSeconds;
    bool help = false;
};

// Reads the arguments (without the program name). False with the reason in
// Spanish when an option is unknown, lacks its value, has a bad value, or
// the options contradict each other.
bool ParseHeadlessArguments(const QStringList& arguments, HeadlessOptions& options, QString& error);

// The text of --help.
QString HeadlessUsageText();

// Starts like the program on the data directory, runs the certificate run
// with the options and produces every page in order, writing the F.1357 file
// and the JSON Lines file when asked. Messages go through the seam. Returns
// the exit status.
int RunHeadless(const HeadlessOptions& options, UserInterface& ui, Clock& clock);

// What main does: --help, reading the arguments (a refusal is shown through
// the seam) and the run.
int HeadlessMain(const QStringList& arguments, UserInterface& ui, Clock& clock, const QString& programFolder);

// One line of the JSON dump: the page, every amount and text of the
// liquidation and the balance in words.
QJsonObject LiquidationJson(const EmployeeLiquidation& liquidation, int page);
