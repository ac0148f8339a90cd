#include "data/SqlDialect.h"

#include "app/AppError.h"
#include "app/Configuration.h"

#include <cmath>

namespace {

enum Rule { LeftRule = 1, MidRule = 2, RightRule = 4, AsRemoval = 8, RoundCast = 16, RoundRemoval = 32 };

struct EngineRules {
    QString function; // " SUBSTRING(" or " SUBSTR("
    int rules = 0;
};

EngineRules RulesFor(const DialectSettings& dialect)
{
    const QString engine = dialect.engine.trimmed().toUpper();
    const QString substring = QStringLiteral(" SUBSTRING(");
    const QString substr = QStringLiteral(" SUBSTR(");
    const int stringFunctions = LeftRule | MidRule | RightRule;
    if (engine == QLatin1String("SQL SERVER") || engine == QLatin1String("MYSQL") ||
        engine == QLatin1String("MYSQL UNIX") || engine == QLatin1String("SYBASE ANYWHERE") ||
        engine == QLatin1String("SYBASE ENTERPRISE"))
        return {substring, stringFunctions};
    if (engine == QLatin1String("ORACLE") || engine == QLatin1String("ORACLE 10G"))
        return {substr, stringFunctions | AsRemoval};
    if (engine == QLatin1String("POSTGRESQL"))
        return {substr, stringFunctions | (dialect.engineVersion.left(3) == QLatin1String("7.3") ? RoundCast : 0)};
    if (engine == QLatin1String("SQLITE"))
        return {substr, stringFunctions};
    if (engine == QLatin1String("INTERBASE"))
        return {QString(), RoundRemoval};
    return {};
}

[[noreturn]] void InvalidPosition()
{
    throw AppError(ErrorNumber::InvalidProcedureCall, RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
}

// Whether position lies inside an SQL string literal. Literals are left
// alone: a stored name or parameter text that happens to contain " AS " or
// "ROUND(" must reach the database as the user typed it.
bool InsideLiteral(const QString& text, qsizetype position)
{
    qsizetype apostrophes = 0;
    for (qsizetype i = 0; i < position; ++i) {
        if (text.at(i) == QLatin1Char('\''))
            ++apostrophes;
    }
    return apostrophes % 2 == 1;
}

// First occurrence of pattern (upper case) at or after from, outside literals;
// -1 when there is none.
qsizetype FindPattern(const QString& text, const QString& pattern, qsizetype from = 0)
{
    const QString upper = text.toUpper();
    qsizetype found = upper.indexOf(pattern, from);
    while (found >= 0 && InsideLiteral(text, found))
        found = upper.indexOf(pattern, found + 1);
    return found;
}

qsizetype FindOrFail(const QString& text, QChar character, qsizetype from)
{
    const qsizetype found = text.indexOf(character, from);
    if (found < 0)
        InvalidPosition();
    return found;
}

void ApplyLeft(QString& text, const QString& function)
{
    const QString pattern = QStringLiteral("LEFT$(");
    for (qsizetype i = FindPattern(text, pattern); i >= 0; i = FindPattern(text, pattern)) {
        const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
        text = text.left(i) + function + text.mid(i + 6, comma - i - 6) + QStringLiteral(",1") + text.mid(comma);
    }
}

void ApplyMid(QString& text, const QString& function)
{
    const QString pattern = QStringLiteral("MID$(");
    for (qsizetype i = FindPattern(text, pattern); i >= 0; i = FindPattern(text, pattern))
        text = text.left(i) + function + text.mid(i + 5);
}

void ApplyRight(QString& text, const QString& function)
{
    const QString pattern = QStringLiteral("RIGHT$(");
    for (qsizetype i = FindPattern(text, pattern); i >= 0; i = FindPattern(text, pattern)) {
        const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
        const qsizetype close = FindOrFail(text, QLatin1Char(')'), comma);
        const QString argument = text.mid(i + 7, comma - i - 7);
        const double count = LeadingNumber(text.mid(comma + 1, close - comma - 1));
        text = text.left(i) + function + argument + QStringLiteral(",LEN(") + argument + QStringLiteral(")-") +
               InvariantNumberText(count - 1) + text.mid(comma);
    }
}

void ApplyAsRemoval(QString& text)
{
    const QString pattern = QStringLiteral(" AS ");
    for (qsizetype i = FindPattern(text, pattern); i >= 0; i = FindPattern(text, pattern))
        text = text.left(i) + QLatin1Char(' ') + text.mid(i + 4);
}

void ApplyRoundCast(QString& text)
{
    const QString pattern = QStringLiteral("ROUND(");
    qsizetype from = 0;
    for (qsizetype i = FindPattern(text, pattern, from); i >= 0; i = FindPattern(text, pattern, from)) {
        const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
        const qsizetype close = FindOrFail(text, QLatin1Char(')'), comma);
        text = text.left(i + 6) + QStringLiteral("CAST(") + text.mid(i + 6, comma - i - 6) +
               QStringLiteral(" AS NUMERIC)") + text.mid(comma);
        // The position of the closing parenthesis before the change: past
        // this ROUND( and before the next one.
        from = close;
    }
}

void ApplyRoundRemoval(QString& text)
{
    const QString pattern = QStringLiteral("ROUND(");
    for (qsizetype i = FindPattern(text, pattern); i >= 0; i = FindPattern(text, pattern)) {
        const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
        const qsizetype close = FindOrFail(text, QLatin1Char(')'), comma);
        text = text.left(i) + text.mid(i + 6, comma - i - 6) + text.mid(close + 1);
    }
}

bool NeedsTranslation(const QString& sql)
{
    const QString upper = sql.toUpper();
    for (const char* pattern : {"LEFT$(", "MID$(", "RIGHT$(", " AS ", "ROUND("}) {
        if (upper.contains(QLatin1String(pattern)))
            return true;
    }
    return false;
}

} // namespace

QString TranslateSql(const QString& sql, const DialectSettings& dialect)
{
    if (!NeedsTranslation(sql))
        return sql;
    const EngineRules engine = RulesFor(dialect);
    QString text = sql;
    if (engine.rules & LeftRule)
        ApplyLeft(text, engine.function);
    if (engine.rules & MidRule)
        ApplyMid(text, engine.function);
    if (engine.rules & RightRule)
        ApplyRight(text, engine.function);
    if (engine.rules & AsRemoval)
        ApplyAsRemoval(text);
    if (engine.rules & RoundCast)
        ApplyRoundCast(text);
    if (engine.rules & RoundRemoval)
        ApplyRoundRemoval(text);
    return text;
}

QString QuoteSqlText(const QString& value)
{
    auto trimRight = [](QString& text) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
    };
    QString text = value;
    trimRight(text);
    if (!text.isEmpty()) {
        text.replace(QChar(u'\0'), QLatin1Char(' '));
        trimRight(text);
        text.replace(QLatin1Char('\''), QChar(u'\u2019'));
    }
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString InvariantNumberText(double value)
{
    if (value == 0) // also -0
        return QStringLiteral(" 0");
    QString digits = QString::number(std::fabs(value), 'g', 15).toUpper();
    // Below one the payroll programs write no zero before the point.
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + digits;
}
