/*
 * Registers a LEN function on the SQLite connection under a Qt database, reached through the
 * driver's native handle; it counts the characters of UTF-8 text.
 */
#include "data/SqliteFunctions.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

// SQL Server's and Jet's LEN on SQLite: the length in characters, null for
// null. The RIGHT$ translation of the dialect relies on it.
void SqliteLen(sqlite3_context* session, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(session);
        return;
    case SQLITE_BLOB:
        // A blob's length is its byte count, not a character count.
        sqlite3_result_int(session, sqlite3_value_bytes(value));
        return;
    default: {
        const unsigned char* text = sqlite3_value_text(value);
        // Read after sqlite3_value_text, so the count is that of the UTF-8 text, including a
        // number converted to text (12.5 gives 4).
        const int bytes = sqlite3_value_bytes(value);
        int characters = 0;
        for (int i = 0; i < bytes; ++i) {
            // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so each code
            // point counts once: "é" is two bytes and one character.
            if ((text[i] & 0xC0) != 0x80)
                ++characters;
        }
        sqlite3_result_int(session, characters);
    }
    }
}

} // namespace

bool RegisterSqliteFunctions(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    return sqlite3_create_function_v2(connection, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &SqliteLen,
                                      nullptr, nullptr, nullptr)
           == SQLITE_OK;
}
