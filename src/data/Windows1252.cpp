/*
 * Converts between QString and the Windows-1252 single-byte code page: bytes below 0x80 and from
 * 0xA0 to 0xFF map to the same code point, and 0x80 to 0x9F go through kHighControls in both
 * directions.
 */
#include "data/Windows1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80-0x9F; 0 where the code page leaves a byte
// undefined (those bytes are read as the C1 control of the same value).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray ToWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.append(static_cast<char>(code));
            continue;
        }
        char byte = '?';
        for (size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] != 0 && kHighControls[i] == code) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        // A C1 control whose byte the table leaves undefined keeps its byte (U+0081 gives 0x81);
        // one whose byte is defined, such as U+0080, stays "?".
        if (byte == '?' && code >= 0x80 && code < 0xA0 && kHighControls[code - 0x80] == 0)
            byte = static_cast<char>(code);
        bytes.append(byte);
    }
    return bytes;
}

QString FromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        // Undefined bytes in this range map back to the C1 control of the same value, as
        // ToWindows1252 writes them.
        if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0)
            text.append(QChar(kHighControls[byte - 0x80]));
        else
            text.append(QChar(byte));
    }
    return text;
}
