#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "data/SqlDialect.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

DialectSettings Dialect(const char* engine, const char* version = "")
{
    DialectSettings dialect;
    dialect.engine = QString::fromUtf8(engine);
    dialect.engineVersion = QString::fromUtf8(version);
    return dialect;
}

// ------------------------------------------------------------ the rules one occurrence at a time

// The rules as the payroll programs apply them: find the first occurrence
// (outside literals) in the whole text, replace it, start again. Each
// replacement rebuilds the text, so this is slow on long texts and, for a
// RIGHT$ inside a RIGHT$, on short ones; it serves as the measure of what
// the translation must give on the texts below.
namespace reference {

[[noreturn]] void Fail()
{
    throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("posición"));
}

bool InsideLiteral(const QString& text, qsizetype position)
{
    return text.left(position).count(QLatin1Char('\'')) % 2 == 1;
}

qsizetype Find(const QString& text, const char* pattern, qsizetype from = 0)
{
    const QString upper = text.toUpper();
    qsizetype found = upper.indexOf(QLatin1String(pattern), from);
    while (found >= 0 && InsideLiteral(text, found))
        found = upper.indexOf(QLatin1String(pattern), found + 1);
    return found;
}

qsizetype FindOrFail(const QString& text, char c, qsizetype from)
{
    const qsizetype found = text.indexOf(QLatin1Char(c), from);
    if (found < 0)
        Fail();
    return found;
}

QString Translate(QString text, const QString& function, bool strings, bool asRemoval, bool roundCast,
                  bool roundRemoval)
{
    if (strings) {
        for (qsizetype i = Find(text, "LEFT$("); i >= 0; i = Find(text, "LEFT$(")) {
            const qsizetype c = FindOrFail(text, ',', i);
            text = text.left(i) + function + text.mid(i + 6, c - i - 6) + QStringLiteral(",1") + text.mid(c);
        }
        for (qsizetype i = Find(text, "MID$("); i >= 0; i = Find(text, "MID$("))
            text = text.left(i) + function + text.mid(i + 5);
        for (qsizetype i = Find(text, "RIGHT$("); i >= 0; i = Find(text, "RIGHT$(")) {
            const qsizetype c = FindOrFail(text, ',', i);
            const qsizetype d = FindOrFail(text, ')', c);
            const QString x = text.mid(i + 7, c - i - 7);
            const double n = LeadingNumber(text.mid(c + 1, d - c - 1));
            text = text.left(i) + function + x + QStringLiteral(",LEN(") + x + QStringLiteral(")-")
                   + InvariantNumberText(n - 1) + text.mid(c);
        }
    }
    if (asRemoval) {
        for (qsizetype i = Find(text, " AS "); i >= 0; i = Find(text, " AS "))
            text = text.left(i) + QLatin1Char(' ') + text.mid(i + 4);
    }
    if (roundCast) {
        qsizetype p = 0;
        for (qsizetype i = Find(text, "ROUND(", p); i >= 0; i = Find(text, "ROUND(", p)) {
            const qsizetype c = FindOrFail(text, ',', i);
            const qsizetype d = FindOrFail(text, ')', c);
            text = text.left(i + 6) + QStringLiteral("CAST(") + text.mid(i + 6, c - i - 6)
                   + QStringLiteral(" AS NUMERIC)") + text.mid(c);
            p = d;
        }
    }
    if (roundRemoval) {
        for (qsizetype i = Find(text, "ROUND("); i >= 0; i = Find(text, "ROUND(")) {
            const qsizetype c = FindOrFail(text, ',', i);
            const qsizetype d = FindOrFail(text, ')', c);
            text = text.left(i) + text.mid(i + 6, c - i - 6) + text.mid(d + 1);
        }
    }
    return text;
}

struct Engine {
    const char* name;
    const char* version;
    QString function;
    bool strings, asRemoval, roundCast, roundRemoval;
};

const Engine kEngines[] = {
    {"SQL SERVER", "", QStringLiteral(" SUBSTRING("), true, false, false, false},
    {"ORACLE", "", QStringLiteral(" SUBSTR("), true, true, false, false},
    {"POSTGRESQL", "7.3", QStringLiteral(" SUBSTR("), true, false, true, false},
    {"INTERBASE", "", QString(), false, false, false, true},
};

} // namespace reference

// The translation or the number of the error it raised.
struct Outcome {
    std::optional<QString> text;
    qint32 error = 0;
};

Outcome Attempt(const std::function<QString()>& translate)
{
    Outcome outcome;
    try {
        outcome.text = translate();
    } catch (const AppError& error) {
        outcome.error = error.number;
    }
    return outcome;
}

// ------------------------------------------------------------ tables

struct HostileCase {
    const char* engine;
    const char* version;
    QString sql;
    QString expected;
};

