// The command line of ganancias-lote on any arguments (separated by NUL in
// the input): ParseHeadlessArguments refuses with a reason, or gives options
// that keep its own rules (months 0-99, sides 0-3 only with --pdf, a
// two-digit sequence, condition T, C or N as the fiscal-year mode allows,
// 1-64 workers only with --pdf...),
// and those options written back as a command line read the same again.
#include "FuzzInput.h"

#include "tools/lote/HeadlessRun.h"

#include <cstdlib>

namespace {

// True only when the text has exactly `length` characters and each is an ASCII digit, so "07"
// passes for 2 while "7", "007" and "0a" fail.
bool Digits(const QString& text, int length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The switch breaks for All, so All and any value outside the three cases both fall to "T": the
// function always gives one of the letters the parser reads.
QString ConditionLetter(ConditionFilter condition)
{
    switch (condition) {
    case ConditionFilter::ConditionZero:
        return QStringLiteral("C");
    case ConditionFilter::OtherConditions:
        return QStringLiteral("N");
    case ConditionFilter::All:
        break;
    }
    return QStringLiteral("T");
}

// The options as a command line, every value inline ("--opcion=valor") so
// that no value can pass for an option.
QStringList CommandLineOf(const HeadlessOptions& o)
{
    // The data directory goes first as a bare argument, and every option follows it.
    QStringList arguments{o.dataDirectory};
    auto valued = [&](const char* name, const QString& value) {
        arguments << QLatin1String(name) + QLatin1Char('=') + value;
    };
    if (!o.userCode.isNull())
        valued("--usuario", o.userCode);
    if (!o.jsonPath.isNull())
        valued("--json", o.jsonPath);
    if (!o.pdfPath.isNull())
        valued("--pdf", o.pdfPath);
    if (!o.employeePdfFolder.isNull())
        valued("--pdf-por-empleado", o.employeePdfFolder);
    if (o.blankForm)
        arguments << QStringLiteral("--blanco");
    if (o.finalLiquidation)
        arguments << QStringLiteral("--final");
    if (o.previousYear)
        arguments << QStringLiteral("--ejercicio-anterior");
    // Each optional value is written only when it is present, so on the second reading an absent
    // value stays absent and Same compares like with like.
    if (o.months)
        valued("--meses", QString::number(*o.months));
    // The sort order is always written, and anything other than ByName is written as "codigo". The
    // check before the round trip has already limited the order to the two values.
    valued("--orden", o.sortOrder == SortOrder::ByName ? QStringLiteral("nombre") : QStringLiteral("codigo"));
    if (o.rangeFrom)
        valued("--desde", *o.rangeFrom);
    if (o.rangeTo)
        valued("--hasta", *o.rangeTo);
    valued("--condicion", ConditionLetter(o.conditionFilter));
    if (o.includeCurrentLiquidation)
        arguments << QStringLiteral("--incluir-liquidacion");
    if (o.exportF1357)
        arguments << QStringLiteral("--f1357");
    // The sequence is always written, since it was checked to be two digits before this is called.
    valued("--secuencia", o.exportSequence);
    if (o.sides)
        valued("--caras", QString::number(static_cast<int>(*o.sides)));
    if (o.pdfWorkers)
        valued("--hilos", QString::number(*o.pdfWorkers));
    if (o.lockWaitSeconds)
        valued("--espera-max", QString::number(*o.lockWaitSeconds));
    return arguments;
}

bool Same(const HeadlessOptions& a, const HeadlessOptions& b)
{
    // Each field the command line can carry is compared; help is not, because a run that asks for
    // help ends before the round trip.
    return a.dataDirectory == b.dataDirectory && a.userCode == b.userCode && a.jsonPath == b.jsonPath
           && a.pdfPath == b.pdfPath && a.blankForm == b.blankForm && a.finalLiquidation == b.finalLiquidation
           && a.previousYear == b.previousYear && a.months == b.months && a.sortOrder == b.sortOrder
           && a.rangeFrom == b.rangeFrom && a.rangeTo == b.rangeTo && a.conditionFilter == b.conditionFilter
           && a.includeCurrentLiquidation == b.includeCurrentLiquidation && a.exportF1357 == b.exportF1357
           && a.exportSequence == b.exportSequence && a.sides == b.sides && a.employeePdfFolder == b.employeePdfFolder
           && a.pdfWorkers == b.pdfWorkers && a.lockWaitSeconds == b.lockWaitSeconds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.RestAsText();
    // Splitting an empty text would give one empty argument, so an empty input is taken as no
    // arguments at all.
    const QStringList arguments = text.isEmpty() ? QStringList() : text.split(QChar(u'\0'));

    HeadlessOptions options;
    QString error;
    // A refusal must come with a non-blank reason, and an acceptance must leave the error text
    // empty.
    if (!ParseHeadlessArguments(arguments, options, error)) {
        if (error.trimmed().isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (!error.isEmpty())
        std::abort();
    // A request for help ends the run here, so neither the rules below nor the round trip are
    // checked for it.
    if (options.help)
        return 0;

    if (options.dataDirectory.trimmed().isEmpty() || options.dataDirectory.contains(QStringLiteral("**")))
        std::abort();
    if (options.months && (*options.months < 0 || *options.months > 99))
        std::abort();
    // Sides of 0-3 are allowed only together with a PDF path; for example --caras=2 without --pdf
    // must have been refused.
    if (options.sides
        && (static_cast<int>(*options.sides) < 0 || static_cast<int>(*options.sides) > 3 || options.pdfPath.isNull()))
        std::abort();
    if (!options.pdfPath.isNull() && options.pdfPath.trimmed().isEmpty())
        std::abort();
    if (!options.jsonPath.isNull() && options.jsonPath.trimmed().isEmpty())
        std::abort();
    if (!Digits(options.exportSequence, 2))
        std::abort();
    const ConditionFilter condition = options.conditionFilter;
    // Condition C is kept only for a final liquidation and N only for a non-final one, while T
    // goes with either.
    if ((condition == ConditionFilter::ConditionZero && !options.finalLiquidation)
        || (condition == ConditionFilter::OtherConditions && options.finalLiquidation))
        std::abort();
    // Workers must be 1-64 and need a PDF path, so --hilos=65 or --hilos=4 alone must have been
    // refused.
    if (options.pdfWorkers && (*options.pdfWorkers < 1 || *options.pdfWorkers > 64 || options.pdfPath.isNull()))
        std::abort();
    if (options.lockWaitSeconds && *options.lockWaitSeconds < 0)
        std::abort();
    // A per-employee folder must be non-blank and never comes with --blanco; the F1357 export also
    // excludes --blanco, and the current liquidation excludes the previous year.
    if (!options.employeePdfFolder.isNull() && (options.employeePdfFolder.trimmed().isEmpty() || options.blankForm))
        std::abort();
    if (options.exportF1357 && options.blankForm)
        std::abort();
    if (options.includeCurrentLiquidation && options.previousYear)
        std::abort();
    if (options.sortOrder != SortOrder::ByCode && options.sortOrder != SortOrder::ByName)
        std::abort();

    HeadlessOptions again;
    // The accepted options, written back inline, must parse again to equal values.
    if (!ParseHeadlessArguments(CommandLineOf(options), again, error) || !Same(options, again))
        std::abort();
    return 0;
}
