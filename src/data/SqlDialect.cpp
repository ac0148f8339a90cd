#include "data/SqlDialect.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/TextFields.h"

#include <algorithm>
#include <vector>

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
    if (engine == QLatin1String("SQL SERVER") || engine == QLatin1String("MYSQL")
        || engine == QLatin1String("MYSQL UNIX") || engine == QLatin1String("SYBASE ANYWHERE")
        || engine == QLatin1String("SYBASE ENTERPRISE"))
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

// The rules below rewrite the text as if each occurrence were replaced in
// turn and the search started again from the beginning of the text, as the
// payroll programs do; they do it in one pass, so that the time grows with
// the length of the text and not with its square (or worse: a RIGHT$ inside
// the first argument of another doubles the text at each one). Patterns are
// found without regard to letter case, character by character, and only
// outside SQL string literals: a stored name or parameter text that happens
// to contain " AS " or "ROUND(" must reach the database as the user typed it.

// Whether the text holds the pattern (upper-case ASCII) at the position.
bool MatchesAt(const QString& text, qsizetype position, QLatin1StringView pattern)
{
    if (position < 0 || position + pattern.size() > text.size())
        return false;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        if (text.at(position + k).toUpper() != QLatin1Char(pattern.at(k)))
            return false;
    }
    return true;
}

bool IsApostrophe(QChar c)
{
    return c == QLatin1Char('\'');
}

// Whether the pattern occurs outside literals in a piece of text that starts
// inside a literal or not.
bool OccursOutsideLiterals(const QString& text, QLatin1StringView pattern, bool startsInLiteral)
{
    bool inLiteral = startsInLiteral;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!inLiteral && MatchesAt(text, i, pattern))
            return true;
        if (IsApostrophe(text.at(i)))
            inLiteral = !inLiteral;
    }
    return false;
}

qsizetype FindOrFail(const QString& text, QChar character, qsizetype from)
{
    const qsizetype found = text.indexOf(character, from);
    if (found < 0)
        InvalidPosition();
    return found;
}

qsizetype ApostrophesIn(const QString& text)
{
    return text.count(QLatin1Char('\''));
}

// LEFT$(x,n) becomes F x,1,n): the name is replaced and ",1" goes before the
// first comma after it. Two LEFT$( before the same comma each put their ",1"
// there.
void ApplyLeft(QString& text, const QString& function)
{
    const QLatin1StringView pattern("LEFT$(");
    QString result;
    result.reserve(text.size() + text.size() / 2);
    bool inLiteral = false;
    qsizetype waitingForComma = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (!inLiteral && MatchesAt(text, i, pattern)) {
            result += function;
            ++waitingForComma;
            i += pattern.size();
            continue;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char(',')) {
            for (; waitingForComma > 0; --waitingForComma)
                result += QStringLiteral(",1");
        }
        if (IsApostrophe(c))
            inLiteral = !inLiteral;
        result += c;
        ++i;
    }
    if (waitingForComma > 0)
        InvalidPosition();
    text = result;
}

// MID$(x,s,n) becomes F x,s,n).
void ApplyMid(QString& text, const QString& function)
{
    const QLatin1StringView pattern("MID$(");
    QString result;
    result.reserve(text.size() + text.size() / 2);
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size();) {
        if (!inLiteral && MatchesAt(text, i, pattern)) {
            result += function;
            i += pattern.size();
            continue;
        }
        if (IsApostrophe(text.at(i)))
            inLiteral = !inLiteral;
        result += text.at(i);
        ++i;
    }
    text = result;
}