// Nested functions, patterns that form across what a removal joins, letters
// whose upper case is longer, apostrophes inside arguments.
TEST(HostileSqlTranslation, NestedAndJoinedForms)
{
    const HostileCase cases[] = {
        {"SQL SERVER", "", QStringLiteral("LEFT$(LEFT$(X,2),3)"), QStringLiteral(" SUBSTRING( SUBSTRING(X,1,1,2),3)")},
        {"SQL SERVER", "", QStringLiteral("MID$(MID$(X,1,5),2,3)"),
         QStringLiteral(" SUBSTRING( SUBSTRING(X,1,5),2,3)")},
        {"ORACLE", "", QStringLiteral("A AS AS AS B"), QStringLiteral("A B")},
        {"ORACLE", "", QStringLiteral("LEFT$(A,1) AS 'X AS Y' AS Z"), QStringLiteral(" SUBSTR(A,1,1) 'X AS Y' Z")},
        {"POSTGRESQL", "7.3", QStringLiteral("ROUND(ROUND(A,1),2)"),
         QStringLiteral("ROUND(CAST(ROUND(A AS NUMERIC),1),2)")},
        {"POSTGRESQL", "7.3", QStringLiteral("SELECT ROUND(A, 1 + ROUND(B,2)) , ROUND(C,3) FROM T"),
         QStringLiteral("SELECT ROUND(CAST(A AS NUMERIC), 1 + ROUND(CAST(B AS NUMERIC),2)) , ROUND(CAST(C AS "
                        "NUMERIC),3) FROM T")},
        {"INTERBASE", "", QStringLiteral("ROUND(ROUND(ROUND(A,1),2),3)"), QStringLiteral("A")},
        {"INTERBASE", "", QStringLiteral("SELECT ROROUND(UND(A,1),2) FROM T"), QStringLiteral("SELECT A FROM T")},
        {"INTERBASE", "", QStringLiteral("ROUND(x,1)ROUND(y,2) 'ROUND(z,3)' ROUND(w,4)"),
         QStringLiteral("xy 'ROUND(z,3)' w")},
        {"INTERBASE", "", QStringLiteral("ROUND('a,b'), ROUND(c,')')"), QStringLiteral("'a, ROUND(c,')')")},
        {"SQL SERVER", "", QStringLiteral("SELECT RIGHT$(A'B,1), 'x RIGHT$(Y,2)' FROM T"),
         QStringLiteral("SELECT  SUBSTRING(A'B,LEN(A'B)- 0,1), 'x RIGHT$(Y,2)' FROM T")},
        // "ß" is "SS" in upper case: positions taken from the upper-case text
        // fell one character short.
        {"SQL SERVER", "", QStringLiteral("SELECT 'ß', LEFT$(NOMBRE,3) FROM T"),
         QStringLiteral("SELECT 'ß',  SUBSTRING(NOMBRE,1,3) FROM T")},
        {"ORACLE", "", QStringLiteral("SELECT 'ßß' AS X, MID$(A,1,2) AS Y FROM T"),
         QStringLiteral("SELECT 'ßß' X,  SUBSTR(A,1,2) Y FROM T")},
    };
    for (const HostileCase& c : cases) {
        const Outcome outcome = Attempt([&] { return TranslateSql(c.sql, Dialect(c.engine, c.version)); });
        ASSERT_TRUE(outcome.text.has_value()) << c.sql.toStdString() << ": error " << outcome.error;
        EXPECT_EQ(*outcome.text, c.expected) << c.engine << ": " << c.sql.toStdString();
    }
}

// A RIGHT$ inside the first argument of another writes that argument twice,
// and each copy again: 103 bytes made a text of gigabytes. The form is as
// malformed as a RIGHT$ without a comma (the first argument ends at the
// first comma, so it cannot hold a call); it is refused the same way.
TEST(HostileSqlTranslation, RightInsideTheFirstArgumentOfRightIsRefused)
{
    QString nested = QStringLiteral("X");
    for (int level = 0; level < 14; ++level)
        nested = QStringLiteral("RIGHT$(") + nested + QStringLiteral(",1)");
    const QString cases[] = {
        QStringLiteral("RIGHT$(RIGHT$(X,1),1)"),
        QStringLiteral("SELECT right$(Right$(A,2),3) FROM T"),
        nested,
        // Inside a literal in the original text, outside one in the second
        // copy: the apostrophe of the argument turns the literals around.
        QStringLiteral("RIGHT$(A'RIGHT$(B,1)"),
    };
    for (const QString& sql : cases) {
        for (const char* engine : {"SQL SERVER", "ORACLE", "POSTGRESQL", "SQLITE"}) {
            try {
                const QString translated = TranslateSql(sql, Dialect(engine));
                ADD_FAILURE() << engine << ": " << sql.toStdString() << " gave " << translated.size() << " characters";
            } catch (const AppError& error) {
                EXPECT_EQ(error.number, ErrorNumber::InvalidProcedureCall);
                EXPECT_TRUE(error.description.contains(QStringLiteral("RIGHT$("))) << error.description.toStdString();
            }
        }
    }
    // Inside a literal in both copies it is data, and stays.
    EXPECT_EQ(TranslateSql(QStringLiteral("RIGHT$(A || 'RIGHT$(' ,2)"), Dialect("SQL SERVER")),
              QStringLiteral(" SUBSTRING(A || 'RIGHT$(' ,LEN(A || 'RIGHT$(' )- 1,2)"));
}

