// TranslateSql on any text for every engine, and QuoteSqlText on the same
// text: no crash, no undefined behaviour, and the literal never ends early.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "data/SqlDialect.h"

#include <cstdlib>

namespace {

const char* const kEngines[] = {"ACCESS",          "SQL SERVER",        "MYSQL",     "MYSQL UNIX", "ORACLE",
                                "ORACLE 10G",      "POSTGRESQL",        "INTERBASE", "SQLITE",     "SYBASE",
                                "SYBASE ANYWHERE", "SYBASE ENTERPRISE", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t steer = input.Byte();
    DialectSettings dialect;
    dialect.engine = QString::fromLatin1(kEngines[steer % (sizeof kEngines / sizeof *kEngines)]);
    dialect.engineVersion = (steer & 0x80) ? QStringLiteral("7.3.2") : QStringLiteral("15");
    const QString sql = input.RestAsText();
    // Texts beyond 32767 characters are outside what the dialect supports.
    if (sql.size() > 32767)
        return 0;

    try {
        const QString translated = TranslateSql(sql, dialect);
        const QString engine = dialect.engine;
        if ((engine == QLatin1String("ACCESS") || engine == QLatin1String("SYBASE") || engine.isEmpty())
            && translated != sql)
            std::abort(); // these engines take the text as it is
    } catch (const AppError&) {
        // A malformed LEFT$/RIGHT$/ROUND: reported by the caller.
    }

    const QString literal = QuoteSqlText(sql);
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('\'')) || !literal.endsWith(QLatin1Char('\'')))
        std::abort();
    const QString inside = literal.mid(1, literal.size() - 2);
    if (inside.contains(QLatin1Char('\'')) || inside.contains(QChar(u'\0')) || inside.endsWith(QLatin1Char(' ')))
        std::abort();
    return 0;
}