// RIGHT$(x,n) becomes F x,LEN(x)- n-1,n). The first argument is written
// twice; a RIGHT$( inside it would be rewritten again in both copies, the
// text doubling with every level, so it is refused like the other malformed
// forms.
void ApplyRight(QString& text, const QString& function)
{
    const QLatin1StringView pattern("RIGHT$(");
    QString result;
    result.reserve(text.size() * 2);
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size();) {
        if (!inLiteral && MatchesAt(text, i, pattern)) {
            const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
            const qsizetype close = FindOrFail(text, QLatin1Char(')'), comma);
            const QString argument = text.mid(i + 7, comma - i - 7);
            const bool oddApostrophes = ApostrophesIn(argument) % 2 == 1;
            if (OccursOutsideLiterals(argument, pattern, false)
                || OccursOutsideLiterals(argument, pattern, oddApostrophes))
                throw AppError(ErrorNumber::InvalidProcedureCall,
                               QStringLiteral("La consulta tiene un RIGHT$( dentro del primer argumento de otro "
                                              "RIGHT$(; no se puede traducir."));
            const double count = LeadingNumber(text.mid(comma + 1, close - comma - 1));
            result += function + argument + QStringLiteral(",LEN(") + argument + QStringLiteral(")-")
                      + InvariantNumberText(count - 1);
            // Both copies of the argument count for the literals that follow.
            i = comma;
            continue;
        }
        if (IsApostrophe(text.at(i)))
            inLiteral = !inLiteral;
        result += text.at(i);
        ++i;
    }
    text = result;
}

// " AS " becomes one blank; the blank after AS stays and may begin another.
void ApplyAsRemoval(QString& text)
{
    const QLatin1StringView pattern(" AS ");
    QString result;
    result.reserve(text.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size();) {
        if (!inLiteral && MatchesAt(text, i, pattern)) {
            i += pattern.size() - 1;
            continue;
        }
        if (IsApostrophe(text.at(i)))
            inLiteral = !inLiteral;
        result += text.at(i);
        ++i;
    }
    text = result;
}

// ROUND(x,n) becomes ROUND(CAST(x AS NUMERIC),n), moving forward: the next
// search starts at the position the closing parenthesis had before the
// change, which the 17 inserted characters move back towards the comma.
void ApplyRoundCast(QString& text)
{
    const QLatin1StringView pattern("ROUND(");
    const QString cast = QStringLiteral("CAST(");
    const QString asNumeric = QStringLiteral(" AS NUMERIC)");
    const qsizetype inserted = cast.size() + asNumeric.size();
    QString result;
    result.reserve(text.size() * 2);
    bool inLiteral = false;
    qsizetype searchFrom = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (i >= searchFrom && !inLiteral && MatchesAt(text, i, pattern)) {
            const qsizetype comma = FindOrFail(text, QLatin1Char(','), i);
            const qsizetype close = FindOrFail(text, QLatin1Char(')'), comma);
            const QString argument = text.mid(i + 6, comma - i - 6);
            result += text.mid(i, 6) + cast + argument + asNumeric;
            if (ApostrophesIn(argument) % 2 == 1)
                inLiteral = !inLiteral;
            i = comma;
            searchFrom = std::max(comma, close - inserted);
            continue;
        }
        if (IsApostrophe(text.at(i)))
            inLiteral = !inLiteral;
        result += text.at(i);
        ++i;
    }
    text = result;
}

// ROUND(x,n) becomes x. The removal joins what stood before ROUND( to x and x
// to what followed the ")": a new ROUND( may form across either joint, and
// one inside x is found again. The text is kept as a list of the characters
// still there, so each removal costs only what it removes; the search goes
// back five characters after a removal and finds the next comma and
// parenthesis without reading what lies between.
class RoundRemover {
public:
    explicit RoundRemover(const QString& text)
        : text_(text), size_(text.size()), next_(size_ + 1), previous_(size_ + 1), removed_(size_, false),
          nextComma_(size_), nextClose_(size_)
    {
        for (qsizetype i = 0; i <= size_; ++i) {
            next_[i] = i + 1;
            previous_[i] = i - 1;
        }
        for (qsizetype i = 0; i < size_; ++i) {
            nextComma_[i] = i;
            nextClose_[i] = i;
        }
    }