// Texts of many thousands of characters come out as the rules give them.
TEST(HostileSqlTranslation, LongTextsOfNestedForms)
{
    const int depth = 5000;
    QString left;
    QString leftExpected;
    QString roundNested;
    for (int i = 0; i < depth; ++i) {
        left += QStringLiteral("LEFT$(");
        leftExpected += QStringLiteral(" SUBSTRING(");
        roundNested += QStringLiteral("ROUND(");
    }
    left += QStringLiteral("X,2)");
    leftExpected += QStringLiteral("X") + QStringLiteral(",1").repeated(depth) + QStringLiteral(",2)");
    EXPECT_EQ(TranslateSql(left, Dialect("SQL SERVER")), leftExpected);

    roundNested += QStringLiteral("A");
    for (int i = 0; i < depth; ++i)
        roundNested += QStringLiteral(",%1)").arg(i % 10);
    EXPECT_EQ(TranslateSql(roundNested, Dialect("INTERBASE")), QStringLiteral("A"));

    const QString asChain = QStringLiteral("A") + QStringLiteral(" AS").repeated(30000) + QStringLiteral(" B");
    EXPECT_EQ(TranslateSql(asChain, Dialect("ORACLE")), QStringLiteral("A B"));

    const QString manyMid = QStringLiteral("MID$(A,1,2)||").repeated(3000) + QStringLiteral("'x'");
    EXPECT_EQ(TranslateSql(manyMid, Dialect("SQLITE")),
              QStringLiteral(" SUBSTR(A,1,2)||").repeated(3000) + QStringLiteral("'x'"));
}

// Random texts of the pieces the rules look for, on every engine that
// translates: the same text as one occurrence at a time, or the same error.
TEST(HostileSqlTranslation, RandomTextsGiveWhatTheRulesGiveOneOccurrenceAtATime)
{
    const QString pieces[] = {
        QStringLiteral("LEFT$("),  QStringLiteral("left$("), QStringLiteral("MID$("),  QStringLiteral("Mid$("),
        QStringLiteral("RIGHT$("), QStringLiteral("ROUND("), QStringLiteral("round("), QStringLiteral(" AS "),
        QStringLiteral(" as "),    QStringLiteral("AS"),     QStringLiteral(" "),      QStringLiteral(","),
        QStringLiteral(")"),       QStringLiteral("("),      QStringLiteral("'"),      QStringLiteral("X"),
        QStringLiteral("12"),      QStringLiteral("RO"),     QStringLiteral("UND("),   QStringLiteral("-"),
        QStringLiteral("X,1)"),    QStringLiteral(",2)"),    QStringLiteral("A'B"),    QStringLiteral(", "),
    };
    QRandomGenerator random(20240613);
    int compared = 0;
    for (int sample = 0; sample < 20000; ++sample) {
        QString sql;
        int rights = 0;
        const int count = 1 + static_cast<int>(random.bounded(24));
        for (int k = 0; k < count; ++k) {
            const QString& piece = pieces[random.bounded(static_cast<quint32>(std::size(pieces)))];
            if (piece == QLatin1String("RIGHT$(") && ++rights > 3)
                continue; // the one-at-a-time rules double a nested RIGHT$ at each level
            sql += piece;
        }
        for (const reference::Engine& engine : reference::kEngines) {
            const Outcome expected = Attempt([&] {
                return reference::Translate(sql, engine.function, engine.strings, engine.asRemoval, engine.roundCast,
                                            engine.roundRemoval);
            });
            const Outcome actual = Attempt([&] { return TranslateSql(sql, Dialect(engine.name, engine.version)); });
            if (actual.error != 0 && !expected.text.has_value()) {
                EXPECT_EQ(actual.error, expected.error) << engine.name << ": " << sql.toStdString();
                continue;
            }
            if (actual.error != 0) {
                // Only the RIGHT$ inside a RIGHT$ is refused where the rules
                // go on doubling.
                EXPECT_GE(sql.count(QStringLiteral("RIGHT$(")), 2) << engine.name << ": " << sql.toStdString();
                continue;
            }
            ASSERT_TRUE(expected.text.has_value()) << engine.name << ": " << sql.toStdString();
            EXPECT_EQ(*actual.text, *expected.text) << engine.name << ": " << sql.toStdString();
            ++compared;
        }
    }
    // Most texts must have been compared, not refused as malformed.
    EXPECT_GT(compared, 40000) << compared;
}

} // namespace