    QString Apply()
    {
        const QLatin1StringView pattern("ROUND(");
        qsizetype cursor = head_;
        bool inLiteral = false; // after the characters still there before the cursor
        while (cursor < size_) {
            if (!inLiteral && Matches(cursor, pattern)) {
                const qsizetype before = previous_[cursor];
                const qsizetype comma = Find(nextComma_, cursor, QLatin1Char(','));
                const qsizetype close = Find(nextClose_, comma, QLatin1Char(')'));
                // "ROUND(" holds no apostrophe: taking it away leaves the
                // literals before the cursor as they were.
                qsizetype p = cursor;
                for (qsizetype k = 0; k < pattern.size(); ++k) {
                    const qsizetype following = next_[p];
                    Remove(p);
                    p = following;
                }
                for (p = comma; p <= close;) {
                    const qsizetype following = next_[p];
                    Remove(p);
                    p = following;
                }
                cursor = before >= 0 ? next_[before] : head_;
                for (qsizetype k = 1; k < pattern.size() && previous_[cursor] >= 0; ++k) {
                    cursor = previous_[cursor];
                    if (IsApostrophe(text_.at(cursor)))
                        inLiteral = !inLiteral;
                }
                continue;
            }
            if (IsApostrophe(text_.at(cursor)))
                inLiteral = !inLiteral;
            cursor = next_[cursor];
        }
        QString result;
        result.reserve(size_);
        for (qsizetype i = head_; i < size_; i = next_[i])
            result += text_.at(i);
        return result;
    }

private:
    bool Matches(qsizetype position, QLatin1StringView pattern) const
    {
        qsizetype p = position;
        for (qsizetype k = 0; k < pattern.size(); ++k) {
            if (p >= size_ || text_.at(p).toUpper() != QLatin1Char(pattern.at(k)))
                return false;
            p = next_[p];
        }
        return true;
    }

    // The first character still there at or after the position that is the
    // wanted one (a comma, a parenthesis). links[p] points at or before the
    // next candidate after p; every path walked is shortened to its end, so
    // characters between two candidates are read about once in all.
    qsizetype Find(std::vector<qsizetype>& links, qsizetype from, QChar wanted)
    {
        auto step = [&links](qsizetype p) { return links[p] == p ? p + 1 : links[p]; };
        qsizetype found = from;
        while (found < size_ && (removed_[found] || text_.at(found) != wanted))
            found = step(found);
        for (qsizetype p = from; p < found;) {
            const qsizetype following = step(p);
            links[p] = found;
            p = following;
        }
        if (found >= size_)
            InvalidPosition();
        return found;
    }

    void Remove(qsizetype position)
    {
        removed_[position] = true;
        const qsizetype before = previous_[position];
        const qsizetype after = next_[position];
        if (before >= 0)
            next_[before] = after;
        else
            head_ = after;
        previous_[after] = before;
    }

    const QString& text_;
    qsizetype size_;
    qsizetype head_ = 0;              // first character still there (size_ when none)
    std::vector<qsizetype> next_;     // following character still there (size_ at the end)
    std::vector<qsizetype> previous_; // preceding one (-1 at the start)
    std::vector<bool> removed_;
    std::vector<qsizetype> nextComma_;
    std::vector<qsizetype> nextClose_;
};

void ApplyRoundRemoval(QString& text)
{
    text = RoundRemover(text).Apply();
}

bool NeedsTranslation(const QString& sql)
{
    for (qsizetype i = 0; i < sql.size(); ++i) {
        for (const char* pattern : {"LEFT$(", "MID$(", "RIGHT$(", " AS ", "ROUND("}) {
            if (MatchesAt(sql, i, QLatin1StringView(pattern)))
                return true;
        }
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
    QString text = TrimTrailingBlanks(value);
    if (!text.isEmpty()) {
        text.replace(QChar(u'\0'), QLatin1Char(' '));
        text = TrimTrailingBlanks(text);
        text.replace(QLatin1Char('\''), QChar(u'\u2019'));
    }
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
